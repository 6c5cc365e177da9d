// SPDX-License-Identifier: GPL-3.0-or-later

// Cold start seen from outside: starts a program on the X display, waits for its first top-level
// window and watches that window's centre until a pixel is not black, i.e. the first frame has
// been painted and flushed to the display. Prints the milliseconds from the process start (fork)
// to that point, then ends the program.
//
//   DISPLAY=:N cold_start_probe build/<dir>/src/kiymet [args...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec time {};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
} // windows come and go while we look

std::set<Window> topLevels(Display *display)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::set<Window> found;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        found.insert(children, children + count);
        XFree(children);
    }
    return found;
}

// True once any pixel of the window's central 64 × 64 square is not black.
bool painted(Display *display, Window window)
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable
        || attributes.width < 64 || attributes.height < 64)
        return false;
    XImage *image = XGetImage(display, window, attributes.width / 2 - 32,
        attributes.height / 2 - 32, 64, 64, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool any = false;
    for (int y = 0; y < 64 && !any; ++y) {
        for (int x = 0; x < 64 && !any; ++x)
            any = (XGetPixel(image, x, y) & 0xffffff) != 0;
    }
    XDestroyImage(image);
    return any;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: cold_start_probe <program> [args...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const std::set<Window> before = topLevels(display);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    double paintedAt = -1;
    while (paintedAt < 0 && nowMs() - start < 30000) {
        for (Window window : topLevels(display)) {
            if (!before.count(window) && painted(display, window)) {
                paintedAt = nowMs();
                break;
            }
        }
        if (waitpid(child, nullptr, WNOHANG) == child)
            break;
        usleep(500);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (paintedAt < 0) {
        std::fprintf(stderr, "no painted window within 30 s\n");
        return 1;
    }
    std::printf("first painted frame after %.1f ms\n", paintedAt - start);
    return 0;
}
