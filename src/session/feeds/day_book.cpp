// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/feeds/day_book.h"

namespace kiymet {

// Steps the day with header quotes that differ from the last ones taken, so noting an unchanged
// store again changes nothing.
DayBook::DayBook(PriceDay start)
    : m_day(std::move(start))
{
}

bool DayBook::note(const QuoteStore &store, qint64 source, const QDateTime &now)
{
    bool changed = false;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const QString code = storeCode(symbols[i]);
        const PriceModel *quote = store.findQuote(code);
        Taken &taken = m_taken[i];
        if (!quote
            || (quote->ask == taken.ask && quote->bid == taken.bid && quote->time == taken.time))
            continue;
        // Remembered before the step, so a suspicious quote too is handed over once.
        taken = { quote->ask, quote->bid, quote->time };
        const DayQuote dayQuote { code, source, (quote->ask + quote->bid) / 2,
            !store.isSuspicious(code) };
        // The step stands left of ||, so an earlier symbol's change cannot skip it.
        changed = stepPriceDay(m_day, dayQuote, now).changed || changed;
    }
    return changed;
}

} // namespace kiymet
