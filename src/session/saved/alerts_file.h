// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "core/model/alerts/alert_rule.h"
#include "session/saved/saved_file.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kiymet {

// What reading the alerts file at start found: the rules it holds, or none when there was no
// file or it could not be read.
struct AlertsLoad : SavedFileLoad {
    QList<AlertRule> rules;
};

// The alerts file, beside the products file.
QString alertsFilePath();

// Reads the file at `path`. A file that cannot be read (not JSON, an unknown version, a value of
// the wrong type, an unknown watch, side, condition or repeat, a pause that is not a whole number
// of seconds, more than maxAlertRules rules, or a rule alertRuleProblem refuses) is renamed aside
// with `now` in its name, and the run starts with no rules. A rule may name a product the board no
// longer has: the file keeps it, and the board is checked where the rule is used.
AlertsLoad loadAlerts(const QString &path, const QDateTime &now);
// Writes `rules` to `path` atomically; false (and a log line) when they could not be written.
bool saveAlerts(const QString &path, const QList<AlertRule> &rules);

// A rule as the file holds it, and read back: nullopt, with why in `problem`, when it cannot be
// read as loadAlerts says. The alerts' day ties what a rule did to the rule itself this way.
QJsonObject alertRuleJson(const AlertRule &rule);
std::optional<AlertRule> readAlertRule(const QJsonValue &value, QString &problem);
// What a rule or a fired alert watches, as the file writes it into `object` ("watch", "name",
// "side"), and read back from it.
void writeAlertWatch(QJsonObject &object, const AlertWatch &watch);
std::optional<AlertWatch> readAlertWatch(const QJsonObject &object, QString &problem);

// The alert rules of a run: read once at start, then written back at most once a second after an
// edit, and at the end of the run. Never writes over a file it could not read.
class AlertsKeeper : public QObject, public SavedValueKeeper<AlertsLoad, QList<AlertRule>> {
    Q_OBJECT

public:
    AlertsKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    // Writes an edit still waiting: the run ends.
    ~AlertsKeeper() override;

    const QList<AlertRule> &rules() const { return value(); }
    // A real change is written within SavedFileWriter::writeDelay.
    void setRules(const QList<AlertRule> &rules) { setValue(rules); }

signals:
    // A write was attempted; `ok` says whether it reached the disk.
    void written(bool ok);
};

} // namespace kiymet
