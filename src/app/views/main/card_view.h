// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFrame>
#include <QList>

class QLabel;

namespace kiymet {

class MainPageState;
class NumberBox;
class StaleAgeLabel;
class SuspiciousMark;
class ToggleSwitch;
struct BorsaIstanbul;
struct CardKindInfo;
struct CardViewEntry;

// One calculation card on screen: a tinted panel with a row of captioned boxes bound to the
// record's text holders (wrapped onto further rows where the card is too narrow for one), the
// switches that choose which boxes the dealer types into, and the side mark. The same view serves
// every kind and side; the card table (card_kinds.h) says what each box is. The view holds no
// value: it finds its record by cardId on every sync.
class CardView : public QFrame {
    Q_OBJECT

public:
    CardView(MainPageState &state, const CardViewEntry &entry, QWidget *parent = nullptr);
    ~CardView() override;

    quint64 key() const { return m_key; }
    qint64 cardId() const { return m_cardId; }
    // The holder number (1 to 6) of the box `widget`; 0 for anything else.
    int holderOf(const QWidget *widget) const;

    // Brings editable flags, switch positions, the invalid-input mark and the marks of stale and
    // suspicious prices in line with the record, the last computation and the feed. Box texts
    // follow their holders on their own.
    void sync();
    // The controls that take the focus, in the order of the screen: left to right, each switch
    // before the box under it.
    QList<QWidget *> focusChain() const;
    // Gives the focus to the first box the dealer can type into, else to the card itself (a new
    // exchange TRY card has none), which is then a stop of the keyboard until the focus leaves it.
    void takeFocus(Qt::FocusReason reason);
    // While dragged the panel drops its tint, so only the boxes travel over the list.
    void setLifted(bool lifted);
    // Out of sight, the boxes keep the holders' texts and the card its marks aside until the
    // card is seen again.
    void setOutOfSight(bool outOfSight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Box {
        NumberBox *edit = nullptr;
        ToggleSwitch *toggle = nullptr;
    };

    BorsaIstanbul &record() const;
    // The age and suspicious marks; a card out of sight catches up when it is seen again.
    void syncMarks();
    void flip(int row, bool position);

    MainPageState &m_state;
    const CardKindInfo &m_kind;
    quint64 m_key;
    qint64 m_cardId;
    QList<Box> m_boxes;
    SuspiciousMark *m_suspiciousMark;
    StaleAgeLabel *m_staleAge;
    QLabel *m_problem; // which box the card cannot read, in sight while it cannot compute
    bool m_lifted = false;
    bool m_outOfSight = false;
};

} // namespace kiymet
