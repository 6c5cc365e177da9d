// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/app_window.h"

#include "session/app_context.h"
#include "session/saved/day_setup.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>

namespace kiymet {

// Places the application's windows, remembers where they were left and saves when the session
// ends. At the start showApplicationWindow either centres the window at its default size or passes
// the saved rectangle through windowPlacement, which fits it to the present screens. From then on
// a WindowGeometryKeeper filters the window's events and writes geometry, and for the main window
// its state, into the day's setup, the same record the next start reads.
double getWidth(const QWidget &context)
{
    return context.window()->width();
}

double getHeight(const QWidget &context)
{
    return context.window()->height();
}

void showApplicationWindow(QWidget &window)
{
    // Whatever state the platform left the window in, it comes up restored.
    window.setWindowState(Qt::WindowNoState);
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    window.setGeometry(QStyle::alignedRect(
        Qt::LeftToRight, Qt::AlignCenter, applicationWindowSize, screen->availableGeometry()));
    bringToFront(window);
}

void showApplicationWindow(QWidget &window, const DaySetup &saved)
{
    if (!saved.window) {
        showApplicationWindow(window);
        return;
    }
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(windowPlacement(*saved.window));
    // After the normal geometry, which Qt keeps for when the window is restored.
    if (saved.windowState == WindowState::Maximized)
        window.setWindowState(Qt::WindowMaximized);
    else if (saved.windowState == WindowState::FullScreen)
        window.setWindowState(Qt::WindowFullScreen);
    bringToFront(window);
}

QRect windowPlacement(const QRect &saved, const QList<QRect> &screens, const QRect &primary)
{
    const auto home = std::ranges::find_if(
        screens, [&saved](const QRect &screen) { return screen.contains(saved.center()); });
    const QRect screen = home == screens.end() ? primary : *home;
    // Shrinking comes first: it keeps the upper bounds below from falling under the lower ones,
    // which qBound requires.
    const QSize size = saved.size().boundedTo(screen.size());
    if (home == screens.end())
        return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen);
    // On a screen 1920 wide starting at x = 0, a window 1200 wide saved at x = 900 may start at
    // 1919 + 1 - 1200 = 720 at most, so it moves to 720. The 1 is there because QRect's right()
    // and bottom() name the last pixel inside.
    return { QPoint(qBound(screen.left(), saved.left(), screen.right() + 1 - size.width()),
                 qBound(screen.top(), saved.top(), screen.bottom() + 1 - size.height())),
        size };
}

QRect windowPlacement(const QRect &saved)
{
    QList<QRect> screens;
    for (const QScreen *each : QGuiApplication::screens())
        screens.append(each->availableGeometry());
    return windowPlacement(saved, screens, QGuiApplication::primaryScreen()->availableGeometry());
}

namespace {

// A minimised window is kept as what it was before it went to the task bar.
WindowState savedState(Qt::WindowStates states)
{
    // The flags can be set together, so the order decides: full screen wins over maximised, and a
    // window that is minimised and maximised counts as maximised.
    if (states & Qt::WindowFullScreen)
        return WindowState::FullScreen;
    if (states & Qt::WindowMaximized)
        return WindowState::Maximized;
    return WindowState::Normal;
}

// Hands every move and resize of the window it watches to the day's setup, and, for the main
// window, every change of its state.
class WindowGeometryKeeper : public QObject {
    Q_OBJECT

public:
    // The watched window is the parent and so the owner, which is why callers create a keeper with
    // new and hold no pointer to it.
    WindowGeometryKeeper(
        QWidget &window, DaySetupKeeper &daySetup, WindowGeometryPlace place, bool keepsState)
        : QObject(&window)
        , m_daySetup(&daySetup)
        , m_place(place)
        , m_keepsState(keepsState)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The keeper lives as long as its window, which may outlast the day's setup; the QPointer
        // is then null and events pass by unrecorded.
        if (!m_daySetup
            || (type != QEvent::Move && type != QEvent::Resize
                && type != QEvent::WindowStateChange))
            return false;
        const auto *window = static_cast<QWidget *>(watched);
        // The normal geometry: a maximised window is restored to where it was before.
        const QRect geometry = window->normalGeometry();
        const WindowState state = savedState(window->windowState());
        m_daySetup->change([this, geometry, state](DaySetup &setup) {
            // An invalid geometry leaves the last good one in place.
            if (geometry.isValid())
                m_place(setup) = geometry;
            // Other windows must not touch this field, or moving one would overwrite the main
            // window's state.
            if (m_keepsState)
                setup.windowState = state;
        });
        // The keeper only observes; returning true would keep the window from handling its own
        // move or resize.
        return false;
    }

private:
    QPointer<DaySetupKeeper> m_daySetup;
    WindowGeometryPlace m_place;
    bool m_keepsState;
};

} // namespace

void keepWindowGeometry(QWidget &window, DaySetupKeeper &daySetup)
{
    // The lambda captures nothing, so it converts to the plain function pointer
    // WindowGeometryPlace. Its return type has to be spelled out: without the reference it would
    // return a copy, and the keeper's assignment would not reach the setup.
    new WindowGeometryKeeper(
        window, daySetup, [](DaySetup &setup) -> std::optional<QRect> & { return setup.window; },
        true);
}

void keepWindowGeometry(QWidget &window, DaySetupKeeper &daySetup, WindowGeometryPlace place)
{
    new WindowGeometryKeeper(window, daySetup, place, false);
}

void bringToFront(QWidget &window)
{
    // Clears just the minimised flag, so a maximised or full-screen window comes back as it was.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

// Both handlers hold `context` by reference, so it must live until the application has quit. A
// log-off can set off both, so saveNow has to bear being called twice.
void saveWhenTheSessionEnds(AppContext &context)
{
    auto *app = qGuiApp;
    QObject::connect(app, &QGuiApplication::commitDataRequest, app,
        [&context](QSessionManager &) { context.saveNow(); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [&context] { context.saveNow(); });
}

} // namespace kiymet

#include "app_window.moc"
