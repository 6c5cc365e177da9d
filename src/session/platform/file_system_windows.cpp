// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/platform/file_system.h"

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
    // local (not roaming) data instead.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace kiymet
