#pragma once

#include "state/text_holder.h"

#include <QtGlobal>

namespace kiymet {

// Card kinds as stored in `cardKind`.
enum CardKind : qint64 {
    ExchangeTryCard = 0,
    FreeMarketCard = 1,
    ExchangeUsdCard = 3,
};

// One calculation card. Its values exist only as text in the six holders, which the card view
// and the price formulas share. A record is never copied or moved: views and formulas hold it by
// its place in the state's list.
struct BorsaIstanbul {
    TextHolder text1, text2, text3, text4, text5, text6;
    bool isManual1 = false, isManual2 = false, isManual4 = false, isManual5 = false,
         isManual6 = false, isBuy = true;
    qint64 cardKind = 0, cardId = 0;
};

} // namespace kiymet
