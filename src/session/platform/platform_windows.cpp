// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/platform/platform.h"
#include "session/preferences/preference_store.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QStandardPaths>

#include <io.h>
#include <windows.h>

namespace kiymet {

bool syncToDisk(QFileDevice &file)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle);
}

bool syncFolder(const QString &)
{
    // NTFS journals a rename together with the folder's entries.
    return true;
}

QString runtimeFolder()
{
    // Qt gives the home folder as Windows's runtime location; the lock belongs with the user's
    // local (not roaming) data instead, a folder the first program to need it makes.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    makePrivateFolder(folder);
    return folder;
}

void letTheRunningCopyComeForward()
{
    ::AllowSetForegroundWindow(ASFW_ANY);
}

QString secretName()
{
    // QtKeychain names a credential by its key alone, and the Credential Manager is one list for
    // all programs: a bare "code" would be any program's. So the program's name goes first
    // ("kiymet/code"; each test program has its own).
    return QCoreApplication::applicationName() + QStringLiteral("/code");
}

} // namespace kiymet
