// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/feeds/chunk_report.h"
#include "core/model/price_model/quote_store.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kiymet {

// The account's FX place codes, one per store code.
struct FxPlaces {
    QString usdTry, gauUsd, gauTry, ons;
};

// The store code of an FX place: the first of USDTRY, GAUUSD, GAUTRY, ONS whose place equals it.
// A place setting left empty names no place.
std::optional<QString> getCodeToSymbolName(QStringView place, const FxPlaces &places);

// One chunk of the dealer FX feed, taken as one framed message "…{type}record|record|…". Only
// types 1 and 0 are data. A record of a known place that is malformed is skipped and counted in
// the report, the first one kept there for the log; the records around it are still read.
ChunkReport handleFxMessage(QByteArrayView chunk, const FxPlaces &places, QuoteStore &store);

// The ping the client sends the dealer's FX server: "<{2}id|M|id>", UTF-8.
QByteArray fxPing(QStringView accountId);

} // namespace kiymet
