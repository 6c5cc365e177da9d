// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/cards/borsa_istanbul.h"
#include "core/model/price_model/quote_store.h"

#include <QStringView>

#include <span>

namespace kiymet {

struct CalcOutcome {
    enum Status {
        Computed, // the steps ran; the screen should be rebuilt
        MissingQuote, // a quote the kind needs has not arrived; nothing was written
        Unreadable, // `holder` (1..6) could not be read; steps before it kept their writes
        UnknownKind, // not 0, 1 or 3; nothing was written
    } status;
    int holder = 0;
};

// The codes of the quotes a card of this kind is computed from; none for an unknown kind.
std::span<const QStringView> quoteCodesOf(qint64 cardKind);

// Recomputes one card from the quotes and its own texts (ask prices for buy cards, bid for sell).
CalcOutcome calculateAll(BorsaIstanbul &card, const QuoteStore &quotes);

} // namespace kiymet
