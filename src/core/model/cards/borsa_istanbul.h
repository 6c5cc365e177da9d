// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/state/text_holder.h"

#include <QtGlobal>

#include <array>

namespace kiymet {

// Card kinds as stored in `cardKind`.
enum CardKind : qint64 {
    ExchangeTryCard = 0,
    FreeMarketCard = 1,
    ExchangeUsdCard = 3,
};

// The switch flags of a card: which boxes the dealer types into, and so which texts the formulas
// read rather than write. A part of its own, so that the day's setup keeps them as one value.
struct CardSwitches {
    bool isManual1 = false, isManual2 = false, isManual4 = false, isManual5 = false,
         isManual6 = false;
    bool operator==(const CardSwitches &) const = default;
};

// One calculation card. Its values exist only as text in the six holders, which the card view
// and the price formulas share. A record is never copied or moved: views and formulas hold it by
// its place in the state's list.
struct BorsaIstanbul : CardSwitches {
    TextHolder text1, text2, text3, text4, text5, text6;
    bool isBuy = true;
    qint64 cardKind = 0, cardId = 0;
};

// The six holders in order, holder n (text1 … text6) at n - 1; const as `card` is.
template<typename Card> auto textHolders(Card &card)
{
    return std::array { &card.text1, &card.text2, &card.text3, &card.text4, &card.text5,
        &card.text6 };
}

} // namespace kiymet
