#include "model/price_model/quote_store.h"

#include <algorithm>

namespace kiymet {

void QuoteStore::storeQuote(PriceModel quote)
{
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

} // namespace kiymet
