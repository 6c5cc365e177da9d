// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/refusing_port.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A feed server for tests on 127.0.0.1: keeps every client it accepted and what each one sent,
// and writes to the newest client on request. Its port is the system's choice and stays bound
// for the server's whole life, so no other test running beside it can take the port over, and a
// refused connection is refused because this server chose so.
class TestFeedServer {
public:
    enum Start {
        Listening,
        Refusing, // bound but not listening: connects are refused until listen()
        Unanswering, // listening with a full queue: connects neither open nor fail
    };

    explicit TestFeedServer(Start start = Listening)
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
        if (start == Listening)
            listen();
        else if (start == Unanswering)
            fillTheQueue();
    }
    ~TestFeedServer()
    {
        if (m_filler != raw_socket::none)
            raw_socket::close(m_filler);
    }
    TestFeedServer(const TestFeedServer &) = delete;
    TestFeedServer &operator=(const TestFeedServer &) = delete;

    quint16 port() const { return m_port.port(); }
    // Starts accepting on the port a Refusing server holds.
    bool listen()
    {
        return ::listen(m_port.socket(), SOMAXCONN) == 0
            && m_server.setSocketDescriptor(qintptr(m_port.release()));
    }

    qsizetype connectionCount() const { return m_clients.size(); }
    QTcpSocket *latest() const { return m_clients.isEmpty() ? nullptr : m_clients.last().data(); }
    QTcpSocket *client(qsizetype index) const { return m_clients.value(index).data(); }
    QByteArray received(qsizetype index) const { return m_received.value(index); }
    bool isOpen(qsizetype index) const
    {
        const QTcpSocket *socket = client(index);
        return socket && socket->state() == QAbstractSocket::ConnectedState && !peerGone(*socket);
    }

    // Writes to the newest client; false when there is none or it has closed or reset the
    // connection, even before the event loop has told Qt so.
    [[nodiscard]] bool write(QByteArrayView bytes)
    {
        if (!isOpen(m_clients.size() - 1))
            return false;
        QTcpSocket *socket = latest();
        socket->write(bytes.data(), bytes.size());
        return socket->flush() || socket->bytesToWrite() == 0;
    }

private:
    // The kernel's word on the client: a peek that finds the end of the stream or an error.
    static bool peerGone(const QTcpSocket &socket)
    {
        char byte;
        const int peeked = raw_socket::peek(socket.socketDescriptor(), byte);
        return peeked == 0 || (peeked < 0 && !raw_socket::wouldBlock());
    }

    // A queue of length zero still takes one connection; with that one never accepted, every
    // later handshake is left unanswered.
    void fillTheQueue()
    {
        ::listen(m_port.socket(), 0);
        m_filler = raw_socket::openTcp();
        const sockaddr_in address = RefusingPort::loopback(port());
        ::connect(m_filler, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }

    RefusingPort m_port; // until listen(): then the QTcpServer has the socket
    raw_socket::Handle m_filler = raw_socket::none;
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_clients;
    QList<QByteArray> m_received;
};
