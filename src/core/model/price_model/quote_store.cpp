// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/price_model/quote_store.h"

#include <algorithm>
#include <cmath>

namespace kiymet {

namespace {

bool isPrice(double value)
{
    return std::isfinite(value) && value > 0;
}

} // namespace

bool isSuspiciousQuote(const PriceModel &quote, const PriceModel *previous, double jumpPercent)
{
    if (!isPrice(quote.ask) || !isPrice(quote.bid) || quote.bid > quote.ask)
        return true;
    if (!previous || jumpPercent <= 0 || !isPrice(previous->ask) || !isPrice(previous->bid))
        return false; // nothing sane to measure the move against
    const double mid = (quote.ask + quote.bid) / 2;
    const double previousMid = (previous->ask + previous->bid) / 2;
    // Compared without dividing, so a move of exactly the limit is not rounded over it.
    return std::abs(mid - previousMid) * 100 > jumpPercent * previousMid;
}

void QuoteStore::storeQuote(PriceModel quote)
{
    const bool suspicious = isSuspiciousQuote(quote, findQuote(quote.code), m_jumpPercent);
    m_suspicious.removeOne(quote.code);
    if (suspicious) {
        m_suspicious.append(quote.code);
        ++m_suspiciousCount;
    }
    // At most four codes, so a linear pass beats any index.
    m_quotes.removeIf([&](const PriceModel &stored) { return stored.code == quote.code; });
    m_quotes.append(std::move(quote));
}

const PriceModel *QuoteStore::findQuote(QStringView code) const
{
    const auto found = std::find_if(m_quotes.cbegin(), m_quotes.cend(),
        [&](const PriceModel &quote) { return quote.code == code; });
    return found == m_quotes.cend() ? nullptr : &*found;
}

bool QuoteStore::isSuspicious(QStringView code) const
{
    return std::any_of(m_suspicious.cbegin(), m_suspicious.cend(),
        [&](const QString &suspicious) { return suspicious == code; });
}

} // namespace kiymet
