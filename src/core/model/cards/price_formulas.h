// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/cards/borsa_istanbul.h"
#include "core/model/price_model/quote_store.h"

namespace kiymet {

struct CalcOutcome {
    enum Status {
        Computed, // every step ran; the holders have the new texts
        MissingQuote, // a quote the kind needs has not arrived; nothing was written
        Unreadable, // `holder` (1..6) could not be read; steps before it kept their writes
        UnknownKind, // no kind of the card table (card_kinds.h); nothing was written
    } status;
    int holder = 0;
};

// Recomputes one card from the quotes and its own texts (ask prices for buy cards, bid for sell).
CalcOutcome calculateAll(BorsaIstanbul &card, const QuoteStore &quotes);

} // namespace kiymet
