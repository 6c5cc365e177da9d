// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/alerts/notifier.h"

#include <memory>

class QWidget;

namespace kiymet {

// What differs from one desktop platform to the next, chosen at build time: one source file per
// platform (desktop_linux.cpp, desktop_windows.cpp). The secret store needs none (QtKeychain
// speaks to each platform's own), and the desktop session's end is Qt's on every platform.

// A program of the desktop has no console of its own: --help, --version and a refused setting
// are written to the console of the shell that started it, if any, unless they already go
// somewhere.
void reachTheStartingConsole();

// The access code and the FX password live in memory for the whole run: keeps them out of core
// files and away from other processes of the same user where the platform allows it.
void keepMemoryPrivate();

// The desktop's notifications for fired alerts.
std::unique_ptr<Notifier> makeDesktopNotifier();

// Fonts the build ships beside the program: added for this run when the system has no font of
// their family, so every number is drawn in Inter, with the widths the layout measured.
void loadShippedFonts();

// A request to stop from outside the desktop (SIGTERM at a shut-down, Ctrl+C, the terminal
// closing) closes `window` as the dealer closing it does: every file is written and the run ends
// with 0. A signal ignored when the run started (nohup) stays ignored.
void closeOnStopRequests(QWidget &window);

} // namespace kiymet
