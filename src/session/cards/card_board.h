// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/cards/borsa_istanbul.h"
#include "core/model/cards/price_formulas.h"
#include "core/model/price_model/quote_store.h"

#include <QList>

#include <deque>

namespace kiymet {

// One entry of the card list: which record it shows and in which layout. The layout is fixed
// when the card is made; the key tells views apart when the list is reordered.
struct CardViewEntry {
    quint64 key = 0;
    qint64 cardKind = 0;
    bool isBuy = true;
    qint64 cardId = 0;
    bool operator==(const CardViewEntry &) const = default;
};

// The dealer's cards: every record made in this run, each with the outcome of its last
// computation, and the list of views in screen order. Records are never removed (removing a card
// removes its view only), so a record's id is its place here.
class CardBoard {
public:
    // A new record, and its view at the end of the list.
    BorsaIstanbul &create(qint64 cardKind, bool isBuy);
    // The view at `oldPosition` goes to `newPosition`, which counts positions before the view is
    // taken out; positions outside the list are clamped. False when `oldPosition` is no view.
    bool moveView(int oldPosition, int newPosition);
    // False when `position` is no view.
    bool removeView(int position);
    // A removed view back at `position` (clamped to the list); false when its key or its record
    // is on the list already, or it names no record.
    bool insertView(int position, const CardViewEntry &entry);

    // Recomputes every record, in creation order.
    void recompute(const QuoteStore &quotes);
    // Recomputes one record: the dealer changed it, and no price may wait for the next chunk.
    void recompute(qint64 cardId, const QuoteStore &quotes);

    qint64 count() const { return qint64(m_entries.size()); }
    BorsaIstanbul &operator[](qint64 cardId) { return m_entries[size_t(cardId)].record; }
    const BorsaIstanbul &operator[](qint64 cardId) const
    {
        return m_entries[size_t(cardId)].record;
    }
    // The outcome of the last computation; MissingQuote before the first and for no record.
    CalcOutcome outcome(qint64 cardId) const;
    // The views in screen order.
    const QList<CardViewEntry> &views() const { return m_views; }

private:
    struct Entry {
        BorsaIstanbul record;
        CalcOutcome outcome { CalcOutcome::MissingQuote };
    };

    std::deque<Entry> m_entries; // by cardId
    QList<CardViewEntry> m_views;
    quint64 m_nextViewKey = 1;
};

} // namespace kiymet
