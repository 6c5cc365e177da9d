// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>

// The instruments the market quotes. Gold prices follow from the ounce and the dollar, the way a
// real gold desk derives them, so every source agrees on the cross rates.
enum class Instrument { Ons, UsdTry, GauUsd, GauTry, EurTry, GbpTry, EurUsd };

// Gram gold from the troy ounce.
inline constexpr double gramsPerTroyOunce = 31.1035;

// One instrument's prices as every feed sends them, before each feed's units and number forms.
struct Quote {
    double ask;
    double bid;
    double changePercent; // since the market started
};

// A quote a dealer's screen should distrust, sent on purpose so a dealer can see it flagged: bid
// and ask swapped, or a price about 5% off the market.
struct BadQuote {
    enum Kind { Crossed, JumpUp, JumpDown };
    Instrument instrument;
    Kind kind;
};

// A seeded random walk around realistic levels. Each step moves the ounce, the dollar in lira and
// the euro and pound in dollars by a small log-normal step with a pull back to their starting
// level, so a long run wanders like a market but never drifts off to nonsense prices.
class PriceWalk {
public:
    explicit PriceWalk(std::uint64_t seed);

    // Moves the market on; a spoiled quote lasts until here.
    void step();
    Quote quote(Instrument instrument) const;
    // Until the next step, quotes one instrument the bad way. Every feed reads this walk, so they
    // all send the same bad quote.
    void spoil(BadQuote bad) { m_spoiled = bad; }

private:
    enum Base { Ons, UsdTry, EurUsd, GbpUsd, BaseCount };
    using Drift = std::array<double, BaseCount>; // log distance from each starting level

    static double midAt(const Drift &drift, Instrument instrument);
    // Half of the relative bid/ask spread a dealer would see on this instrument.
    static double halfSpread(Instrument instrument);

    Drift m_drift {};
    std::mt19937_64 m_random;
    std::normal_distribution<double> m_normal;
    std::optional<BadQuote> m_spoiled;
};
