// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

// A port on 127.0.0.1 that refuses every connection for as long as this lives: bound, without
// sharing, so no other socket can take it, and not listening. A port merely closed again could
// be taken by another test running beside this one. A server that is to listen on the port later
// takes the socket itself over.
class RefusingPort {
public:
    RefusingPort()
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    quint16 port() const { return m_port; }
    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }
    // The bound socket, still this port's to close; -1 once released.
    int socket() const { return m_socket; }
    // Hands the socket over to whoever closes it from now on.
    int release() { return std::exchange(m_socket, -1); }

    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

private:
    int m_socket;
    quint16 m_port = 0;
};
