// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/app_frame.h"

#include <QPainter>
#include <QResizeEvent>

namespace kiymet {

// Keeps a stack of screens inside one widget and cross-fades from one to the next. A new page goes
// on top of the stack at full size, a FadeRoute lays a picture of the old screen over it and fades
// that out, and the route's finished signal makes the frame drop everything below the page.
// m_screens holds guarded pointers, bottom to top, while Qt parentage owns the widgets.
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
    // The Qt parent owns the page from here on. setParent also hides a widget, so the show() below
    // is needed.
    page->setParent(this);
    page->setGeometry(rect());
    m_screens.append(page);
    page->show();
}

void AppFrame::replace(std::unique_ptr<QWidget> screen)
{
    QWidget *page = screen.release();
    page->setParent(this);
    page->setGeometry(rect());
    // Must come before the append, while currentScreen() is still the old screen, and after
    // setGeometry, because the cover copies the page's size.
    auto *route = new FadeRoute(*page, currentScreen());
    m_screens.append(page);
    // The route is a child of page, so it cannot outlive it and deliver a stale pointer here.
    connect(route, &FadeRoute::finished, this, [this, page] { dropScreensBelow(page); });
    page->show();
    keepOverlaysOnTop();
    route->start();
}

AppFrame *AppFrame::of(const QWidget *widget)
{
    // Starts at the widget itself, so a frame passed in finds itself.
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
    for (const auto &screen : std::as_const(m_screens)) {
        // An entry turns null when its screen was destroyed elsewhere.
        if (screen)
            screen->setGeometry(QRect(QPoint(), event->size()));
    }
}

void AppFrame::keepOverlaysOnTop()
{
    // Info bars and other overlays lie over the window, not over a screen: a screen that comes
    // in goes beneath them.
    for (auto *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Raising in child order keeps the overlays' order among themselves. Dialogs parented to
        // the frame are windows of their own and are left alone.
        if (!m_screens.contains(child) && !child->isWindow())
            child->raise();
    }
}

void AppFrame::dropScreensBelow(QWidget *screen)
{
    // With screens A, B, C and B's fade finishing first, the index is 1: only A goes, and C stays
    // on top of B until its own fade ends.
    const auto at = m_screens.indexOf(screen);
    for (qsizetype i = 0; i < at; ++i) {
        if (QWidget *below = m_screens[i]) {
            // deleteLater waits for the event loop, so the screen is hidden at once.
            below->hide();
            below->deleteLater();
        }
    }
    m_screens.remove(0, at);
}

namespace {

// The replaced screen as it looked when the change began, laid over the incoming page.
class FadeCover : public QWidget {
    Q_OBJECT

public:
    FadeCover(QPixmap picture, QWidget &page)
        : QWidget(&page)
        , m_picture(std::move(picture))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents); // input goes to the page at once
        setGeometry(page.rect());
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
        // Drawn into the whole rect, so the picture stretches if the window is resized during the
        // fade.
        painter.drawPixmap(rect(), m_picture);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Only observes: the page still gets its resize event.
        return false;
    }

private:
    QPixmap m_picture;
    double m_opacity = 1.0;
};

} // namespace

FadeRoute::FadeRoute(QWidget &page, QWidget *covered)
    : QObject(&page)
{
    m_animation.setDuration(static_cast<int>(transitionDuration.count()));
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    FadeCover *cover = nullptr;
    if (covered) {
        // grab() renders child widgets too, so a change that begins during another fade starts
        // from the half-faded look.
        cover = new FadeCover(covered->grab(), page);
        m_cover = cover;
    }
    // The two opacities always add up to 1: a quarter of the way, at 75 ms, the page counts as
    // 0.25 and the cover is drawn at 0.75.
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
        // Emitted before the route schedules its own deletion, with the cover already hidden.
        emit finished();
        deleteLater();
    });
}

void FadeRoute::start()
{
    if (m_cover) {
        // Puts the cover above widgets the page has gained since the route was built.
        m_cover->raise();
        m_cover->show();
    }
    m_animation.start();
}

void pushTopushReplacement(std::unique_ptr<QWidget> page, const QWidget &context)
{
    AppFrame *frame = AppFrame::of(&context);
    Q_ASSERT_X(frame, "pushTopushReplacement", "the context is not inside the application frame");
    // Without a frame, and with asserts compiled out, the page is simply destroyed on return.
    if (frame)
        frame->replace(std::move(page));
}

std::unique_ptr<QWidget> customProgressHUD(std::unique_ptr<QWidget> page)
{
    return page;
}

} // namespace kiymet

#include "app_frame.moc"
