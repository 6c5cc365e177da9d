// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/saved/alert_day_file.h"

#include "session/saved/alerts_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace kiymet {

namespace {

// Turns the alerts' day into indented JSON and back, and keeps a run's copy of it in step with its
// file. Reading goes from loadAlertDay through loadSaved to readDay, which checks the version,
// then the rules, then the fired alerts, and gives up with the reason in `problem` when one of
// them is refused. Writing goes through toJson to writeSavedFile. Rules and watches pass through
// the alerts file's own functions, so both files hold them in one form. AlertDayKeeper hands these
// same functions to SavedValueKeeper and flushes when it is destroyed.
constexpr int formatVersion = 1;
// The most fired alerts, each with the longest name and note, every character written as a
// six-byte escape, and every rule of the alerts file with those, take under 8 MiB.
constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
const QString what = QStringLiteral("the alerts' day");

// A local time gets no zone in this format, as in "2024-05-03T14:07:09.250". readTime compares
// against this exact text, so changing the format here makes times already saved unreadable.
QString timeText(const QDateTime &time)
{
    return time.toString(Qt::ISODateWithMs);
}

// A local time as timeText writes it: read back to the same text, so that a time without its
// milliseconds does not pass, and without a zone.
std::optional<QDateTime> readTime(const QJsonValue &value)
{
    const QString text = value.toString();
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // "2024-05-03T14:07:09" parses, but is written back with ".000" and so differs from what was
    // read. A text ending in "Z" or in an offset parses to a time that is not Qt::LocalTime.
    if (!value.isString() || !time.isValid() || time.timeSpec() != Qt::LocalTime
        || timeText(time) != text)
        return std::nullopt;
    return time;
}

std::optional<AlertRuleDay> readRuleDay(const QJsonValue &value, QString &problem)
{
    if (!value.isObject())
        return refuse(problem, QStringLiteral("is not an object"));
    const QJsonObject object = value.toObject();
    const QJsonValue row = object.value(u"row");
    // toInteger() gives 0 for a fraction, so 2.5 compares 0 with 2.5 and is refused. -1 passes
    // that comparison and is stopped by the range check.
    if (!row.isDouble() || double(row.toInteger()) != row.toDouble() || row.toInteger() < 0
        || row.toInteger() >= maxAlertRules)
        return refuse(
            problem, QStringLiteral("has a row that is not from 0 to %1").arg(maxAlertRules - 1));
    // The rule's reason is taken apart from `problem` so that it can be set into this function's
    // own sentence: "has a rule that is not an object".
    QString ruleProblem;
    const std::optional<AlertRule> rule = readAlertRule(object.value(u"rule"), ruleProblem);
    if (!rule)
        return refuse(problem, QStringLiteral("has a rule that %1").arg(ruleProblem));
    const std::optional<QDateTime> lastFired = readTime(object.value(u"lastFired"));
    if (!lastFired)
        return refuse(problem, QStringLiteral("has a last firing that is not a time"));
    const QJsonValue pausing = object.value(u"pausing");
    if (!pausing.isBool())
        return refuse(problem, QStringLiteral("does not say whether its pause goes on"));
    return AlertRuleDay { qsizetype(row.toInteger()), *rule, *lastFired, pausing.toBool() };
}

std::optional<AlertFiring> readFiring(const QJsonValue &value, QString &problem)
{
    if (!value.isObject())
        return refuse(problem, QStringLiteral("is not an object"));
    const QJsonObject object = value.toObject();
    // The watch has no object of its own: its keys lie beside the summary and the body, where
    // writeAlertWatch put them. On failure `problem` is already filled.
    const std::optional<AlertWatch> watch = readAlertWatch(object, problem);
    if (!watch)
        return std::nullopt;
    const QJsonValue summary = object.value(u"summary");
    const QJsonValue body = object.value(u"body");
    const QJsonValue note = object.value(u"note");
    // A missing key is not a string either, so an alert without a note has to hold an empty
    // "note".
    if (!summary.isString() || !body.isString() || !note.isString())
        return refuse(problem, QStringLiteral("has a summary, a body or a note that is not text"));
    // The note is the body's last line, as the alert was told: what is left out where customers
    // read must be the note and nothing else.
    if (!note.toString().isEmpty() && !body.toString().endsWith(u'\n' + note.toString()))
        return refuse(problem, QStringLiteral("has a note that is not its body's last line"));
    const std::optional<QDateTime> at = readTime(object.value(u"at"));
    if (!at)
        return refuse(problem, QStringLiteral("has a time that is not a time"));
    // The first field is not kept in the file, so a firing read back has 0 there.
    return AlertFiring { 0, *watch, summary.toString(), body.toString(), *at, note.toString() };
}

std::optional<AlertDay> readDay(const QByteArray &bytes, QString &problem)
{
    const std::optional<QJsonObject> object = readVersionedObject(bytes, formatVersion, problem);
    if (!object)
        return std::nullopt;
    std::optional<QList<AlertRuleDay>> rules = readSavedList(*object, QStringLiteral("rules"),
        QStringLiteral("rule"), maxAlertRules, readRuleDay, problem);
    if (!rules)
        return std::nullopt;
    // Rows must strictly rise, which rules out duplicates in the same pass: 0, 2, 2 stops at the
    // third rule, as 2 <= 2. A list of none or one has nothing to compare.
    for (qsizetype i = 1; i < rules->size(); ++i) {
        if (rules->at(i).row <= rules->at(i - 1).row) {
            problem = QStringLiteral("it has row %1 out of order or twice").arg(rules->at(i).row);
            return std::nullopt;
        }
    }
    std::optional<QList<AlertFiring>> fired = readSavedList(*object, QStringLiteral("fired"),
        QStringLiteral("fired alert"), maxSavedAlertFirings, readFiring, problem);
    if (!fired)
        return std::nullopt;
    return AlertDay { std::move(*rules), std::move(*fired) };
}

QByteArray toJson(const AlertDay &day)
{
    QJsonArray rules;
    // The rules are written in the order given. They must come with rising rows, or readDay
    // refuses the file at the next start.
    for (const AlertRuleDay &rule : day.rules) {
        rules.append(QJsonObject { { QStringLiteral("row"), qint64(rule.row) },
            { QStringLiteral("rule"), alertRuleJson(rule.rule) },
            { QStringLiteral("lastFired"), timeText(rule.lastFired) },
            { QStringLiteral("pausing"), rule.pausing } });
    }
    QJsonArray fired;
    // Skips from the front, so the end of the list is what stays: with a limit of 2000, 2003
    // firings skip 3. For 1500 the difference is -500, and the maximum with 0 keeps the whole
    // list.
    for (const AlertFiring &firing :
        day.fired.sliced(std::max<qsizetype>(0, day.fired.size() - maxSavedAlertFirings))) {
        QJsonObject object { { QStringLiteral("summary"), firing.summary },
            { QStringLiteral("body"), firing.body }, { QStringLiteral("note"), firing.note },
            { QStringLiteral("at"), timeText(firing.at) } };
        writeAlertWatch(object, firing.watch);
        fired.append(object);
    }
    return QJsonDocument(
        QJsonObject { { QStringLiteral("version"), formatVersion },
            { QStringLiteral("rules"), rules }, { QStringLiteral("fired"), fired } })
        .toJson(QJsonDocument::Indented);
}

} // namespace

QString alertDayFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/alert-day.json");
}

// Firings are dropped from the loaded value only, and by calendar date, not by age: one from 23:59
// is gone when `now` is 00:01. `now` should be a local time, as the saved times are.
AlertDayLoad loadAlertDay(const QString &path, const QDateTime &now)
{
    AlertDayLoad load = loadSaved(path, now, what, maxFileBytes, readDay, &AlertDayLoad::day);
    // The list is of one day; what the rules did stays theirs after midnight.
    load.day.fired.removeIf(
        [&](const AlertFiring &firing) { return firing.at.date() != now.date(); });
    return load;
}

bool saveAlertDay(const QString &path, const AlertDay &day)
{
    return writeSavedFile(path, toJson(day), what);
}

// `clock` is copied rather than moved, because the same argument list also calls
// clock->localTime(). The order in which arguments are evaluated is not fixed, so a move could
// leave that call with a null pointer.
AlertDayKeeper::AlertDayKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , SavedValueKeeper(
          path, what, toJson, clock, loadAlertDay(path, clock->localTime()), &AlertDayLoad::day)
{
    connect(&m_writer, &SavedFileWriter::written, this, &AlertDayKeeper::written);
}

AlertDayKeeper::~AlertDayKeeper()
{
    // Has to happen in this body, while the object and its connection to `written` still exist.
    flush();
}

} // namespace kiymet
