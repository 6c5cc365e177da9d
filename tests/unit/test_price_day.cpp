// SPDX-License-Identifier: GPL-3.0-or-later

// The day of a quote: how quotes step it (midnight, suspicious quotes, sources, a restart), its
// line against a plain recount of random quotes, and its texts.
#include "core/model/price_day/price_day.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace kiymet;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(kiymet::PriceDay)
Q_DECLARE_METATYPE(kiymet::QuoteDay)

namespace {

const QDate today(2026, 12, 16);

QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The whole day in one line, so that a row names everything it expects: the date, then per quote
// "code/source first high low last@lastColumn", the seconds a column spans ("8s") and its
// non-empty columns as "index:low-high" ("index:price" when both are one price).
QString describe(const PriceDay &day)
{
    QString text = day.date.toString(Qt::ISODate);
    QString separator = u" "_s;
    for (const QuoteDay &quote : day.quotes) {
        text += separator
            + u"%1/%2 %3 %4 %5 %6@%7 %8s"_s.arg(quote.code)
                  .arg(quote.source)
                  .arg(number(quote.first), number(quote.high), number(quote.low),
                      number(quote.last))
                  .arg(quote.lastColumn)
                  .arg(number(quote.columnMsecs / 1000.0));
        for (int i = 0; i < QuoteDay::columnCount; ++i) {
            const QuoteDay::Column &column = quote.columns[i];
            if (column.isEmpty())
                continue;
            text += u" %1:%2"_s.arg(i).arg(number(column.low));
            if (column.high != column.low)
                text += u'-' + number(column.high);
        }
        separator = u"; "_s;
    }
    return text;
}

// Steps `day` through `script` from 10:00 today and writes one character per quote: '.' when it
// changed nothing, 'c' when it changed the day, 'N' when it began a new day ('n' if it did so
// without reporting a change). Script tokens: "@23:59" the local time (a time before the last one
// is on the next day), "42.5" a trusted mid price, "?42.5" a suspicious one ("nan", "inf" and
// "0" are prices too), "GAUTRY" the code of the quotes after it, ":64061" their source.
QString run(PriceDay &day, const QString &script)
{
    QDateTime now(today, QTime(10, 0));
    QString code = u"USDTRY"_s;
    qint64 source = 0;
    QString steps;
    for (const QString &token : script.split(u' ', Qt::SkipEmptyParts)) {
        if (token.startsWith(u'@')) {
            const QTime time = QTime::fromString(token.mid(1), u"HH:mm");
            now = QDateTime(time < now.time() ? now.date().addDays(1) : now.date(), time);
        } else if (token.startsWith(u':')) {
            source = token.mid(1).toLongLong();
        } else if (token.front().isUpper()) {
            code = token;
        } else {
            const bool trusted = !token.startsWith(u'?');
            const double mid = token.mid(trusted ? 0 : 1).toDouble();
            const DayStep step = stepPriceDay(day, { code, source, mid, trusted }, now);
            steps += step.newDay ? (step.changed ? u'N' : u'n') : step.changed ? u'c' : u'.';
        }
    }
    return steps;
}

// One quote's day as a file would give it back at a restart: its line began at 09:11:08, in
// columns of 64 s, so that 10:05 falls in its last column, 50.
PriceDay keptDay(QDate date)
{
    QuoteDay quote;
    quote.code = u"USDTRY"_s;
    quote.startMsecs = QTime(9, 11, 8).msecsSinceStartOfDay();
    quote.columnMsecs = 64'000;
    quote.first = 42;
    quote.high = 43;
    quote.low = 41.5;
    quote.last = 42.5;
    quote.lastColumn = 50;
    quote.columns[45] = { 42, 43 };
    quote.columns[50] = { 41.5, 42.5 };
    return { date, { quote } };
}

QuoteDay quoteDay(double first, double high, double low, double last)
{
    QuoteDay quote;
    quote.code = u"USDTRY"_s;
    quote.first = first;
    quote.high = high;
    quote.low = low;
    quote.last = last;
    return quote;
}

// A quote of the random runs.
struct Tick {
    QDateTime at;
    QString code;
    qint64 source;
    double mid;
    bool trusted;
};

// `count` quotes from `start` on, a random 20 to 40 s apart (about 2900 to a day), of two codes on
// two sources; one in ten is suspicious and one in fifty has a mid that cannot count. The prices
// take few values, so that the same price often comes again in the same column.
std::vector<Tick> randomTicks(unsigned seed, const QDateTime &start, int count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> gap(20'000, 40'000);
    std::uniform_int_distribution<int> cents(0, 60);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> pick(0, 3);
    const QString codes[] { u"USDTRY"_s, u"GAUTRY"_s };
    const qint64 sources[] { 0, 64061 };
    const double cannotCount[] { std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), 0, -42.5 };

    std::vector<Tick> ticks;
    QDateTime at = start;
    for (int i = 0; i < count; ++i) {
        at = at.addMSecs(gap(random));
        const int which = pick(random);
        const QString &code = codes[which % 2];
        double mid = (code == u"USDTRY" ? 42 : 3650) + cents(random) / 100.0;
        if (percent(random) < 2)
            mid = cannotCount[pick(random)];
        ticks.push_back({ at, code, sources[which / 2], mid, percent(random) >= 10 });
    }
    return ticks;
}

// The day of `ticks`, all of one date, counted the plain way: every quote that may count, by
// code and source in the order they were first seen, in columns as wide as the last of them
// needs: from its first second on, twice as wide as needed before until all fit.
PriceDay recount(std::vector<Tick>::const_iterator begin, std::vector<Tick>::const_iterator end)
{
    const auto counts
        = [](const Tick &tick) { return tick.trusted && std::isfinite(tick.mid) && tick.mid > 0; };
    PriceDay day { begin->at.date(), {} };
    for (auto tick = begin; tick != end; ++tick) {
        if (!counts(*tick) || day.find(tick->code, tick->source))
            continue;
        QuoteDay &quote = day.quotes.emplace_back();
        quote.code = tick->code;
        quote.source = tick->source;
        quote.first = quote.high = quote.low = tick->mid;
        quote.startMsecs = tick->at.time().msecsSinceStartOfDay();
        for (auto later = tick; later != end; ++later) {
            const qint64 offset = later->at.time().msecsSinceStartOfDay() - quote.startMsecs;
            if (counts(*later) && later->code == tick->code && later->source == tick->source) {
                while (offset >= quote.columnMsecs * QuoteDay::columnCount)
                    quote.columnMsecs *= 2;
            }
        }
    }
    for (auto tick = begin; tick != end; ++tick) {
        if (!counts(*tick))
            continue;
        QuoteDay *quote = &*std::find_if(day.quotes.begin(), day.quotes.end(),
            [&](const QuoteDay &q) { return q.code == tick->code && q.source == tick->source; });
        const int column = int(
            (tick->at.time().msecsSinceStartOfDay() - quote->startMsecs) / quote->columnMsecs);
        quote->high = std::max(quote->high, tick->mid);
        quote->low = std::min(quote->low, tick->mid);
        quote->last = tick->mid;
        quote->lastColumn = column;
        quote->columns[column].low = std::min(quote->columns[column].low, tick->mid);
        quote->columns[column].high = std::max(quote->columns[column].high, tick->mid);
    }
    return day;
}

} // namespace

class TestPriceDay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void quotesStepTheDay_data()
    {
        QTest::addColumn<PriceDay>("start");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("day");

        // As the keeper hands it out when there is no file of today.
        const PriceDay empty { today, {} };
        QTest::newRow("the first quote is first, high, low and last")
            << empty << "@10:00 42.5"
            << "c"
            << "2026-12-16 USDTRY/0 42.5 42.5 42.5 42.5@0 1s 0:42.5";
        QTest::newRow("later quotes raise the high and lower the low")
            << empty << "@10:00 42.5 43 @10:15 42 42.2"
            << "cccc"
            << "2026-12-16 USDTRY/0 42.5 43 42 42.2@112 8s 0:42.5-43 112:42-42.2";
        QTest::newRow("a day never started takes the first quote's date")
            << PriceDay() << "@10:00 42.5"
            << "N"
            << "2026-12-16 USDTRY/0 42.5 42.5 42.5 42.5@0 1s 0:42.5";

        QTest::newRow("midnight starts a new day with the quote after it")
            << empty << "@23:59 42.5 43 @00:01 41 41.5"
            << "ccNc"
            << "2026-12-17 USDTRY/0 41 41.5 41 41.5@0 1s 0:41-41.5";
        QTest::newRow("midnight clears every code and source")
            << empty << "@23:59 42.5 GAUTRY 3650 :64061 3651 @00:01 3652"
            << "cccN"
            << "2026-12-17 GAUTRY/64061 3652 3652 3652 3652@0 1s 0:3652";

        QTest::newRow("a suspicious quote counts for nothing")
            << empty << "@10:00 ?50 42.5 ?30 ?42.5 @10:30 ?60 42"
            << ".c...c"
            << "2026-12-16 USDTRY/0 42.5 42.5 42 42@112 16s 0:42.5 112:42";
        QTest::newRow("a suspicious quote after midnight is not the first")
            << empty << "@23:50 42 @00:05 ?50 43"
            << "cNc"
            << "2026-12-17 USDTRY/0 43 43 43 43@0 1s 0:43";
        QTest::newRow("mids that are not finite positive numbers count for nothing")
            << empty << "@10:00 nan 0 -42.5 42.5 inf -inf 0 nan 43"
            << "...c....c"
            << "2026-12-16 USDTRY/0 42.5 43 42.5 43@0 1s 0:42.5-43";

        QTest::newRow("a restart with today's state keeps its first, high and low")
            << keptDay(today) << "@10:30 42.8"
            << "c"
            << "2026-12-16 USDTRY/0 42 43 41.5 42.8@73 64s 45:42-43 50:41.5-42.5 73:42.8";
        QTest::newRow("a restart: the last price again in its column changes nothing")
            << keptDay(today) << "@10:05 42.5"
            << "."
            << "2026-12-16 USDTRY/0 42 43 41.5 42.5@50 64s 45:42-43 50:41.5-42.5";
        QTest::newRow("a restart with yesterday's state starts afresh")
            << keptDay(today.addDays(-1)) << "@10:30 42.8"
            << "N"
            << "2026-12-16 USDTRY/0 42.8 42.8 42.8 42.8@0 1s 0:42.8";

        QTest::newRow("another source keeps a day of its own")
            << empty << "@10:00 42.5 :64061 42.7 43 :0 42.4 @10:20 42.45"
            << "ccccc"
            << "2026-12-16 USDTRY/0 42.5 42.5 42.4 42.45@75 16s 0:42.4-42.5 75:42.45; "
               "USDTRY/64061 42.7 43 42.7 43@0 1s 0:42.7-43";
        QTest::newRow("another code on the same source keeps a day of its own")
            << empty << "@10:00 42.5 GAUTRY 3650 USDTRY 42.6"
            << "ccc"
            << "2026-12-16 USDTRY/0 42.5 42.6 42.5 42.6@0 1s 0:42.5-42.6; "
               "GAUTRY/0 3650 3650 3650 3650@0 1s 0:3650";

        QTest::newRow("the same price in the same column changes nothing")
            << empty << "@10:00 42.5 42.5 @10:01 42.5 42.6 42.5 42.5"
            << "c.ccc."
            << "2026-12-16 USDTRY/0 42.5 42.6 42.5 42.5@60 1s 0:42.5 60:42.5-42.6";
        QTest::newRow("a day longer than the columns widens them, neighbours merged")
            << empty << "@10:00 42.5 @10:01 42.7 @10:02 42.6 @10:03 42.4"
            << "cccc"
            << "2026-12-16 USDTRY/0 42.5 42.7 42.4 42.4@90 2s 0:42.5 30:42.7 60:42.6 90:42.4";
    }

    void quotesStepTheDay()
    {
        QFETCH(PriceDay, start);
        QFETCH(QString, script);
        QFETCH(QString, steps);
        QFETCH(QString, day);
        PriceDay stepped = start;
        QCOMPARE(run(stepped, script), steps);
        QCOMPARE(describe(stepped), day);
    }

    // Every step against the plain recount of its date's quotes, at each midnight and at the end;
    // and each step reports a change exactly when the day is no longer what it was.
    void theLineAgreesWithAPlainRecount_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("count");
        // The fewest midnights the quotes can cross, at 20 s apart.
        QTest::addColumn<int>("midnights");
        QTest::newRow("seed 1, most of a day from midnight")
            << 1u << QDateTime(today, QTime(0, 0)) << 2100 << 0;
        QTest::newRow("seed 2, an evening into the night")
            << 2u << QDateTime(today, QTime(18, 0)) << 1500 << 1;
        QTest::newRow("seed 3, across two midnights")
            << 3u << QDateTime(today, QTime(9, 30)) << 7000 << 2;
        QTest::newRow("seed 4, from the last minute of a day")
            << 4u << QDateTime(today, QTime(23, 59)) << 3000 << 1;
    }

    void theLineAgreesWithAPlainRecount()
    {
        QFETCH(unsigned, seed);
        QFETCH(QDateTime, start);
        QFETCH(int, count);
        QFETCH(int, midnights);
        const std::vector<Tick> ticks = randomTicks(seed, start, count);

        PriceDay day { start.date(), {} };
        auto dateBegins = ticks.cbegin();
        int crossed = 0;
        for (auto tick = ticks.cbegin(); tick != ticks.cend(); ++tick) {
            if (tick->at.date() != dateBegins->at.date()) {
                QCOMPARE(describe(day), describe(recount(dateBegins, tick)));
                dateBegins = tick;
                ++crossed;
            }
            const PriceDay before = day;
            const DayStep step = stepPriceDay(
                day, { tick->code, tick->source, tick->mid, tick->trusted }, tick->at);
            const QByteArray where = "quote " + QByteArray::number(tick - ticks.cbegin());
            QVERIFY2(step.changed == (day != before), where.constData());
            QVERIFY2(step.newDay == (day.date != before.date), where.constData());
        }
        QCOMPARE(describe(day), describe(recount(dateBegins, ticks.cend())));
        QVERIFY(crossed >= midnights);
    }

    // One day per row, through every text of it.
    void texts_data()
    {
        QTest::addColumn<QuoteDay>("day");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("sign");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("line");

        QTest::newRow("up, four decimals")
            << quoteDay(42.312, 42.68, 42.29, 42.4897) << 4 << "+0,42 %" << 1
            << "Gün başı 42,3120, en yüksek 42,6800, en düşük 42,2900"
            << "Gün içinde 42,2900 ile 42,6800 arasında; gün başından bu yana yüzde 0,42 "
               "yükseldi, son fiyat 42,4897.";
        QTest::newRow("down, two decimals")
            << quoteDay(2650.35, 2655.1, 2620, 2622.52) << 2 << "-1,05 %" << -1
            << "Gün başı 2650,35, en yüksek 2655,10, en düşük 2620,00"
            << "Gün içinde 2620,00 ile 2655,10 arasında; gün başından bu yana yüzde 1,05 düştü, "
               "son fiyat 2622,52.";
        QTest::newRow("up by less than half a hundredth of a per cent")
            << quoteDay(42.312, 42.3141, 42.312, 42.3141) << 4 << "0,00 %" << 0
            << "Gün başı 42,3120, en yüksek 42,3141, en düşük 42,3120"
            << "Gün içinde 42,3120 ile 42,3141 arasında; gün başından bu yana değişmedi, son "
               "fiyat 42,3141.";
        QTest::newRow("down by less than half a hundredth of a per cent")
            << quoteDay(42.312, 42.312, 42.3099, 42.3099) << 4 << "0,00 %" << 0
            << "Gün başı 42,3120, en yüksek 42,3120, en düşük 42,3099"
            << "Gün içinde 42,3099 ile 42,3120 arasında; gün başından bu yana değişmedi, son "
               "fiyat 42,3099.";
        QTest::newRow("tripled") << quoteDay(1.5, 4.5, 1.5, 4.5) << 2 << "+200,00 %" << 1
                                 << "Gün başı 1,50, en yüksek 4,50, en düşük 1,50"
                                 << "Gün içinde 1,50 ile 4,50 arasında; gün başından bu yana "
                                    "yüzde 200,00 yükseldi, son fiyat 4,50.";
    }

    void texts()
    {
        QFETCH(QuoteDay, day);
        QFETCH(int, decimals);
        QFETCH(QString, move);
        QFETCH(int, sign);
        QFETCH(QString, range);
        QFETCH(QString, line);
        QCOMPARE(dayMoveText(day), move);
        QCOMPARE(dayMoveSign(day), sign);
        QCOMPARE(dayRangeText(day, decimals), range);
        QCOMPARE(dayLineText(day, decimals), line);
    }
};

QTEST_GUILESS_MAIN(TestPriceDay)

#include "test_price_day.moc"
