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

bool isSuspiciousPrices(double bid, double ask, const PriceModel *previous, double jumpPercent)
{
    if (!isPrice(ask) || !isPrice(bid) || bid > ask)
        return true;
    if (!previous || jumpPercent <= 0 || !isPrice(previous->ask) || !isPrice(previous->bid))
        return false; // nothing sane to measure the move against
    const double mid = (ask + bid) / 2;
    const double previousMid = (previous->ask + previous->bid) / 2;
    // Compared without dividing, so a move of exactly the limit is not rounded over it.
    return std::abs(mid - previousMid) * 100 > jumpPercent * previousMid;
}

} // namespace

bool isSuspiciousQuote(const PriceModel &quote, const PriceModel *previous, double jumpPercent)
{
    return isSuspiciousPrices(quote.bid, quote.ask, previous, jumpPercent);
}

PriceModel &QuoteStore::renew(const QString &code, double bid, double ask)
{
    const qsizetype index = indexOf(code);
    const bool stored = index < m_quotes.size();
    const bool suspicious
        = isSuspiciousPrices(bid, ask, stored ? &m_quotes.at(index) : nullptr, m_jumpPercent);
    if (suspicious)
        ++m_suspiciousCount;
    if (stored) {
        // Least recently stored first: the code moves to the end, and its flag with it. By hand,
        // since std::rotate's set-up costs more than these few swaps.
        PriceModel *quotes = m_quotes.data();
        bool *flags = m_suspicious.data();
        for (qsizetype next = index + 1; next < m_quotes.size(); ++next) {
            swap(quotes[next - 1], quotes[next]);
            std::swap(flags[next - 1], flags[next]);
        }
        m_suspicious.last() = suspicious;
    } else {
        m_quotes.emplaceBack().code = code;
        m_suspicious.append(suspicious);
    }
    return m_quotes.last();
}

void QuoteStore::storeQuote(PriceModel quote)
{
    PriceModel &stored = renew(quote.code, quote.bid, quote.ask);
    stored = std::move(quote);
}

void QuoteStore::storeQuote(const QString &code, double bid, double ask, QLatin1StringView time)
{
    PriceModel &stored = renew(code, bid, ask);
    stored.category.reset();
    stored.description.reset();
    stored.bid = bid;
    stored.ask = ask;
    // Written into the time's own buffer unless a copy shares it.
    stored.time = time;
}

qsizetype QuoteStore::indexOf(QStringView code) const
{
    // At most four codes, so a linear pass beats any index.
    const auto found = std::find_if(m_quotes.cbegin(), m_quotes.cend(),
        [&](const PriceModel &quote) { return quote.code == code; });
    return found - m_quotes.cbegin();
}

const PriceModel *QuoteStore::findQuote(QStringView code) const
{
    const qsizetype index = indexOf(code);
    return index < m_quotes.size() ? &m_quotes.at(index) : nullptr;
}

bool QuoteStore::isSuspicious(QStringView code) const
{
    const qsizetype index = indexOf(code);
    return index < m_suspicious.size() && m_suspicious.at(index);
}

} // namespace kiymet
