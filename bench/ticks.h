// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/price_model/quote_store.h"

namespace kiymet {

// The four quotes of one tick, every price moved by `shift`: two ticks with different shifts
// make every computation from them write new texts, as a live feed does.
inline QuoteStore tick(double shift)
{
    QuoteStore store;
    const auto add = [&](const char *code, double bid, double ask) {
        PriceModel quote;
        quote.code = QString::fromLatin1(code);
        quote.bid = bid + shift;
        quote.ask = ask + shift;
        quote.time = QStringLiteral("14:03:27");
        store.storeQuote(quote);
    };
    add("USDTRY", 32.4512, 32.4618);
    add("GAUUSD", 74.1093, 74.1521);
    add("GAUTRY", 2404.8817, 2407.2209);
    add("ONS", 2330.17, 2330.69);
    return store;
}

} // namespace kiymet
