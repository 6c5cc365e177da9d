// SPDX-License-Identifier: GPL-3.0-or-later

// The alerts' day file: what it keeps of the rules' last firings and pauses and of the alerts fired
// today, a new day starting with an empty list, what makes it unreadable (such a file is set
// aside, never written over, and the run starts with nothing of the day), and its keeper.
#include "session/saved/alert_day_file.h"
#include "session/saved/alerts_file.h"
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

// Test data is built from one fixed day, and most tests follow the same path: put a file at
// m_path, through saveAlertDay or as raw bytes, load it as of a chosen moment, then compare the
// day returned and what is left on disk. Refused files start from readable JSON in which a helper
// changes one key, so a row tests one rule of the format. The keeper tests drive the same file
// through AlertDayKeeper with a clock moved by hand. The sample times, the moment of loading and
// the expected aside name all hang on this date and must change together.
const QDate someDay(2026, 12, 16);
// Given to loadAlertDay as the present. It decides which day's fired alerts are kept and also
// stamps the name of a file set aside, so 14:05:09 here is the 14-05-09 in asideName.
const QDateTime someMoment(someDay, QTime(14, 5, 9));
const QString asideName = u"alert-day.unreadable-2026-12-16T14-05-09.json"_s;

// Its note is the one that firing() and readableFiring() put on the last line of the body.
const AlertRule dollarEvery { { AlertWatch::Quote, u"USDTRY"_s, AlertWatch::Sell },
    AlertRule::Above, 42.6, 0.05, AlertRule::Every, 60s, u"Ahmet Bey'i ara"_s, true };
// Differs from dollarEvery in every field, with zero for band and pause, so a field mixed up
// between the two rules shows in a comparison.
const AlertRule ceyrekOnce { { AlertWatch::Product, u"Çeyrek Altın"_s, AlertWatch::Buy },
    AlertRule::Below, 4950, 0, AlertRule::Once, 0s, u"İĞÜŞÖÇ ığüşöç"_s, false };

// The body has to end with a line break and then the note, or the loader refuses the file. The
// note belongs to the firing: it is the same here even for ceyrekOnce, whose own note is
// different, and such a day still reads back.
AlertFiring firing(const AlertWatch &watch, const QString &summary, const QDateTime &at)
{
    return { 0, watch, summary, u"Fiyat 42,6012, saat 14:06:10.\nAhmet Bey'i ara"_s, at,
        u"Ahmet Bey'i ara"_s };
}

// A day of two rules that fired, one of them in its pause, and the alerts that fired from the
// small hours on.
AlertDay someAlertDay()
{
    // Rows 0 and 499 are the two ends of the allowed range, and they stand in rising order as the
    // loader demands. The second rule last fired three days earlier, which is fine for a rule,
    // while both fired alerts lie within someDay, the first one a millisecond after midnight.
    return { { { 0, dollarEvery, QDateTime(someDay, QTime(14, 5, 8, 120)), true },
                 { 499, ceyrekOnce, QDateTime(someDay.addDays(-3), QTime(9, 30)), false } },
        { firing(dollarEvery.watch, u"USDTRY satış 42,6000 üstüne çıktı"_s,
              QDateTime(someDay, QTime(0, 0, 0, 1))),
            firing(ceyrekOnce.watch, u"Çeyrek Altın ALIŞ 4.950 altına indi"_s,
                QDateTime(someDay, QTime(14, 5, 8, 120))) } };
}

// The saved form of the first rule in someAlertDay(). roundTrip() compares the two, so a change to
// one needs the same change in the other.
QJsonObject readableRuleDay()
{
    return { { u"row"_s, 0 }, { u"rule"_s, alertRuleJson(dollarEvery) },
        { u"lastFired"_s, u"2026-12-16T14:05:08.120"_s }, { u"pausing"_s, true } };
}

// The watch is spread over three keys beside the others (watch, name, side), not nested in an
// object of its own.
QJsonObject readableFiring()
{
    return { { u"watch"_s, u"quote"_s }, { u"name"_s, u"USDTRY"_s }, { u"side"_s, u"sell"_s },
        { u"summary"_s, u"USDTRY satış 42,6000 üstüne çıktı"_s },
        { u"body"_s, u"Fiyat 42,6012.\nAhmet Bey'i ara"_s }, { u"note"_s, u"Ahmet Bey'i ara"_s },
        { u"at"_s, u"2026-12-16T14:05:08.120"_s } };
}

// Both lists are written even when empty, because a file that lacks either one is refused.
QByteArray fileOf(const QJsonArray &rules, const QJsonArray &fired)
{
    return QJsonDocument(
        QJsonObject { { u"version"_s, 1 }, { u"rules"_s, rules }, { u"fired"_s, fired } })
        .toJson();
}

// An undefined value removes the key, which is how the "missing" rows are made. The fired list
// stays empty, so the refusal can only come from the rule.
QByteArray fileWithRuleDay(const QString &key, const QJsonValue &value)
{
    return fileOf({ withValue(readableRuleDay(), key, value) }, {});
}

// The counterpart of fileWithRuleDay(): no rules, so only the fired alert can be at fault.
QByteArray fileWithFiring(const QString &key, const QJsonValue &value)
{
    return fileOf({}, { withValue(readableFiring(), key, value) });
}

// Rows must rise strictly, so { 2, 1 } and { 1, 1 } both make a file that is refused.
QByteArray fileWithRows(std::initializer_list<int> rows)
{
    QJsonArray rules;
    for (const int row : rows)
        rules.append(withValue(readableRuleDay(), u"row"_s, row));
    return fileOf(rules, {});
}

} // namespace

class TestAlertDayFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set again by init(), which Qt Test runs before every test function and every data row.
    // missingFileGivesNoDay() counts on nothing being there yet.
    QString m_path;

    QString besideFile(const QString &name) const { return QFileInfo(m_path).dir().filePath(name); }

private slots:
    void initTestCase()
    {
        // Keeps anything that asks QStandardPaths for a folder away from the user's real settings
        // and data.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        const QString folder = folderOfThisTest(m_dir);
        QVERIFY(!folder.isEmpty());
        m_path = QDir(folder).filePath(u"alert-day.json"_s);
    }

    void roundTrip()
    {
        const AlertDay day = someAlertDay();
        QVERIFY(saveAlertDay(m_path, day));
        const AlertDayLoad load = loadAlertDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QVERIFY(load.problem.isEmpty());
        QCOMPARE(load.day, day);
        // Hidden files are listed too, so a temporary file left behind by the save would fail
        // here.
        QCOMPARE(QFileInfo(m_path).dir().entryList(QDir::Files | QDir::Hidden),
            QStringList { u"alert-day.json"_s });

        // The writer's side: a rule as the alerts file writes it, times to the millisecond.
        const QJsonObject root = QJsonDocument::fromJson(readAll(m_path)).object();
        QCOMPARE(root.value(u"version"), QJsonValue(1));
        QCOMPARE(root.value(u"rules").toArray().at(0).toObject(), readableRuleDay());
        // Trailing zeros of the milliseconds are kept (.120, not .12), and no zone is written.
        QCOMPARE(root.value(u"fired").toArray().at(1).toObject().value(u"at"),
            QJsonValue(u"2026-12-16T14:05:08.120"_s));
    }

    // The list is the day's; what the rules did is theirs whatever the day.
    void aNewDayStartsWithAnEmptyList_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("fired");
        QTest::newRow("later the same day") << QDateTime(someDay, QTime(23, 59, 59, 999)) << 2;
        // The new day begins at 00:00 exactly; one millisecond earlier, in the row above, both
        // alerts are still there.
        QTest::newRow("just after midnight") << QDateTime(someDay.addDays(1), QTime(0, 0)) << 0;
        QTest::newRow("a week later") << someMoment.addDays(7) << 0;
        // The list goes with its date, not its age: a clock showing 15 December drops the alerts
        // of the 16th as well.
        QTest::newRow("the clock set back a day") << someMoment.addDays(-1) << 0;
    }

    void aNewDayStartsWithAnEmptyList()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, fired);
        QVERIFY(saveAlertDay(m_path, someAlertDay()));
        const AlertDayLoad load = loadAlertDay(m_path, now);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QCOMPARE(load.day.fired.size(), fired);
        // Holds for every row, so the first rule is still marked as pausing a week on, though its
        // pause is 60 s. Loading returns the flag as saved and does not work out whether the pause
        // has ended.
        QCOMPARE(load.day.rules, someAlertDay().rules);
    }

    // A day past the list's limit keeps its newest alerts, and the file stays readable.
    void theNewestFiredAlertsAreKept()
    {
        AlertDay day;
        // The <= makes one alert more than the limit, numbered from 0 and a millisecond apart.
        for (int i = 0; i <= maxSavedAlertFirings; ++i) {
            day.fired.append(firing(dollarEvery.watch, QString::number(i),
                QDateTime(someDay, QTime(8, 0)).addMSecs(i)));
        }
        QVERIFY(saveAlertDay(m_path, day));
        const AlertDayLoad load = loadAlertDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        // Alert 0, the oldest, is gone. The cut has to be made when saving, since the loader
        // refuses a file over the limit instead of shortening it.
        QCOMPARE(load.day.fired, day.fired.sliced(1));
    }

    void missingFileGivesNoDay()
    {
        const AlertDayLoad load = loadAlertDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Missing);
        QCOMPARE(load.day, AlertDay());
    }

    // Each such file is moved aside under a dated name, the run starts with nothing of the day,
    // and what it writes next never touches the file set aside.
    void unreadableFileIsSetAsideNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("broken JSON") << QByteArray(R"({"version": 1, "rules": [)");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("unknown version")
            << QByteArray(R"({"version": 2, "rules": [], "fired": []})");
        QTest::newRow("no list of rules") << QByteArray(R"({"version": 1, "fired": []})");
        QTest::newRow("no list of fired alerts") << QByteArray(R"({"version": 1, "rules": []})");
        // Also version 1 with a list named rules, but its entries are bare rules without a row and
        // there is no fired list.
        QTest::newRow("the alerts file, not the day's")
            << versionOneFile(u"rules"_s, { alertRuleJson(dollarEvery) });

        QTest::newRow("row missing") << fileWithRuleDay(u"row"_s, QJsonValue::Undefined);
        QTest::newRow("row negative") << fileWithRuleDay(u"row"_s, -1);
        QTest::newRow("row a fraction") << fileWithRuleDay(u"row"_s, 0.5);
        // Rows count from 0, so the last one allowed is maxAlertRules - 1.
        QTest::newRow("row past the most rules") << fileWithRuleDay(u"row"_s, maxAlertRules);
        QTest::newRow("row as text") << fileWithRuleDay(u"row"_s, u"0"_s);
        QTest::newRow("rows out of order") << fileWithRows({ 2, 1 });
        QTest::newRow("a row twice") << fileWithRows({ 1, 1 });
        QTest::newRow("rule missing") << fileWithRuleDay(u"rule"_s, QJsonValue::Undefined);
        // A well-formed rule about a quote that is not known: the rule inside a day is checked for
        // its content, not just its shape.
        QTest::newRow("rule the editor refuses") << fileWithRuleDay(
            u"rule"_s, withValue(alertRuleJson(dollarEvery), u"name"_s, u"EURTRY"_s));
        QTest::newRow("last firing missing")
            << fileWithRuleDay(u"lastFired"_s, QJsonValue::Undefined);
        QTest::newRow("last firing not a time") << fileWithRuleDay(u"lastFired"_s, u"dün"_s);
        QTest::newRow("last firing without milliseconds")
            << fileWithRuleDay(u"lastFired"_s, u"2026-12-16T14:05:08"_s);
        // Times are local and carry no zone, so even a trailing Z is refused.
        QTest::newRow("last firing with a zone")
            << fileWithRuleDay(u"lastFired"_s, u"2026-12-16T14:05:08.120Z"_s);
        QTest::newRow("last firing as a number") << fileWithRuleDay(u"lastFired"_s, 1.7e12);
        QTest::newRow("pausing missing") << fileWithRuleDay(u"pausing"_s, QJsonValue::Undefined);
        // Numbers are not taken for true or false.
        QTest::newRow("pausing as a number") << fileWithRuleDay(u"pausing"_s, 1);

        QTest::newRow("fired alert not an object") << fileOf({}, { u"USDTRY"_s });
        QTest::newRow("fired alert of an unknown watch") << fileWithFiring(u"watch"_s, u"metal"_s);
        QTest::newRow("fired alert without a name")
            << fileWithFiring(u"name"_s, QJsonValue::Undefined);
        QTest::newRow("summary not text") << fileWithFiring(u"summary"_s, QJsonValue::Null);
        QTest::newRow("body missing") << fileWithFiring(u"body"_s, QJsonValue::Undefined);
        QTest::newRow("note missing") << fileWithFiring(u"note"_s, QJsonValue::Undefined);
        QTest::newRow("note not the body's last line")
            << fileWithFiring(u"note"_s, u"Mehmet Bey'i ara"_s);
        // The body equals the note here, yet a line break must come before the note.
        QTest::newRow("note the whole body, no line of its own")
            << fileOf({}, { withValue(readableFiring(), u"body"_s, u"Ahmet Bey'i ara"_s) });
        QTest::newRow("time missing") << fileWithFiring(u"at"_s, QJsonValue::Undefined);
        // Has the right pattern, but February has no 30th.
        QTest::newRow("time of a day that is none")
            << fileWithFiring(u"at"_s, u"2026-02-30T10:00:00.000"_s);
        QTest::newRow("more fired alerts than kept")
            << fileOf({}, copiesOf(readableFiring(), maxSavedAlertFirings + 1));
    }

    void unreadableFileIsSetAsideNeverOverwritten()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeAll(m_path, content));
        const QString aside = besideFile(asideName);

        const AlertDayLoad load = loadAlertDay(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::SetAside);
        QCOMPARE(load.setAsidePath, aside);
        QVERIFY(!load.problem.isEmpty());
        QCOMPARE(load.day, AlertDay());
        QVERIFY(!QFileInfo::exists(m_path));
        QCOMPARE(readAll(aside), content);

        // A run's keeper after that: nothing of the day, and its writes go to the file's own name.
        {
            // This clock is never advanced, so the delayed write cannot come due and the file is
            // written when the keeper is destroyed at the end of the block.
            AlertDayKeeper keeper(m_path, std::make_shared<ManualClock>());
            QCOMPARE(keeper.day(), AlertDay());
            keeper.setDay(someAlertDay());
        }
        // Loaded as of someMoment, the day of the sample alerts; any other date would give an
        // empty fired list and fail the comparison.
        QCOMPARE(loadAlertDay(m_path, someMoment).day, someAlertDay());
        QCOMPARE(readAll(aside), content);
    }

    void keeperTellsOnceAboutAnUnreadableFile()
    {
        QVERIFY(writeAll(m_path, "{"));
        auto clock = std::make_shared<ManualClock>();
        // Set before the keeper is made, because the keeper reads the file by this clock and the
        // aside name carries its time.
        clock->setLocalTime(someMoment);
        AlertDayKeeper keeper(m_path, clock);
        const std::optional<AlertDayLoad> notice = keeper.takeUnreadableNotice();
        QVERIFY(notice);
        QCOMPARE(notice->setAsidePath, besideFile(asideName)); // named by the clock's time
        QVERIFY(!keeper.takeUnreadableNotice());
    }

    // Read as of the clock's day; a change is written within a second, and what still waits at
    // the end of the run.
    void keeperStartsFromTheFileAndWritesItBack()
    {
        QVERIFY(saveAlertDay(m_path, someAlertDay()));
        auto clock = std::make_shared<ManualClock>();
        // One day after the saved alerts, so the keeper starts with the rules but an empty fired
        // list.
        clock->setLocalTime(someMoment.addDays(1));
        // Outlives the keeper's block, to be compared with what the keeper writes as it is
        // destroyed.
        AlertDay changed;
        {
            AlertDayKeeper keeper(m_path, clock);
            QCOMPARE(keeper.day().rules, someAlertDay().rules);
            QVERIFY(keeper.day().fired.isEmpty());
            QSignalSpy written(&keeper, &AlertDayKeeper::written);
            changed = keeper.day();
            // Dated by the clock's new day, so that loading at the clock's time keeps it.
            changed.fired.append(
                firing(dollarEvery.watch, u"ertesi gün"_s, clock->localTime().addSecs(1)));
            keeper.setDay(changed);
            clock->advance(SavedFileWriter::writeDelay);
            QCOMPARE(written.count(), 1);
            QCOMPARE(loadAlertDay(m_path, clock->localTime()).day, changed);
            // Leaves only the rule of row 499: rows must rise but need not start at 0.
            changed.rules.removeFirst();
            // The clock does not move after this, so only the keeper's end can write the change.
            keeper.setDay(changed);
        }
        QCOMPARE(loadAlertDay(m_path, clock->localTime()).day, changed);
    }
};

// Runs on QCoreApplication, so no display is needed. The .moc file is included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestAlertDayFile)

#include "test_alert_day_file.moc"
