// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/desktop.h"
#include "app/platform/tray_notifier.h"
#include "app/theme/assets.h"
#include "core/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPointer>
#include <QWidget>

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

void closeOnStopRequests(QWidget &window)
{
    // A log-off or a shut-down comes as Qt's commitDataRequest. What is left is Ctrl+C or
    // Ctrl+Break in the console Kıymet was started from (reachTheStartingConsole), whose default
    // would end the process at once. Windows calls the handler on a thread of its own; a queued
    // call closes the window on the event loop.
    static QPointer<QWidget> target;
    target = &window;
    ::SetConsoleCtrlHandler(
        [](DWORD event) -> BOOL {
            if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
                return FALSE;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    if (target)
                        target->close();
                },
                Qt::QueuedConnection);
            return TRUE;
        },
        TRUE);
}

} // namespace kiymet
