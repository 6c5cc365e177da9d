// SPDX-License-Identifier: GPL-3.0-or-later

// The cost of the feed parsers on realistic input: a 64 KiB tick-data chunk in which the four
// quoted symbols are a minority among the other symbols a server publishes, and an FX message of
// twenty records of which four are the account's. "allocs/chunk" counts heap allocations (malloc,
// which Qt's strings and operator new both use): the quotes stored account for all of them, and a
// chunk of skipped lines allocates nothing.

#include "core/feeds/feed_sources.h"
#include "core/feeds/fx_message_parser.h"
#include "core/feeds/tick_data_parser.h"
#include "support/source_ports.h"

#include <QByteArray>

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace kiymet;

namespace {

std::atomic<long> allocations { 0 };

} // namespace

// glibc's own entry points, so that counting needs no allocator of its own.
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_realloc(void *memory, std::size_t size);

extern "C" void *malloc(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void *realloc(void *memory, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(memory, size);
}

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

QByteArray tickChunk(qsizetype size, const char *const *symbols, int symbolCount, int *lines)
{
    QByteArray chunk;
    *lines = 0;
    for (int i = 0;; ++i) {
        const double price = 1000 + (i * 7919) % 100000 / 100.0;
        const QByteArray line = QByteArray::number(100000 + i) + ';' + symbols[i % symbolCount]
            + ';' + QByteArray::number(price, 'f', 4) + ';'
            + QByteArray::number(price - 0.25, 'f', 4) + ";14:05:" + QByteArray::number(10 + i % 50)
            + '\n';
        if (chunk.size() + line.size() > size)
            return chunk;
        chunk += line;
        ++*lines;
    }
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

void BM_TickChunkMixed(benchmark::State &state)
{
    int lines = 0;
    const QByteArray chunk = tickChunk(64 * 1024, haremSymbols, std::size(haremSymbols), &lines);
    runTickChunk(state, chunk, lines);
}
BENCHMARK(BM_TickChunkMixed);

void BM_TickChunkSkippedOnly(benchmark::State &state)
{
    const char *const others[] = { "EURTRY", "GBPTRY", "CHFTRY", "EURUSD", "XAGUSD", "AYAR22" };
    int lines = 0;
    const QByteArray chunk = tickChunk(64 * 1024, others, std::size(others), &lines);
    runTickChunk(state, chunk, lines);
}
BENCHMARK(BM_TickChunkSkippedOnly);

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
