// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/desktop.h"
#include "session/alerts/desktop_notifier.h"

#include <cstdio>
#include <sys/prctl.h>

namespace kiymet {

void reachTheStartingConsole()
{
    // A Linux program keeps the terminal it was started from.
}

void keepMemoryPrivate()
{
    // A non-dumpable process writes no core file and cannot be attached to by other processes
    // of the same user.
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        std::perror("kiymet: core dumps stay enabled");
}

std::unique_ptr<Notifier> makeDesktopNotifier()
{
    return std::make_unique<DesktopNotifier>(QDBusConnection::sessionBus());
}

void loadShippedFonts()
{
    // The package depends on fonts-inter: the system has the family.
}

} // namespace kiymet
