// SPDX-License-Identifier: GPL-3.0-or-later

#include "client_backlog.h"

#include <QTextStream>

// Compares the socket's write buffer with the limit: exactly 262144 unsent bytes are still
// accepted, one more aborts the connection.
void dropIfNotReading(QTcpSocket &socket, const QString &server)
{
    const qint64 unsent = socket.bytesToWrite();
    if (unsent <= maxUnsentBytes)
        return;
    QTextStream(stdout) << server << ": dropped a client that does not read, " << unsent
                        << " bytes unsent" << Qt::endl;
    socket.abort();
}
