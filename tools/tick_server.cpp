// SPDX-License-Identifier: GPL-3.0-or-later

#include "tick_server.h"

#include "client_backlog.h"

#include <QTextStream>

// Sends the price lines of one source to every client connected to its port. accept adds sockets
// to m_clients, and publish builds one batch and writes it to each of them. The source and the
// walk are held by reference and must outlive the server.
TickServer::TickServer(const TickSource &source, const PriceWalk &walk, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_walk(walk)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TickServer::accept);
}

void TickServer::publish(QTime now)
{
    if (m_clients.isEmpty())
        return;
    // Built once for all clients, so they see the same sequence numbers, which stand still while
    // nobody is connected.
    const QByteArray lines = tickLines(m_source, m_walk, now, m_sequence);
    const QList<QTcpSocket *> clients = m_clients; // a dropped client leaves m_clients
    for (QTcpSocket *client : clients) {
        client->write(lines);
        dropIfNotReading(*client, name());
    }
}

void TickServer::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        client->setParent(this);
        // Ticks go out as they happen, not held back to fill a segment.
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_clients.append(client);
        QTextStream(stdout) << name() << ": client connected (" << m_clients.size() << " now)"
                            << Qt::endl;
        // Reading and dropping the input keeps it from piling up in the socket's buffer.
        connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            m_clients.removeOne(client);
            client->deleteLater();
            QTextStream(stdout) << name() << ": client left (" << m_clients.size() << " now)"
                                << Qt::endl;
        });
    }
}
