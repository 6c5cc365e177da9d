#pragma once

#include <array>
#include <cstdint>
#include <random>

// The instruments the market quotes. Gold prices follow from the ounce and the dollar, the way a
// real gold desk derives them, so every source agrees on the cross rates.
enum class Instrument { Ons, UsdTry, GauUsd, GauTry, EurTry, GbpTry, EurUsd };

// Gram gold from the troy ounce.
inline constexpr double gramsPerTroyOunce = 31.1035;

// A seeded random walk around realistic levels. Each step moves the ounce, the dollar in lira and
// the euro and pound in dollars by a small log-normal step with a pull back to their starting
// level, so a long run wanders like a market but never drifts off to nonsense prices.
class PriceWalk {
public:
    explicit PriceWalk(std::uint64_t seed);

    void step();
    double mid(Instrument instrument) const;
    double changePercent(Instrument instrument) const; // since the market started
    // Half of the relative bid/ask spread a dealer would see on this instrument.
    static double halfSpread(Instrument instrument);

private:
    enum Base { Ons, UsdTry, EurUsd, GbpUsd, BaseCount };
    using Drift = std::array<double, BaseCount>; // log distance from each starting level

    static double midAt(const Drift &drift, Instrument instrument);

    Drift m_drift {};
    std::mt19937_64 m_random;
    std::normal_distribution<double> m_normal;
};
