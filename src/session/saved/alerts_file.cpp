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

// Turns the dealer's alert rules into versioned JSON and back, and keeps one run's list in step
// with its file. Reading goes from loadAlerts through readRules to readRule for each entry; a
// reader that fails returns nullopt and leaves the reason in `problem`. toJson writes with the
// same word tables that readRule looks words up in, so the two directions have to change together.
// AlertsKeeper loads once in its constructor, marks each real change for writing in setRules, and
// flushes when it is destroyed.
constexpr int formatVersion = 1;
// 500 rules with the longest names and notes, every character written as a six-byte escape, take
// under 1 MiB.
constexpr qint64 maxFileBytes = 2 * 1024 * 1024;
const QString what = QStringLiteral("the alert rules");

// The file's words for each choice, in the order of the enum's values.
constexpr std::array<QStringView, 2> kindWords { u"quote", u"product" };
constexpr std::array<QStringView, 2> sideWords { u"buy", u"sell" };
// Position is the value: "below" stands at 1, so it is read as Enum(1), and a condition of value 1
// is written as "below". If the table and the enum fell out of step, saved rules would come back
// as other choices.
constexpr std::array<QStringView, 3> conditionWords { u"above", u"below", u"move" };
constexpr std::array<QStringView, 2> repeatWords { u"once", u"every" };

// The value whose word `object` holds under `key`; nullopt, with why in `problem`, when it holds
// none of `words` (a word in capitals is none of them either).
template<typename Enum, size_t N>
std::optional<Enum> readWord(const QJsonObject &object, QStringView key,
    const std::array<QStringView, N> &words, QString &problem)
{
    // A missing key gives an undefined value, which is not a string, so it is refused below like
    // an unknown word.
    const QJsonValue value = object.value(key);
    const auto found = std::find(words.begin(), words.end(), value.toString());
    if (!value.isString() || found == words.end()) {
        problem = QStringLiteral("has an unknown \"%1\"").arg(key);
        return std::nullopt;
    }
    return Enum(found - words.begin());
}

// Reads one entry of "rules". A reason has no subject ("has an unknown ..."), so that the caller
// can say which rule it is about.
std::optional<AlertRule> readRule(const QJsonValue &value, QString &problem)
{
    // Returns nullopt itself, so that one `return refuse(...)` both records the reason and ends
    // the reading.
    const auto refuse = [&problem](const QString &why) {
        problem = why;
        return std::nullopt;
    };
    if (!value.isObject())
        return refuse(QStringLiteral("is not an object"));
    const QJsonObject object = value.toObject();
    const auto kind = readWord<AlertWatch::Kind>(object, u"watch", kindWords, problem);
    const auto side = readWord<AlertWatch::Side>(object, u"side", sideWords, problem);
    const auto condition = readWord<AlertRule::Condition>(object, u"when", conditionWords, problem);
    const auto repeat = readWord<AlertRule::Repeat>(object, u"repeat", repeatWords, problem);
    // All four words are read before this test, so with several bad ones `problem` names the last:
    // a bad "watch" and a bad "repeat" are reported as "repeat".
    if (!kind || !side || !condition || !repeat)
        return std::nullopt;
    const QJsonValue name = object.value(u"name");
    const QJsonValue note = object.value(u"note");
    if (!name.isString() || !note.isString())
        return refuse(QStringLiteral("has a name or a note that is not text"));
    const QJsonValue level = object.value(u"level");
    const QJsonValue band = object.value(u"band");
    if (!level.isDouble() || !band.isDouble())
        return refuse(QStringLiteral("has a level or a band that is not a number"));
    // toInteger() gives 0 for a fraction and for a number past qint64, so neither compares equal.
    const QJsonValue pause = object.value(u"pause");
    // 90 passes, since it comes back as 90; 1.5 comes back as 0 and is refused.
    if (!pause.isDouble() || double(pause.toInteger()) != pause.toDouble())
        return refuse(QStringLiteral("has a pause that is not a whole number of seconds"));
    const QJsonValue on = object.value(u"on");
    if (!on.isBool())
        return refuse(QStringLiteral("is neither on nor off"));

    const AlertRule rule { .watch = { *kind, name.toString(), *side },
        .condition = *condition,
        .level = level.toDouble(),
        .bandPercent = band.toDouble(),
        .repeat = *repeat,
        .pause = std::chrono::seconds(pause.toInteger()),
        .note = note.toString(),
        .enabled = on.toBool() };
    // The same rules as the editor's: what the dealer could not set, the file cannot hold.
    if (const std::optional<AlertRuleProblem> refused = alertRuleProblem(rule))
        return refuse(QStringLiteral("is refused: %1").arg(refused->text));
    return rule;
}

std::optional<QList<AlertRule>> readRules(const QByteArray &bytes, QString &problem)
{
    const std::optional<QJsonObject> object = readVersionedObject(bytes, formatVersion, problem);
    if (!object)
        return std::nullopt;
    return readSavedList(
        *object, QStringLiteral("rules"), QStringLiteral("rule"), maxAlertRules, readRule, problem);
}

// Writes all ten keys for every rule, switched off or not, because readRule refuses an entry that
// lacks one. The enum values index the word tables directly and must stay within them.
QByteArray toJson(const QList<AlertRule> &rules)
{
    QJsonArray list;
    for (const AlertRule &rule : rules) {
        list.append(QJsonObject {
            { QStringLiteral("watch"), kindWords[rule.watch.kind].toString() },
            { QStringLiteral("name"), rule.watch.name },
            { QStringLiteral("side"), sideWords[rule.watch.side].toString() },
            { QStringLiteral("when"), conditionWords[rule.condition].toString() },
            { QStringLiteral("level"), rule.level }, { QStringLiteral("band"), rule.bandPercent },
            { QStringLiteral("repeat"), repeatWords[rule.repeat].toString() },
            { QStringLiteral("pause"), qint64(rule.pause.count()) },
            { QStringLiteral("note"), rule.note }, { QStringLiteral("on"), rule.enabled } });
    }
    return QJsonDocument(QJsonObject { { QStringLiteral("version"), formatVersion },
                             { QStringLiteral("rules"), list } })
        .toJson(QJsonDocument::Indented);
}

} // namespace

// Takes the folder from the products file's path, so the two files stay together wherever that
// path leads.
QString alertsFilePath()
{
    return QFileInfo(productsFilePath()).dir().filePath(QStringLiteral("alerts.json"));
}

AlertsLoad loadAlerts(const QString &path, const QDateTime &now)
{
    // Only a whole file fills the rules: an unreadable one leaves none.
    return loadSaved(path, now, what, maxFileBytes, readRules, &AlertsLoad::rules);
}

bool saveAlerts(const QString &path, const QList<AlertRule> &rules)
{
    return writeSavedFile(path, toJson(rules), what);
}

// The lambda reads m_rules at the time of a write. m_rules is constructed after the
// SavedFileKeeper base, so the lambda must not be called before that base is complete.
AlertsKeeper::AlertsKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , SavedFileKeeper(
          path, what, [this] { return toJson(m_rules); }, std::move(clock))
{
    AlertsLoad load = loadAlerts(path, QDateTime::currentDateTime());
    // Copied out before `load` is moved into startFrom.
    m_rules = load.rules;
    startFrom(std::move(load));
    connect(&m_writer, &SavedFileWriter::written, this, &AlertsKeeper::written);
}

AlertsKeeper::~AlertsKeeper()
{
    // Has to happen here and not in a base's destructor: the text is made from m_rules, which is
    // gone by then.
    flush();
}

void AlertsKeeper::setRules(const QList<AlertRule> &rules)
{
    if (rules == m_rules)
        return;
    // Stored before the writer is told, so that a write started by the call already has the new
    // list.
    m_rules = rules;
    m_writer.changed();
}

} // namespace kiymet
