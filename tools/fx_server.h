// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "demo_accounts.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>

// A dealer's FX server. Messages are "<{type}record|record|…>", a record
// "place;ask;bid;time;change%": type 0 is the snapshot a client gets on connect, type 1 the
// updates, type 2 answers a ping, type 6 a heartbeat every few seconds. The change field after
// the time keeps the closing ">" off the time. Clients ping with "<{2}id|M|id>"; the pings are
// counted, and so are the other messages, which are ignored. A client that stops reading is cut
// off (dropIfNotReading).
class FxServer : public QObject {
    Q_OBJECT

public:
    FxServer(QList<FxPlace> places, const PriceWalk &walk, QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port)
    {
        return m_server.listen(address, port);
    }
    QString errorString() const { return m_server.errorString(); }
    quint16 port() const { return m_server.serverPort(); }
    const QList<FxPlace> &places() const { return m_places; }
    qsizetype clientCount() const { return m_clients.size(); }
    qint64 pingCount() const { return m_pings; }

    // Sends one type-1 message with every place to every client, and now and then a heartbeat.
    void publish(QTime now);

private:
    struct Client {
        QByteArray pending; // bytes of a ping not yet closed by ">"
        qint64 pings = 0;
        qint64 ignored = 0; // messages that are not pings
    };

    QByteArray message(char type, QTime now) const;
    QString name() const { return u"dealer FX " + QString::number(port()); }
    void accept();
    void readPings(QTcpSocket *socket);
    void leave(QTcpSocket *socket);

    QList<FxPlace> m_places;
    const PriceWalk &m_walk;
    QTcpServer m_server;
    QHash<QTcpSocket *, Client> m_clients; // sockets are children of this
    qint64 m_pings = 0;
    int m_sinceHeartbeat = 0;
};
