// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/saved/alerts_file.h"

#include "session/saved/products_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>

namespace kiymet {

namespace {

// Turns the alert rules into indented JSON and back, and keeps a run's copy of them in step with
// their file. Reading goes from loadAlerts through loadSaved to readRules, which checks the
// version and has readAlertRule read the rules; writing goes through toJson and alertRuleJson to
// writeSavedFile. The choices of a rule are stored as words, found by their place in small tables
// that both directions share. The functions for a single rule and a single watch stand outside the
// unnamed namespace, as the file of the alerts' day uses them too.
constexpr int formatVersion = 1;
// 500 rules with the longest names and notes, every character written as a six-byte escape, take
// under 1 MiB.
constexpr qint64 maxFileBytes = 2 * 1024 * 1024;
const QString what = QStringLiteral("the alert rules");

// The file's words for each choice, in the order of the enum's values.
constexpr std::array<QStringView, 2> kindWords { u"quote", u"product" };
constexpr std::array<QStringView, 2> sideWords { u"buy", u"sell" };
constexpr std::array<QStringView, 3> conditionWords { u"above", u"below", u"move" };
constexpr std::array<QStringView, 2> repeatWords { u"once", u"every" };

// The value whose word `object` holds under `key`; nullopt, with why in `problem`, when it holds
// none of `words` (a word in capitals is none of them either).
template<typename Enum, size_t N>
std::optional<Enum> readWord(const QJsonObject &object, QStringView key,
    const std::array<QStringView, N> &words, QString &problem)
{
    const QJsonValue value = object.value(key);
    // toString() gives an empty text for a value that is not a string, so the search can run
    // before the type is checked.
    const auto found = std::find(words.begin(), words.end(), value.toString());
    if (!value.isString() || found == words.end()) {
        problem = QStringLiteral("has an unknown \"%1\"").arg(key);
        return std::nullopt;
    }
    // The place in the table is the enum's value: "below" is at 1 in conditionWords and becomes
    // Enum(1). A word put in the middle of a table without the same change in the enum would shift
    // the meaning of those after it.
    return Enum(found - words.begin());
}

std::optional<QList<AlertRule>> readRules(const QByteArray &bytes, QString &problem)
{
    const std::optional<QJsonObject> object = readVersionedObject(bytes, formatVersion, problem);
    if (!object)
        return std::nullopt;
    return readSavedList(*object, QStringLiteral("rules"), QStringLiteral("rule"), maxAlertRules,
        readAlertRule, problem);
}

// Writes the rules as given, without counting or checking them. The caller keeps to maxAlertRules
// and to what alertRuleProblem accepts, since reading enforces both.
QByteArray toJson(const QList<AlertRule> &rules)
{
    QJsonArray list;
    for (const AlertRule &rule : rules)
        list.append(alertRuleJson(rule));
    return QJsonDocument(QJsonObject { { QStringLiteral("version"), formatVersion },
                             { QStringLiteral("rules"), list } })
        .toJson(QJsonDocument::Indented);
}

} // namespace

// Fills the caller's object in place. The caller must not use "watch", "name" or "side" for
// anything else, as insert() replaces a value already under its key.
void writeAlertWatch(QJsonObject &object, const AlertWatch &watch)
{
    object.insert(QStringLiteral("watch"), kindWords[watch.kind].toString());
    object.insert(QStringLiteral("name"), watch.name);
    object.insert(QStringLiteral("side"), sideWords[watch.side].toString());
}

std::optional<AlertWatch> readAlertWatch(const QJsonObject &object, QString &problem)
{
    const auto kind = readWord<AlertWatch::Kind>(object, u"watch", kindWords, problem);
    const auto side = readWord<AlertWatch::Side>(object, u"side", sideWords, problem);
    // Both words are read before this test. When neither is known, `problem` names "side", because
    // the second reading overwrites the reason of the first.
    if (!kind || !side)
        return std::nullopt;
    const QJsonValue name = object.value(u"name");
    // Only the type is checked here. For a rule, alertRuleProblem judges the content later, once
    // readAlertRule has the whole rule.
    if (!name.isString()) {
        problem = QStringLiteral("has a name that is not text");
        return std::nullopt;
    }
    return AlertWatch { *kind, name.toString(), *side };
}

// The pause is written as a plain count of seconds, so five minutes are 300. The keys and words
// here must match those readAlertRule looks up.
QJsonObject alertRuleJson(const AlertRule &rule)
{
    QJsonObject object { { QStringLiteral("when"), conditionWords[rule.condition].toString() },
        { QStringLiteral("level"), rule.level }, { QStringLiteral("band"), rule.bandPercent },
        { QStringLiteral("repeat"), repeatWords[rule.repeat].toString() },
        { QStringLiteral("pause"), qint64(rule.pause.count()) },
        { QStringLiteral("note"), rule.note }, { QStringLiteral("on"), rule.enabled } };
    writeAlertWatch(object, rule.watch);
    return object;
}

std::optional<AlertRule> readAlertRule(const QJsonValue &value, QString &problem)
{
    if (!value.isObject())
        return refuse(problem, QStringLiteral("is not an object"));
    const QJsonObject object = value.toObject();
    const std::optional<AlertWatch> watch = readAlertWatch(object, problem);
    const auto condition = readWord<AlertRule::Condition>(object, u"when", conditionWords, problem);
    const auto repeat = readWord<AlertRule::Repeat>(object, u"repeat", repeatWords, problem);
    // The three readings above all run first, so with several failures `problem` holds the reason
    // of the last one.
    if (!watch || !condition || !repeat)
        return std::nullopt;
    if (!object.value(u"note").isString())
        return refuse(problem, QStringLiteral("has a note that is not text"));
    const QJsonValue level = object.value(u"level");
    const QJsonValue band = object.value(u"band");
    // A JSON whole number counts as a double too, so 5000 and 5000.5 both pass. Their ranges are
    // left to alertRuleProblem.
    if (!level.isDouble() || !band.isDouble())
        return refuse(problem, QStringLiteral("has a level or a band that is not a number"));
    // toInteger() gives 0 for a fraction and for a number past qint64, so neither compares equal.
    const QJsonValue pause = object.value(u"pause");
    // This checks wholeness only: 1.5 is refused here, while -5 goes on to alertRuleProblem.
    if (!pause.isDouble() || double(pause.toInteger()) != pause.toDouble())
        return refuse(problem, QStringLiteral("has a pause that is not a whole number of seconds"));
    const QJsonValue on = object.value(u"on");
    // Neither 0 and 1 nor the text "true" is taken for a switch, and a missing key is refused as
    // well.
    if (!on.isBool())
        return refuse(problem, QStringLiteral("is neither on nor off"));

    const AlertRule rule { .watch = *watch,
        .condition = *condition,
        .level = level.toDouble(),
        .bandPercent = band.toDouble(),
        .repeat = *repeat,
        .pause = std::chrono::seconds(pause.toInteger()),
        .note = object.value(u"note").toString(),
        .enabled = on.toBool() };
    // The same rules as the editor's: what the dealer could not set, the file cannot hold.
    if (const std::optional<AlertRuleProblem> refused = alertRuleProblem(rule))
        return refuse(problem, QStringLiteral("is refused: %1").arg(refused->text));
    return rule;
}

QString alertsFilePath()
{
    // The folder is taken from the products file's path, so the alerts file follows if that one
    // moves.
    return QFileInfo(productsFilePath()).dir().filePath(QStringLiteral("alerts.json"));
}

// `now` serves only to name a file that is set aside; the rules themselves do not depend on the
// day.
AlertsLoad loadAlerts(const QString &path, const QDateTime &now)
{
    // Only a whole file fills the rules: an unreadable one leaves none.
    return loadSaved(path, now, what, maxFileBytes, readRules, &AlertsLoad::rules);
}

bool saveAlerts(const QString &path, const QList<AlertRule> &rules)
{
    return writeSavedFile(path, toJson(rules), what);
}

// `clock` can be moved here because the loading beside it takes its time from QDateTime and not
// from the clock.
AlertsKeeper::AlertsKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , SavedValueKeeper(path, what, toJson, std::move(clock),
          loadAlerts(path, QDateTime::currentDateTime()), &AlertsLoad::rules)
{
    connect(&m_writer, &SavedFileWriter::written, this, &AlertsKeeper::written);
}

AlertsKeeper::~AlertsKeeper()
{
    // Flushing here, before the base classes are destroyed, lets the last write still be announced
    // through `written`.
    flush();
}

} // namespace kiymet
