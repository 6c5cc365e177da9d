// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/price_model/price_model.h"

#include <QList>
#include <QStringView>

namespace kiymet {

// A quote a dealer must not quote from unchecked: its ask or bid is not a positive finite
// number, its bid is above its ask, or its mid price moved more than `jumpPercent` % from
// `previous`, the last quote of the same code (nullptr for the first; a jumpPercent of 0 turns
// the jump check off). A jump exactly at the limit is no jump.
bool isSuspiciousQuote(const PriceModel &quote, const PriceModel *previous, double jumpPercent);

// The latest quote of each symbol: at most one per code, least recently stored first. Storing
// does not notify anyone; the feed that stores a chunk asks for the rebuild itself. A quote is
// stored and used whatever it looks like; the store only flags the suspicious ones.
class QuoteStore {
public:
    // The limit until setJumpPercent, and the quote-jump-percent setting's default.
    static constexpr double defaultJumpPercent = 2;

    void storeQuote(PriceModel quote);
    const PriceModel *findQuote(QStringView code) const; // nullptr when absent
    bool isEmpty() const { return m_quotes.isEmpty(); }
    const QList<PriceModel> &quotes() const { return m_quotes; }

    void setJumpPercent(double percent) { m_jumpPercent = percent; }
    // Whether the latest quote of `code` is suspicious; the next sane one clears it.
    bool isSuspicious(QStringView code) const;
    // Suspicious quotes stored so far, for the log.
    qint64 suspiciousCount() const { return m_suspiciousCount; }

private:
    QList<PriceModel> m_quotes;
    QList<QString> m_suspicious; // codes whose latest quote is suspicious
    double m_jumpPercent = defaultJumpPercent;
    qint64 m_suspiciousCount = 0;
};

} // namespace kiymet
