// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace kiymet {

struct MainViewModel;

// The port that stands for the dealer's FX server; a tick-data source's port is its row's below.
inline constexpr qint64 FxPort = 0;

// The four symbols of the quote store.
enum class StoreSymbol { Ons, UsdTry, GauUsd, GauTry };
// "ONS", "USDTRY", "GAUUSD" or "GAUTRY"; no allocation.
QString storeCode(StoreSymbol symbol);

// How a tick-data source names one store symbol in field 1 of its lines.
struct SourceSymbol {
    std::string_view text; // compared exactly
    StoreSymbol symbol;
    bool perKilogram; // quoted per kilogram: both prices are divided by 1000
};

// One feed source: the dealer's FX server or a market source of the tick-data server. The one
// table of sources; the parser, the source menu, the start rule and the `tick-ports` setting all
// read it. A new source is a row there, with the account flag that offers it (the account data
// reads that flag under its own key).
struct FeedSource {
    QStringView label; // "FX", "Harem", "Piyasa", "Nadir", "Özbey"
    qint64 port;
    bool MainViewModel::*flag; // the account flag that offers this source
    int startRank; // the start prefers the lowest rank the account offers
    std::array<SourceSymbol, 4> symbols; // tested in this order; none for the FX server
};

// The source on `port`; nullptr for a port that is no source.
const FeedSource *findSource(qint64 port);
// The tick-data sources by start rank: the order of the `tick-ports` setting.
QList<const FeedSource *> tickDataSources();

// The sources the account may choose, in the order of the source menu.
QList<const FeedSource *> menuSources(const MainViewModel &account);
// The port the main screen starts on: the offered source of the lowest start rank; else 0.
qint64 startingTickPort(const MainViewModel &account);
// The source name the header shows; "FX" for any port that is not a tick-data source.
QString sourceLabel(qint64 tickPort);
// A port written as decimal digits alone, 1 to 65535; nullopt for any other text, "" included.
std::optional<quint16> readPort(QStringView text);

} // namespace kiymet
