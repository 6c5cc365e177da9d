// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/raw_socket.h"

#include <QUrl>

#include <utility>

// A port on 127.0.0.1 that refuses every connection for as long as this lives: bound, without
// sharing, so no other socket can take it, and not listening. A port merely closed again could
// be taken by another test running beside this one. A server that is to listen on the port later
// takes the socket itself over.
class RefusingPort {
public:
    RefusingPort()
        : m_socket(raw_socket::openTcp())
    {
        sockaddr_in address = loopback(0);
        raw_socket::Length size = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (m_socket != raw_socket::none)
            raw_socket::close(m_socket);
    }
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    quint16 port() const { return m_port; }
    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }
    // The bound socket, still this port's to close; none once released.
    raw_socket::Handle socket() const { return m_socket; }
    // Hands the socket over to whoever closes it from now on.
    raw_socket::Handle release() { return std::exchange(m_socket, raw_socket::none); }

    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

private:
    raw_socket::Handle m_socket;
    quint16 m_port = 0;
};
