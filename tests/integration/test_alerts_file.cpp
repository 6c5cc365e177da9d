// SPDX-License-Identifier: GPL-3.0-or-later

// The alerts file: what it keeps, what makes it unreadable (such a file is set aside, never
// written over, and the run starts with no rules), and when a run writes it (at most once a second
// after an edit, and at the end).
#include "core/model/products/product.h"
#include "session/saved/alerts_file.h"
#include "support/alert_text.h"
#include "support/manual_clock.h"
#include "support/saved_file_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kiymet;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QDateTime someMoment(QDate(2026, 12, 16), QTime(14, 5, 9));
const QString asideName = u"alerts.unreadable-2026-12-16T14-05-09.json"_s;
// The reader's limit: more than the longest list the rules allow takes.
constexpr qint64 fileSizeLimit = 2 * 1024 * 1024;

QJsonObject readableRule()
{
    return { { u"watch"_s, u"quote"_s }, { u"name"_s, u"USDTRY"_s }, { u"side"_s, u"sell"_s },
        { u"when"_s, u"above"_s }, { u"level"_s, 42.6 }, { u"band"_s, 0.05 },
        { u"repeat"_s, u"once"_s }, { u"pause"_s, 60 }, { u"note"_s, u""_s }, { u"on"_s, true } };
}

QByteArray fileOf(const QJsonArray &rules)
{
    return versionOneFile(u"rules"_s, rules);
}

QByteArray fileWith(int count)
{
    return fileOf(copiesOf(readableRule(), count));
}

// A file of one rule, with `value` in place of its `key` (removed when undefined).
QByteArray fileWithRule(const QString &key, const QJsonValue &value)
{
    return fileOf({ withValue(readableRule(), key, value) });
}

// A file of one rule about the board price of the product `name`.
QByteArray fileWithProductRule(const QString &name)
{
    return fileOf(
        { withValue(withValue(readableRule(), u"watch"_s, u"product"_s), u"name"_s, name) });
}

// A file of one rule that fires on a move of `percent`.
QByteArray fileWithMoveOf(double percent)
{
    return fileOf(
        { withValue(withValue(readableRule(), u"when"_s, u"move"_s), u"level"_s, percent) });
}

// A readable file, padded with trailing white space to `size` bytes.
QByteArray paddedTo(qint64 size)
{
    QByteArray bytes = fileWith(3);
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
}

// Rules a dealer has set: every watch, side, condition and repeat, a band of 0 and the widest, no
// pause and the longest, notes with Turkish letters, a rule switched off, a product the board may
// no longer have, and levels with every digit a double holds.
QList<AlertRule> editedList()
{
    // watch, condition, level, band, repeat, pause, note, on
    return {
        { { AlertWatch::Quote, u"USDTRY"_s, AlertWatch::Sell }, AlertRule::Above, 42.6,
            AlertRule::defaultBandPercent, AlertRule::Once, AlertRule::defaultPause, u""_s, true },
        { { AlertWatch::Quote, u"GAUUSD"_s, AlertWatch::Buy }, AlertRule::Below, 2650.35, 0,
            AlertRule::Every, 0s, u"Ons düşerse Şükrü Bey'i ara; İĞÜŞÖÇ ığüşöç"_s, false },
        { { AlertWatch::Product, u"Çeyrek Altın"_s, AlertWatch::Buy }, AlertRule::Move, 1.5,
            maxAlertBandPercent, AlertRule::Every, maxAlertPause, QString(maxAlertNoteLength, u'ğ'),
            true },
        { { AlertWatch::Quote, u"GAUTRY"_s, AlertWatch::Sell }, AlertRule::Move,
            maxAlertMovePercent, 1.2345678901234567e-3, AlertRule::Once, 1s, u"\"tırnak\" \\"_s,
            true },
        { { AlertWatch::Quote, u"ONS"_s, AlertWatch::Buy }, AlertRule::Above, 0.30000000000000004,
            0.05, AlertRule::Every, 90s, u"satır\nsonu"_s, true },
        { { AlertWatch::Product, u"Eski Reşat (artık yok)"_s, AlertWatch::Sell }, AlertRule::Below,
            1.7976931348623157e308, 9.999999999999998, AlertRule::Once, 3599s,
            u"ürün listeden kalktı"_s, true },
    };
}

} // namespace

class TestAlertsFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    QString besideFile(const QString &name) const { return QFileInfo(m_path).dir().filePath(name); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        const QString folder = folderOfThisTest(m_dir);
        QVERIFY(!folder.isEmpty());
        m_path = QDir(folder).filePath(u"alerts.json"_s);
    }

    void roundTrip()
    {
        const QList<AlertRule> rules = editedList();
        QVERIFY(saveAlerts(m_path, rules));
        const AlertsLoad load = loadAlerts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QVERIFY(load.problem.isEmpty());
        QCOMPARE(load.rules, rules);
        QCOMPARE(QFileInfo(m_path).dir().entryList(QDir::Files | QDir::Hidden),
            QStringList { u"alerts.json"_s });

        // The writer's side of the format: a round trip alone would not see both sides swap
        // above and below, or the pause written in milliseconds.
        const QJsonObject root = QJsonDocument::fromJson(readAll(m_path)).object();
        QCOMPARE(root.value(u"version"), QJsonValue(1));
        const QJsonArray written = root.value(u"rules").toArray();
        QCOMPARE(written.size(), rules.size());
        QCOMPARE(written.at(0).toObject(), readableRule());
        QCOMPARE(written.at(2).toObject(),
            (QJsonObject { { u"watch"_s, u"product"_s }, { u"name"_s, u"Çeyrek Altın"_s },
                { u"side"_s, u"buy"_s }, { u"when"_s, u"move"_s }, { u"level"_s, 1.5 },
                { u"band"_s, 10 }, { u"repeat"_s, u"every"_s }, { u"pause"_s, 86400 },
                { u"note"_s, QString(maxAlertNoteLength, u'ğ') }, { u"on"_s, true } }));
        QCOMPARE(written.at(1).toObject().value(u"when"), QJsonValue(u"below"_s));
        QCOMPARE(written.at(1).toObject().value(u"on"), QJsonValue(false));
    }

    // Every name and note as long as the rules allow, of the character that takes the most bytes
    // in JSON: the file must stay within what the reader takes.
    void longestListTheRulesAllowIsReadBack()
    {
        QList<AlertRule> rules;
        for (int i = 0; i < maxAlertRules; ++i) {
            // U+0001 is written as "\u0001": six bytes for one character.
            const QString name = QString(maxProductNameLength - 3, QChar(1))
                + QString::number(i).rightJustified(3, u'0');
            rules.append({ { AlertWatch::Product, name, AlertWatch::Sell }, AlertRule::Below,
                0.12345678901234568 + i, 1.2345678901234567, AlertRule::Every, maxAlertPause,
                QString(maxAlertNoteLength, QChar(1)), true });
        }
        QVERIFY(saveAlerts(m_path, rules));
        const AlertsLoad load = loadAlerts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QCOMPARE(load.rules, rules);
    }

    // A file as a dealer or a support person might write it by hand.
    void handWrittenFileIsRead()
    {
        QVERIFY(writeAll(m_path, R"({"version": 1, "rules": [
            {"watch": "quote", "name": "USDTRY", "side": "sell", "when": "above", "level": 42.6,
             "band": 0.05, "repeat": "once", "pause": 60, "note": "", "on": true},
            {"watch": "product", "name": "Çeyrek Altın", "side": "buy", "when": "move",
             "level": 2, "band": 0, "repeat": "every", "pause": 300, "note": "Ayşe Hanıma söyle",
             "on": false}]})"));
        const QList<AlertRule> expected {
            { { AlertWatch::Quote, u"USDTRY"_s, AlertWatch::Sell }, AlertRule::Above, 42.6, 0.05,
                AlertRule::Once, 60s, u""_s, true },
            { { AlertWatch::Product, u"Çeyrek Altın"_s, AlertWatch::Buy }, AlertRule::Move, 2, 0,
                AlertRule::Every, 300s, u"Ayşe Hanıma söyle"_s, false },
        };
        const AlertsLoad load = loadAlerts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QCOMPARE(load.rules, expected);
    }

    void missingFileGivesNoRules()
    {
        const AlertsLoad load = loadAlerts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Missing);
        QVERIFY(load.rules.isEmpty());
        QVERIFY(!QFileInfo::exists(m_path));
    }

    // One rule, one character or one byte more is unreadable (below).
    void filesAtTheLimitsAreRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("500 rules") << fileWith(maxAlertRules) << qsizetype(maxAlertRules);
        QTest::newRow("an empty list") << fileWith(0) << qsizetype(0);
        QTest::newRow("a note of 200 characters")
            << fileWithRule(u"note"_s, QString(maxAlertNoteLength, u'ş')) << qsizetype(1);
        QTest::newRow("a band of 10 %") << fileWithRule(u"band"_s, 10) << qsizetype(1);
        QTest::newRow("a pause of a day") << fileWithRule(u"pause"_s, 86400) << qsizetype(1);
        QTest::newRow("a pause written with a point")
            << fileWithRule(u"pause"_s, 60.0) << qsizetype(1);
        QTest::newRow("a move of 100 %") << fileWithMoveOf(100) << qsizetype(1);
        QTest::newRow("a product name of 60 characters")
            << fileWithProductRule(QString(maxProductNameLength, u'ğ')) << qsizetype(1);
        QTest::newRow("exactly the size limit") << paddedTo(fileSizeLimit) << qsizetype(3);
    }

    void filesAtTheLimitsAreRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(qsizetype, count);
        QVERIFY(writeAll(m_path, content));
        const AlertsLoad load = loadAlerts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QCOMPARE(load.rules.size(), count);
        QCOMPARE(readAll(m_path), content);
    }

    // Each such file is moved aside under a dated name, the run starts with no rules, and what it
    // writes next never touches the file set aside.
    void unreadableFileIsSetAsideNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("broken JSON") << QByteArray(R"({"version": 1, "rules": [)");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("a list, not an object") << QByteArray(R"([{"version": 1}])");
        QTest::newRow("unknown version") << QByteArray(R"({"version": 2, "rules": []})");
        QTest::newRow("no version") << QByteArray(R"({"rules": []})");
        QTest::newRow("version as text") << QByteArray(R"({"version": "1", "rules": []})");
        QTest::newRow("no list of rules") << QByteArray(R"({"version": 1})");
        QTest::newRow("the products' list, not rules")
            << QByteArray(R"({"version": 1, "products": []})");
        QTest::newRow("rules as an object")
            << QByteArray(R"({"version": 1, "rules": {"name": "USDTRY"}})");
        QTest::newRow("rule not an object") << QByteArray(R"({"version": 1, "rules": ["USDTRY"]})");

        QTest::newRow("unknown watch") << fileWithRule(u"watch"_s, u"metal"_s);
        QTest::newRow("watch in capitals") << fileWithRule(u"watch"_s, u"Quote"_s);
        QTest::newRow("watch as a number") << fileWithRule(u"watch"_s, 0);
        QTest::newRow("watch missing") << fileWithRule(u"watch"_s, QJsonValue::Undefined);
        QTest::newRow("unknown side") << fileWithRule(u"side"_s, u"mid"_s);
        QTest::newRow("side in Turkish") << fileWithRule(u"side"_s, u"satış"_s);
        QTest::newRow("side missing") << fileWithRule(u"side"_s, QJsonValue::Undefined);
        QTest::newRow("unknown condition") << fileWithRule(u"when"_s, u"cross"_s);
        QTest::newRow("condition as a number") << fileWithRule(u"when"_s, 2);
        QTest::newRow("unknown repeat") << fileWithRule(u"repeat"_s, u"twice"_s);
        QTest::newRow("repeat missing") << fileWithRule(u"repeat"_s, QJsonValue::Undefined);

        QTest::newRow("name missing") << fileWithRule(u"name"_s, QJsonValue::Undefined);
        QTest::newRow("name not a string") << fileWithRule(u"name"_s, 1);
        QTest::newRow("unknown quote") << fileWithRule(u"name"_s, u"EURTRY"_s);
        QTest::newRow("quote in small letters") << fileWithRule(u"name"_s, u"usdtry"_s);
        QTest::newRow("product name only blanks") << fileWithProductRule(u"  "_s);
        QTest::newRow("product name over 60 characters")
            << fileWithProductRule(QString(maxProductNameLength + 1, u'ğ'));

        QTest::newRow("level as text") << fileWithRule(u"level"_s, u"42.6"_s);
        QTest::newRow("level missing") << fileWithRule(u"level"_s, QJsonValue::Undefined);
        QTest::newRow("level zero") << fileWithRule(u"level"_s, 0);
        QTest::newRow("level negative") << fileWithRule(u"level"_s, -42.6);
        QTest::newRow("a move over 100 %") << fileWithMoveOf(100.5);
        QTest::newRow("band as text") << fileWithRule(u"band"_s, u"0.05"_s);
        QTest::newRow("band negative") << fileWithRule(u"band"_s, -0.05);
        QTest::newRow("band over 10 %") << fileWithRule(u"band"_s, 10.001);

        QTest::newRow("pause a fraction") << fileWithRule(u"pause"_s, 60.5);
        QTest::newRow("pause as text") << fileWithRule(u"pause"_s, u"60"_s);
        QTest::newRow("pause negative") << fileWithRule(u"pause"_s, -1);
        QTest::newRow("pause over a day") << fileWithRule(u"pause"_s, 86401);
        QTest::newRow("pause past any whole number") << fileWithRule(u"pause"_s, 1e300);
        QTest::newRow("pause missing") << fileWithRule(u"pause"_s, QJsonValue::Undefined);

        QTest::newRow("note not a string") << fileWithRule(u"note"_s, QJsonValue::Null);
        QTest::newRow("note missing") << fileWithRule(u"note"_s, QJsonValue::Undefined);
        QTest::newRow("note over 200 characters")
            << fileWithRule(u"note"_s, QString(maxAlertNoteLength + 1, u'ş'));
        QTest::newRow("on as a number") << fileWithRule(u"on"_s, 1);
        QTest::newRow("on as text") << fileWithRule(u"on"_s, u"true"_s);
        QTest::newRow("on missing") << fileWithRule(u"on"_s, QJsonValue::Undefined);

        QJsonArray lastBad = copiesOf(readableRule(), maxAlertRules - 1);
        lastBad.append(withValue(readableRule(), u"side"_s, u"both"_s));
        QTest::newRow("only the last of 500 rules unreadable") << fileOf(lastBad);
        QTest::newRow("501 rules") << fileWith(maxAlertRules + 1);
        QTest::newRow("one byte over the size limit") << paddedTo(fileSizeLimit + 1);
        QTest::newRow("far larger than any list") << QByteArray(4 * fileSizeLimit, ' ');
    }

    void unreadableFileIsSetAsideNeverOverwritten()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeAll(m_path, content));
        const QString aside = besideFile(asideName);

        const AlertsLoad load = loadAlerts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::SetAside);
        QCOMPARE(load.setAsidePath, aside);
        QVERIFY(!load.problem.isEmpty());
        QVERIFY(load.rules.isEmpty());
        QVERIFY(!QFileInfo::exists(m_path));
        QCOMPARE(readAll(aside), content);

        // A run's keeper after that: no rules, and its writes go to the file's own name.
        {
            AlertsKeeper keeper(m_path, std::make_shared<ManualClock>());
            QVERIFY(keeper.rules().isEmpty());
            keeper.setRules(editedList());
        }
        QCOMPARE(loadAlerts(m_path, someMoment).rules, editedList());
        QCOMPARE(readAll(aside), content);
    }

    void keeperStartsFromTheFile()
    {
        QVERIFY(saveAlerts(m_path, editedList()));
        AlertsKeeper keeper(m_path, std::make_shared<ManualClock>());
        QCOMPARE(keeper.rules(), editedList());
        QVERIFY(!keeper.takeUnreadableNotice());
    }

    void keeperTellsOnceAboutAnUnreadableFile()
    {
        QVERIFY(writeAll(m_path, "{"));
        AlertsKeeper keeper(m_path, std::make_shared<ManualClock>());
        QVERIFY(keeper.rules().isEmpty());
        const std::optional<AlertsLoad> notice = keeper.takeUnreadableNotice();
        QVERIFY(notice);
        QCOMPARE(notice->outcome, SavedFileLoad::SetAside);
        QVERIFY(!notice->problem.isEmpty());
        QCOMPARE(readAll(notice->setAsidePath), "{");
        QVERIFY(!keeper.takeUnreadableNotice());
    }

    void writesAreCoalescedToOneASecond()
    {
        QVERIFY(saveAlerts(m_path, editedList()));
        const QByteArray before = readAll(m_path);
        auto clock = std::make_shared<ManualClock>();
        AlertsKeeper keeper(m_path, clock);
        QSignalSpy written(&keeper, &AlertsKeeper::written);

        // An edit that changes nothing is no edit.
        keeper.setRules(QList<AlertRule>(keeper.rules()));
        clock->advance(5s);
        QCOMPARE(written.count(), 0);
        QCOMPARE(readAll(m_path), before);

        // A dealer typing a level of "43.25", a character every 100 ms.
        QList<AlertRule> rules = keeper.rules();
        for (const double typed : { 4.0, 43.0, 43.2, 43.25 }) {
            rules[0].level = typed;
            keeper.setRules(rules);
            clock->advance(100ms);
        }
        QCOMPARE(written.count(), 0);
        clock->advance(599ms);
        QCOMPARE(written.count(), 0);
        QCOMPARE(readAll(m_path), before);
        clock->advance(1ms); // one second after the first edit
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(0).toBool(), true);
        QCOMPARE(loadAlerts(m_path, someMoment).rules, rules);
    }

    void theEndOfTheRunWritesWhatIsWaiting()
    {
        auto clock = std::make_shared<ManualClock>();
        {
            AlertsKeeper keeper(m_path, clock);
            keeper.setRules(editedList());
            clock->advance(500ms);
            QVERIFY(!QFileInfo::exists(m_path));
        }
        QCOMPARE(loadAlerts(m_path, someMoment).rules, editedList());
    }
};

QTEST_GUILESS_MAIN(TestAlertsFile)

#include "test_alerts_file.moc"
