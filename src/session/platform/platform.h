// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QFileDevice;

namespace kiymet {

// What the session needs of the operating system beyond Qt; one source file per platform
// (platform_posix.cpp, platform_windows.cpp).

// Has the data written to `file` reach the disk, before it is renamed over an older copy.
bool syncToDisk(QFileDevice &file);
// Has a rename in `folder` survive a power cut: the file's own sync does not cover its name.
bool syncFolder(const QString &folder);
// The user's own folder for what lasts only as long as a run (the lock of the one running copy).
QString runtimeFolder();
// Lets the copy already running bring its window to the front when this one asks: Windows gives
// that right only to the program the user started last, which is this one.
void letTheRunningCopyComeForward();
// The name the access code is kept under in the platform's secret store, beside the service name
// "kiymet".
QString secretName();

} // namespace kiymet
