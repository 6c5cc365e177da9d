// SPDX-License-Identifier: GPL-3.0-or-later

// The cost of the feed parsers on realistic input: 64 KiB tick-data chunks in which the four
// quoted symbols are a minority among the other symbols a server publishes, or half the lines, and
// an FX message of twenty records of which four are the account's. "allocs/chunk" counts heap
// allocations: a quote is written over the stored one of its code, so once each code is stored a
// chunk allocates nothing. The "AgainstLimit" runs hold ours against a plain parser that does the
// same work with nothing but memchr and from_chars.

#include "allocation_counter.h"
#include "core/feeds/feed_sources.h"
#include "core/feeds/fx_message_parser.h"
#include "core/feeds/tick_data_parser.h"
#include "support/source_ports.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cstring>
#include <span>
#include <string_view>

using namespace kiymet;

namespace {

// Harem's symbols among the others it publishes; one line in six is a quote the system keeps.
const char *const haremSymbols[] = {
    "USDTRY",
    "EURTRY",
    "GBPTRY",
    "CHFTRY",
    "JPYTRY",
    "SARTRY",
    "USDKG",
    "EURUSD",
    "GBPUSD",
    "XAGUSD",
    "ALTIN",
    "KULCEALTIN",
    "AYAR22",
    "AYAR14",
    "ONS",
    "CEYREK_YENI",
    "CEYREK_ESKI",
    "YARIM_YENI",
    "TEK_YENI",
    "ATA_YENI",
    "GUMUSTRY",
    "PLATIN",
    "PALADYUM",
    "AUDTRY",
};

// Every other line one of Harem's four quotes.
const char *const halfHaremSymbols[] = {
    "USDTRY",
    "EURTRY",
    "ONS",
    "GBPTRY",
    "USDKG",
    "EURUSD",
    "ALTIN",
    "XAGUSD",
};

QByteArray tickChunk(qsizetype size, std::span<const char *const> symbols, int *lines)
{
    QByteArray chunk;
    *lines = 0;
    for (int i = 0;; ++i) {
        const double price = 1000 + (i * 7919) % 100000 / 100.0;
        const QByteArray line = QByteArray::number(100000 + i) + ';'
            + symbols[size_t(i) % symbols.size()] + ';' + QByteArray::number(price, 'f', 4) + ';'
            + QByteArray::number(price - 0.25, 'f', 4) + ";14:05:" + QByteArray::number(10 + i % 50)
            + '\n';
        if (chunk.size() + line.size() > size)
            return chunk;
        chunk += line;
        ++*lines;
    }
}

// The plain parser ours is held against: memchr for lines and fields, the source's symbols
// compared as they are, from_chars for the prices, and the latest quote of each symbol kept in a
// fixed struct. It knows no thousands separators, white space, AM/PM or report, so it is a bound
// to measure ours by, not a parser of the feed.
struct LimitQuote {
    double ask = 0;
    double bid = 0;
    std::array<char, 16> time {};
    std::size_t timeSize = 0;
};

using LimitStore = std::array<LimitQuote, 4>; // by StoreSymbol

bool readNumber(std::string_view text, double &value)
{
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Not inlined: a call of its own, as ours is, which a profiler can also count.
[[gnu::noinline]] int limitParse(
    std::string_view chunk, const FeedSource &source, LimitStore &store)
{
    int stored = 0;
    const char *line = chunk.data();
    const char *const end = line + chunk.size();
    while (line < end) {
        const auto *lineEnd = static_cast<const char *>(std::memchr(line, '\n', end - line));
        if (!lineEnd)
            lineEnd = end;
        std::array<std::string_view, 5> fields;
        std::size_t count = 0;
        for (const char *field = line; count < fields.size();) {
            const auto *fieldEnd
                = static_cast<const char *>(std::memchr(field, ';', lineEnd - field));
            fields[count++] = { field, std::size_t((fieldEnd ? fieldEnd : lineEnd) - field) };
            if (!fieldEnd)
                break;
            field = fieldEnd + 1;
        }
        line = lineEnd + 1;
        if (count < fields.size())
            continue;
        const auto *symbol = std::ranges::find(source.symbols, fields[1], &SourceSymbol::text);
        double ask = 0;
        double bid = 0;
        if (symbol == source.symbols.end() || !readNumber(fields[2], ask)
            || !readNumber(fields[3], bid))
            continue;
        const double divisor = symbol->perKilogram ? 1000 : 1;
        LimitQuote &quote = store[std::size_t(symbol->symbol)];
        quote.ask = ask / divisor;
        quote.bid = bid / divisor;
        quote.timeSize = std::min(fields[4].size(), quote.time.size());
        std::memcpy(quote.time.data(), fields[4].data(), quote.timeSize);
        ++stored;
    }
    return stored;
}

void runTickChunk(benchmark::State &state, const QByteArray &chunk, int lines)
{
    QuoteStore store;
    const long before = allocations.load();
    for (auto _ : state) {
        const ChunkReport report = handleTickChunk(chunk, HaremPort, store);
        benchmark::DoNotOptimize(report);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * chunk.size());
    state.counters["allocs/chunk"] = double(allocations.load() - before) / state.iterations();
    state.counters["lines/chunk"] = lines;
}

// Only other symbols' lines: what a chunk costs that stores nothing.
const char *const otherSymbols[] = { "EURTRY", "GBPTRY", "CHFTRY", "EURUSD", "XAGUSD", "AYAR22" };

void BM_TickChunk(benchmark::State &state, std::span<const char *const> symbols)
{
    int lines = 0;
    const QByteArray chunk = tickChunk(64 * 1024, symbols, &lines);
    runTickChunk(state, chunk, lines);
}
BENCHMARK_CAPTURE(BM_TickChunk, Mixed, haremSymbols);
BENCHMARK_CAPTURE(BM_TickChunk, Half, halfHaremSymbols);
BENCHMARK_CAPTURE(BM_TickChunk, SkippedOnly, otherSymbols);

// Ours and the limit on the same chunk in turn, each timed on its own, so that both see the same
// load of the machine. "of limit" is ours' lines/s as a share of the limit's.
void runAgainstLimit(benchmark::State &state, const QByteArray &chunk, int lines)
{
    using Clock = std::chrono::steady_clock;
    const std::string_view text(chunk.data(), std::size_t(chunk.size()));
    const FeedSource &source = *findSource(HaremPort);
    QuoteStore store;
    LimitStore limitStore;
    Clock::duration ours {};
    Clock::duration limit {};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(handleTickChunk(chunk, HaremPort, store));
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(limitParse(text, source, limitStore));
        benchmark::DoNotOptimize(limitStore);
        limit += Clock::now() - middle;
        ours += middle - start;
    }
    const auto linesPerSecond = [&](Clock::duration spent) {
        return double(lines) * double(state.iterations())
            / std::chrono::duration<double>(spent).count();
    };
    state.counters["ours lines/s"] = linesPerSecond(ours);
    state.counters["limit lines/s"] = linesPerSecond(limit);
    state.counters["of limit"] = linesPerSecond(ours) / linesPerSecond(limit);
}

void BM_TickChunkAgainstLimit(benchmark::State &state, std::span<const char *const> symbols)
{
    int lines = 0;
    const QByteArray chunk = tickChunk(64 * 1024, symbols, &lines);
    runAgainstLimit(state, chunk, lines);
}
BENCHMARK_CAPTURE(BM_TickChunkAgainstLimit, Mixed, haremSymbols);
BENCHMARK_CAPTURE(BM_TickChunkAgainstLimit, Half, halfHaremSymbols);

void BM_FxMessage(benchmark::State &state)
{
    const FxPlaces places { "1001", "1002", "1003", "1004" };
    QByteArray message = "<{1}";
    constexpr int records = 20;
    for (int i = 0; i < records; ++i) {
        // The account's four places among sixteen others.
        const int place = i % 5 == 0 ? 1001 + i / 5 : 2000 + i;
        message += QByteArray::number(place) + ";2,750.10;2,745.00;02:05:09 PM;0.12"
            + (i + 1 < records ? "|" : ">");
    }
    QuoteStore store;
    const long before = allocations.load();
    for (auto _ : state) {
        const ChunkReport report = handleFxMessage(message, places, store);
        benchmark::DoNotOptimize(report);
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["allocs/message"] = double(allocations.load() - before) / state.iterations();
}
BENCHMARK(BM_FxMessage);

} // namespace

BENCHMARK_MAIN();
