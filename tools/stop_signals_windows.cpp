// SPDX-License-Identifier: GPL-3.0-or-later

#include "stop_signals.h"

#include <QCoreApplication>

#include <windows.h>

void quitOnSignals(QCoreApplication &)
{
    // Windows calls the handler on a thread of its own; a queued call reaches the event loop.
    ::SetConsoleCtrlHandler(
        [](DWORD) -> BOOL {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            return TRUE;
        },
        TRUE);
}
