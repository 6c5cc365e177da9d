#include "price_walk.h"

#include <cmath>

namespace {

struct BaseLevel {
    double start;
    double volatility; // standard deviation of one step, in log terms
};

// Index order follows PriceWalk::Base.
constexpr std::array<BaseLevel, 4> baseLevels { {
    { 2650.0, 0.00020 }, // ounce in dollars
    { 42.50, 0.00006 }, // dollar in lira
    { 1.0850, 0.00008 }, // euro in dollars
    { 1.2700, 0.00008 }, // pound in dollars
} };

// How much of the distance to the starting level each step gives back.
constexpr double pullBack = 0.002;

} // namespace

PriceWalk::PriceWalk(std::uint64_t seed)
    : m_random(seed)
{
}

void PriceWalk::step()
{
    for (std::size_t i = 0; i < m_drift.size(); ++i)
        m_drift[i] = m_drift[i] * (1.0 - pullBack) + baseLevels[i].volatility * m_normal(m_random);
}

double PriceWalk::mid(Instrument instrument) const
{
    return midAt(m_drift, instrument);
}

double PriceWalk::changePercent(Instrument instrument) const
{
    return (midAt(m_drift, instrument) / midAt({}, instrument) - 1.0) * 100.0;
}

double PriceWalk::midAt(const Drift &drift, Instrument instrument)
{
    const auto base = [&drift](Base b) { return baseLevels[b].start * std::exp(drift[b]); };
    switch (instrument) {
    case Instrument::Ons:
        return base(Ons);
    case Instrument::UsdTry:
        return base(UsdTry);
    case Instrument::GauUsd:
        return base(Ons) / gramsPerTroyOunce;
    case Instrument::GauTry:
        return base(Ons) / gramsPerTroyOunce * base(UsdTry);
    case Instrument::EurTry:
        return base(EurUsd) * base(UsdTry);
    case Instrument::GbpTry:
        return base(GbpUsd) * base(UsdTry);
    case Instrument::EurUsd:
        return base(EurUsd);
    }
    return 0;
}

double PriceWalk::halfSpread(Instrument instrument)
{
    switch (instrument) {
    case Instrument::UsdTry:
    case Instrument::EurTry:
    case Instrument::GbpTry:
        return 0.0002;
    case Instrument::EurUsd:
        return 0.0001;
    case Instrument::Ons:
    case Instrument::GauUsd:
    case Instrument::GauTry:
        return 0.0005;
    }
    return 0;
}
