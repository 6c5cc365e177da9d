// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/feeds/feed_connection.h"

#include "core/logging.h"

#include <QDebug>

namespace kiymet {

namespace {

// A line split by TCP is normally completed within milliseconds; a rest still waiting after
// this long is a server that does not end its last line.
constexpr std::chrono::milliseconds defaultRestGrace { 150 };
// The platform's own connect time-out can be minutes; a dealer should see the feed down
// and the retries start well before that.
constexpr std::chrono::milliseconds connectTimeout { 10000 };

QString quoted(const QString &text)
{
    QString result;
    QDebug(&result).nospace() << text;
    return result;
}

} // namespace

FeedConnection::FeedConnection(
    Kind kind, QString host, quint16 port, const QString &name, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_host(std::move(host))
    , m_port(port)
    , m_label(quoted(m_host) % u':' % QString::number(port) % u" (" % name % u')')
    , m_splitter(kind == TickData ? FrameSplitter::WholeLines : FrameSplitter::FxMessages)
    , m_faultLog(m_label, kind == TickData ? QStringLiteral("line") : QStringLiteral("record"),
          kind == TickData ? QStringLiteral("line") : QStringLiteral("message"), clock)
    , m_pingTimer(clock.createTimer())
    , m_restTimer(clock.createTimer())
    , m_connectTimer(clock.createTimer())
{
    m_restTimer->setSingleShot(true);
    m_restTimer->setInterval(defaultRestGrace);
    connect(m_restTimer.get(), &ClockTimer::timeout, this, [this] {
        QByteArray rest = m_splitter.takeRest();
        if (!rest.trimmed().isEmpty())
            emit framesReceived({ std::move(rest) });
    });
    connect(m_pingTimer.get(), &ClockTimer::timeout, this, &FeedConnection::_sendPing);
    m_connectTimer->setSingleShot(true);
    m_connectTimer->setInterval(connectTimeout);
    connect(m_connectTimer.get(), &ClockTimer::timeout, this, [this] {
        fail(QStringLiteral("connect timed out"));
        m_socket.abort();
    });
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_connectTimer->stop();
        m_socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (m_pingText)
            m_pingTimer->start();
        emit opened();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &FeedConnection::readAvailable);
    connect(&m_socket, &QTcpSocket::disconnected, this,
        [this] { fail(QStringLiteral("closed by the server")); });
    connect(&m_socket, &QTcpSocket::errorOccurred, this,
        [this](QAbstractSocket::SocketError) { fail(m_socket.errorString()); });
}

FeedConnection::~FeedConnection()
{
    // The socket is destroyed after this body and would report its own closing to a half-gone
    // object; a replaced connection must not be heard from again.
    m_socket.disconnect(this);
    m_socket.abort();
}

void FeedConnection::open()
{
    m_connectTimer->start();
    m_socket.connectToHost(m_host, m_port);
}

void FeedConnection::setPing(std::chrono::milliseconds interval, std::function<QByteArray()> text)
{
    m_pingText = std::move(text);
    m_pingTimer->setInterval(interval);
    if (isOpen())
        m_pingTimer->start();
}

void FeedConnection::_sendPing()
{
    // A server that never reads must not grow our send buffer without bound; a ping that cannot
    // leave is worth nothing anyway.
    constexpr qint64 maxUnsent = 64 * 1024;
    if (m_pingText && isOpen() && m_socket.bytesToWrite() < maxUnsent)
        m_socket.write(m_pingText());
}

void FeedConnection::readAvailable()
{
    const QByteArray bytes = m_socket.readAll();
    QList<QByteArray> frames = m_splitter.feed(bytes);
    if (const int dropped = m_splitter.takeDropped())
        m_faultLog.noteDropped(dropped);
    if (m_splitter.hasRest())
        m_restTimer->start();
    else
        m_restTimer->stop();
    if (!frames.isEmpty())
        emit framesReceived(frames);
}

void FeedConnection::fail(const QString &reason)
{
    if (m_lost)
        return;
    m_lost = true;
    m_pingTimer->stop();
    m_restTimer->stop();
    m_connectTimer->stop();
    m_faultLog.flush();
    emit lost(reason);
}

} // namespace kiymet
