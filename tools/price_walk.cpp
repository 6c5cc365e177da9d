// SPDX-License-Identifier: GPL-3.0-or-later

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

// How far a jumped quote is off the market: well past what a dealer's screen takes as a real move.
constexpr double jump = 0.05;

} // namespace

PriceWalk::PriceWalk(std::uint64_t seed)
    : m_random(seed)
{
}

void PriceWalk::step()
{
    for (std::size_t i = 0; i < m_drift.size(); ++i)
        m_drift[i] = m_drift[i] * (1.0 - pullBack) + baseLevels[i].volatility * m_normal(m_random);
    m_spoiled.reset();
}

Quote PriceWalk::quote(Instrument instrument) const
{
    double mid = midAt(m_drift, instrument);
    bool crossed = false;
    if (m_spoiled && m_spoiled->instrument == instrument) {
        switch (m_spoiled->kind) {
        case BadQuote::Crossed:
            crossed = true;
            break;
        case BadQuote::JumpUp:
            mid *= 1.0 + jump;
            break;
        case BadQuote::JumpDown:
            mid *= 1.0 - jump;
            break;
        }
    }
    const double half = mid * halfSpread(instrument);
    const double change = (mid / midAt({}, instrument) - 1.0) * 100.0;
    // Crossed as when a feed swaps its columns: the mid stays, so only the order gives it away.
    if (crossed)
        return { mid - half, mid + half, change };
    return { mid + half, mid - half, change };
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
