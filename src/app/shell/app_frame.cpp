// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/app_frame.h"

#include "app/widgets/info_bar.h"

#include <QPainter>
#include <QResizeEvent>

namespace kiymet {

// Stacks the window's screens below the info bars and fades from one to the next. A change enters
// through pushTopushReplacement, which finds the frame from a widget inside it; replace puts the
// new page on top, and a FadeRoute fades out a picture of the old screen above it. When the route
// reports its end, dropScreensBelow destroys what lay beneath. Both the layout and the drawing of
// screens rest on m_screens, whose last entry is the current screen.
AppFrame::AppFrame(QWidget *parent)
    : QWidget(parent)
    , m_bars(new InfoBarSlot(this))
{
    setObjectName(QStringLiteral("appFrame"));
    setWindowTitle(QStringLiteral("Kıymet"));
    setAccessibleName(windowTitle());
    m_bars->installEventFilter(this);
}

void AppFrame::setFirstScreen(std::unique_ptr<QWidget> screen)
{
    QWidget *page = screen.release();
    page->setParent(this);
    page->setGeometry(screenRect());
    m_screens.append(page);
    page->show();
}

void AppFrame::replace(std::unique_ptr<QWidget> screen)
{
    // Ownership passes from the unique_ptr to Qt's parent-child tree; until setParent on the next
    // line nothing owns the page.
    QWidget *page = screen.release();
    page->setParent(this);
    page->setGeometry(screenRect());
    // Must come before the append: currentScreen() still names the screen being left here, and
    // afterwards it would be the page itself.
    auto *route = new FadeRoute(*page, currentScreen());
    m_screens.append(page);
    // The page is captured, not its position, because an earlier fade may finish in between and
    // shift the list.
    connect(route, &FadeRoute::finished, this, [this, page] { dropScreensBelow(page); });
    page->show();
    route->start();
}

AppFrame *AppFrame::of(const QWidget *widget)
{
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

// The placing is queued because a filter sees an event before its receiver does; run at once, it
// could measure the bars before they have dealt with the change.
bool AppFrame::eventFilter(QObject *watched, QEvent *event)
{
    // A bar came, went or rewrapped its text.
    if (watched == m_bars
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide
            || event->type() == QEvent::LayoutRequest))
        QMetaObject::invokeMethod(this, &AppFrame::placeScreens, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void AppFrame::resizeEvent(QResizeEvent *)
{
    placeScreens();
}

QRect AppFrame::screenRect() const
{
    // In a frame 422 high with bars 40 high, the screens start at y = 40 and are 382 high.
    // isHidden() asks whether the bars were hidden themselves, so the answer also holds before the
    // window is shown.
    return rect().adjusted(0, m_bars->isHidden() ? 0 : m_bars->height(), 0, 0);
}

void AppFrame::placeScreens()
{
    if (!m_bars->isHidden()) {
        const int height = m_bars->hasHeightForWidth() ? m_bars->heightForWidth(width())
                                                       : m_bars->sizeHint().height();
        // The bars are sized before the screens, since screenRect() reads their height in the loop
        // below.
        m_bars->setGeometry(0, 0, width(), height);
    }
    for (const auto &screen : std::as_const(m_screens)) {
        if (screen)
            screen->setGeometry(screenRect());
    }
}

void AppFrame::dropScreensBelow(QWidget *screen)
{
    // With A, B and C stacked and B's fade finished, `at` is 1: A goes, and B stays under C, whose
    // own fade may still be running.
    const auto at = m_screens.indexOf(screen);
    for (qsizetype i = 0; i < at; ++i) {
        if (QWidget *below = m_screens[i]) {
            // Hidden at once, but deleted only from the event loop, so a screen whose own handler
            // led to the change is not destroyed while that handler runs.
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
        // Drawn into the whole rectangle, so the picture stretches with the page if the window is
        // resized during the fade.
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

FadeRoute::FadeRoute(QWidget &page, QWidget *covered)
    : QObject(&page)
{
    m_animation.setDuration(static_cast<int>(transitionDuration.count()));
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    FadeCover *cover = nullptr;
    if (covered) {
        // The picture is taken here, while the old screen still looks as the user left it; later
        // changes to that screen do not show in the fade.
        cover = new FadeCover(covered->grab(), page);
        m_cover = cover;
    }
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
        // Listeners connected directly run inside this emit, before the route asks for its own
        // deletion.
        emit finished();
        deleteLater();
    });
}

void FadeRoute::start()
{
    if (m_cover) {
        m_cover->raise();
        m_cover->show();
    }
    m_animation.start();
}

void pushTopushReplacement(std::unique_ptr<QWidget> page, const QWidget &context)
{
    AppFrame *frame = AppFrame::of(&context);
    Q_ASSERT_X(frame, "pushTopushReplacement", "the context is not inside the application frame");
    // Where asserts are compiled out, a context outside any frame changes nothing, and the page is
    // destroyed with its unique_ptr.
    if (frame)
        frame->replace(std::move(page));
}

std::unique_ptr<QWidget> customProgressHUD(std::unique_ptr<QWidget> page)
{
    return page;
}

} // namespace kiymet

#include "app_frame.moc"
