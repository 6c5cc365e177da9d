// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/feeds/feed_sources.h"
#include "core/model/price_day/price_day.h"
#include "core/model/price_model/quote_store.h"

#include <QDateTime>
#include <QString>

#include <array>

namespace kiymet {

// The day of each header quote on each source, stepped with every chunk from the quotes it
// changed, and read by the header: the day's move, its range and its line.
class DayBook {
public:
    // The symbols the header shows, in its order.
    static constexpr std::array<StoreSymbol, 3> symbols { StoreSymbol::UsdTry, StoreSymbol::GauUsd,
        StoreSymbol::Ons };

    // Goes on from `start`: today's file after a restart, or an empty day.
    explicit DayBook(PriceDay start = {});

    // Takes the header quotes of `store` that changed since the last call, as quotes of
    // `source`, at local time `now`; a suspicious one does not count. True when the day changed.
    bool note(const QuoteStore &store, qint64 source, const QDateTime &now);
    const PriceDay &day() const { return m_day; }

private:
    // A quote as last taken: a source switch leaves the old source's quotes in the store, and
    // they are no news of the new one.
    struct Taken {
        double ask = 0, bid = 0;
        QString time;
    };
    PriceDay m_day;
    std::array<Taken, symbols.size()> m_taken;
};

} // namespace kiymet
