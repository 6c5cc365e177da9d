// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/saved/price_day_file.h"

#include "core/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <bit>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace kiymet {

namespace {

// Turns the day's prices into compact JSON and back, and keeps the file in step with a run.
// Reading narrows from the versioned object to the date, the quotes and their columns; the first
// value that does not fit refuses the file, with the reason left in `problem`. Loading then
// separates today's file from another day's, which is moved aside. The keeper loads once, in its
// constructor, and afterwards gives its writer the text of whatever day() returns: its own copy,
// or the day it follows. A followed day must therefore outlive the following, and stopFollowing
// has to come before it is destroyed.
constexpr int formatVersion = 1;
// 64 quotes with every column of the day's line, each price with all its digits, take about
// 400 KiB at most as written.
constexpr qint64 maxFileBytes = 1024 * 1024;
constexpr int lastColumnIndex = QuoteDay::columnCount - 1;
constexpr int maxPort = 65535;
// 86,400,000, which fits an int; the latest start accepted is one less, 86,399,999.
constexpr int msecsPerDay = 24 * 60 * 60 * 1000;
// Twice what a whole day from midnight needs: 120 columns of 1024 s.
constexpr int widestColumn = 2048 * 1000;
const QString what = QStringLiteral("the day's prices");

// One entry of a quote's "columns": [index, low, high].
struct SavedColumn {
    // The place in QuoteDay::columns, kept with each entry because empty columns are not written.
    int index;
    QuoteDay::Column column;
};

// A price as the day keeps one: what stepPriceDay lets count.
std::optional<double> readPrice(const QJsonValue &value)
{
    const double price = value.toDouble();
    if (!value.isDouble() || !std::isfinite(price) || price <= 0)
        return std::nullopt;
    return price;
}

// A whole number from 0 to `max`.
std::optional<int> readWholeNumber(const QJsonValue &value, int max)
{
    const double number = value.toDouble();
    // The range is tested on the double, before the cast: casting a double that an int cannot hold
    // is undefined. 3.0 passes as 3, while 3.5 differs from its truncation and is refused. A
    // missing key is refused too, not read as 0.
    if (!value.isDouble() || number != std::trunc(number) || number < 0 || number > max)
        return std::nullopt;
    return int(number);
}

// [5, 10.2, 10.4] becomes column 5 with low 10.2 and high 10.4. Whether the column fits its quote
// is left to readQuote, which knows the quote's low and high and the columns before it.
std::optional<SavedColumn> readColumn(const QJsonValue &value, QString &problem)
{
    const QJsonArray entry = value.toArray();
    if (!value.isArray() || entry.size() != 3)
        return refuse(problem, QStringLiteral("is not a list of an index, a low and a high"));
    const std::optional<int> index = readWholeNumber(entry.at(0), lastColumnIndex);
    if (!index)
        return refuse(
            problem, QStringLiteral("has an index that is not from 0 to %1").arg(lastColumnIndex));
    const std::optional<double> low = readPrice(entry.at(1));
    const std::optional<double> high = readPrice(entry.at(2));
    if (!low || !high)
        return refuse(problem, QStringLiteral("has a price that is not a positive number"));
    // Equal is allowed: a column that saw a single price has it as both low and high.
    if (*low > *high)
        return refuse(problem, QStringLiteral("has a low above its high"));
    return SavedColumn { *index, { *low, *high } };
}

// The order of the checks matters: low and high are read and compared first, because the first and
// last prices and then every column are measured against them.
std::optional<QuoteDay> readQuote(const QJsonValue &value, QString &problem)
{
    if (!value.isObject())
        return refuse(problem, QStringLiteral("is not an object"));
    const QJsonObject object = value.toObject();
    QuoteDay quote;
    const QJsonValue code = object.value(u"code");
    quote.code = code.toString();
    // A code that is missing or not text becomes an empty string, and is refused like an empty
    // one.
    if (!code.isString() || quote.code.isEmpty() || quote.code.size() > maxQuoteCodeLength) {
        return refuse(problem,
            QStringLiteral("has a code that is not 1 to %1 characters").arg(maxQuoteCodeLength));
    }
    const std::optional<int> source = readWholeNumber(object.value(u"source"), maxPort);
    if (!source)
        return refuse(problem, QStringLiteral("has a source that is not a port"));
    quote.source = *source;
    const std::optional<double> first = readPrice(object.value(u"first"));
    const std::optional<double> high = readPrice(object.value(u"high"));
    const std::optional<double> low = readPrice(object.value(u"low"));
    const std::optional<double> last = readPrice(object.value(u"last"));
    if (!first || !high || !low || !last)
        return refuse(problem, QStringLiteral("has a price that is not a positive number"));
    if (*low > *high)
        return refuse(problem, QStringLiteral("has a low above its high"));
    // Both ends count as inside, since the first or last price may itself be the day's low or
    // high.
    const auto withinDay = [&](double price) { return *low <= price && price <= *high; };
    if (!withinDay(*first) || !withinDay(*last))
        return refuse(
            problem, QStringLiteral("has a first or last price outside its low and high"));
    quote.first = *first;
    quote.high = *high;
    quote.low = *low;
    quote.last = *last;
    const std::optional<int> lastColumn
        = readWholeNumber(object.value(u"lastColumn"), lastColumnIndex);
    if (!lastColumn) {
        return refuse(problem,
            QStringLiteral("has a last column that is not from 0 to %1").arg(lastColumnIndex));
    }
    quote.lastColumn = *lastColumn;
    const std::optional<int> start = readWholeNumber(object.value(u"startMsecs"), msecsPerDay - 1);
    if (!start)
        return refuse(problem, QStringLiteral("has a start that is not a time of day"));
    quote.startMsecs = *start;
    // Columns widen by doubling from one second; nothing else can have made a file.
    const std::optional<int> width = readWholeNumber(object.value(u"columnMsecs"), widestColumn);
    // A doubled width is the first one times a power of two, which has exactly one bit set. With a
    // first width of 1000, 4000 gives 4 (binary 100) and passes, 3000 gives 3 (binary 11) and is
    // refused, and 1500 fails on the remainder. Zero has no bit set, so it is refused as well.
    if (!width || *width % QuoteDay::firstColumnMsecs != 0
        || std::popcount(unsigned(*width / QuoteDay::firstColumnMsecs)) != 1)
        return refuse(problem, QStringLiteral("has columns of a width the line never takes"));
    quote.columnMsecs = *width;

    const std::optional<QList<SavedColumn>> columns
        = readSavedList(object, QStringLiteral("columns"), QStringLiteral("column"),
            QuoteDay::columnCount, readColumn, problem);
    // The reason left by the list is worked into the longer text before refuse is called, so the
    // message still tells which column failed and why.
    if (!columns)
        return refuse(problem, QStringLiteral("has a line that cannot be read: %1").arg(problem));
    // Below every index, so that column 0 can come first. Each index must then be above the one
    // before: 3, 5, 5 stops at the second 5, and 3, 5, 4 at the 4.
    int previous = -1;
    for (const SavedColumn &saved : *columns) {
        if (saved.index <= previous)
            return refuse(
                problem, QStringLiteral("has column %1 out of order or twice").arg(saved.index));
        if (!withinDay(saved.column.low) || !withinDay(saved.column.high)) {
            return refuse(
                problem, QStringLiteral("has column %1 outside its low and high").arg(saved.index));
        }
        // readColumn has already held the index within the array. Columns the file does not name
        // stay as a new QuoteDay has them.
        quote.columns[saved.index] = saved.column;
        previous = saved.index;
    }
    return quote;
}

std::optional<PriceDay> readDay(const QByteArray &bytes, QString &problem)
{
    const std::optional<QJsonObject> object = readVersionedObject(bytes, formatVersion, problem);
    if (!object)
        return std::nullopt;
    // Written back to the same text, so that neither "2026-1-6" nor "2026-12-19T10:00" (Qt reads
    // the date before the time) passes.
    const QString dateText = object->value(u"date").toString();
    const QDate date = QDate::fromString(dateText, Qt::ISODate);
    if (!date.isValid() || date.toString(Qt::ISODate) != dateText) {
        problem = QStringLiteral("its date is not written yyyy-MM-dd");
        return std::nullopt;
    }
    const std::optional<QList<QuoteDay>> quotes = readSavedList(*object, QStringLiteral("quotes"),
        QStringLiteral("quote"), maxPriceDayQuotes, readQuote, problem);
    if (!quotes)
        return std::nullopt;
    PriceDay day { date, {} };
    for (const QuoteDay &quote : *quotes) {
        // A quote is known by its code and source together, so the same code from two sources
        // makes two quotes. Each is looked up among those already added, before it is appended.
        if (day.find(quote.code, quote.source)) {
            problem
                = QStringLiteral("it has %1 of source %2 twice").arg(quote.code).arg(quote.source);
            return std::nullopt;
        }
        day.quotes.append(quote);
    }
    return day;
}

// The keys here must stay the ones readDay and readQuote look up, or the next start refuses the
// file.
QByteArray toJson(const PriceDay &day)
{
    QJsonArray quotes;
    for (const QuoteDay &quote : day.quotes) {
        QJsonArray columns;
        // Goes up by index because readQuote refuses any other order. With only columns 0 and 7
        // filled, two entries are written, and their indexes keep the gap.
        for (int i = 0; i < QuoteDay::columnCount; ++i) {
            if (const QuoteDay::Column &column = quote.columns[i]; !column.isEmpty())
                columns.append(QJsonArray { i, column.low, column.high });
        }
        quotes.append(QJsonObject { { QStringLiteral("code"), quote.code },
            { QStringLiteral("source"), quote.source }, { QStringLiteral("first"), quote.first },
            { QStringLiteral("high"), quote.high }, { QStringLiteral("low"), quote.low },
            { QStringLiteral("last"), quote.last },
            { QStringLiteral("lastColumn"), quote.lastColumn },
            { QStringLiteral("startMsecs"), quote.startMsecs },
            { QStringLiteral("columnMsecs"), quote.columnMsecs },
            { QStringLiteral("columns"), columns } });
    }
    // Compact: indented, a full day's columns would take more than the reader's 1 MiB.
    return QJsonDocument(QJsonObject { { QStringLiteral("version"), formatVersion },
                             { QStringLiteral("date"), day.date.toString(Qt::ISODate) },
                             { QStringLiteral("quotes"), quotes } })
        .toJson(QJsonDocument::Compact);
}

// Moves another day's file to "price-day.previous.json" beside it, over the one before: the rename
// replaces it in one step. The path it was moved to; empty, and a log line, when it could not be.
QString keepAsPrevious(const QString &path, QDate date)
{
    const QFileInfo info(path);
    // "price-day.json" gives "price-day", ".previous." and "json". Staying in the same folder lets
    // a plain rename do the move.
    const QString previous
        = info.dir().filePath(info.completeBaseName() + u".previous." + info.suffix());
    std::error_code error;
    // Unlike QFile::rename, this replaces a file already there. With `error` passed, a failure is
    // reported through it instead of thrown.
    std::filesystem::rename(
        info.filesystemFilePath(), QFileInfo(previous).filesystemFilePath(), error);
    if (error) {
        qCWarning(lcUi).noquote() << QStringLiteral(
            "%1 in %2 are of %3 and cannot be moved to %4 (%5); they are left to be written over")
                                         .arg(what, QDir::toNativeSeparators(path),
                                             date.toString(Qt::ISODate),
                                             QDir::toNativeSeparators(previous),
                                             QString::fromStdString(error.message()));
        return {};
    }
    qCInfo(lcUi).noquote() << QStringLiteral("%1 of %2 were moved to %3; today starts afresh")
                                  .arg(what, date.toString(Qt::ISODate),
                                      QDir::toNativeSeparators(previous));
    return previous;
}

} // namespace

QString priceDayFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/price-day.json");
}

// Whatever was found, the day returned bears the date of `now`. For another day's file the outcome
// stays Read, and otherDay tells it apart.
PriceDayLoad loadPriceDay(const QString &path, const QDateTime &now)
{
    PriceDayLoad load = loadSaved(path, now, what, maxFileBytes, readDay, &PriceDayLoad::day);
    // A date ahead of `now`, as after the clock was set back, counts as another day too.
    if (load.outcome == SavedFileLoad::Read && load.day.date == now.date())
        return load;
    // Another day's prices are history: kept once beside the file, and today starts afresh.
    if (load.outcome == SavedFileLoad::Read) {
        load.otherDay = true;
        // Needs the file's own date, so it comes before load.day is replaced below.
        load.previousPath = keepAsPrevious(path, load.day.date);
    }
    load.day = { now.date(), {} };
    return load;
}

bool savePriceDay(const QString &path, const PriceDay &day)
{
    return writeSavedFile(path, toJson(day), what);
}

// The callback reads m_day and m_live, which are constructed after the bases, so it must not be
// called before the base constructors are done. `clock` is passed on without a move because the
// body still asks it for the time.
PriceDayKeeper::PriceDayKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , SavedFileKeeper(
          path, what, [this] { return toJson(day()); }, clock, writeDelay)
{
    PriceDayLoad load = loadPriceDay(path, clock->localTime());
    // Copied before `load` is moved from on the next line.
    m_day = load.day;
    startFrom(std::move(load));
    connect(&m_writer, &SavedFileWriter::written, this, &PriceDayKeeper::written);
}

PriceDayKeeper::~PriceDayKeeper()
{
    // Written here rather than left to a base destructor: the callback reads m_day, which is gone
    // by then. A day still followed must be alive at this point.
    flush();
}

void PriceDayKeeper::stopFollowing()
{
    // Nothing is followed, so m_day already holds the day; a second call changes nothing.
    if (!m_live)
        return;
    // The copy comes before the pointer is cleared, so day() gives the same prices before and
    // after.
    m_day = *m_live;
    m_live = nullptr;
}

void PriceDayKeeper::changed()
{
    // Passes on no prices: the writer gets them through the constructor's callback.
    m_writer.changed();
}

} // namespace kiymet
