// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QCoreApplication;

// Ctrl-C and a request to stop (SIGTERM, or the console closing on Windows) end the event loop,
// so the servers close their sockets on the way out. One source file per platform.
void quitOnSignals(QCoreApplication &app);
