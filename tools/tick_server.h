// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tick_sources.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// One market source of the tick-data server: every client of its port gets the same lines.
// Clients send nothing; whatever they send is read and dropped. A client that stops reading is
// cut off (dropIfNotReading).
class TickServer : public QObject {
    Q_OBJECT

public:
    TickServer(const TickSource &source, const PriceWalk &walk, QObject *parent = nullptr);

    const TickSource &source() const { return m_source; }
    bool listen(const QHostAddress &address, quint16 port)
    {
        return m_server.listen(address, port);
    }
    QString errorString() const { return m_server.errorString(); }
    quint16 port() const { return m_server.serverPort(); }
    qsizetype clientCount() const { return m_clients.size(); }

    // Writes one batch of lines, every symbol of the source, to every client at once.
    void publish(QTime now);

private:
    void accept();
    QString name() const { return u"tick data " + m_source.name; }

    const TickSource &m_source;
    const PriceWalk &m_walk;
    QTcpServer m_server;
    QList<QTcpSocket *> m_clients; // children of this
    qint64 m_sequence = 0;
};
