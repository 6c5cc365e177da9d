// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/cards/card_board.h"

#include <algorithm>
#include <array>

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

bool CardBoard::insertView(int position, const CardViewEntry &entry)
{
    if (entry.cardId < 0 || entry.cardId >= count()
        || std::ranges::any_of(m_views, [&entry](const CardViewEntry &view) {
               return view.key == entry.key || view.cardId == entry.cardId;
           }))
        return false;
    m_views.insert(std::clamp(position, 0, int(m_views.size())), entry);
    return true;
}

void CardBoard::recompute(const QuoteStore &quotes)
{
    for (Entry &entry : m_entries)
        entry.outcome = calculateAll(entry.record, quotes);
}

void CardBoard::recompute(qint64 cardId, const QuoteStore &quotes)
{
    if (cardId < 0 || cardId >= count())
        return;
    // Some boxes are written after the boxes that read them (a typed ONS FARK gives FARK, which
    // PİYASA FİYATI reads), so a change of the dealer's takes a second computation to reach every
    // box; a chunk would give it one at the next tick. Two passes settle every kind; the third
    // only confirms, and the bound keeps a card that never settles from holding the screen.
    constexpr int mostPasses = 3;
    Entry &entry = m_entries[size_t(cardId)];
    const auto holders = textHolders(entry.record);
    for (int pass = 0; pass < mostPasses; ++pass) {
        std::array<QString, 6> before;
        std::ranges::transform(holders, before.begin(), &TextHolder::text);
        entry.outcome = calculateAll(entry.record, quotes);
        if (std::ranges::equal(holders, before, {}, &TextHolder::text))
            break;
    }
}

CalcOutcome CardBoard::outcome(qint64 cardId) const
{
    // Checked before the cast, which would turn -1 into a huge index.
    if (cardId < 0 || cardId >= count())
        return { CalcOutcome::MissingQuote };
    return m_entries[size_t(cardId)].outcome;
}

} // namespace kiymet
