// SPDX-License-Identifier: GPL-3.0-or-later

#include "fx_server.h"

#include "client_backlog.h"
#include "tick_sources.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Serves dealer FX prices over TCP to any number of clients. accept registers a socket in
// m_clients, connects its signals and sends a snapshot; after that, publish pushes updates and
// readPings answers what the client sends. message builds both snapshots and updates from the
// current state of the walk. The entry in m_clients lasts until leave takes it out, when the
// socket reports its disconnection.
constexpr int publishesPerHeartbeat = 15;

struct FxFormat {
    int decimals;
    bool grouped;
};

FxFormat fxFormat(Instrument instrument)
{
    switch (instrument) {
    case Instrument::Ons:
    case Instrument::GauTry:
        return { 2, true };
    case Instrument::GauUsd:
        return { 3, false };
    default:
        return { 4, false };
    }
}

} // namespace

// Keeps a reference to the walk, which must therefore outlive the server.
FxServer::FxServer(QList<FxPlace> places, const PriceWalk &walk, QObject *parent)
    : QObject(parent)
    , m_places(std::move(places))
    , m_walk(walk)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FxServer::accept);
}

// With the dollar at 42.50 an update record reads "place;42.5085;42.4915;12:00:00;0.00".
QByteArray FxServer::message(char type, QTime now) const
{
    const QString time = QLocale::c().toString(now, u"HH:mm:ss");
    QStringList records;
    for (const FxPlace &place : m_places) {
        const FxFormat format = fxFormat(place.instrument);
        const Quote quote = m_walk.quote(place.instrument);
        records += place.place + u';' + formatPrice(quote.ask, format.decimals, format.grouped)
            + u';' + formatPrice(quote.bid, format.decimals, format.grouped) + u';' + time + u';'
            + QString::number(quote.changePercent, 'f', 2);
    }
    return "<{" + QByteArray(1, type) + '}' + records.join(u'|').toUtf8() + '>';
}

void FxServer::publish(QTime now)
{
    // Returning here also leaves the heartbeat count alone, so it advances only while somebody is
    // connected.
    if (m_clients.isEmpty())
        return;
    const QByteArray update = message('1', now);
    // The count is shared by the clients: the 15th publish carries a heartbeat, about every 5
    // seconds at 333 ms a publish.
    const bool heartbeat = ++m_sinceHeartbeat >= publishesPerHeartbeat;
    if (heartbeat)
        m_sinceHeartbeat = 0;
    const QList<QTcpSocket *> sockets = m_clients.keys(); // a dropped client leaves m_clients
    for (QTcpSocket *socket : sockets) {
        socket->write(update);
        if (heartbeat)
            socket->write("<{6}HB;" + QLocale::c().toString(now, u"HH:mm:ss").toLatin1() + '>');
        dropIfNotReading(*socket, name());
    }
}

void FxServer::accept()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_clients.insert(socket, {});
        QTextStream(stdout) << name() << ": client connected (" << m_clients.size() << " now)"
                            << Qt::endl;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readPings(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { leave(socket); });
        socket->write(message('0', QTime::currentTime()));
    }
}

void FxServer::readPings(QTcpSocket *socket)
{
    // The back reference demands the same id twice: "<{2}7|M|7>" is a ping, "<{2}7|M|8>" is not.
    static const QRegularExpression ping(QStringLiteral("^<\\{2\\}([^|>]*)\\|M\\|\\1>$"));
    Client &client = m_clients[socket];
    client.pending += socket->readAll();
    // One read may hold thousands of frames: cut them all, then remove the read part once.
    qsizetype start = 0;
    for (qsizetype end; (end = client.pending.indexOf('>', start)) >= 0; start = end + 1) {
        const QByteArray frame = client.pending.sliced(start, end + 1 - start).trimmed();
        if (ping.match(QString::fromUtf8(frame)).hasMatch()) {
            ++client.pings;
            ++m_pings;
            socket->write(frame);
        } else {
            ++client.ignored; // counted rather than printed: a client may send them without end
        }
    }
    // After "<{2}7|M|7><{2}8" start is 10, and "<{2}8" waits for its end.
    client.pending.remove(0, start);
    // A client that never closes its frames must not grow the buffer without bound.
    if (client.pending.size() > 4096)
        client.pending.clear();
    dropIfNotReading(*socket, name());
}

void FxServer::leave(QTcpSocket *socket)
{
    const Client client = m_clients.take(socket);
    QTextStream(stdout) << name() << ": client left after " << client.pings << " pings and "
                        << client.ignored << " ignored messages" << Qt::endl;
    // Deletion is deferred because this runs inside a signal of the same socket.
    socket->deleteLater();
}
