// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace kiymet {

// The latest price of one symbol as a feed delivered it, from one feed line or record; a newer
// quote of the same code replaces it in the store, which reuses its strings for that.
struct PriceModel {
    QString code; // "USDTRY", "GAUUSD", "GAUTRY" or "ONS"
    std::optional<QString> category, description; // no feed fills these
    double bid = 0;
    double ask = 0;
    QString time;

    // Member by member, as Qt's strings swap: cheap enough for the store to reorder its quotes.
    friend void swap(PriceModel &first, PriceModel &second) noexcept
    {
        first.code.swap(second.code);
        first.category.swap(second.category);
        first.description.swap(second.description);
        std::swap(first.bid, second.bid);
        std::swap(first.ask, second.ask);
        first.time.swap(second.time);
    }

    // "PriceModel(code: …, category: …, …)"; absent fields print as null.
    QString toString() const;
    // Keys in the order Code, Category, Description, Bid, Ask, Time; absent fields are null.
    nlohmann::ordered_json toMap() const;
};

// The decimals a quote's prices are shown with: four for the dollar and the gold price in
// dollars, two for the ounce and gram gold.
int quoteDecimals(QStringView code);
// The name a dealer knows a quote by: its code, but "XAUUSD" for the gold price in dollars.
QString quoteName(const QString &code);

} // namespace kiymet
