#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A feed server for tests: listens on 127.0.0.1 on a free port, keeps every client it accepted
// and what each one sent, and writes to the newest client on request.
class TestFeedServer {
public:
    TestFeedServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                const qsizetype index = m_clients.size();
                m_clients.append(client);
                m_received.append(QByteArray());
                QObject::connect(client, &QTcpSocket::readyRead, client,
                    [this, client, index] { m_received[index] += client->readAll(); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return m_server.serverPort(); }
    void close() { m_server.close(); }
    bool listenAgain(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }

    qsizetype connectionCount() const { return m_clients.size(); }
    QTcpSocket *latest() const { return m_clients.isEmpty() ? nullptr : m_clients.last().data(); }
    QTcpSocket *client(qsizetype index) const { return m_clients.value(index).data(); }
    QByteArray received(qsizetype index) const { return m_received.value(index); }
    bool isOpen(qsizetype index) const
    {
        const QTcpSocket *socket = client(index);
        return socket && socket->state() == QAbstractSocket::ConnectedState;
    }

    bool write(QByteArrayView bytes)
    {
        QTcpSocket *socket = latest();
        if (!socket)
            return false;
        socket->write(bytes.data(), bytes.size());
        return socket->flush() || socket->bytesToWrite() == 0;
    }

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_clients;
    QList<QByteArray> m_received;
};
