// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

namespace kiymet {

// One price the dealer keeps in sight in the mini window: a box of a card on the list, or one
// side of a product on the board.
struct MiniPick {
    enum Kind { CardBox, ProductPrice };
    enum Side { Buy, Sell }; // a product's ALIŞ and SATIŞ

    Kind kind = CardBox;
    quint64 key = 0; // the card's view key (CardViewEntry::key), or the product's row key
    int part = 0; // CardBox: the box's holder number, 1 to 6; ProductPrice: a Side

    bool operator==(const MiniPick &) const = default;
};

// The dealer's picks in the order they were made: a few, so that the window stays small.
class MiniPicks {
public:
    static constexpr int maxPicks = 6;

    const QList<MiniPick> &picks() const { return m_picks; }
    bool contains(const MiniPick &pick) const { return m_picks.contains(pick); }
    bool isFull() const { return m_picks.size() >= maxPicks; }
    // At `at` (the end when out of range); false when it is there already or there is no room.
    bool add(const MiniPick &pick, qsizetype at = -1);
    // False when it was not there.
    bool remove(const MiniPick &pick);
    // The card view or product row of `key` went: its picks go with it. False when it had none.
    bool forget(MiniPick::Kind kind, quint64 key);

private:
    QList<MiniPick> m_picks;
};

} // namespace kiymet
