// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/price_model/price_model.h"

#include <QList>
#include <QString>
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
    // The same as storing { code, nullopt, nullopt, bid, ask, time }, for a feed that stores one
    // quote per line: the new quote is written over the stored one of its code, reusing its
    // strings, so it costs no allocation unless someone holds a copy of the older time.
    void storeQuote(const QString &code, double bid, double ask, QLatin1StringView time);
    const PriceModel *findQuote(QStringView code) const; // nullptr when absent
    bool isEmpty() const { return m_quotes.isEmpty(); }
    const QList<PriceModel> &quotes() const { return m_quotes; }

    void setJumpPercent(double percent) { m_jumpPercent = percent; }
    // Whether the latest quote of `code` is suspicious; the next sane one clears it.
    bool isSuspicious(QStringView code) const;
    // Suspicious quotes stored so far, for the log.
    qint64 suspiciousCount() const { return m_suspiciousCount; }

private:
    // Flags the new prices of `code` and moves its stored quote to the end, or adds one there
    // holding just the code; the quote to overwrite with the new one.
    PriceModel &renew(const QString &code, double bid, double ask);
    // The place of `code` in m_quotes; its size when absent.
    qsizetype indexOf(QStringView code) const;

    QList<PriceModel> m_quotes;
    QList<bool> m_suspicious; // beside m_quotes: whether each one's latest quote is suspicious
    double m_jumpPercent = defaultJumpPercent;
    qint64 m_suspiciousCount = 0;
};

} // namespace kiymet
