// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/tick_data_parser.h"

#include "core/feeds/feed_sources.h"
#include "core/feeds/feed_text.h"

#include <array>
#include <span>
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
    if (feed::splitFields(line, ';', std::span(fields).first(2)) < 2)
        return feed::Parsed::malformed("fewer than two fields");
    const SourceSymbol *symbol = symbolOf(source, fields[1]);
    if (!symbol)
        return feed::Parsed::skipped();
    // Most lines are other symbols', so only ours are split further.
    const std::size_t symbolEnd = fields[1].data() + fields[1].size() - line.data();
    if (symbolEnd == line.size()
        || feed::splitFields(line.substr(symbolEnd + 1), ';', std::span(fields).last(3)) < 3)
        return feed::Parsed::malformed("fewer than five fields");
    const std::optional<double> ask = feed::readPrice(fields[2]);
    const std::optional<double> bid = feed::readPrice(fields[3]);
    if (!ask || !bid)
        return feed::Parsed::malformed("price is not a number");
    const double divisor = symbol->perKilogram ? 1000 : 1;
    feed::FieldBuffer buffer;
    // The ounce's time loses a bare "AM"/"PM" as well, wherever it stands.
    const std::string_view time = symbol->symbol == StoreSymbol::Ons
        ? feed::timeText(fields[4], { " PM ", " AM ", "AM ", "PM ", "AM", "PM" }, buffer)
        : feed::timeText(fields[4], { " PM ", " AM ", "AM ", "PM " }, buffer);
    store.storeQuote(storeCode(symbol->symbol), *bid / divisor, *ask / divisor,
        QLatin1StringView(time.data(), qsizetype(time.size())));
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
