// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "core/feeds/feed_fault_log.h"
#include "core/feeds/frame_splitter.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <memory>

namespace kiymet {

// One TCP connection to a feed: connects, turns on keep-alive, reassembles the stream into
// frames, and for the dealer FX feed sends the ping on its own timer. What its server sends wrong
// goes to its fault log, which the receiver of its frames also writes to. Destroying it closes
// the socket and stops the timers: nothing more is emitted, and the fault log writes what it
// still holds.
class FeedConnection : public QObject {
    Q_OBJECT

public:
    enum Kind { TickData, DealerFx };

    // `name` tells the feed in the log, such as "Harem tick data". Its timers run on `clock`.
    FeedConnection(Kind kind, QString host, quint16 port, const QString &name, Clock &clock,
        QObject *parent = nullptr);
    ~FeedConnection() override;

    Kind kind() const { return m_kind; }
    // How the log names this connection: the host quoted, so that no byte of it can start a
    // log line of its own, then the port and the feed's name.
    const QString &label() const { return m_label; }
    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    FeedFaultLog &faultLog() { return m_faultLog; }

    void open();
    // From the connect on, writes `text()` every `interval`; the first ping leaves one interval
    // after the connection opened.
    void setPing(std::chrono::milliseconds interval, std::function<QByteArray()> text);

signals:
    void opened();
    void framesReceived(const QList<QByteArray> &frames);
    // Closed by the server, a socket error, or the connect failed. Emitted once.
    void lost(const QString &reason);

private:
    // Writes one ping on this connection; its timer's only job.
    void _sendPing();
    void readAvailable();
    void fail(const QString &reason);

    Kind m_kind;
    QString m_host;
    quint16 m_port;
    QString m_label;
    QTcpSocket m_socket;
    FrameSplitter m_splitter;
    FeedFaultLog m_faultLog;
    std::unique_ptr<ClockTimer> m_pingTimer;
    std::unique_ptr<ClockTimer> m_restTimer;
    std::unique_ptr<ClockTimer> m_connectTimer;
    std::function<QByteArray()> m_pingText;
    bool m_lost = false;
};

} // namespace kiymet
