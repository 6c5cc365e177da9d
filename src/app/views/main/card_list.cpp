// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/card_list.h"

#include "app/theme/fluent_theme.h"
#include "app/theme/text_style.h"
#include "app/views/main/card_view.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "app/views/mini/mini_window.h"
#include "app/widgets/paint_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <utility>

namespace kiymet {

namespace {
constexpr int cardSpacing = 10;
constexpr int markerHeight = 3;
} // namespace

CardList::CardList(MainPageState &state, QWidget *parent)
    : QScrollArea(parent)
    , m_state(state)
    , m_content(new QWidget(this))
    , m_column(new QVBoxLayout(m_content))
    , m_dropMarker(new QWidget(m_content))
    , m_emptyHint(new QLabel(m_content))
    , m_accessibilityActive(QAccessible::isActive())
{
    setObjectName(QStringLiteral("cardList"));
    setAccessibleName(QStringLiteral("Formüller"));
    // The list takes the focus back from a card (Escape, a removed card) but is no stop of its own
    // on the way of Tab, nor taken by a click: a click on a switch, the scroll bar or a card's
    // ground would end the edit in the box the dealer is typing in.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(cardSpacing);
    // What to do first, where a new dealer looks: in the empty list.
    m_emptyHint->setObjectName(QStringLiteral("emptyCardsHint"));
    m_emptyHint->setText(QStringLiteral(
        "Kart eklemek için soldaki “Serbest Piyasa” ya da “Borsa İstanbul” düğmesine tıklayın."));
    m_emptyHint->setAccessibleName(m_emptyHint->text());
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setFont(fixedTextStyle({ .fontSize = 14, .fontWeight = 400 }).font());
    m_emptyHint->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg(QColor(palette::mutedText).name()));
    m_column->addWidget(m_emptyHint);
    m_column->addStretch();
    setWidget(m_content);

    useThinScrollBar(*this);

    m_dropMarker->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 1px;").arg(QColor(palette::accent).name()));
    m_dropMarker->hide();

    // Scrolling moves the content, resizing changes the viewport: both change which cards are seen.
    m_content->installEventFilter(this);
    viewport()->installEventFilter(this);

    // Shortcuts, not key handlers: a switch would take the arrows for moving the focus.
    const auto shortcut = [this](QKeySequence keys, auto action) {
        new QShortcut(keys, this, this, action, Qt::WidgetWithChildrenShortcut);
    };
    shortcut(Qt::Key_Escape, [this] { setFocus(Qt::ShortcutFocusReason); });
    shortcut(Qt::CTRL | Qt::Key_Up, [this] { moveFocusedCard(-1); });
    shortcut(Qt::CTRL | Qt::Key_Down, [this] { moveFocusedCard(+1); });
    // The menu key reaches the focused box as a context-menu event; Shift+F10 is the same key on
    // keyboards without one.
    shortcut(Qt::SHIFT | Qt::Key_F10, [this] {
        if (CardView *card = focusedCard()) {
            const QWidget *focus = QApplication::focusWidget();
            openCardMenu(card, focus->mapToGlobal(focus->rect().center()));
        }
    });
    QAccessible::installActivationObserver(this);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && qobject_cast<CardView *>(now->parentWidget()))
            m_lastFocus = now;
    });
}

CardList::~CardList()
{
    QAccessible::removeActivationObserver(this);
}

bool CardList::sync()
{
    const QList<CardViewEntry> &entries = m_state.cardViewsProvider();
    QList<CardView *> order;
    order.reserve(entries.size());
    for (const CardViewEntry &entry : entries) {
        CardView *&view = m_views[entry.key];
        if (!view) {
            view = new CardView(m_state, entry, m_content);
            view->installEventFilter(this);
        }
        order.append(view);
    }
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (order.contains(it.value())) {
            ++it;
            continue;
        }
        if (it.value() == m_dragged)
            m_dragged = nullptr;
        it.value()->hide();
        it.value()->deleteLater();
        it = m_views.erase(it);
    }
    const bool reordered = order != m_order;
    if (reordered) {
        // Taking a widget out of a layout and putting it back keeps its focus and selection.
        for (CardView *view : std::as_const(m_order))
            m_column->removeWidget(view);
        for (qsizetype i = 0; i < order.size(); ++i) {
            m_column->insertWidget(int(i), order[i]);
            order[i]->show();
        }
        m_order = order;
        // A card moved from the keyboard stays in sight with its focus.
        if (CardView *focused = focusedCard())
            bringIntoSight(focused);
    }
    for (CardView *view : std::as_const(m_order))
        view->sync();
    m_emptyHint->setVisible(m_order.isEmpty());
    // The card the dealer has just made is seen and takes the focus, so that the dealer sees
    // something happen even when the list is longer than the window.
    if (CardView *created = m_views.value(std::exchange(m_created, 0))) {
        bringIntoSight(created);
        created->takeFocus(Qt::OtherFocusReason);
    }
    return reordered;
}

void CardList::bringIntoSight(QWidget *widget)
{
    m_column->activate();
    QEvent layOut(QEvent::LayoutRequest); // the scroll area sizes its content to the new list
    QCoreApplication::sendEvent(this, &layOut);
    // A control's whole card where the list is high enough for it, the control in any case (of a
    // box, the scroll area sees only the caret).
    if (widget->parentWidget() != m_content)
        ensureWidgetVisible(widget->parentWidget(), 0, 0);
    ensureWidgetVisible(widget, 0, 0);
}

bool CardList::focusCards(Qt::FocusReason reason)
{
    QWidget *target = m_lastFocus; // gone with its card, when that is removed
    for (qsizetype i = 0; !target && i < m_order.size(); ++i)
        target = m_order[i]->focusChain().value(0);
    if (!target)
        return false;
    bringIntoSight(target);
    target->setFocus(reason);
    return true;
}

QSize CardList::minimumSizeHint() const
{
    return { m_content->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width()
            + 2 * frameWidth(),
        QScrollArea::minimumSizeHint().height() };
}

int CardList::dropPosition(int globalY) const
{
    const int y = m_content->mapFromGlobal(QPoint(0, globalY)).y();
    int position = 0;
    for (const CardView *view : m_order) {
        if (view->geometry().center().y() < y)
            ++position;
    }
    return position;
}

void CardList::accessibilityActiveChanged(bool active)
{
    m_accessibilityActive = active;
    updateSight();
}

bool CardList::outOfSight(const CardView *view) const
{
    if (m_accessibilityActive)
        return false;
    // Another body (the product board) is shown in the list's place: no card is seen.
    if (!isVisibleTo(window()))
        return true;
    const QRect seen(m_content->mapFrom(viewport(), QPoint()), viewport()->size());
    return viewport()->isVisible() && !view->geometry().intersects(seen);
}

void CardList::updateSight()
{
    for (CardView *view : std::as_const(m_order))
        view->setOutOfSight(outOfSight(view));
}

bool CardList::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_content || watched == viewport()) {
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show
            || type == QEvent::Hide)
            updateSight();
        // The content was laid out anew (a card added, a box widened for its text): the page
        // learns of a new minimum width, and the window with it.
        if (watched == viewport() && type == QEvent::LayoutRequest
            && m_content->minimumSizeHint().width() != m_contentWidth) {
            m_contentWidth = m_content->minimumSizeHint().width();
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }
    auto *view = qobject_cast<CardView *>(watched);
    if (!view)
        return QScrollArea::eventFilter(watched, event);
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
        view->setOutOfSight(outOfSight(view));
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        startDrag(view);
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragged) {
            dragTo(static_cast<QMouseEvent *>(event)->globalPosition().toPoint().y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragged) {
            finishDrag(static_cast<QMouseEvent *>(event)->globalPosition().toPoint().y());
            return true;
        }
        break;
    case QEvent::ContextMenu:
        openCardMenu(view, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void CardList::startDrag(CardView *view)
{
    m_dragged = view;
    view->setLifted(true);
}

void CardList::dragTo(int globalY)
{
    const int position = dropPosition(globalY);
    const int from = int(m_order.indexOf(m_dragged));
    if (position == from || position == from + 1) {
        m_dropMarker->hide();
    } else {
        const int y = position < m_order.size()
            ? m_order[position]->geometry().top() - (cardSpacing + markerHeight) / 2
            : m_order.last()->geometry().bottom() + (cardSpacing - markerHeight) / 2 + 1;
        m_dropMarker->setGeometry(
            m_column->contentsRect().left(), y, m_column->contentsRect().width(), markerHeight);
        m_dropMarker->raise();
        m_dropMarker->show();
    }
    const int contentY = m_content->mapFromGlobal(QPoint(0, globalY)).y();
    ensureVisible(0, contentY, 0, 24);
}

void CardList::finishDrag(int globalY)
{
    CardView *view = m_dragged;
    m_dragged = nullptr;
    m_dropMarker->hide();
    view->setLifted(false);
    const int from = int(m_order.indexOf(view));
    const int to = dropPosition(globalY);
    if (from >= 0 && to != from && to != from + 1)
        m_state.moveCardView(from, to);
}

void CardList::openCardMenu(CardView *view, const QPoint &globalPos)
{
    // The box under the pointer, else the box with the focus (the menu key).
    const bool hadFocus = focusedCard() == view;
    auto *box = qobject_cast<NumberBox *>(view->childAt(view->mapFromGlobal(globalPos)));
    if (!box && hadFocus)
        box = qobject_cast<NumberBox *>(QApplication::focusWidget());

    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(QStringLiteral("Kopyala"), this, [box = QPointer(box)] {
        if (box)
            QGuiApplication::clipboard()->setText(box->text());
    });
    copy->setEnabled(box && !box->text().isEmpty());
    if (const int holder = view->holderOf(box))
        addMiniPickEntry(*menu, m_state, { MiniPick::CardBox, view->key(), holder });
    menu->addAction(
        QStringLiteral("Formülü kaldır"), this, [this, card = QPointer(view), hadFocus] {
            const qsizetype position = card ? m_order.indexOf(card.data()) : -1;
            if (position < 0)
                return;
            if (hadFocus)
                setFocus(Qt::OtherFocusReason); // the focus stays in the list, not in a card gone
            m_state.removeCardView(int(position));
        });
    menu->popup(globalPos);
}

CardView *CardList::focusedCard() const
{
    const QWidget *focus = QApplication::focusWidget();
    for (CardView *view : m_order) {
        if (view->isAncestorOf(focus))
            return view;
    }
    return nullptr;
}

void CardList::moveFocusedCard(int step)
{
    const int from = int(m_order.indexOf(focusedCard()));
    const int to = from + step;
    if (from < 0 || to < 0 || to >= m_order.size())
        return;
    // Positions count before the card is taken out, as for a drop.
    m_state.moveCardView(from, step > 0 ? to + 1 : to);
}

} // namespace kiymet
