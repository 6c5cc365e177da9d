// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/desktop.h"
#include "app/platform/tray_notifier.h"
#include "app/theme/assets.h"
#include "core/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

#include <cstdio>
#include <windows.h>

namespace kiymet {

void reachTheStartingConsole()
{
    if (::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN)
        return; // a pipe or a file already takes the output
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started from Explorer or a shortcut: nobody reads it
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

void keepMemoryPrivate()
{
    // Windows writes no dump of a process unless the user has asked Windows Error Reporting for
    // one, and other users' processes cannot open this one.
}

std::unique_ptr<Notifier> makeDesktopNotifier()
{
    return std::make_unique<TrayNotifier>(assetIcon(u"app-icon"));
}

void loadShippedFonts()
{
    if (QFontDatabase::hasFamily(QStringLiteral("Inter")))
        return;
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList files = fonts.entryList({ QStringLiteral("Inter-*.otf") }, QDir::Files);
    for (const QString &file : files) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
            qCWarning(lcUi).noquote()
                << "the font" << QDir::toNativeSeparators(fonts.filePath(file)) << "cannot be read";
    }
    if (files.isEmpty())
        qCWarning(lcUi).noquote() << "no Inter in" << QDir::toNativeSeparators(fonts.path())
                                  << "or on the system; numbers are drawn in the system's font";
}

} // namespace kiymet
