// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/progress_host.h"

#include "utilities/fluent_theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace kiymet {

namespace {

// The modal barrier: paints the dim layer and swallows every mouse and key event, so nothing
// reaches the page beneath while the overlay is shown.
class ModalBarrier : public QWidget {
public:
    explicit ModalBarrier(QWidget *parent)
        : QWidget(parent)
    {
        // StrongFocus lets the barrier hold the focus after a click as well as after showProgress
        // calls setFocus.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(palette::progressBarrier));
    }
    // The empty bodies matter: they leave the event accepted, where QWidget's own handler would
    // ignore it and let it travel on to the parent.
    void mousePressEvent(QMouseEvent *) override { }
    void mouseReleaseEvent(QMouseEvent *) override { }
    void mouseDoubleClickEvent(QMouseEvent *) override { }
    void wheelEvent(QWheelEvent *) override { }
    void keyPressEvent(QKeyEvent *) override { }
    // Tab is handled before keyPressEvent, so it needs its own refusal: without it the focus would
    // move on to a field of the covered page.
    bool focusNextPrevChild(bool) override { return false; }
};

} // namespace

ProgressHost::ProgressHost(std::unique_ptr<QWidget> page, QWidget *parent)
    : QWidget(parent)
    , m_page(page.release())
    , m_barrier(new ModalBarrier(this))
    , m_spinner(new ProgressSpinner(m_barrier))
{
    setObjectName(QStringLiteral("progressHost"));
    // The page has had no owner since release(), and from here the Qt parent deletes it. It also
    // becomes the topmost child, above the barrier, which is why showProgress has to raise the
    // barrier.
    m_page->setParent(this);
    m_barrier->hide();
}

void ProgressHost::showProgress()
{
    m_barrier->setGeometry(rect());
    m_barrier->raise();
    m_barrier->show();
    m_barrier->setFocus();
}

void ProgressHost::hideProgress()
{
    m_barrier->hide();
}

bool ProgressHost::progressShown() const
{
    // isVisible also depends on the ancestors, so this is false while the host itself is hidden,
    // even after showProgress.
    return m_barrier->isVisible();
}

ProgressHost *ProgressHost::of(const QWidget *widget)
{
    // The walk starts at the widget itself, so a host finds itself, the nearest of nested hosts
    // wins, and a null widget gives nullptr.
    for (auto *w = widget; w; w = w->parentWidget()) {
        if (auto *host = qobject_cast<ProgressHost *>(const_cast<QWidget *>(w)))
            return host;
    }
    return nullptr;
}

void ProgressHost::resizeEvent(QResizeEvent *)
{
    m_page->setGeometry(rect());
    m_barrier->setGeometry(rect());
    const QSize spinner = m_spinner->sizeHint();
    // The barrier starts at the host's origin, so host coordinates serve for its child too: in a
    // 400 × 300 host the centre is (199, 149) and the 40 × 40 spinner goes to (179, 129).
    m_spinner->setGeometry(
        QRect(rect().center() - QPoint(spinner.width(), spinner.height()) / 2, spinner));
}

ProgressSpinner::ProgressSpinner(QWidget *parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this))
{
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    // -1 repeats the turn until stop(), which hideEvent calls so that a hidden spinner causes no
    // repaints.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble();
        update();
    });
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    constexpr int stroke = 5;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(palette::accent), stroke, Qt::SolidLine, Qt::RoundCap));
    // The pen is centred on the arc and reaches 2.5 px beyond it; the inset of 5 keeps the round
    // caps inside the widget.
    const QRectF arc = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // drawArc counts in sixteenths of a degree, counter-clockwise, so the negated angle turns the
    // three-quarter arc clockwise: at 90 degrees it starts at -1440.
    painter.drawArc(arc, static_cast<int>(-m_angle * 16), 270 * 16);
}

void ProgressSpinner::showEvent(QShowEvent *)
{
    m_turn->start();
}

void ProgressSpinner::hideEvent(QHideEvent *)
{
    m_turn->stop();
}

} // namespace kiymet
