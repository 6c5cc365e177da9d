// SPDX-License-Identifier: GPL-3.0-or-later

#include "utilities/ui_functions.h"

#include "utilities/day_setup.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

namespace kiymet {

// Hosts the application's screens in one frame, fades from one to the next, and places the main
// window and records its geometry. pushTopushReplacement finds the frame from a widget inside it
// and calls replace, which puts the new screen on top and starts a FadeRoute; when the fade
// finishes, the screens below leave m_screens. showApplicationWindow fits a saved geometry to the
// present screens through windowPlacement, while a WindowGeometryKeeper passes later moves and
// resizes to the day's setup.
AppFrame::AppFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appFrame"));
    setWindowTitle(QStringLiteral("Kıymet"));
    setAccessibleName(windowTitle());
}

void AppFrame::setFirstScreen(std::unique_ptr<QWidget> screen)
{
    QWidget *page = screen.release();
    page->setParent(this);
    page->setGeometry(rect());
    m_screens.append(page);
    // setParent() leaves a widget hidden, so the page has to be shown explicitly.
    page->show();
}

void AppFrame::replace(std::unique_ptr<QWidget> screen)
{
    QWidget *page = screen.release();
    page->setParent(this);
    page->setGeometry(rect());
    // Comes before the append, so the incoming page is not yet in m_screens when currentScreen()
    // picks the screen to cover.
    auto *route = new FadeRoute(*page, currentScreen());
    m_screens.append(page);
    connect(route, &FadeRoute::finished, this, [this, page] { dropScreensBelow(page); });
    page->show();
    keepOverlaysOnTop();
    route->start();
}

AppFrame *AppFrame::of(const QWidget *widget)
{
    // Starts at the widget itself, so a frame finds itself; parentWidget() also leads from a
    // dialog to the window that owns it.
    for (auto *w = widget; w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<AppFrame *>(const_cast<QWidget *>(w)))
            return frame;
    }
    return nullptr;
}

bool AppFrame::event(QEvent *event)
{
    // A screen's size hints changed, or a screen came or went. A screen without a layout has no
    // minimum (an invalid size hint).
    if (event->type() == QEvent::LayoutRequest && currentScreen())
        setMinimumSize(currentScreen()->minimumSizeHint().expandedTo(QSize(0, 0)));
    return QWidget::event(event);
}

void AppFrame::resizeEvent(QResizeEvent *event)
{
    // Screens still fading out are resized too, not just the newest one.
    for (const auto &screen : std::as_const(m_screens)) {
        if (screen)
            screen->setGeometry(QRect(QPoint(), event->size()));
    }
}

void AppFrame::keepOverlaysOnTop()
{
    // Info bars and other overlays lie over the window, not over a screen: a screen that comes
    // in goes beneath them.
    for (auto *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Dialogs parented to the frame are windows of their own; raising them would change their
        // order on the desktop.
        if (!m_screens.contains(child) && !child->isWindow())
            child->raise();
    }
}

void AppFrame::dropScreensBelow(QWidget *screen)
{
    // With screens A, B, C and C passed in, at is 2: A and B are hidden and deleted later, and C
    // alone remains.
    const auto at = m_screens.indexOf(screen);
    for (qsizetype i = 0; i < at; ++i) {
        if (QWidget *below = m_screens[i]) {
            below->hide();
            below->deleteLater();
        }
    }
    m_screens.remove(0, at);
}

namespace {

// The replaced screen as it looked when the change began, laid over the incoming page.
class FadeCover : public QWidget {
public:
    FadeCover(QPixmap picture, QWidget &page)
        : QWidget(&page)
        , m_picture(std::move(picture))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents); // input goes to the page at once
        setGeometry(page.rect());
        // The filter lets the cover follow the page's size, as a child widget is not resized with
        // its parent by itself.
        page.installEventFilter(this);
    }
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(rect(), m_picture);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

private:
    QPixmap m_picture;
    double m_opacity = 1.0;
};

} // namespace

// The route is a child of the page, so a page destroyed during the fade takes the route and its
// animation with it.
FadeRoute::FadeRoute(QWidget &page, QWidget *covered)
    : QObject(&page)
{
    m_animation.setDuration(static_cast<int>(transitionDuration.count()));
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    FadeCover *cover = nullptr;
    if (covered) {
        cover = new FadeCover(covered->grab(), page);
        m_cover = cover;
    }
    // The two opacities add up to 1: at 0.25 the page's value is 0.25 and the cover is painted at
    // 0.75.
    connect(
        &m_animation, &QVariantAnimation::valueChanged, this, [this, cover](const QVariant &value) {
            m_pageOpacity = value.toDouble();
            if (cover)
                cover->setOpacity(1.0 - m_pageOpacity);
        });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_cover) {
            m_cover->hide();
            m_cover->deleteLater();
        }
        emit finished();
        // The route ends itself, so a pointer to it must not be kept past finished().
        deleteLater();
    });
}

void FadeRoute::start()
{
    if (m_cover) {
        // Raised over the page's own children, which would otherwise show above the picture from
        // the start.
        m_cover->raise();
        m_cover->show();
    }
    m_animation.start();
}

void pushTopushReplacement(std::unique_ptr<QWidget> page, const QWidget &context)
{
    AppFrame *frame = AppFrame::of(&context);
    Q_ASSERT_X(frame, "pushTopushReplacement", "the context is not inside the application frame");
    if (frame)
        frame->replace(std::move(page));
}

void showApplicationWindow(QWidget &window, const std::optional<QRect> &saved)
{
    // Whatever state the platform left the window in, it comes up restored.
    window.setWindowState(Qt::WindowNoState);
    if (saved) {
        QList<QRect> screens;
        for (const QScreen *each : QGuiApplication::screens())
            screens.append(each->availableGeometry());
        window.setGeometry(windowPlacement(
            *saved, screens, QGuiApplication::primaryScreen()->availableGeometry()));
    } else {
        const QScreen *screen
            = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        window.setGeometry(QStyle::alignedRect(
            Qt::LeftToRight, Qt::AlignCenter, applicationWindowSize, screen->availableGeometry()));
    }
    bringToFront(window);
}

// Keeps a saved window reachable after the monitors have changed. The screen containing its centre
// is its home; without one it is centred on the primary screen. In both cases the size is cut to
// fit that screen first.
QRect windowPlacement(const QRect &saved, const QList<QRect> &screens, const QRect &primary)
{
    const auto home = std::ranges::find_if(
        screens, [&saved](const QRect &screen) { return screen.contains(saved.center()); });
    const QRect screen = home == screens.end() ? primary : *home;
    const QSize size = saved.size().boundedTo(screen.size());
    if (home == screens.end())
        return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen);
    // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a window 800
    // wide saved at left 1400 moves to 1920 - 800 = 1120. The bounded size keeps the upper limit
    // from falling below the lower one, as qBound needs.
    return { QPoint(qBound(screen.left(), saved.left(), screen.right() + 1 - size.width()),
                 qBound(screen.top(), saved.top(), screen.bottom() + 1 - size.height())),
        size };
}

namespace {

// Hands every move and resize of the window it watches to the day's setup.
class WindowGeometryKeeper : public QObject {
public:
    WindowGeometryKeeper(QWidget &window, DaySetupKeeper &daySetup)
        : QObject(&window)
        , m_daySetup(&daySetup)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The pointer turns null if the setup keeper is destroyed before the window, and events
        // are then ignored.
        if (m_daySetup && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            // The normal geometry: a maximised window comes back restored, where it was before.
            const QRect geometry = static_cast<QWidget *>(watched)->normalGeometry();
            if (geometry.isValid())
                m_daySetup->change([geometry](DaySetup &setup) { setup.window = geometry; });
        }
        return false;
    }

private:
    QPointer<DaySetupKeeper> m_daySetup;
};

} // namespace

void keepWindowGeometry(QWidget &window, DaySetupKeeper &daySetup)
{
    // The window is the keeper's parent and deletes it, so no pointer is kept here.
    new WindowGeometryKeeper(window, daySetup);
}

void bringToFront(QWidget &window)
{
    // Clears the minimised flag alone, so a maximised window stays maximised.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace kiymet
