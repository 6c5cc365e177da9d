// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/desktop.h"
#include "session/alerts/desktop_notifier.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kiymet {

namespace {

// A signal handler may only do what is safe at any instant: it writes a byte, and the event loop
// reads the other end and closes the window. Both ends never block: a full pair already holds a
// request.
int stopPair[2] = { -1, -1 };

void askToStop(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(stopPair[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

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

void closeOnStopRequests(QWidget &window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, stopPair) != 0) {
        std::perror("kiymet: a request to stop will not wait for the files to be written");
        return;
    }
    auto *notifier = new QSocketNotifier(stopPair[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char bytes[16];
        while (::read(stopPair[0], bytes, sizeof bytes) > 0) { }
        window.close();
    });
    struct sigaction action { };
    action.sa_handler = askToStop;
    action.sa_flags = SA_RESTART; // no file write is cut short by it
    sigemptyset(&action.sa_mask);
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        struct sigaction before { };
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

} // namespace kiymet
