#include "feeds/tick_data_parser.h"

#include "feeds/feed_sources.h"
#include "feeds/feed_text.h"

#include <array>
#include <string_view>

namespace kiymet {

namespace {

enum class Code { Ons, UsdTry, GauUsd, GauTry };

QString storeCode(Code code)
{
    switch (code) {
    case Code::Ons:
        return QStringLiteral("ONS");
    case Code::UsdTry:
        return QStringLiteral("USDTRY");
    case Code::GauUsd:
        return QStringLiteral("GAUUSD");
    case Code::GauTry:
        return QStringLiteral("GAUTRY");
    }
    Q_UNREACHABLE();
}

struct Symbol {
    std::string_view text; // compared exactly with field 1
    Code code;
    bool perKilogram; // quoted per kilogram: both prices are divided by 1000
};

struct Source {
    qint64 port;
    std::array<Symbol, 4> symbols; // tested in this order
};

constexpr Source sources[] = {
    { HaremPort,
        { { { "ONS", Code::Ons, false }, { "USDTRY", Code::UsdTry, false },
            { "USDKG", Code::GauUsd, true }, { "ALTIN", Code::GauTry, false } } } },
    { PiyasaPort,
        { { { "GLD", Code::Ons, false }, { "USDTRY", Code::UsdTry, false },
            { "SGLDD", Code::GauUsd, true }, { "SGLD", Code::GauTry, false } } } },
    { OzbeyPort,
        { { { "XAUUSD", Code::Ons, false }, { "USDTRY", Code::UsdTry, false },
            { "KGRUSD", Code::GauUsd, true }, { "KGRTRY", Code::GauTry, true } } } },
    { NadirPort,
        { { { "Altin/ONS", Code::Ons, false }, { "USD/TL", Code::UsdTry, false },
            { "AltinKG/USD", Code::GauUsd, false }, { "Altin/TL", Code::GauTry, false } } } },
};

const Source *sourceOf(qint64 tickPort)
{
    for (const Source &source : sources) {
        if (source.port == tickPort)
            return &source;
    }
    return nullptr;
}

const Symbol *symbolOf(const Source *source, std::string_view text)
{
    if (!source)
        return nullptr;
    for (const Symbol &symbol : source->symbols) {
        if (symbol.text == text)
            return &symbol;
    }
    return nullptr;
}

feed::Parsed parseLine(std::string_view line, const Source *source, QuoteStore &store)
{
    std::array<std::string_view, 5> fields;
    const qsizetype count = feed::splitFields(line, ';', fields);
    if (count < 2)
        return feed::Parsed::malformed("fewer than two fields");
    const Symbol *symbol = symbolOf(source, fields[1]);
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
    QString time = symbol->code == Code::Ons
        ? feed::timeText(fields[4], { " PM ", " AM ", "AM ", "PM ", "AM", "PM" })
        : feed::timeText(fields[4], { " PM ", " AM ", "AM ", "PM " });
    store.storeQuote({ storeCode(symbol->code), std::nullopt, std::nullopt, *bid / divisor,
        *ask / divisor, std::move(time) });
    return feed::Parsed::stored();
}

} // namespace

ChunkReport handleTickChunk(QByteArrayView chunk, qint64 tickPort, QuoteStore &store)
{
    ChunkReport report;
    report.data = true;
    const Source *source = sourceOf(tickPort);
    // Lines are not trimmed: a carriage return before a line feed stays part of its line.
    feed::parsePieces(feed::trimmed({ chunk.data(), std::size_t(chunk.size()) }), '\n', report,
        [&](std::string_view line) { return parseLine(line, source, store); });
    return report;
}

} // namespace kiymet
