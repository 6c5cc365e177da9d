// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/price_day/price_day.h"

#include "core/model/number_rules.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>

namespace kiymet {

namespace {

// The move since the day's first price as the texts give it: its size in per cent, rounded, and
// its sign after that rounding.
struct Move {
    QString percent;
    int sign = 0;
};

// An empty percent, as the default Move has, means there is no first price to measure from;
// dayMoveText relies on that.
Move moveOf(const QuoteDay &day)
{
    // A default QuoteDay has a first price of 0, which the division below must not meet.
    if (day.first <= 0)
        return {};
    Move move { formatDecimalComma(std::abs((day.last / day.first - 1) * 100), 2) };
    // The sign follows the rounded text, so 42.0000 to 42.0010, about 0.002 %, gives "0,00" and
    // sign 0, never "+0,00".
    if (move.percent != u"0,00")
        move.sign = day.last > day.first ? 1 : -1;
    return move;
}

// The column of `day`'s line that `msecs` into the day falls in, after widening the columns as
// far as that takes. A clock set back counts as the line's start.
int columnAt(QuoteDay &day, qint64 msecs)
{
    const qint64 offset = std::max<qint64>(0, msecs - day.startMsecs);
    // With 120 columns of 1000 ms the line holds 120 s. An offset of 300000 ms doubles the column
    // twice, to 4000 ms, and falls in column 75.
    while (offset >= day.columnMsecs * QuoteDay::columnCount) {
        auto &columns = day.columns;
        for (int i = 0; i < QuoteDay::columnCount / 2; ++i) {
            const QuoteDay::Column &left = columns[2 * i], &right = columns[2 * i + 1];
            // Merging in place works because column i is written only after it was read, and later
            // rounds read further right. An empty column is +infinity to -infinity, so it leaves
            // its neighbour's range as it is.
            columns[i] = { std::min(left.low, right.low), std::max(left.high, right.high) };
        }
        // The right half still holds columns that were merged into the left one, and must be empty
        // before new prices land there.
        std::fill(columns.begin() + QuoteDay::columnCount / 2, columns.end(), QuoteDay::Column {});
        day.columnMsecs *= 2;
        // Keeps the index on the merged column that now holds the last price.
        day.lastColumn /= 2;
    }
    return int(offset / day.columnMsecs);
}

} // namespace

// The pointer goes into the list, so it must not be kept across a stepPriceDay, which may append
// to the list or replace it.
const QuoteDay *PriceDay::find(QStringView code, qint64 source) const
{
    for (const QuoteDay &quote : quotes) {
        if (quote.source == source && quote.code == code)
            return &quote;
    }
    return nullptr;
}

DayStep stepPriceDay(PriceDay &day, const DayQuote &quote, const QDateTime &now)
{
    DayStep step;
    // Comes before the quote is judged, so even an untrusted quote ends the old day.
    if (day.date != now.date()) {
        day = { now.date(), {} };
        step = { true, true };
    }
    if (!quote.trusted || !std::isfinite(quote.mid) || quote.mid <= 0)
        return step;

    auto found = std::find_if(day.quotes.begin(), day.quotes.end(),
        [&](const QuoteDay &q) { return q.source == quote.source && q.code == quote.code; });
    if (found == day.quotes.end()) {
        QuoteDay fresh;
        fresh.code = quote.code.toString();
        fresh.source = quote.source;
        // `last` stays 0 and lastColumn -1, so the same-price test below cannot match and the
        // first price reaches its column.
        fresh.first = fresh.high = fresh.low = quote.mid;
        fresh.startMsecs = now.time().msecsSinceStartOfDay();
        day.quotes.append(std::move(fresh));
        // The append may move the list's storage, so the iterator is taken again.
        found = day.quotes.end() - 1;
    }
    QuoteDay &q = *found;
    // Kept because columnAt may widen the columns, which changes the day even when the price does
    // not.
    const qint64 columnMsecs = q.columnMsecs;
    const int column = columnAt(q, now.time().msecsSinceStartOfDay());
    // The same price in the same column: the column holds it already.
    if (q.lastColumn == column && q.last == quote.mid) {
        step.changed = step.changed || q.columnMsecs != columnMsecs;
        return step;
    }
    QuoteDay::Column &bucket = q.columns[column];
    q.last = quote.mid;
    q.lastColumn = column;
    q.high = std::max(q.high, quote.mid);
    q.low = std::min(q.low, quote.mid);
    bucket.low = std::min(bucket.low, quote.mid);
    bucket.high = std::max(bucket.high, quote.mid);
    // Also reached when an unchanged price enters a new column, since the line grows by it.
    step.changed = true;
    return step;
}

int dayMoveSign(const QuoteDay &day)
{
    return moveOf(day).sign;
}

QString dayMoveText(const QuoteDay &day)
{
    const Move move = moveOf(day);
    if (move.percent.isEmpty())
        return {};
    return (move.sign > 0          ? u"+"
                   : move.sign < 0 ? u"-"
                                   : u"")
        % move.percent % QStringLiteral(" %");
}

QString dayRangeText(const QuoteDay &day, int decimals)
{
    return QStringLiteral("Gün başı ") % formatDecimalComma(day.first, decimals)
        % QStringLiteral(", en yüksek ") % formatDecimalComma(day.high, decimals)
        % QStringLiteral(", en düşük ") % formatDecimalComma(day.low, decimals);
}

QString dayLineText(const QuoteDay &day, int decimals)
{
    const Move change = moveOf(day);
    const QString move = change.sign == 0 ? QStringLiteral("gün başından bu yana değişmedi")
                                          : QStringLiteral("gün başından bu yana yüzde ")
            % change.percent % (change.sign > 0 ? u" yükseldi" : u" düştü");
    return QStringLiteral("Gün içinde ") % formatDecimalComma(day.low, decimals)
        % QStringLiteral(" ile ") % formatDecimalComma(day.high, decimals)
        % QStringLiteral(" arasında; ") % move % QStringLiteral(", son fiyat ")
        % formatDecimalComma(day.last, decimals) % u'.';
}

} // namespace kiymet
