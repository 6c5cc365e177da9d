// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>

namespace kiymet {

class DaySetupKeeper;
struct AppContext;
struct DaySetup;

// The logical width and height of the window `context` is shown in, read at each call.
double getWidth(const QWidget &context);
double getHeight(const QWidget &context);

// The size of the application window.
inline constexpr QSize applicationWindowSize { 1200, 422 };
// Restores `window` (never maximised, minimised or full screen), gives it the application size,
// centres it on its screen, shows it and gives it the keyboard focus.
void showApplicationWindow(QWidget &window);
// As above, but the window comes up as the dealer left it in `saved`: its normal geometry where
// windowPlacement puts it, then maximised or full screen if it was.
void showApplicationWindow(QWidget &window, const DaySetup &saved);
// Where a window left at `saved` comes up, given the available geometries of the screens there
// are now: on the screen that holds its centre, moved and shrunk as far as needed to lie on it
// whole. A window whose screen is gone (a monitor unplugged) is centred on `primary` instead.
QRect windowPlacement(const QRect &saved, const QList<QRect> &screens, const QRect &primary);
// windowPlacement among the screens there are now.
QRect windowPlacement(const QRect &saved);
// Keeps the day's setup up to date with where the main window is, how large, and whether it is
// maximised or full screen, from now on.
void keepWindowGeometry(QWidget &window, DaySetupKeeper &daySetup);
// Where in the day's setup another window's geometry is kept.
using WindowGeometryPlace = std::optional<QRect> &(*)(DaySetup &setup);
// Keeps `place` up to date with where `window` is and how large, from now on.
void keepWindowGeometry(QWidget &window, DaySetupKeeper &daySetup, WindowGeometryPlace place);
// Brings `window` to the front and gives it the keyboard focus, as a second start asks.
void bringToFront(QWidget &window);
// Writes every file of `context` when the desktop session ends (a log-off or a shut-down) and
// when the application quits. Windows asks for the data first, then ends the process right after
// telling it to quit, without waiting for the event loop to unwind, so neither may be left to the
// destructors.
void saveWhenTheSessionEnds(AppContext &context);

} // namespace kiymet
