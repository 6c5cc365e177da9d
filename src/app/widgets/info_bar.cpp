// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/info_bar.h"

#include "app/theme/assets.h"
#include "app/theme/text_style.h"

#include <QAccessibleWidget>
#include <QChildEvent>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiymet {

namespace {

// An alert to screen readers (a live region), not a plain frame.
QAccessibleInterface *accessibleInfoBar(const QString &className, QObject *object)
{
    if (className == QLatin1String(InfoBar::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    // Null passes the question on, so other widgets keep their usual interface.
    return nullptr;
}

} // namespace

InfoBarSlot::InfoBarSlot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("infoBarSlot"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 0);
    column->setSpacing(6);
    // Starts empty, so it takes no room; add shows it and childEvent hides it again.
    hide();
}

void InfoBarSlot::add(InfoBar *bar)
{
    // The layout makes the bar a child of the slot, which childEvent counts on, and puts it below
    // the bars already there.
    layout()->addWidget(bar);
    show();
}

InfoBarSlot *InfoBarSlot::of(const QWidget &anchor)
{
    // Looks among the direct children of the anchor, then of each parent in turn, so a slot inside
    // a neighbouring pane is not picked up.
    for (const QWidget *widget = &anchor; widget; widget = widget->parentWidget()) {
        if (auto *slot = widget->findChild<InfoBarSlot *>(QString(), Qt::FindDirectChildrenOnly))
            return slot;
        // The window itself has been searched by now. Going on would cross from a dialog into the
        // window that owns it and show the bar there.
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

void InfoBarSlot::childEvent(QChildEvent *event)
{
    // A removed child has already left the list of children when this event arrives, so the search
    // below finds just the bars that remain. Since a closed bar is deleted later, the slot hides
    // on that deletion, not on the close itself.
    QWidget::childEvent(event);
    // The last bar closed: the content gets its room back.
    if (event->removed() && !findChild<InfoBar *>(QString(), Qt::FindDirectChildrenOnly))
        hide();
}

InfoBar *InfoBar::showWarning(const QWidget &anchor, const QString &title, const QString &content,
    std::optional<std::chrono::milliseconds> duration)
{
    return show(anchor, title, content, Warning, duration);
}

InfoBar *InfoBar::showAlert(const QWidget &anchor, const QString &title, const QString &content,
    std::chrono::milliseconds duration)
{
    return show(anchor, title, content, Alert, duration);
}

InfoBar *InfoBar::showNotice(const QWidget &anchor, const QString &title, const QString &content,
    std::chrono::milliseconds duration)
{
    return show(anchor, title, content, Notice, duration);
}

// The common path of the three public calls: finds the place, builds the bar, starts its lifetime,
// shows and announces it.
InfoBar *InfoBar::show(const QWidget &anchor, const QString &title, const QString &content,
    Kind kind, std::optional<std::chrono::milliseconds> duration)
{
    InfoBarSlot *slot = InfoBarSlot::of(anchor);
    // A window without a slot (none of the app's screens) gets the bar over its top edge.
    auto *bar
        = new InfoBar(title, content, slot ? static_cast<QWidget *>(slot) : anchor.window(), kind);
    // Without a duration the timer is not started and the bar stays until something closes it.
    if (duration)
        bar->m_lifetime.start(*duration);
    // Without a slot no layout sizes the bar, so it gets its size hint at the top left corner, cut
    // to the window: a hint 500 wide in a window 400 wide becomes 400.
    if (slot)
        slot->add(bar);
    else
        bar->setGeometry(QRect(QPoint(), bar->sizeHint()).intersected(anchor.window()->rect()));
    // Qualified because the static show of this class hides the one of QWidget.
    bar->QWidget::show();
    // Read out as it appears, wherever the focus is.
    QAccessibleEvent announce(bar, QAccessible::Alert);
    QAccessible::updateAccessibility(&announce);
    // The bar deletes itself once closed, so a caller must not use this pointer after closed().
    return bar;
}

InfoBar::InfoBar(const QString &title, const QString &content, QWidget *parent, Kind kind)
    : QFrame(parent)
    , m_title(new QLabel(title, this))
    , m_content(new QLabel(content, this))
{
    [[maybe_unused]] static const bool accessible
        = (QAccessible::installFactory(accessibleInfoBar), true);
    setObjectName(QStringLiteral("infoBar"));
    setProperty("alert", kind != Warning); // not the warning's yellow
    // The close button, the timer and an action button all end in close(), which therefore also
    // frees the bar.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setAccessibleName(title);
    setAccessibleDescription(content);

    auto *icon = new QLabel(this);
    if (kind != Notice)
        icon->setPixmap(
            assetPixmap(kind == Alert ? u"bell-lit" : u"warning", 16, devicePixelRatioF()));
    icon->setFixedSize(16, 16);
    icon->setVisible(kind != Notice);

    m_title->setFont(fixedTextStyle({ .fontSize = 14, .fontWeight = 600 }).font(font()));
    m_content->setFont(fixedTextStyle({ .fontSize = 13, .fontWeight = 400 }).font(font()));
    m_content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // In the content's width, however long a file name or an alert's note is.
    m_title->setWordWrap(true);
    m_content->setWordWrap(true);
    // An empty second line is hidden, so the title stands without a gap under it.
    m_content->setVisible(!content.isEmpty());

    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("infoBarClose"));
    close->setIcon(assetIcon(u"close"));
    close->setIconSize(QSize(16, 16));
    close->setFixedSize(32, 32);
    close->setCursor(Qt::PointingHandCursor);
    close->setAccessibleName(QStringLiteral("Kapat"));
    connect(close, &QToolButton::clicked, this, &InfoBar::close);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_content);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    row->addWidget(icon, 0, Qt::AlignTop | Qt::AlignHCenter);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    // Stays empty until addAction fills it; its place in the row keeps the actions to the left of
    // the close button.
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(8);
    row->addLayout(m_buttons);
    row->addWidget(close, 0, Qt::AlignTop);

    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, &InfoBar::close);
}

// The callback must hold a function, as it is called without a check. It runs while the bar is
// still open and must not delete it, because close() follows on the same object.
QPushButton *InfoBar::addAction(const QString &text, std::function<void()> triggered)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("infoBarAction"));
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    m_buttons->addWidget(button, 0, Qt::AlignVCenter);
    connect(button, &QPushButton::clicked, this, [this, triggered = std::move(triggered)] {
        triggered();
        close();
    });
    return button;
}

QString InfoBar::title() const
{
    return m_title->text();
}

QString InfoBar::content() const
{
    return m_content->text();
}

void InfoBar::closeEvent(QCloseEvent *event)
{
    // Stopped first, since the bar lives on until its deferred deletion and a late timeout would
    // close it a second time. closed() goes out however the bar was closed, but not when it is
    // destroyed along with its parent.
    m_lifetime.stop();
    emit closed();
    QFrame::closeEvent(event);
}

} // namespace kiymet
