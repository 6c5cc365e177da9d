#pragma once

#include "feeds/chunk_report.h"
#include "model/price_model/quote_store.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kiymet {

// The account's FX place codes, one per store code.
struct FxPlaces {
    QString usdTry, gauUsd, gauTry, ons;
};

// The store code of an FX place: the first of USDTRY, GAUUSD, GAUTRY, ONS whose place equals it.
std::optional<QString> getCodeToSymbolName(QStringView place, const FxPlaces &places);

// One chunk of the dealer FX feed, taken as one framed message "…{type}record|record|…".
ChunkReport handleFxMessage(QByteArrayView chunk, const FxPlaces &places, QuoteStore &store);

} // namespace kiymet
