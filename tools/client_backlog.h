// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QTcpSocket>

// A client that stops reading would have the market keep every byte meant for it, without bound;
// past this many bytes unsent it is cut off.
inline constexpr qint64 maxUnsentBytes = 256 * 1024;

// Aborts the client when it has more than maxUnsentBytes unsent, saying so in one line headed by
// `server`. The socket emits disconnected() before this returns, so callers walking their clients
// walk a copy.
void dropIfNotReading(QTcpSocket &socket, const QString &server);
