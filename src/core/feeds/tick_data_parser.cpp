// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/tick_data_parser.h"

#include "core/feeds/feed_sources.h"
#include "core/feeds/feed_text.h"

#include <array>
#include <string_view>

namespace kiymet {

namespace {

const SourceSymbol *symbolOf(const FeedSource *source, std::string_view text)
{
    if (!source)
        return nullptr;
    for (const SourceSymbol &symbol : source->symbols) {
        if (!symbol.text.empty() && symbol.text == text)
            return &symbol;
    }
    return nullptr;
}

feed::Parsed parseLine(std::string_view line, const FeedSource *source, QuoteStore &store)
{
    std::array<std::string_view, 5> fields;
    const qsizetype count = feed::splitFields(line, ';', fields);
    if (count < 2)
        return feed::Parsed::malformed("fewer than two fields");
    const SourceSymbol *symbol = symbolOf(source, fields[1]);
    if (!symbol)
        return feed::Parsed::skipped();
    if (count < 5)
        return feed::Parsed::malformed("fewer than five fields");
    const std::optional<double> ask = feed::readPrice(fields[2]);
    const std::optional<double> bid = feed::readPrice(fields[3]);
    if (!ask || !bid)
        return feed::Parsed::malformed("price is not a number");
    const double divisor = symbol->perKilogram ? 1000 : 1;
    // The ounce's time loses a bare "AM"/"PM" as well, wherever it stands.
    QString time = symbol->symbol == StoreSymbol::Ons
        ? feed::timeText(fields[4], { " PM ", " AM ", "AM ", "PM ", "AM", "PM" })
        : feed::timeText(fields[4], { " PM ", " AM ", "AM ", "PM " });
    store.storeQuote({ storeCode(symbol->symbol), std::nullopt, std::nullopt, *bid / divisor,
        *ask / divisor, std::move(time) });
    return feed::Parsed::stored();
}

} // namespace

ChunkReport handleTickChunk(QByteArrayView chunk, qint64 tickPort, QuoteStore &store)
{
    ChunkReport report;
    const FeedSource *source = findSource(tickPort);
    // Lines are not trimmed: a carriage return before a line feed stays part of its line.
    feed::parsePieces(feed::trimmed({ chunk.data(), std::size_t(chunk.size()) }), '\n', report,
        [&](std::string_view line) { return parseLine(line, source, store); });
    // A chunk of nothing but garbage or other symbols is no sign of a working feed.
    report.data = report.stored > 0;
    return report;
}

} // namespace kiymet
