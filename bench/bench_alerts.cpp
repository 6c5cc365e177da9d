// SPDX-License-Identifier: GPL-3.0-or-later

// The cost of one data chunk on the alerts: 100 rules, on the four quotes and on a board of 20
// products, stepped with two alternating quote sets that cross none of their levels, as most
// chunks of a day do. "allocs/chunk" counts heap allocations per chunk: there should be none.

#include "allocation_counter.h"
#include "core/clock.h"
#include "hundred_rules.h"
#include "session/alerts/alert_book.h"
#include "session/products/product_board.h"
#include "ticks.h"

#include <benchmark/benchmark.h>

using namespace kiymet;

namespace {

void evaluateHundredRules(benchmark::State &state)
{
    QList<Product> products = defaultProducts();
    for (const Product &product : defaultProducts()) {
        Product own = product;
        own.name += QStringLiteral(" (eski)");
        products.append(own);
    }
    ProductBoard board(products);
    auto clock = std::make_shared<SystemClock>();
    AlertBook alerts(clock, hundredRules(board));
    const QuoteStore ticks[] = { tick(0), tick(0.0137) };
    board.recompute(ticks[0].findQuote(u"GAUTRY"));
    alerts.evaluate(ticks[0], board, false); // every rule armed

    const long allocationsBefore = allocations.load();
    std::size_t turn = 0;
    for (auto _ : state)
        alerts.evaluate(ticks[++turn % 2], board, false);
    state.counters["allocs/chunk"]
        = double(allocations.load() - allocationsBefore) / double(state.iterations());
    state.counters["rules"] = double(alerts.count());
}
BENCHMARK(evaluateHundredRules)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
