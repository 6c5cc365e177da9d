// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/platform/platform.h"

#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace kiymet {

bool syncToDisk(QFileDevice &file)
{
    return ::fsync(file.handle()) == 0;
}

bool syncFolder(const QString &folder)
{
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle < 0)
        return false;
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
}

QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

void letTheRunningCopyComeForward()
{
    // The window manager decides; nothing to hand over.
}

QString secretName()
{
    // The secret service keeps it under the service and this key together.
    return QStringLiteral("code");
}

} // namespace kiymet
