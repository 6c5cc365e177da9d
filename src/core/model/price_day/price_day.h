// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>

#include <array>
#include <limits>

namespace kiymet {

// The day of one quote on one source, as far as Kıymet has seen it: its first mid price after
// local midnight, the highest and lowest since, the latest, and the lowest and highest in each
// column of the day's line. Mid prices, so that the spread's breathing is not a move. The line
// runs from the day's first price to its latest: a column spans a second at first and twice as
// long each time the day outgrows the columns, two neighbours then merging into one, so that
// the line always fills half its width or more.
struct QuoteDay {
    static constexpr int columnCount = 120; // about one pixel of the header's line each
    static constexpr qint64 firstColumnMsecs = 1000;
    struct Column {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        bool isEmpty() const { return low > high; }
        bool operator==(const Column &) const = default;
    };

    QString code;
    qint64 source = 0; // the tick-data port; 0 for the dealer's FX server
    double first = 0, high = 0, low = 0, last = 0;
    qint64 startMsecs = 0; // the time of day of the first price: the line's left edge
    qint64 columnMsecs = firstColumnMsecs;
    int lastColumn = -1; // the column of `last`
    std::array<Column, columnCount> columns {};

    bool operator==(const QuoteDay &) const = default;
};

// The day's quotes, every code and source seen since local midnight of `date`.
struct PriceDay {
    QDate date;
    QList<QuoteDay> quotes;

    const QuoteDay *find(QStringView code, qint64 source) const;
    bool operator==(const PriceDay &) const = default;
};

// One quote as the day takes it: its mid price, and whether it may count. A quote flagged as
// suspicious counts neither as the day's first nor for its high, low and line.
struct DayQuote {
    QStringView code;
    qint64 source = 0;
    double mid = 0;
    bool trusted = true;
};

// What a step changed.
struct DayStep {
    bool changed = false; // something to keep: the day, its prices or its line
    bool newDay = false; // the date moved on: every quote's day started afresh
};

// Takes `quote`, seen at local time `now`, into `day`. A date other than the day's starts a new
// day (a restart keeps today's file, but yesterday's is history); an untrusted quote, or one
// whose mid is not a finite positive number, changes nothing else.
DayStep stepPriceDay(PriceDay &day, const DayQuote &quote, const QDateTime &now);

// The move since the day's first price, in per cent with two decimals, signed when not zero:
// "+0,42 %", "-1,05 %", "0,00 %".
QString dayMoveText(const QuoteDay &day);
// The move's sign after that rounding: 1 up, -1 down, 0 flat.
int dayMoveSign(const QuoteDay &day);
// "Gün başı 42,3120, en yüksek 42,6800, en düşük 42,2900".
QString dayRangeText(const QuoteDay &day, int decimals);
// The day's line in words, for screen readers: "Gün içinde 42,2900 ile 42,6800 arasında;
// gün başından bu yana yüzde 0,42 yükseldi, son fiyat 42,5022."
QString dayLineText(const QuoteDay &day, int decimals);

} // namespace kiymet
