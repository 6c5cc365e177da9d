// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "session/alerts/alert_book.h"
#include "session/saved/saved_file.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

namespace kiymet {

// The most fired alerts the file keeps, the newest: far more than a dealer reads back in a day.
inline constexpr int maxSavedAlertFirings = 2000;

// What reading the alerts' day at start found: the rules' last firings and pauses, and the alerts
// fired today; none when there was no file or it could not be read.
struct AlertDayLoad : SavedFileLoad {
    AlertDay day;
};

// The file of the alerts' day, beside the day's prices in the user's data folder.
QString alertDayFilePath();

// Reads the file at `path`. A file that cannot be read (not JSON, an unknown version, a value of
// the wrong type, a time not written as Kıymet writes it, a rule the alerts file could not hold,
// a row past maxAlertRules, out of order or twice, a fired alert's note that is not its body's
// last line, or more than maxSavedAlertFirings fired alerts) is renamed aside with `now` in its
// name. Alerts fired on a day other than `now`'s are left out: a new day's list starts empty. The
// rules' last firings and pauses are kept whatever their day.
AlertDayLoad loadAlertDay(const QString &path, const QDateTime &now);
// Writes `day` to `path` atomically, its newest maxSavedAlertFirings fired alerts; false (and a
// log line) when it could not be written.
bool saveAlertDay(const QString &path, const AlertDay &day);

// The alerts' day of a run: read once at start as of the clock's local time, then written back at
// most once a second after a change, and at the end of the run. Never writes over a file it could
// not read.
class AlertDayKeeper : public QObject, public SavedValueKeeper<AlertDayLoad, AlertDay> {
    Q_OBJECT

public:
    AlertDayKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    // Writes a change still waiting: the run ends.
    ~AlertDayKeeper() override;

    const AlertDay &day() const { return value(); }
    // A real change is written within SavedFileWriter::writeDelay.
    void setDay(const AlertDay &day) { setValue(day); }

signals:
    // A write was attempted; `ok` says whether it reached the disk.
    void written(bool ok);
};

} // namespace kiymet
