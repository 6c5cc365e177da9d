// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/feed_sources.h"

#include "core/view_models/main_view_model.h"

#include <algorithm>

namespace kiymet {

namespace {

using enum StoreSymbol;

// In the order of the source menu. The start prefers the dealer's own server, then Özbey before
// Nadir, unlike the menu.
constexpr FeedSource sources[] = {
    { u"FX", FxPort, &MainViewModel::isFX, 0, {} },
    { u"Harem", 64060, &MainViewModel::tickDataIsHarem, 1,
        { { { "ONS", Ons, false }, { "USDTRY", UsdTry, false }, { "USDKG", GauUsd, true },
            { "ALTIN", GauTry, false } } } },
    { u"Piyasa", 64061, &MainViewModel::tickDataIsIdeal, 2,
        { { { "GLD", Ons, false }, { "USDTRY", UsdTry, false }, { "SGLDD", GauUsd, true },
            { "SGLD", GauTry, false } } } },
    { u"Nadir", 64067, &MainViewModel::tickDataIsNadir, 4,
        { { { "Altin/ONS", Ons, false }, { "USD/TL", UsdTry, false },
            { "AltinKG/USD", GauUsd, false }, { "Altin/TL", GauTry, false } } } },
    { u"Özbey", 64064, &MainViewModel::tickDataIsOzbey, 3,
        { { { "XAUUSD", Ons, false }, { "USDTRY", UsdTry, false }, { "KGRUSD", GauUsd, true },
            { "KGRTRY", GauTry, true } } } },
};

QList<const FeedSource *> byStartRank(QList<const FeedSource *> list)
{
    // Sorts the by-value copy of the list, so the caller's order stays. All five would come out as
    // FX, Harem, Piyasa, Özbey, Nadir.
    std::ranges::sort(list, {}, &FeedSource::startRank);
    return list;
}

} // namespace

QString storeCode(StoreSymbol symbol)
{
    switch (symbol) {
    case Ons:
        return QStringLiteral("ONS");
    case UsdTry:
        return QStringLiteral("USDTRY");
    case GauUsd:
        return QStringLiteral("GAUUSD");
    case GauTry:
        return QStringLiteral("GAUTRY");
    }
    // The switch has no default, so a compiler can warn when a new symbol lacks a code; a value
    // outside the four is undefined behaviour here.
    Q_UNREACHABLE();
}

const FeedSource *findSource(qint64 port)
{
    const auto found = std::ranges::find(sources, port, &FeedSource::port);
    // The pointer leads into the constant table, so it stays valid for the whole run and the
    // caller must not delete it.
    return found == std::end(sources) ? nullptr : &*found;
}

QList<const FeedSource *> tickDataSources()
{
    QList<const FeedSource *> list;
    for (const FeedSource &source : sources) {
        if (source.port != FxPort)
            list.append(&source);
    }
    return byStartRank(std::move(list));
}

QList<const FeedSource *> menuSources(const MainViewModel &account)
{
    QList<const FeedSource *> items;
    for (const FeedSource &source : sources) {
        // The flag is a pointer to a member of MainViewModel, so each table row names the account
        // field that decides whether it is offered.
        if (account.*source.flag)
            items.append(&source);
    }
    return items;
}

qint64 startingTickPort(const MainViewModel &account)
{
    const QList<const FeedSource *> offered = byStartRank(menuSources(account));
    // The lowest rank among the offered sources wins: an account with only Nadir and Özbey starts
    // on 64064, though Nadir comes first in the menu. An account with none gets FxPort.
    return offered.isEmpty() ? FxPort : offered.first()->port;
}

QString sourceLabel(qint64 tickPort)
{
    const FeedSource *source = findSource(tickPort);
    // An unknown port is labelled as the first row, so FX has to stay at the top of the table.
    return (source ? *source : sources[0]).label.toString();
}

std::optional<quint16> readPort(QStringView text)
{
    // Five digits at most keep toInt from overflowing. The explicit range refuses signs, spaces
    // and the digits of other scripts, which QChar::isDigit would accept.
    if (text.isEmpty() || text.size() > 5
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int port = text.toInt();
    // Five digits still reach 99999, so 65536 is refused here, as is 0; what passes fits a
    // quint16. Leading zeros are accepted: "00080" gives 80.
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

} // namespace kiymet
