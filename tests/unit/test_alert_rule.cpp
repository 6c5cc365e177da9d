// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/alerts/alert_rule.h"

#include <QTest>

#include <limits>

using namespace kiymet;
using namespace std::chrono_literals;

// Feeds scripted prices to alert rules and compares which of them fire, then checks which rules
// alertRuleProblem accepts. run() gives each price to stepAlert and carries the returned state
// into the next call, so a row tests a whole history and not a single step. Time comes from the
// script, so pauses of a minute pass without waiting. The expected string has one character per
// price; clock and source-switch tokens add none.
Q_DECLARE_METATYPE(kiymet::AlertRule)

namespace {

// The defaults give a repeating rule without band or pause, so a row names only what it tests.
// `level` is a price for Above and Below but a percentage for Move.
AlertRule rule(AlertRule::Condition condition, double level,
    AlertRule::Repeat repeat = AlertRule::Every, double bandPercent = 0,
    std::chrono::seconds pause = 0s)
{
    AlertRule r;
    // The code must be one that alertRuleProblem accepts, because the valid rule of the second
    // table is built here as well.
    r.watch = { AlertWatch::Quote, QStringLiteral("USDTRY"), AlertWatch::Sell };
    r.condition = condition;
    r.level = level;
    r.repeat = repeat;
    r.bandPercent = bandPercent;
    r.pause = pause;
    return r;
}

// Runs `script` through one rule from a fresh state and writes one character per price: '.' for
// none, 'F' for a firing, 'G' for one across untrusted prices, 'O' for a firing that switches the
// rule off (after which the rule is not stepped: a switched-off rule never is). Script tokens:
// "42.5" a trusted price, "?42.5" an untrusted one (stale feed, suspicious quote), "@70" the clock
// at 70 s, "|" a source switch (the state starts afresh).
QString run(const AlertRule &r, const QString &script)
{
    AlertState state;
    // Clock tokens count from this point and not from the previous token: "@30" followed by "@61"
    // moves the clock on by 31 s.
    const Clock::TimePoint start {};
    Clock::TimePoint now = start;
    bool off = false;
    QString fired;
    for (const QString &token : script.split(u' ', Qt::SkipEmptyParts)) {
        if (token == u"|") {
            // Only the rule's state is reset. The clock keeps its time, and a rule that has
            // switched itself off stays off.
            state = {};
        } else if (token.startsWith(u'@')) {
            now = start + std::chrono::seconds(token.mid(1).toInt());
        } else {
            const bool trusted = !token.startsWith(u'?');
            const double price = token.mid(trusted ? 0 : 1).toDouble();
            if (off) {
                // Prices after the switch-off are written as '-', which keeps the string aligned
                // with the prices: a one-time rule over "99 101 99 101" gives ".O--".
                fired += u'-';
                continue;
            }
            const AlertStep step = stepAlert(r, state, price, trusted, now);
            state = step.state;
            off = step.switchOff;
            // The switch-off is looked at before the gap, so a one-time rule that fires across a
            // gap is written 'O' and not 'G'.
            fired += !step.fired ? u'.' : step.switchOff ? u'O' : step.acrossGap ? u'G' : u'F';
        }
    }
    return fired;
}

} // namespace

// Each row builds its own rule and state, so rows can be added or reordered freely.
class TestAlertRule : public QObject {
    Q_OBJECT

private slots:
    void fires_data();
    void fires();
    void rulesThatCannotBeKept_data();
    void rulesThatCannotBeKept();
};

void TestAlertRule::fires_data()
{
    QTest::addColumn<AlertRule>("rule");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("fired");

    using R = AlertRule;
    // No band and no pause: being back at 100 is enough to re-arm, and a crossing fires at once.
    const R above = rule(R::Above, 100), below = rule(R::Below, 100);
    // Each direction, from the near side across, and exactly at the level (not across).
    QTest::newRow("above: across") << above << "99 100 100.01"
                                   << "..F";
    QTest::newRow("above: up to the level is not across") << above << "99 100 100"
                                                          << "...";
    QTest::newRow("above: falling does not fire") << above << "101 99 98"
                                                  << "...";
    QTest::newRow("below: across") << below << "101 100 99.99"
                                   << "..F";
    QTest::newRow("below: down to the level is not across") << below << "101 100"
                                                            << "..";
    QTest::newRow("below: rising does not fire") << below << "99 101"
                                                 << "..";
    // Start, and a source switch: the first price arms and never fires, on either side.
    QTest::newRow("start past the level") << above << "105 106"
                                          << "..";
    // 105 arms the rule on the far side, where nothing can be crossed. Reaching 100 makes it
    // ready, and 101 is then a real crossing.
    QTest::newRow("start past, back to the level, across") << above << "105 100 101"
                                                           << "..F";
    QTest::newRow("switch: the first price of the new source arms") << above << "99 | 101 102"
                                                                    << "...";
    QTest::newRow("switch from past the level, across on the new source") << above << "101 | 99 101"
                                                                          << "..F";

    // Edge-triggered: a hovering price fires once; it re-arms only back past the band.
    const R banded = rule(R::Above, 100, R::Every, 1); // band edge at 99
    // 100.5 is still above the level, so the rule never re-arms and the second 101 is not a new
    // crossing.
    QTest::newRow("hover fires once") << above << "99 101 100.5 101 100.5"
                                      << ".F...";
    QTest::newRow("band 0: back to the level re-arms") << above << "99 101 100 101"
                                                       << ".F.F";
    // The edge lies 1 % under the level, at 99. 99.01 falls just short of it, so the next 101
    // stays silent; the row below reaches 99 exactly and fires again.
    QTest::newRow("band: short of the edge stays spent") << banded << "98 101 99.01 101"
                                                         << ".F..";
    QTest::newRow("band: at the edge re-arms") << banded << "98 101 99 101"
                                               << ".F.F";
    // For Below the band lies above the level, with its edge at 101. 100.99 does not re-arm, so
    // the second 99 is silent; 101 does, and the last 99 fires.
    QTest::newRow("band below the level")
        << rule(R::Below, 100, R::Every, 1) << "102 99 100.99 99 101 99"
        << ".F...F";
    // "Her seferinde" waits its pause; a crossing inside it fires once it is over.
    const R paused = rule(R::Above, 100, R::Every, 0, 60s);
    QTest::newRow("pause: too soon") << paused << "99 101 @30 99 101"
                                     << ".F..";
    QTest::newRow("pause: after it") << paused << "99 101 @30 99 @61 101"
                                     << ".F.F";
    // The crossing at 30 s is held back, not lost. At 60 s the pause counts as over, and 102 fires
    // although the price was already above the level.
    QTest::newRow("pause: crossing inside, fires after") << paused << "99 101 @30 99 101 @60 102"
                                                         << ".F..F";
    // The held crossing is dropped, because the price is on the near side again when the pause
    // ends.
    QTest::newRow("pause: back on the near side by then") << paused << "99 101 @30 99 101 @60 99"
                                                          << ".F...";
    // "Bir kez" switches itself off.
    QTest::newRow("once") << rule(R::Above, 100, R::Once) << "99 101 99 101"
                          << ".O--";

    // Never on an untrusted price: no firing, no re-arming; the next trusted price is compared
    // with the last trusted one.
    QTest::newRow("untrusted across does not fire") << above << "99 ?101 ?102"
                                                    << "...";
    // The last trusted price is 99 and the next is 101, so the crossing is found only after the
    // gap and marked 'G'. The untrusted 101 itself fires nothing.
    QTest::newRow("jump across a gap fires once, told") << above << "99 ?99 ?101 101 102"
                                                        << "...G.";
    QTest::newRow("gap does not re-arm") << above << "99 101 ?99 101"
                                         << ".F..";
    QTest::newRow("across and back during a gap: nothing seen") << above << "99 ?101 99"
                                                                << "...";
    // The first trusted price is 101, so that one arms the rule, already past the level, and 102
    // crosses nothing.
    QTest::newRow("untrusted first price does not arm") << above << "?99 101 102"
                                                        << "...";
    // The crossing at 20 s follows a gap but falls inside the pause. When it fires at 70 s it
    // counts as a plain 'F'.
    QTest::newRow("a jump across a gap in the pause waits")
        << paused << "99 101 @10 99 ?99 @20 101 @70 101"
        << ".F...F";

    // "%N değişince": from where it was armed, either way, then from where it fired.
    const R move = rule(R::Move, 1); // 1 %
    // Reaching the percentage is enough here: 101 is exactly 1 % from 100 and fires, whereas a
    // price exactly at an Above or Below level does not.
    QTest::newRow("move: up 1 %") << move << "100 100.5 101"
                                  << "..F";
    QTest::newRow("move: down 1 %") << move << "100 99.5 99"
                                    << "..F";
    // After firing at 101 the next move is measured from there: 1 % is 1.01, so 101.5 is too
    // little and 102.01 fires.
    QTest::newRow("move: re-arms at the firing price") << move << "100 101 101.5 102.01"
                                                       << ".F.F";
    QTest::newRow("move: untrusted ignored, gap told") << move << "100 ?90 ?95 99"
                                                       << "...G";
    // The switch makes 110 the new starting point. 111 is about 0.9 % away, and the jump from 100
    // to 110 is not counted.
    QTest::newRow("move: start never fires") << move << "100 | 110 111"
                                             << "...";
    QTest::newRow("move: once") << rule(R::Move, 1, R::Once) << "100 102 110"
                                << ".O-";
}

void TestAlertRule::fires()
{
    // The fetched value hides the helper function rule() within this slot.
    QFETCH(AlertRule, rule);
    QFETCH(QString, script);
    QFETCH(QString, fired);
    QCOMPARE(run(rule, script), fired);
}

void TestAlertRule::rulesThatCannotBeKept_data()
{
    QTest::addColumn<AlertRule>("rule");
    QTest::addColumn<bool>("kept");

    const AlertRule fine = rule(AlertRule::Above, 42.6, AlertRule::Once, 0.05, 60s);
    // Changes a fresh copy of `fine`, so each row departs from a valid rule by its own change
    // alone and a refusal can be put down to it.
    auto with = [&](auto change) {
        AlertRule r = fine;
        change(r);
        return r;
    };
    QTest::newRow("a level") << fine << true;
    QTest::newRow("band 0, pause 0") << with([](AlertRule &r) {
        r.bandPercent = 0;
        r.pause = 0s;
    }) << true;
    QTest::newRow("a product") << with([](AlertRule &r) {
        r.watch = { AlertWatch::Product, QStringLiteral("Çeyrek Altın"), AlertWatch::Buy };
    }) << true;
    QTest::newRow("an unknown code")
        << with([](AlertRule &r) { r.watch.name = "XAUUSD"; }) << false;
    // A name made only of spaces counts as no name.
    QTest::newRow("no product name") << with([](AlertRule &r) {
        r.watch = { AlertWatch::Product, QStringLiteral("  "), AlertWatch::Buy };
    }) << false;
    QTest::newRow("level 0") << with([](AlertRule &r) { r.level = 0; }) << false;
    // NaN compares false with every number, so a test such as `level <= 0` would let it through;
    // this row requires it to be refused.
    QTest::newRow("level NaN") << with([](AlertRule &r) {
        r.level = std::numeric_limits<double>::quiet_NaN();
    }) << false;
    // 100 % is the highest move still kept; 100.5 in the next row is refused.
    QTest::newRow("a move of 100 %") << with([](AlertRule &r) {
        r.condition = AlertRule::Move;
        r.level = 100;
    }) << true;
    QTest::newRow("a move beyond 100 %") << with([](AlertRule &r) {
        r.condition = AlertRule::Move;
        r.level = 100.5;
    }) << false;
    QTest::newRow("a negative band") << with([](AlertRule &r) { r.bandPercent = -0.01; }) << false;
    QTest::newRow("a band beyond 10 %")
        << with([](AlertRule &r) { r.bandPercent = 10.5; }) << false;
    QTest::newRow("a negative pause") << with([](AlertRule &r) { r.pause = -1s; }) << false;
    // One character over the limit, taken from the constant so that the row follows if the limit
    // changes.
    QTest::newRow("a note too long")
        << with([](AlertRule &r) { r.note = QString(maxAlertNoteLength + 1, u'a'); }) << false;
}

void TestAlertRule::rulesThatCannotBeKept()
{
    QFETCH(AlertRule, rule);
    QFETCH(bool, kept);
    // alertRuleProblem returns a value when it objects, so a kept rule is one for which it returns
    // none.
    QCOMPARE(!alertRuleProblem(rule).has_value(), kept);
}

// Creates no application object; these tests use neither an event loop nor real time.
QTEST_APPLESS_MAIN(TestAlertRule)
#include "test_alert_rule.moc"
