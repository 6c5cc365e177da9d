// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/fx_message_parser.h"

#include "core/feeds/feed_sources.h"
#include "core/feeds/feed_text.h"

#include <array>
#include <string_view>

namespace kiymet {

namespace {

// An empty place setting names no place: a record with nothing before its first ";" must
// not become the quote of a symbol the account's server does not publish.
template<typename Text> std::optional<QString> codeOfPlace(Text place, const FxPlaces &places)
{
    const auto is = [&](const QString &setting) { return !setting.isEmpty() && setting == place; };
    using enum StoreSymbol;
    for (const auto &[setting, symbol] :
        { std::pair { &places.usdTry, UsdTry }, std::pair { &places.gauUsd, GauUsd },
            std::pair { &places.gauTry, GauTry }, std::pair { &places.ons, Ons } }) {
        if (is(*setting))
            return storeCode(symbol);
    }
    return std::nullopt;
}

feed::Parsed parseRecord(std::string_view record, const FxPlaces &places, QuoteStore &store)
{
    if (record.empty())
        return feed::Parsed::skipped();
    std::array<std::string_view, 4> fields;
    const qsizetype count = feed::splitFields(record, ';', fields);
    // The first record carries the message head before its place.
    std::string_view place = fields[0];
    if (const std::size_t brace = place.rfind('}'); brace != std::string_view::npos)
        place.remove_prefix(brace + 1);
    const std::optional<QString> code
        = codeOfPlace(QLatin1String(place.data(), qsizetype(place.size())), places);
    if (!code)
        return feed::Parsed::skipped();
    if (count < 4)
        return feed::Parsed::malformed("fewer than four fields");
    const std::optional<double> ask = feed::readPrice(fields[1]);
    const std::optional<double> bid = feed::readPrice(fields[2]);
    if (!ask || !bid)
        return feed::Parsed::malformed("price is not a number");
    feed::FieldBuffer buffer;
    const std::string_view time = feed::timeText(fields[3], { " PM ", " AM " }, buffer);
    store.storeQuote(*code, *bid, *ask, QLatin1StringView(time.data(), qsizetype(time.size())));
    return feed::Parsed::stored();
}

} // namespace

std::optional<QString> getCodeToSymbolName(QStringView place, const FxPlaces &places)
{
    return codeOfPlace(place, places);
}

ChunkReport handleFxMessage(QByteArrayView chunk, const FxPlaces &places, QuoteStore &store)
{
    ChunkReport report;
    const std::string_view text = feed::trimmed({ chunk.data(), std::size_t(chunk.size()) });
    // The type stands in braces after at least one character of head; only types 1 and 0 carry
    // quotes.
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}');
    if (open == std::string_view::npos || close == std::string_view::npos || open == 0
        || close < open)
        return report;
    const std::string_view type = text.substr(open + 1, close - open - 1);
    if (type != "1" && type != "0")
        return report;
    report.data = true;
    // Records are split on the whole text, head included; a closing ">" stays in the last field.
    feed::parsePieces(text, '|', report,
        [&](std::string_view record) { return parseRecord(record, places, store); });
    return report;
}

QByteArray fxPing(QStringView accountId)
{
    return QString(u"<{2}" % accountId % u"|M|" % accountId % u'>').toUtf8();
}

} // namespace kiymet
