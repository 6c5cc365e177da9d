// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The few calls on a bare TCP socket that tests make below Qt (a port held without listening, a
// connection reset on purpose, a peek at the peer), in the one form both socket APIs share.

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace raw_socket {

#ifdef Q_OS_WIN
using Handle = SOCKET;
inline const Handle none = INVALID_SOCKET;
using Length = int;

inline Handle openTcp()
{
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        return none;
    const Handle handle = ::socket(AF_INET, SOCK_STREAM, 0);
    // Windows lets a socket with SO_REUSEADDR take a bound port over unless it is exclusive.
    const BOOL exclusive = TRUE;
    ::setsockopt(handle, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
        reinterpret_cast<const char *>(&exclusive), sizeof exclusive);
    return handle;
}
inline void close(Handle handle)
{
    ::closesocket(handle);
}
inline bool wouldBlock()
{
    return ::WSAGetLastError() == WSAEWOULDBLOCK;
}
// Qt's sockets do not block, so a peek returns at once.
inline int peek(qintptr handle, char &byte)
{
    return ::recv(Handle(handle), &byte, 1, MSG_PEEK);
}
#else
using Handle = int;
inline const Handle none = -1;
using Length = socklen_t;

inline Handle openTcp()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}
inline void close(Handle handle)
{
    ::close(handle);
}
inline bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}
inline int peek(qintptr handle, char &byte)
{
    return int(::recv(int(handle), &byte, 1, MSG_PEEK | MSG_DONTWAIT));
}
#endif

// Makes closing `handle` reset the connection rather than end it: a zero linger time.
inline bool resetOnClose(qintptr handle)
{
    const linger abortive { 1, 0 };
    return ::setsockopt(Handle(handle), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char *>(&abortive), sizeof abortive)
        == 0;
}

} // namespace raw_socket
