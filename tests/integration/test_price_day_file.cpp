// SPDX-License-Identifier: GPL-3.0-or-later

// The file of the day's prices: what it keeps, what makes it unreadable (such a file is set aside,
// never written over, and the day starts empty), another day's file moved beside it, and when a
// run writes it (at most once per half a minute from the screen's own day, and at the end).
#include "core/model/price_day/price_day.h"
#include "session/saved/price_day_file.h"
#include "support/manual_clock.h"
#include "support/saved_file_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <initializer_list>

using namespace kiymet;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Runs loadPriceDay, savePriceDay and PriceDayKeeper on real files in a temporary folder. The
// files come from two sides: JSON built by hand from readableQuote with one value changed, and
// days stepped through stepPriceDay and saved. The load tests hand in someMoment as the time of
// reading, while the keeper tests take the time from a ManualClock and move it by hand. A keeper
// loads in its constructor, is given the live day by follow and told of changes by changed, and
// writes when the delay runs out, on flush or when it is destroyed.
const QDateTime someMoment(QDate(2026, 12, 16), QTime(14, 5, 9));
const QString asideName = u"price-day.unreadable-2026-12-16T14-05-09.json"_s;
const QString previousName = u"price-day.previous.json"_s;
// The reader's limit: more than the largest day the limits allow takes.
constexpr qint64 fileSizeLimit = 1024 * 1024;

// A quote's day as the file holds it; dayOfTheReadableQuote steps the same day.
QJsonObject readableQuote()
{
    // Each column is its index, its low and its high; columns without a quote are left out. The
    // start of 36,000,000 ms is 10:00 and a column spans 64 s, so 11:24, 5,040 s later, falls in
    // column 78 (5,040 / 64 = 78.75) and 11:30 in column 84. The low 42.29 and the high 42.68 are
    // the bounds that several broken files below overstep by 0.01.
    return { { u"code"_s, u"USDTRY"_s }, { u"source"_s, 64060 }, { u"first"_s, 42.312 },
        { u"high"_s, 42.68 }, { u"low"_s, 42.29 }, { u"last"_s, 42.5022 }, { u"lastColumn"_s, 84 },
        { u"startMsecs"_s, 36'000'000 }, { u"columnMsecs"_s, 64'000 },
        { u"columns"_s,
            QJsonArray { QJsonArray { 0, 42.312, 42.4 }, QJsonArray { 78, 42.29, 42.29 },
                QJsonArray { 79, 42.68, 42.68 }, QJsonArray { 84, 42.5022, 42.5022 } } } };
}

QJsonObject fileObject(const QJsonArray &quotes)
{
    return { { u"version"_s, 1 }, { u"date"_s, u"2026-12-16"_s }, { u"quotes"_s, quotes } };
}

QByteArray bytesOf(const QJsonObject &root)
{
    // toJson without an argument indents, while the saved file is compact (see
    // pricesKeepEveryDigit), so the reader is fed both layouts.
    return QJsonDocument(root).toJson();
}

QByteArray fileOf(const QJsonArray &quotes)
{
    return bytesOf(fileObject(quotes));
}

// A file of `count` quotes, each of a code of its own.
QByteArray fileWith(int count)
{
    QJsonArray quotes;
    for (int i = 0; i < count; ++i)
        quotes.append(withValue(readableQuote(), u"code"_s, u"KOD%1"_s.arg(i)));
    return fileOf(quotes);
}

// A file of one quote, with `value` in place of the file's `key` (removed when undefined).
QByteArray fileWithRoot(const QString &key, const QJsonValue &value)
{
    return bytesOf(withValue(fileObject({ readableQuote() }), key, value));
}

// A file of one quote, with `value` in place of its `key` (removed when undefined).
QByteArray fileWithQuote(const QString &key, const QJsonValue &value)
{
    return fileOf({ withValue(readableQuote(), key, value) });
}

// A file of one quote, its line made of `columns`. (Braces around a single QJsonArray would copy
// it rather than hold it, so the columns are appended one by one.)
QByteArray fileWithColumns(std::initializer_list<QJsonArray> columns)
{
    QJsonArray line;
    for (const QJsonArray &column : columns)
        line.append(column);
    return fileWithQuote(u"columns"_s, line);
}

// A readable file, padded with trailing white space to `size` bytes.
QByteArray paddedTo(qint64 size)
{
    // JSON allows white space after the value, so only the length changes. The size asked for must
    // be at least that of the three quotes, since the difference is used as a length.
    QByteArray bytes = fileWith(3);
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
}

// The day that readableQuote writes, as the quotes of 2026-12-16 step it.
PriceDay dayOfTheReadableQuote()
{
    PriceDay day { someMoment.date(), {} };
    // The first two quotes, 60 s apart, share column 0 and give it 42.312 to 42.4; the other three
    // each open a column. A width of 32 s would cover 3,840 s in 120 columns, short of the 5,400 s
    // up to 11:30, which 64 s covers.
    for (const auto &[time, mid] : { std::pair { QTime(10, 0), 42.312 }, { QTime(10, 1), 42.4 },
             { QTime(11, 24), 42.29 }, { QTime(11, 25), 42.68 }, { QTime(11, 30), 42.5022 } })
        stepPriceDay(day, { u"USDTRY", 64060, mid, true }, QDateTime(someMoment.date(), time));
    return day;
}

// A day as the main screen steps it from midnight to `until` on `date`: USDTRY on the FX server
// and on a tick-data source, GAUTRY on another source, GAUUSD on the FX server; a quote every
// seven minutes with every digit a double holds, some suspicious.
PriceDay steppedDay(QDate date, QTime until = QTime(14, 5))
{
    PriceDay day { date, {} };
    int i = 0;
    const QDateTime end(date, until);
    for (QDateTime at(date, QTime(0, 0)); at < end; at = at.addSecs(7 * 60), ++i) {
        const double wave = std::sin(i * 0.37);
        stepPriceDay(day, { u"USDTRY", 0, 42.3 + wave / 3, true }, at);
        // The same code on a second source is a day of its own, which is why roundTrip counts four
        // quotes. The flag is false at every fifth step here and at every third for GAUUSD, in
        // both cases starting with the first step.
        stepPriceDay(day, { u"USDTRY", 64060, 42.31 + wave / 3, i % 5 != 0 }, at);
        stepPriceDay(day, { u"GAUTRY", 64061, 3650.35 + wave * 11, true }, at);
        stepPriceDay(day, { u"GAUUSD", 0, 2650.35 * (1 + wave / 100), i % 3 != 0 }, at);
    }
    return day;
}

// One quote of one price, in the first column.
PriceDay dayOfOnePrice(double price)
{
    PriceDay day { someMoment.date(), {} };
    stepPriceDay(day, { u"USDTRY", 0, price, true }, QDateTime(someMoment.date(), QTime(0, 5)));
    return day;
}

} // namespace

class TestPriceDayFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    QString besideFile(const QString &name) const { return QFileInfo(m_path).dir().filePath(name); }
    // Hidden files are listed too, so a leftover of a write under a dotted name would show, and
    // the order by name lets the result be compared with a list.
    QStringList filesBeside() const
    {
        return QFileInfo(m_path).dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        // Moves the standard locations to ones kept for tests, so fileIsInTheDataFolder does not
        // name the user's real data folder.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        const QString folder = folderOfThisTest(m_dir);
        // An empty folder name would make m_path relative, and the test would then write in the
        // working directory.
        QVERIFY(!folder.isEmpty());
        m_path = QDir(folder).filePath(u"price-day.json"_s);
    }

    void fileIsInTheDataFolder()
    {
        QCOMPARE(QFileInfo(priceDayFilePath()).dir().path(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QCOMPARE(QFileInfo(priceDayFilePath()).fileName(), u"price-day.json"_s);
    }

    void roundTrip()
    {
        const PriceDay day = steppedDay(someMoment.date());
        QCOMPARE(day.quotes.size(), 4);
        QVERIFY(savePriceDay(m_path, day));
        const PriceDayLoad load = loadPriceDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QVERIFY(load.problem.isEmpty());
        QVERIFY(!load.otherDay);
        QVERIFY(load.day == day);
        // Saving leaves the file alone in its folder, with no temporary file, and reading it moves
        // nothing.
        QCOMPARE(filesBeside(), QStringList { u"price-day.json"_s });
    }

    // The writer's side of the format: a round trip alone would not see both sides swap high and
    // low, or write the empty columns.
    void fileIsWrittenAsItIsRead()
    {
        // Parsed objects are compared, so the layout and the order of keys play no part, but the
        // order inside the arrays does: index, low, high. Of the quote's 120 columns, the four
        // that had a price are the ones that may appear.
        QVERIFY(savePriceDay(m_path, dayOfTheReadableQuote()));
        QCOMPARE(
            QJsonDocument::fromJson(readAll(m_path)).object(), fileObject({ readableQuote() }));
    }

    // QJsonDocument writes the shortest text that reads back as the same double.
    void pricesKeepEveryDigit_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("a price of four decimals") << 42.312 << QByteArray("42.312");
        QTest::newRow("a sum a decimal cannot hold")
            << 0.1 + 0.2 << QByteArray("0.30000000000000004");
        QTest::newRow("a third") << 1.0 / 3 << QByteArray("0.3333333333333333");
        QTest::newRow("a whole number") << 2650.0 << QByteArray("2650");
        QTest::newRow("the largest double")
            << 1.7976931348623157e308 << QByteArray("1.7976931348623157e+308");
        QTest::newRow("the smallest positive double") << 5e-324 << QByteArray("5e-324");
    }

    void pricesKeepEveryDigit()
    {
        QFETCH(double, price);
        QFETCH(QByteArray, written);
        const PriceDay day = dayOfOnePrice(price);
        QVERIFY(savePriceDay(m_path, day));
        // The text is looked for as compact JSON, with no space after the colon. The comma closes
        // the number: without it 2650 would also be found at the start of 2650.5. A comma does
        // follow, because QJsonObject keeps its keys sorted and high comes after first.
        QVERIFY(readAll(m_path).contains(QByteArray("\"first\":" + written + ',')));
        QVERIFY(loadPriceDay(m_path, someMoment).day == day);
    }

    // Every quote with every column and the longest code, each price with seventeen digits: the
    // file must stay within what the reader takes.
    void largestDayTheLimitsAllowIsReadBack()
    {
        PriceDay day { someMoment.date(), {} };
        for (int i = 0; i < maxPriceDayQuotes; ++i) {
            // The codes are filled with X and end in two digits, such as 07, so all have the
            // greatest length and still differ. Two digits serve up to 100 quotes; with a larger
            // limit some codes would come out a character too long.
            const QString code
                = QString(maxQuoteCodeLength - 2, u'X') + u"%1"_s.arg(i, 2, 10, QChar(u'0'));
            for (int column = 0; column < QuoteDay::columnCount; ++column) {
                const QDateTime at(someMoment.date(), QTime(0, 0).addSecs(column * 12 * 60));
                for (const double mid :
                    { 1.2345678901234567e-3 + column, 9.8765432109876543e-3 + column })
                    stepPriceDay(day, { code, 65535, mid + i * 1e-7, true }, at);
            }
        }
        QVERIFY(savePriceDay(m_path, day));
        // Measures the writer's output against the reader's limit. Were it larger, a full day
        // would be saved without trouble and then set aside as unreadable at the next start.
        QVERIFY(QFileInfo(m_path).size() <= fileSizeLimit);
        const PriceDayLoad load = loadPriceDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QVERIFY(load.day == day);
    }

    void missingFileGivesAnEmptyDayOfToday()
    {
        // A missing file is an ordinary start, told apart from an empty one, which is set aside.
        // The day still carries today's date, and the load creates no file.
        const PriceDayLoad load = loadPriceDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Missing);
        QVERIFY(!load.otherDay);
        QVERIFY(load.day == PriceDay({ someMoment.date(), {} }));
        QVERIFY(filesBeside().isEmpty());
    }

    // One quote, one character or one byte more, or a column one further, is unreadable (below).
    void filesAtTheLimitsAreRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("64 quotes") << fileWith(maxPriceDayQuotes) << qsizetype(maxPriceDayQuotes);
        QTest::newRow("no quotes yet") << fileWith(0) << qsizetype(0);
        // Ş takes two bytes in UTF-8, so this code is 32 bytes long: the limit counts characters.
        QTest::newRow("a code of 16 characters")
            << fileWithQuote(u"code"_s, QString(maxQuoteCodeLength, u'Ş')) << qsizetype(1);
        // The same code twice is accepted here because the sources differ; it is the pair of code
        // and source that must be unique.
        QTest::newRow("the FX server and the highest port")
            << fileOf({ withValue(readableQuote(), u"source"_s, 0),
                   withValue(readableQuote(), u"source"_s, 65535) })
            << qsizetype(2);
        QTest::newRow("the first and the last column")
            << fileWithColumns({ QJsonArray { 0, 42.29, 42.29 }, QJsonArray { 119, 42.68, 42.68 } })
            << qsizetype(1);
        QTest::newRow("the last column the first")
            << fileWithQuote(u"lastColumn"_s, 0) << qsizetype(1);
        QTest::newRow("the last column the day's last")
            << fileWithQuote(u"lastColumn"_s, 119) << qsizetype(1);
        QTest::newRow("no columns") << fileWithColumns({}) << qsizetype(1);
        // The bounds themselves are inside: first may equal the low 42.29 and last the high 42.68.
        QTest::newRow("first at the low, last at the high") << fileOf(
            { withValue(withValue(readableQuote(), u"first"_s, 42.29), u"last"_s, 42.68) })
                                                            << qsizetype(1);
        QTest::newRow("exactly the size limit") << paddedTo(fileSizeLimit) << qsizetype(3);
    }

    void filesAtTheLimitsAreRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(qsizetype, count);
        QVERIFY(writeAll(m_path, content));
        const PriceDayLoad load = loadPriceDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QCOMPARE(load.day.date, someMoment.date());
        QCOMPARE(load.day.quotes.size(), count);
        QCOMPARE(readAll(m_path), content);
    }

    // Each such file is moved aside under a dated name, the day starts empty, and what the run
    // writes next never touches the file set aside.
    void unreadableFileIsSetAsideNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("broken JSON") << QByteArray(R"({"version": 1, "quotes": [)");
        // An empty file does exist, so it is reported as SetAside, where an absent one gives
        // Missing.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("a price past any double")
            << QByteArray(R"({"version": 1, "date": "2026-12-16", "quotes": [1e400]})");
        QTest::newRow("a list, not an object") << QByteArray(R"([{"version": 1}])");
        QTest::newRow("unknown version") << fileWithRoot(u"version"_s, 2);
        QTest::newRow("no version") << fileWithRoot(u"version"_s, QJsonValue::Undefined);
        QTest::newRow("version as text") << fileWithRoot(u"version"_s, u"1"_s);

        QTest::newRow("no date") << fileWithRoot(u"date"_s, QJsonValue::Undefined);
        QTest::newRow("date as a number") << fileWithRoot(u"date"_s, 20261216);
        // The date is taken in the form 2026-12-16, with its zeros and without a time. 30
        // February, three rows below, has the right form and fails as a date.
        QTest::newRow("date written the Turkish way") << fileWithRoot(u"date"_s, u"16.12.2026"_s);
        QTest::newRow("date without its zeros") << fileWithRoot(u"date"_s, u"2026-1-6"_s);
        QTest::newRow("date with a time") << fileWithRoot(u"date"_s, u"2026-12-16T10:00"_s);
        QTest::newRow("date that never was") << fileWithRoot(u"date"_s, u"2026-02-30"_s);

        QTest::newRow("no list of quotes") << fileWithRoot(u"quotes"_s, QJsonValue::Undefined);
        QTest::newRow("quotes as an object") << fileWithRoot(u"quotes"_s, readableQuote());
        QTest::newRow("quote not an object") << fileOf({ u"USDTRY"_s });
        QTest::newRow("65 quotes") << fileWith(maxPriceDayQuotes + 1);
        // The two differ in first, so what is refused is the repeated code and source, not just an
        // exact copy.
        QTest::newRow("the same code and source twice")
            << fileOf({ readableQuote(), withValue(readableQuote(), u"first"_s, 42.4) });

        QTest::newRow("code empty") << fileWithQuote(u"code"_s, u""_s);
        QTest::newRow("code over 16 characters")
            << fileWithQuote(u"code"_s, QString(maxQuoteCodeLength + 1, u'X'));
        QTest::newRow("code as a number") << fileWithQuote(u"code"_s, 1);
        QTest::newRow("code missing") << fileWithQuote(u"code"_s, QJsonValue::Undefined);
        QTest::newRow("source as text") << fileWithQuote(u"source"_s, u"64060"_s);
        QTest::newRow("source a fraction") << fileWithQuote(u"source"_s, 64060.5);
        QTest::newRow("source negative") << fileWithQuote(u"source"_s, -1);
        QTest::newRow("source beyond any port") << fileWithQuote(u"source"_s, 65536);
        QTest::newRow("source missing") << fileWithQuote(u"source"_s, QJsonValue::Undefined);

        QTest::newRow("first zero") << fileWithQuote(u"first"_s, 0);
        QTest::newRow("first negative") << fileWithQuote(u"first"_s, -42.312);
        QTest::newRow("high as text") << fileWithQuote(u"high"_s, u"42.68"_s);
        QTest::newRow("low missing") << fileWithQuote(u"low"_s, QJsonValue::Undefined);
        QTest::newRow("last null") << fileWithQuote(u"last"_s, QJsonValue::Null);
        // The low of 42.69 is 0.01 above the high of 42.68. The next four rows put first and last
        // just as far outside the range, once on each side.
        QTest::newRow("low above high") << fileWithQuote(u"low"_s, 42.69);
        QTest::newRow("first below the low") << fileWithQuote(u"first"_s, 42.28);
        QTest::newRow("first above the high") << fileWithQuote(u"first"_s, 42.69);
        QTest::newRow("last below the low") << fileWithQuote(u"last"_s, 42.28);
        QTest::newRow("last above the high") << fileWithQuote(u"last"_s, 42.69);

        QTest::newRow("last column negative") << fileWithQuote(u"lastColumn"_s, -1);
        QTest::newRow("last column past the day") << fileWithQuote(u"lastColumn"_s, 120);
        QTest::newRow("start before midnight") << fileWithQuote(u"startMsecs"_s, -1);
        // 24 hours of 3,600,000 ms: the first moment of the next day, so a start has to be below
        // it. The -1 in the row above tests the other end.
        QTest::newRow("start after the day") << fileWithQuote(u"startMsecs"_s, 86'400'000);
        QTest::newRow("no start") << fileWithQuote(u"startMsecs"_s, QJsonValue::Undefined);
        QTest::newRow("columns of no width") << fileWithQuote(u"columnMsecs"_s, 0);
        // 64,000 ms is 1,000 doubled six times; 3,000 lies between 2,000 and 4,000 and cannot be
        // reached that way.
        QTest::newRow("columns of a width no doubling gives")
            << fileWithQuote(u"columnMsecs"_s, 3000);
        // This is 1,000 doubled twelve times, so the doubling is right and the size is what fails:
        // 120 such columns would span 491,520 s, more than five days.
        QTest::newRow("columns wider than two days take")
            << fileWithQuote(u"columnMsecs"_s, 4'096'000);
        QTest::newRow("last column a fraction") << fileWithQuote(u"lastColumn"_s, 57.5);
        QTest::newRow("last column missing")
            << fileWithQuote(u"lastColumn"_s, QJsonValue::Undefined);

        QTest::newRow("no list of columns") << fileWithQuote(u"columns"_s, QJsonValue::Undefined);
        QTest::newRow("columns as an object")
            << fileWithQuote(u"columns"_s, QJsonObject { { u"57"_s, 42.5 } });
        QTest::newRow("column not a list") << fileWithQuote(u"columns"_s, QJsonArray { 57 });
        QTest::newRow("column of two numbers") << fileWithColumns({ QJsonArray { 57, 42.5 } });
        QTest::newRow("column of four numbers")
            << fileWithColumns({ QJsonArray { 57, 42.5, 42.6, 42.7 } });
        // In the rows on the index and the order of columns the prices 42.5 and 42.6 lie within
        // the quote's range, so the index alone can be the cause of the refusal.
        QTest::newRow("column index as text")
            << fileWithColumns({ QJsonArray { u"57"_s, 42.5, 42.6 } });
        QTest::newRow("column index negative")
            << fileWithColumns({ QJsonArray { -1, 42.5, 42.6 } });
        QTest::newRow("column index past the day")
            << fileWithColumns({ QJsonArray { 120, 42.5, 42.6 } });
        QTest::newRow("column index a fraction")
            << fileWithColumns({ QJsonArray { 57.5, 42.5, 42.6 } });
        QTest::newRow("columns out of order")
            << fileWithColumns({ QJsonArray { 57, 42.5, 42.6 }, QJsonArray { 50, 42.5, 42.6 } });
        // Equal indexes are refused as well as falling ones, so the list must rise strictly.
        QTest::newRow("a column twice")
            << fileWithColumns({ QJsonArray { 57, 42.5, 42.6 }, QJsonArray { 57, 42.5, 42.6 } });
        QTest::newRow("column low above its high")
            << fileWithColumns({ QJsonArray { 57, 42.6, 42.5 } });
        QTest::newRow("column price zero") << fileWithColumns({ QJsonArray { 57, 0, 42.5 } });
        QTest::newRow("column price as text")
            << fileWithColumns({ QJsonArray { 57, 42.5, u"42.6"_s } });
        // The column's own low and high are in order; what fails is 42.28 against the quote's low
        // of 42.29, and in the next row 42.69 against its high of 42.68.
        QTest::newRow("column below its quote's low")
            << fileWithColumns({ QJsonArray { 57, 42.28, 42.5 } });
        QTest::newRow("column above its quote's high")
            << fileWithColumns({ QJsonArray { 57, 42.5, 42.69 } });

        // 63 good quotes come before a 64th whose lastColumn is one too far. The whole file is
        // refused: were the day kept in part, the next write would replace the file and the
        // refused quote would be lost.
        QJsonArray lastBad;
        for (int i = 0; i < maxPriceDayQuotes - 1; ++i)
            lastBad.append(withValue(readableQuote(), u"code"_s, u"KOD%1"_s.arg(i)));
        lastBad.append(withValue(readableQuote(), u"lastColumn"_s, 120));
        QTest::newRow("only the last of 64 quotes unreadable") << fileOf(lastBad);
        QTest::newRow("one byte over the size limit") << paddedTo(fileSizeLimit + 1);
        QTest::newRow("far larger than any day") << QByteArray(4 * fileSizeLimit, ' ');
    }

    void unreadableFileIsSetAsideNeverOverwritten()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeAll(m_path, content));
        const QString aside = besideFile(asideName);

        const PriceDayLoad load = loadPriceDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::SetAside);
        QCOMPARE(load.setAsidePath, aside);
        QVERIFY(!load.problem.isEmpty());
        QVERIFY(!load.otherDay);
        QVERIFY(load.day == PriceDay({ someMoment.date(), {} }));
        QVERIFY(!QFileInfo::exists(m_path));
        QCOMPARE(readAll(aside), content);

        // A run's keeper after that: an empty day, and its writes go to the file's own name.
        const PriceDay live = steppedDay(someMoment.date());
        {
            // The unreadable file is already away, so this keeper finds nothing under the file's
            // name. Its clock starts on 2026-12-16, the date of someMoment, so what it writes is
            // read back below as today's.
            PriceDayKeeper keeper(m_path, std::make_shared<ManualClock>());
            QVERIFY(keeper.day() == PriceDay({ someMoment.date(), {} }));
            // The clock stands still here, so the delay does not run out. The write comes when the
            // keeper goes out of scope, and the checks after the block rely on that.
            keeper.follow(live);
            keeper.changed();
        }
        QVERIFY(loadPriceDay(m_path, someMoment).day == live);
        QCOMPARE(readAll(aside), content);
    }

    void fileThatCannotBeSetAsideIsLeftAlone()
    {
        QVERIFY(writeAll(m_path, "{"));
        const FileHeldInPlace heldInPlace(m_path);
        if (!heldInPlace.held())
            QSKIP("root renames in a read-only folder");
        const PriceDay live = steppedDay(someMoment.date());
        {
            PriceDayKeeper keeper(m_path, std::make_shared<ManualClock>());
            QCOMPARE(keeper.takeUnreadableNotice()->outcome, SavedFileLoad::LeftInPlace);
            QVERIFY(keeper.day().quotes.isEmpty());
            QSignalSpy written(&keeper, &PriceDayKeeper::written);
            keeper.follow(live);
            keeper.changed();
            keeper.flush();
            QCOMPARE(written.count(), 0);
        }
        QCOMPARE(readAll(m_path), "{");
        QCOMPARE(filesBeside(), QStringList { u"price-day.json"_s });
    }

    // A readable file of another date is history: moved beside the file, over the one kept
    // before, and the day starts empty.
    void otherDaysFileIsKeptAsThePrevious_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("olderPrevious");
        QTest::newRow("yesterday's") << someMoment.date().addDays(-1) << false;
        QTest::newRow("yesterday's over the day before's") << someMoment.date().addDays(-1) << true;
        QTest::newRow("of last month") << QDate(2026, 11, 16) << false;
        QTest::newRow("tomorrow's, after the clock went back")
            << someMoment.date().addDays(1) << true;
    }

    void otherDaysFileIsKeptAsThePrevious()
    {
        QFETCH(QDate, date);
        QFETCH(bool, olderPrevious);
        const QString previous = besideFile(previousName);
        if (olderPrevious)
            QVERIFY(savePriceDay(previous, steppedDay(date.addDays(-1))));
        QVERIFY(savePriceDay(m_path, steppedDay(date, QTime(23, 59))));
        const QByteArray content = readAll(m_path);

        const PriceDayLoad load = loadPriceDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QVERIFY(load.problem.isEmpty());
        QVERIFY(load.otherDay);
        QCOMPARE(load.previousPath, previous);
        QVERIFY(load.day == PriceDay({ someMoment.date(), {} }));
        // One file is left: the old name is free again, and an earlier previous file has been
        // replaced rather than kept under a further name.
        QCOMPARE(filesBeside(), QStringList { previousName });
        QCOMPARE(readAll(previous), content);

        // Not a file that could not be read: the dealer is not told, and the day is written.
        PriceDayKeeper keeper(m_path, std::make_shared<ManualClock>());
        QVERIFY(!keeper.takeUnreadableNotice());
        PriceDay live = keeper.day();
        keeper.follow(live);
        // live is stepped after follow, and flush writes it without waiting for the clock. The new
        // file takes the free name and leaves the previous one as it was.
        stepPriceDay(live, { u"USDTRY", 0, 42.5, true }, someMoment);
        keeper.changed();
        keeper.flush();
        QVERIFY(loadPriceDay(m_path, someMoment).day == live);
        QCOMPARE(readAll(previous), content);
    }

    void otherDaysFileThatCannotBeMovedIsLeft()
    {
        QVERIFY(savePriceDay(m_path, steppedDay(someMoment.date().addDays(-1))));
        const QByteArray content = readAll(m_path);
        const FileHeldInPlace heldInPlace(m_path);
        if (!heldInPlace.held())
            QSKIP("root renames in a read-only folder");
        const PriceDayLoad load = loadPriceDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QVERIFY(load.otherDay);
        QVERIFY(load.previousPath.isEmpty());
        QVERIFY(load.day == PriceDay({ someMoment.date(), {} }));
        QCOMPARE(readAll(m_path), content);
        QCOMPARE(filesBeside(), QStringList { u"price-day.json"_s });
    }

    // The keeper reads as of its clock's local time, not the computer's.
    void keeperReadsAtTheClocksDate()
    {
        // Not the date a ManualClock starts at. The hours play no part: the saved day runs to
        // 14:00 while the clock says 9:00, and it is still read whole.
        const QDate date(2027, 3, 1);
        const PriceDay saved = steppedDay(date);
        QVERIFY(savePriceDay(m_path, saved));
        const QByteArray content = readAll(m_path);
        auto clock = std::make_shared<ManualClock>();
        clock->setLocalTime(QDateTime(date, QTime(9, 0)));
        {
            PriceDayKeeper keeper(m_path, clock);
            QVERIFY(keeper.day() == saved);
        }
        clock->setLocalTime(QDateTime(date.addDays(1), QTime(0, 0, 1)));
        PriceDayKeeper keeper(m_path, clock);
        QVERIFY(keeper.day() == PriceDay({ date.addDays(1), {} }));
        QCOMPARE(readAll(besideFile(previousName)), content);
    }

    void keeperTellsOnceAboutAnUnreadableFile()
    {
        QVERIFY(writeAll(m_path, "{"));
        PriceDayKeeper keeper(m_path, std::make_shared<ManualClock>());
        QVERIFY(keeper.day().quotes.isEmpty());
        const std::optional<PriceDayLoad> notice = keeper.takeUnreadableNotice();
        QVERIFY(notice);
        QCOMPARE(notice->outcome, SavedFileLoad::SetAside);
        QVERIFY(!notice->problem.isEmpty());
        // Named after the clock's local time.
        QCOMPARE(
            notice->setAsidePath, besideFile(u"price-day.unreadable-2026-12-16T10-00-00.json"_s));
        QCOMPARE(readAll(notice->setAsidePath), "{");
        // Taking the notice clears it, so a second call returns nothing.
        QVERIFY(!keeper.takeUnreadableNotice());
    }

    // The live day is the screen's own; the keeper reads it where it is at each write.
    void keeperWritesTheDayItFollows()
    {
        QVERIFY(savePriceDay(m_path, dayOfTheReadableQuote()));
        auto clock = std::make_shared<ManualClock>();
        PriceDayKeeper keeper(m_path, clock);
        QSignalSpy written(&keeper, &PriceDayKeeper::written);
        PriceDay live = keeper.day();
        QVERIFY(live == dayOfTheReadableQuote());
        keeper.follow(live);
        QCOMPARE(&keeper.day(), &live);

        // Following alone changes nothing to write.
        clock->advance(PriceDayKeeper::writeDelay * 2);
        QCOMPARE(written.count(), 0);

        // A tick a second for the whole delay, each a change: one write, of the day at its end.
        const QByteArray before = readAll(m_path);
        // The first change starts the delay and the later ones do not restart it: after 29 seconds
        // there is no write, after 30 there is one. If each tick restarted it, a steady feed would
        // keep the day from being written until the end of the run.
        for (int i = 0; i < 30; ++i) {
            stepPriceDay(live, { u"USDTRY", 64060, 42.5 + i * 0.001, true }, clock->localTime());
            keeper.changed();
            clock->advance(1s);
            QCOMPARE(written.count(), i < 29 ? 0 : 1);
        }
        QCOMPARE(written.at(0).at(0).toBool(), true);
        QVERIFY(loadPriceDay(m_path, someMoment).day == live);
        QVERIFY(readAll(m_path) != before);

        // The next change is written a whole delay after it, not at once for the quiet before it.
        clock->advance(1min);
        stepPriceDay(live, { u"GAUTRY", 64061, 3650.35, true }, clock->localTime());
        keeper.changed();
        // Stops one millisecond short of the delay, which shows that it counts from this change,
        // although more than a delay has passed since the last write.
        clock->advance(PriceDayKeeper::writeDelay - 1ms);
        QCOMPARE(written.count(), 1);
        clock->advance(1ms);
        QCOMPARE(written.count(), 2);
        QVERIFY(loadPriceDay(m_path, someMoment).day == live);
    }

    void theEndOfTheRunWritesWhatIsWaiting()
    {
        auto clock = std::make_shared<ManualClock>();
        // Declared before the keeper, so it still exists when the keeper reads it on being
        // destroyed.
        PriceDay live { someMoment.date(), {} };
        {
            PriceDayKeeper keeper(m_path, clock);
            keeper.follow(live);
            // Assigning after follow keeps the same object, so the keeper sees the new content.
            live = steppedDay(someMoment.date());
            keeper.changed();
            // Half the delay is too short for the timed write, so the file found after the block
            // comes from the end of the keeper.
            clock->advance(PriceDayKeeper::writeDelay / 2);
            QVERIFY(!QFileInfo::exists(m_path));
        }
        QVERIFY(loadPriceDay(m_path, someMoment).day == live);
    }

    // The screen goes before the keeper: what the keeper writes at the end is the day as it was
    // when the screen let go.
    void afterStopFollowingTheCopyIsWritten()
    {
        auto clock = std::make_shared<ManualClock>();
        const PriceDay kept = steppedDay(someMoment.date());
        {
            PriceDayKeeper keeper(m_path, clock);
            {
                PriceDay live = kept;
                keeper.follow(live);
                keeper.changed();
                // The copy is taken at this moment. The step to 99 right after it must not reach
                // the file, and live itself is gone when the inner block ends.
                keeper.stopFollowing();
                stepPriceDay(live, { u"USDTRY", 0, 99, true }, someMoment);
            }
            QVERIFY(keeper.day() == kept);
            // Letting go neither writes at once nor drops the waiting change: there is no file
            // yet, and the keeper's end writes the copy.
            clock->advance(PriceDayKeeper::writeDelay / 2);
            QVERIFY(!QFileInfo::exists(m_path));
        }
        QVERIFY(loadPriceDay(m_path, someMoment).day == kept);
    }
};

// Runs under QCoreApplication, with no GUI. The Q_OBJECT class is defined in a .cpp, so what moc
// writes for it has to be included after the class.
QTEST_GUILESS_MAIN(TestPriceDayFile)

#include "test_price_day_file.moc"
