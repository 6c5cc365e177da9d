// SPDX-License-Identifier: GPL-3.0-or-later

// The cost of one tick on the cards: calculateAll over a column of cards, and the number rules
// it spends its time in. Two alternating quote sets make every computation write new texts, as a
// live feed does. "allocs/card" counts heap allocations per card once the texts have settled: a
// holder writes a new text into its own buffer, so only a text that outgrew it would allocate.

#include "allocation_counter.h"
#include "core/model/cards/price_formulas.h"
#include "core/model/number_rules.h"
#include "ticks.h"

#include <benchmark/benchmark.h>
#include <deque>

using namespace kiymet;

namespace {

constexpr int cardCount = 100;
constexpr int settlingPasses = 2;

// Cards as a dealer sets them up: typed differences and expenses, some switches on.
void addCard(std::deque<BorsaIstanbul> &cards, qint64 kind, int index)
{
    BorsaIstanbul &card = cards.emplace_back();
    card.cardKind = kind;
    card.cardId = index;
    card.isBuy = index % 2 == 0;
    switch (kind) {
    case ExchangeTryCard:
        card.text4.setText(QStringLiteral("150"));
        card.text6.setText(QStringLiteral("2.5"));
        card.isManual6 = index % 4 == 0;
        break;
    case FreeMarketCard:
        card.text2.setText(QStringLiteral("100"));
        card.text5.setText(QStringLiteral("3.25"));
        card.isManual2 = card.isManual5 = index % 3 == 0;
        break;
    default:
        card.text2.setText(QStringLiteral("2"));
        card.text4.setText(QStringLiteral("150"));
        card.text5.setText(QStringLiteral("2340"));
        card.isManual2 = card.isManual5 = index % 3 == 0;
        break;
    }
}

void runCards(benchmark::State &state, std::deque<BorsaIstanbul> &cards)
{
    const QuoteStore ticks[] = { tick(0), tick(0.0137) };
    // Settling passes over both quote sets: the typed texts take their computed form, and every
    // text grows to the longer of its two lengths, so what is measured is the steady state.
    for (int pass = 0; pass < settlingPasses; ++pass) {
        for (BorsaIstanbul &card : cards)
            calculateAll(card, ticks[pass % 2]);
    }

    // Counted around the cards only: the framework allocates a little as the timed loop starts
    // and ends.
    long cardAllocations = 0;
    std::size_t turn = settlingPasses;
    for (auto _ : state) {
        const QuoteStore &quotes = ticks[turn++ % 2];
        const long allocationsBefore = allocations.load(std::memory_order_relaxed);
        for (BorsaIstanbul &card : cards)
            benchmark::DoNotOptimize(calculateAll(card, quotes));
        cardAllocations += allocations.load(std::memory_order_relaxed) - allocationsBefore;
    }
    const double cardsComputed = double(state.iterations()) * double(cards.size());
    state.SetItemsProcessed(std::int64_t(cardsComputed));
    // Shown in seconds per card ("520n" is 520 ns).
    state.counters["time/card"] = benchmark::Counter(
        cardsComputed, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/card"] = double(cardAllocations) / cardsComputed;
}

void calculateAllMixed(benchmark::State &state)
{
    std::deque<BorsaIstanbul> cards;
    const qint64 kinds[] = { ExchangeTryCard, FreeMarketCard, ExchangeUsdCard };
    for (int i = 0; i < cardCount; ++i)
        addCard(cards, kinds[i % 3], i);
    runCards(state, cards);
}
BENCHMARK(calculateAllMixed);

void calculateAllOfKind(benchmark::State &state)
{
    std::deque<BorsaIstanbul> cards;
    for (int i = 0; i < cardCount; ++i)
        addCard(cards, state.range(0), i);
    runCards(state, cards);
}
BENCHMARK(calculateAllOfKind)
    ->ArgName("kind")
    ->Arg(ExchangeTryCard)
    ->Arg(FreeMarketCard)
    ->Arg(ExchangeUsdCard);

const double values[] = { 2407.2209, 32.4618, 74.625, 2332.760241, -0.00049, 95.97, 2.5 };

void formatFixedToQString(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(formatFixed(values[++i % std::size(values)], 4));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(formatFixedToQString);

void fixedTextInBuffer(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixedText(values[++i % std::size(values)], 4));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(fixedTextInBuffer);

void readNumberOfCardTexts(benchmark::State &state)
{
    const QString texts[] = { QStringLiteral("2407.2209"), QStringLiteral("32.4618"),
        QStringLiteral("74.625"), QStringLiteral("150"), QStringLiteral("-0.0005"),
        QStringLiteral("Infinity"), QString() };
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(readNumber(texts[++i % std::size(texts)]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(readNumberOfCardTexts);

} // namespace
