// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessible>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace kiymet {

class CardView;
class MainPageState;

// The card views one under another, in the order of the state's card-view list. A card is
// dragged from anywhere on it (boxes and switches keep their clicks) and dropped between two
// others, or moved with Ctrl+Up and Ctrl+Down while it has the focus; a right click or the menu
// key offers "Kopyala" and "Formülü kaldır". Escape in a card gives the focus back to the list.
// Views are made once per list entry and kept across syncs, so focus and selection in a box
// survive every rebuild.
class CardList : public QScrollArea, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    explicit CardList(MainPageState &state, QWidget *parent = nullptr);
    ~CardList() override;

    // Makes views for new entries, drops views of removed ones, orders the rest as the list says
    // and syncs each from its record. True when the views on screen changed or moved.
    bool sync();
    const QList<CardView *> &views() const { return m_order; }
    // Where a card dropped at `globalY` lands, counting positions before it is taken out.
    int dropPosition(int globalY) const;
    // Brings the card of list key `viewKey`, which the dealer has just made, into sight with the
    // focus as soon as it is shown.
    void reveal(quint64 viewKey) { m_created = viewKey; }
    // Gives the focus to the control last focused in the cards, else to the first card's first
    // control, and brings it into sight; false when there is no card.
    bool focusCards(Qt::FocusReason reason);
    // As wide as the widest card at its narrowest: cards wrap their boxes, never scroll sideways.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // While assistive technology listens, every card counts as seen, so that it reads current
    // values and marks.
    void accessibilityActiveChanged(bool active) override;
    bool outOfSight(const CardView *view) const;
    void updateSight();
    void startDrag(CardView *view);
    void dragTo(int globalY);
    void finishDrag(int globalY);
    void openCardMenu(CardView *view, const QPoint &globalPos);
    // The card that has the focus, or nullptr.
    CardView *focusedCard() const;
    // Moves the focused card one place up (-1) or down (+1).
    void moveFocusedCard(int step);
    // Scrolls the list to a card or a control in one at once, not after the list has been laid
    // out on the next turn of the event loop.
    void bringIntoSight(QWidget *widget);

    MainPageState &m_state;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QWidget *m_dropMarker;
    QLabel *m_emptyHint; // shown while there is no card
    QHash<quint64, CardView *> m_views; // by CardViewEntry::key
    QList<CardView *> m_order;
    CardView *m_dragged = nullptr;
    QPointer<QWidget> m_lastFocus; // a control in a card
    quint64 m_created = 0; // the list key of the card the dealer has just made; 0: none
    int m_contentWidth = 0; // the content's minimum width, as last reported to the page
    bool m_accessibilityActive;
};

} // namespace kiymet
