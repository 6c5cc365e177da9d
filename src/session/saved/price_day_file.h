// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "core/model/price_day/price_day.h"
#include "session/saved/saved_file.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace kiymet {

// The limits of a readable file: more quotes than all sources together send, or a code longer
// than any of theirs, means the file is not what Kıymet wrote.
inline constexpr int maxPriceDayQuotes = 64;
inline constexpr int maxQuoteCodeLength = 16;

// What reading the day's prices at start found: today's day, or an empty day of today when there
// was no file, it could not be read, or it was of another day.
struct PriceDayLoad : SavedFileLoad {
    PriceDay day;
    bool otherDay = false; // a readable file of another day: history, not a fault
    QString previousPath; // where that file was moved; empty when it could not be moved
};

// The file of the day's prices, beside the day's setup in the user's data folder.
QString priceDayFilePath();

// Reads the file at `path`. A file that cannot be read (not JSON, an unknown version, a value of
// the wrong type, a date not written yyyy-MM-dd, more than maxPriceDayQuotes quotes, a code empty
// or over maxQuoteCodeLength characters, a code and source twice, a price that is not a finite
// positive number, a low above its high, a first or last price outside them, a column outside
// the day's line, out of order or outside its quote's low and high) is renamed aside with `now`
// in its name. A readable file of a date other than `now`'s is moved to "price-day.previous.json"
// beside it, replacing the one before.
PriceDayLoad loadPriceDay(const QString &path, const QDateTime &now);
// Writes `day` to `path` atomically; false (and a log line) when it could not be written.
bool savePriceDay(const QString &path, const PriceDay &day);

// The day's prices of a run: read once at start, then written from the main screen's own day at
// most once per writeDelay after it changed, and at the end of the run. Never writes over a file
// it could not read.
class PriceDayKeeper : public QObject, public SavedFileKeeper<PriceDayLoad> {
    Q_OBJECT

public:
    // The day changes with every tick: a write once a second would sync the disk every second all
    // day. A crash loses at most the last half minute of the day's high, low and line.
    static constexpr std::chrono::milliseconds writeDelay { 30'000 };

    // Reads the file as of the clock's local time.
    PriceDayKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    // Writes a change still waiting: the run ends.
    ~PriceDayKeeper() override;

    // The day followed, else the day as read at start (or as it was when following stopped).
    const PriceDay &day() const { return m_live ? *m_live : m_day; }
    // From now on writes `live`, the day the main screen steps, read where it is at each write:
    // no copy per tick. It must stay until stopFollowing.
    void follow(const PriceDay &live) { m_live = &live; }
    // Keeps a copy of the day followed and lets go of it: the screen goes before the keeper, whose
    // last write comes at the end of the run.
    void stopFollowing();
    // The day changed: it is written within writeDelay.
    void changed();

signals:
    // A write was attempted; `ok` says whether it reached the disk.
    void written(bool ok);

private:
    PriceDay m_day;
    const PriceDay *m_live = nullptr;
};

} // namespace kiymet
