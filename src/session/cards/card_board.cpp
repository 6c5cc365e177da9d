// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/cards/card_board.h"

#include <algorithm>

namespace kiymet {

// Keeps records and their views apart: create adds one of each, moves and removals touch the view
// list only, and recompute stores the outcomes that are later read by record id.
BorsaIstanbul &CardBoard::create(qint64 cardKind, bool isBuy)
{
    BorsaIstanbul &card = m_entries.emplace_back().record;
    card.cardKind = cardKind;
    // The new entry is already counted, so the first card gets id 0.
    card.cardId = count() - 1;
    card.isBuy = isBuy;
    m_views.append({ m_nextViewKey++, cardKind, isBuy, card.cardId });
    return card;
}

bool CardBoard::moveView(int oldPosition, int newPosition)
{
    QList<CardViewEntry> &views = m_views;
    if (oldPosition < 0 || oldPosition >= views.size())
        return false;
    // Moving A from 0 to 3 in A B C D becomes index 2 once A is out: B C A D.
    if (oldPosition < newPosition)
        --newPosition;
    views.move(oldPosition, std::clamp(newPosition, 0, int(views.size()) - 1));
    return true;
}

bool CardBoard::removeView(int position)
{
    QList<CardViewEntry> &views = m_views;
    if (position < 0 || position >= views.size())
        return false;
    views.removeAt(position);
    return true;
}

void CardBoard::recompute(const QuoteStore &quotes)
{
    for (Entry &entry : m_entries)
        entry.outcome = calculateAll(entry.record, quotes);
}

CalcOutcome CardBoard::outcome(qint64 cardId) const
{
    // Checked before the cast, which would turn -1 into a huge index.
    if (cardId < 0 || cardId >= count())
        return { CalcOutcome::MissingQuote };
    return m_entries[size_t(cardId)].outcome;
}

} // namespace kiymet
