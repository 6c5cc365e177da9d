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

double getWidth(const QWidget &context)
{
    return context.window()->width();
}

double getHeight(const QWidget &context)
{
    return context.window()->height();
}

void showApplicationWindow(QWidget &window, const std::optional<QRect> &saved)
{
    // Whatever state the platform left the window in, it comes up restored.
    window.setWindowState(Qt::WindowNoState);
    if (saved) {
        window.setGeometry(windowPlacement(*saved));
    } else {
        const QScreen *screen
            = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        window.setGeometry(QStyle::alignedRect(
            Qt::LeftToRight, Qt::AlignCenter, applicationWindowSize, screen->availableGeometry()));
    }
    bringToFront(window);
}

QRect windowPlacement(const QRect &saved, const QList<QRect> &screens, const QRect &primary)
{
    const auto home = std::ranges::find_if(
        screens, [&saved](const QRect &screen) { return screen.contains(saved.center()); });
    const QRect screen = home == screens.end() ? primary : *home;
    const QSize size = saved.size().boundedTo(screen.size());
    if (home == screens.end())
        return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen);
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

// Hands every move and resize of the window it watches to the day's setup.
class WindowGeometryKeeper : public QObject {
    Q_OBJECT

public:
    WindowGeometryKeeper(QWidget &window, DaySetupKeeper &daySetup, WindowGeometryPlace place)
        : QObject(&window)
        , m_daySetup(&daySetup)
        , m_place(place)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_daySetup && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            // The normal geometry: a maximised window comes back restored, where it was before.
            const QRect geometry = static_cast<QWidget *>(watched)->normalGeometry();
            if (geometry.isValid())
                m_daySetup->change(
                    [this, geometry](DaySetup &setup) { m_place(setup) = geometry; });
        }
        return false;
    }

private:
    QPointer<DaySetupKeeper> m_daySetup;
    WindowGeometryPlace m_place;
};

} // namespace

std::optional<QRect> &mainWindowGeometry(DaySetup &setup)
{
    return setup.window;
}

void keepWindowGeometry(QWidget &window, DaySetupKeeper &daySetup, WindowGeometryPlace place)
{
    new WindowGeometryKeeper(window, daySetup, place);
}

void bringToFront(QWidget &window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void saveWhenTheSessionEnds(AppContext &context)
{
    auto *app = qGuiApp;
    QObject::connect(app, &QGuiApplication::commitDataRequest, app,
        [&context](QSessionManager &) { context.saveNow(); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [&context] { context.saveNow(); });
}

} // namespace kiymet

#include "app_window.moc"
