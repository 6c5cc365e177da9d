#pragma once

#include "model/price_model/price_model.h"

#include <QList>
#include <QStringView>

namespace kiymet {

// The latest quote of each symbol: at most one per code, least recently stored first. Storing
// does not notify anyone; the feed that stores a chunk asks for the rebuild itself.
class QuoteStore {
public:
    void storeQuote(PriceModel quote);
    const PriceModel *findQuote(QStringView code) const; // nullptr when absent
    bool isEmpty() const { return m_quotes.isEmpty(); }
    const QList<PriceModel> &quotes() const { return m_quotes; }

private:
    QList<PriceModel> m_quotes;
};

} // namespace kiymet
