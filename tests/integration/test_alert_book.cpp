// SPDX-License-Identifier: GPL-3.0-or-later

// The dealer's alerts over real quotes and products: what fires and what it says, muted rules on
// stale and suspicious prices, rules about products that are gone, a source switch, "bir kez"
// switching itself off, and the marks of fired alerts until the dealer has seen them.
#include "session/alerts/alert_book.h"
#include "session/products/product_board.h"
#include "session/saved/alert_day_file.h"
#include "support/manual_clock.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kiymet;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

PriceModel quote(const QString &code, double bid, double ask, const QString &time = u"14:05:09"_s)
{
    PriceModel model;
    model.code = code;
    model.bid = bid;
    model.ask = ask;
    model.time = time;
    return model;
}

AlertRule above(const AlertWatch &watch, double level, AlertRule::Repeat repeat = AlertRule::Every)
{
    AlertRule rule;
    rule.watch = watch;
    rule.level = level;
    rule.repeat = repeat;
    rule.bandPercent = 0;
    rule.pause = 0s;
    return rule;
}

const AlertWatch usdTrySell { AlertWatch::Quote, u"USDTRY"_s, AlertWatch::Sell };
const Product ceyrek { u"Çeyrek Altın"_s, ProductUnit::Piece, 1.6079, 1.65, 100 };

// A book with its quotes, products and clock.
struct Desk {
    // A run after another goes on with its clock.
    explicit Desk(std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>())
        : clock(std::move(clock))
    {
    }

    std::shared_ptr<ManualClock> clock;
    QuoteStore quotes;
    ProductBoard products { { ceyrek } };
    AlertBook alerts { clock };
    QSignalSpy fired { &alerts, &AlertBook::fired };

    // Stores `chunk` and steps the rules, as every data chunk does.
    void chunk(const QList<PriceModel> &chunk, bool stale = false)
    {
        for (const PriceModel &each : chunk)
            quotes.storeQuote(each);
        products.recompute(quotes.findQuote(u"GAUTRY"));
        alerts.evaluate(quotes, products, stale);
    }
    AlertFiring last() const { return fired.last().first().value<AlertFiring>(); }
};

} // namespace

Q_DECLARE_METATYPE(kiymet::AlertFiring)
Q_DECLARE_METATYPE(kiymet::AlertWatch)

class TestAlertBook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<AlertFiring>(); }
    void aCrossingTellsThePriceAndItsTime();
    void staleAndSuspiciousPricesMuteTheRules();
    void productRulesFollowTheBoardByName();
    void aSourceSwitchRearmsWithoutFiring();
    void aSourceSwitchKeepsThePause();
    void onceSwitchesItselfOffAndIsSaved();
    void theMarkStaysUntilSeen();
    void editsTheRulesRefuseChangeNothing();
    void aSavedRuleIsArmedByThePriceNow_data();
    void aSavedRuleIsArmedByThePriceNow();
    void aNewDayStartsTheListEmpty();
    void theDayGoesOnAfterARestart_data();
    void theDayGoesOnAfterARestart();
};

void TestAlertBook::aCrossingTellsThePriceAndItsTime()
{
    Desk desk;
    AlertRule rule = above(usdTrySell, 42.6);
    rule.note = u"Ahmet Bey'i ara"_s;
    QVERIFY(desk.alerts.add(rule));
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
    QCOMPARE(desk.alerts.status(0), AlertBook::Armed);
    desk.chunk({ quote(u"USDTRY"_s, 42.55, 42.6012, u"14:06:10"_s) });
    QCOMPARE(desk.fired.size(), 1);
    const AlertFiring firing = desk.last();
    QCOMPARE(firing.summary, u"USDTRY satış 42,6000 üstüne çıktı"_s);
    QCOMPARE(firing.body, u"Fiyat 42,6012, saat 14:06:10.\nAhmet Bey'i ara"_s);
    QCOMPARE(firing.ruleKey, desk.alerts.key(0));
    QCOMPARE(desk.alerts.status(0), AlertBook::Waiting);
    QVERIFY(desk.alerts.lastFired(0).has_value());
    QCOMPARE(desk.alerts.firedToday().size(), 1);

    // The gold price in dollars goes by its trading name; a move says which way.
    AlertRule move = above({ AlertWatch::Quote, u"GAUUSD"_s, AlertWatch::Buy }, 1);
    move.condition = AlertRule::Move;
    QVERIFY(desk.alerts.add(move));
    desk.chunk({ quote(u"GAUUSD"_s, 2400, 2401) });
    desk.chunk({ quote(u"GAUUSD"_s, 2375, 2376) });
    QCOMPARE(desk.fired.size(), 2);
    QCOMPARE(desk.last().summary, u"XAUUSD alış %1 düştü"_s);
}

void TestAlertBook::staleAndSuspiciousPricesMuteTheRules()
{
    Desk desk;
    QVERIFY(desk.alerts.add(above(usdTrySell, 42.6)));
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
    // The feed goes stale: muted, and nothing fires on the last prices.
    desk.chunk({}, true);
    QCOMPARE(desk.alerts.status(0), AlertBook::Muted);
    // Back, and across: it fires once, and says the level was crossed while prices were stale.
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.65) });
    QCOMPARE(desk.fired.size(), 1);
    QVERIFY(desk.last().body.contains(u"fiyatlar güncel değilken"_s));

    // A suspicious jump neither fires nor re-arms; the sane quote after it is compared with the
    // last trusted one.
    desk.chunk({ quote(u"USDTRY"_s, 42.4, 42.45) }); // re-armed
    desk.chunk({ quote(u"USDTRY"_s, 50, 51) }); // a jump of 20 %
    QVERIFY(desk.quotes.isSuspicious(u"USDTRY"));
    QCOMPARE(desk.alerts.status(0), AlertBook::Muted);
    QCOMPARE(desk.fired.size(), 1);
}

void TestAlertBook::productRulesFollowTheBoardByName()
{
    Desk desk;
    QVERIFY(desk.alerts.add(above({ AlertWatch::Product, ceyrek.name, AlertWatch::Sell }, 5000)));
    QVERIFY(desk.alerts.add(above({ AlertWatch::Product, u"Gremse"_s, AlertWatch::Sell }, 1)));
    desk.chunk({ quote(u"GAUTRY"_s, 3000, 3010) }); // SATIŞ 4.967
    QCOMPARE(desk.alerts.status(0), AlertBook::Armed);
    QCOMPARE(desk.alerts.status(1), AlertBook::NoProduct);
    // The product moves down the board: the rule follows it there.
    QVERIFY(desk.products.add({ u"Yarım Altın"_s, ProductUnit::Piece, 3.2, 3.3, 100 }));
    QVERIFY(desk.products.move(0, 1));
    desk.chunk({ quote(u"GAUTRY"_s, 3040, 3050) }); // SATIŞ 5.033
    QCOMPARE(desk.fired.size(), 1);
    QCOMPARE(desk.last().summary, u"Çeyrek Altın SATIŞ 5.000 üstüne çıktı"_s);
    QCOMPARE(desk.last().body, u"Fiyat 5.033, saat 14:05:09."_s);

    // A suspicious gram-gold quote mutes every product rule.
    desk.chunk({ quote(u"GAUTRY"_s, 4000, 4010) });
    QVERIFY(desk.quotes.isSuspicious(u"GAUTRY"));
    QCOMPARE(desk.alerts.status(0), AlertBook::Muted);
    QCOMPARE(desk.fired.size(), 1);
    // Gone from the board: "ürün yok", and never fires.
    QVERIFY(desk.products.remove(1));
    desk.chunk({ quote(u"GAUTRY"_s, 3000, 3010), quote(u"GAUTRY"_s, 3100, 3110) });
    QCOMPARE(desk.alerts.status(0), AlertBook::NoProduct);
    QCOMPARE(desk.fired.size(), 1);
}

void TestAlertBook::aSourceSwitchRearmsWithoutFiring()
{
    Desk desk;
    QVERIFY(desk.alerts.add(above(usdTrySell, 42.6)));
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
    desk.alerts.rearm();
    // Another source's first price is above the level: no one saw a crossing.
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
    QCOMPARE(desk.fired.size(), 0);
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
    QCOMPARE(desk.fired.size(), 1);
}

// A "her seferinde" rule's pause is a time since it fired: another source's prices do not cut it.
void TestAlertBook::aSourceSwitchKeepsThePause()
{
    Desk desk;
    AlertRule rule = above(usdTrySell, 42.6);
    rule.pause = 60s;
    QVERIFY(desk.alerts.add(rule));
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
    QCOMPARE(desk.fired.size(), 1);
    desk.clock->advance(19s);
    desk.alerts.rearm();
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) }); // the new source's first price only arms
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
    QCOMPARE(desk.fired.size(), 1);
    QCOMPARE(desk.alerts.status(0), AlertBook::Waiting);
    // Past its minute, still above the level: it fires.
    desk.clock->advance(41s);
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.63) });
    QCOMPARE(desk.fired.size(), 2);
}

void TestAlertBook::onceSwitchesItselfOffAndIsSaved()
{
    Desk desk;
    QVERIFY(desk.alerts.add(above(usdTrySell, 42.6, AlertRule::Once)));
    QSignalSpy changed(&desk.alerts, &AlertBook::rulesChanged);
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
    QCOMPARE(changed.size(), 0); // a plain tick changes no rule
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
    QCOMPARE(desk.fired.size(), 1);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!desk.alerts.rules().constFirst().enabled);
    QCOMPARE(desk.alerts.status(0), AlertBook::Off);
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
    QCOMPARE(desk.fired.size(), 1);
    // Switched back on, it is armed afresh by its next price.
    QVERIFY(desk.alerts.setEnabled(0, true));
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
    QCOMPARE(desk.fired.size(), 2);
}

void TestAlertBook::theMarkStaysUntilSeen()
{
    Desk desk;
    QVERIFY(desk.alerts.add(above(usdTrySell, 42.6)));
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
    QVERIFY(!desk.alerts.unseen(AlertWatch::Quote, u"USDTRY"));
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
    QCOMPARE(desk.alerts.unseen(AlertWatch::Quote, u"USDTRY"),
        std::optional(u"USDTRY satış 42,6000 üstüne çıktı"_s));
    QVERIFY(!desk.alerts.unseen(AlertWatch::Quote, u"ONS"));
    // In sight at once, while the info bar still tells it: the mark stays.
    QVERIFY(!desk.alerts.seen(AlertWatch::Quote, u"USDTRY"));
    desk.clock->advance(AlertBook::seenAfter);
    QVERIFY(!desk.alerts.seen(AlertWatch::Quote, u"ONS"));
    QVERIFY(desk.alerts.seen(AlertWatch::Quote, u"USDTRY"));
    QVERIFY(!desk.alerts.unseen(AlertWatch::Quote, u"USDTRY"));
}

void TestAlertBook::editsTheRulesRefuseChangeNothing()
{
    Desk desk;
    QSignalSpy changed(&desk.alerts, &AlertBook::rulesChanged);
    AlertRule bad = above(usdTrySell, 0);
    QVERIFY(!desk.alerts.add(bad));
    QVERIFY(!desk.alerts.replace(0, above(usdTrySell, 1)));
    QVERIFY(!desk.alerts.remove(0));
    QCOMPARE(changed.size(), 0);
    for (int i = 0; i < maxAlertRules; ++i)
        QVERIFY(desk.alerts.add(above(usdTrySell, 40 + i * 0.01)));
    QVERIFY(!desk.alerts.add(above(usdTrySell, 50)));
    QCOMPARE(desk.alerts.count(), maxAlertRules);
    // A rule edited starts afresh: armed by its next price, whatever the old one had seen.
    desk.chunk({ quote(u"USDTRY"_s, 39, 39.5) });
    QVERIFY(desk.alerts.replace(0, above(usdTrySell, 39.4)));
    desk.chunk({ quote(u"USDTRY"_s, 39, 39.5) });
    QCOMPARE(desk.fired.size(), 0);
    QVERIFY(desk.alerts.remove(0));
    QCOMPARE(desk.alerts.count(), maxAlertRules - 1);
}

void TestAlertBook::aSavedRuleIsArmedByThePriceNow_data()
{
    QTest::addColumn<bool>("replacing"); // else added
    QTest::addColumn<AlertWatch>("watch");
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("before"); // what happened between the last price and the save
    QTest::addColumn<int>("fired"); // by the next price above the level

    const AlertWatch ceyrekSell { AlertWatch::Product, ceyrek.name, AlertWatch::Sell };
    // USDTRY satış 42,55 then 42,62; Çeyrek SATIŞ 4.967 then 5.033.
    for (const bool replacing : { false, true }) {
        const char *edit = replacing ? "replaced" : "added";
        QTest::addRow("%s below its level: the next price above fires it", edit)
            << replacing << usdTrySell << 42.6 << QString() << 1;
        QTest::addRow("%s below a product's level: the next price above fires it", edit)
            << replacing << ceyrekSell << 5000.0 << QString() << 1;
        QTest::addRow("%s after a source switch: the new source's first price only arms", edit)
            << replacing << usdTrySell << 42.6 << u"switch"_s << 0;
        QTest::addRow("%s while stale: the next price only arms", edit)
            << replacing << usdTrySell << 42.6 << u"stale"_s << 0;
    }
    QTest::addRow("added before any price: the first only arms")
        << false << usdTrySell << 42.6 << u"no price"_s << 0;
}

void TestAlertBook::aSavedRuleIsArmedByThePriceNow()
{
    QFETCH(bool, replacing);
    QFETCH(AlertWatch, watch);
    QFETCH(double, level);
    QFETCH(QString, before);
    QFETCH(int, fired);

    Desk desk;
    // The rule being replaced stood where no price reaches it.
    if (replacing)
        QVERIFY(desk.alerts.add(above(watch, 1e9)));
    if (before != u"no price")
        desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55), quote(u"GAUTRY"_s, 3000, 3010) });
    if (before == u"switch")
        desk.alerts.rearm();
    if (before == u"stale")
        desk.chunk({}, true);
    const AlertRule rule = above(watch, level);
    QVERIFY(replacing ? desk.alerts.replace(0, rule) : desk.alerts.add(rule));
    if (before.isEmpty())
        QCOMPARE(desk.alerts.status(0), AlertBook::Armed);

    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62), quote(u"GAUTRY"_s, 3040, 3050) });
    QCOMPARE(desk.fired.size(), fired);
}

// Left running overnight: the first price after midnight starts the day's list empty, as a start
// does; the rule's last firing stays, a time of its own.
void TestAlertBook::aNewDayStartsTheListEmpty()
{
    Desk desk;
    desk.clock->setLocalTime(QDateTime(QDate(2026, 12, 16), QTime(23, 59)));
    QVERIFY(desk.alerts.add(above(usdTrySell, 42.6)));
    desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
    QCOMPARE(desk.alerts.firedToday().size(), 1);
    const std::optional<QDateTime> lastFired = desk.alerts.lastFired(0);
    desk.clock->advance(59s);
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.63) });
    QCOMPARE(desk.alerts.firedToday().size(), 1);
    desk.clock->advance(1s);
    desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.64) });
    QVERIFY(desk.alerts.firedToday().isEmpty());
    QCOMPARE(desk.alerts.lastFired(0), lastFired);
}

void TestAlertBook::theDayGoesOnAfterARestart_data()
{
    QTest::addColumn<bool>("changedWhileClosed"); // the rule in its row is another one now
    QTest::newRow("the same rule, in its pause") << false;
    QTest::newRow("its level changed while closed") << true;
}

// A "her seferinde" rule fires, Kıymet is closed and started again 19 s later inside the rule's
// minute of pause: the pause goes on, and the list and the last firing are still there, unless
// the rule in that row is not the one that fired.
void TestAlertBook::theDayGoesOnAfterARestart()
{
    QFETCH(bool, changedWhileClosed);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"alert-day.json"_s);
    AlertRule rule = above(usdTrySell, 42.6);
    rule.pause = 60s;
    const auto clock = std::make_shared<ManualClock>();
    std::optional<QDateTime> firedAt;
    {
        Desk desk(clock);
        QVERIFY(desk.alerts.add(rule));
        desk.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) });
        desk.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
        QCOMPARE(desk.fired.size(), 1);
        firedAt = desk.alerts.lastFired(0);
        AlertDayKeeper keeper(path, clock);
        keeper.setDay(desk.alerts.day());
    } // the run ends
    clock->advance(19s);

    Desk later(clock);
    if (changedWhileClosed)
        rule.level = 42.61;
    QVERIFY(later.alerts.add(rule));
    AlertDayKeeper keeper(path, clock);
    later.alerts.restoreDay(keeper.day());
    later.chunk({ quote(u"USDTRY"_s, 42.5, 42.55) }); // the first price after a start only arms
    later.chunk({ quote(u"USDTRY"_s, 42.6, 42.62) });
    if (changedWhileClosed) {
        QCOMPARE(later.fired.size(), 1);
        QCOMPARE(later.alerts.lastFired(0), later.last().at);
        QCOMPARE(later.alerts.firedToday().size(), 2);
        return;
    }
    QCOMPARE(later.fired.size(), 0);
    QCOMPARE(later.alerts.status(0), AlertBook::Waiting);
    QCOMPARE(later.alerts.lastFired(0), firedAt);
    QCOMPARE(later.alerts.firedToday().size(), 1);
    QCOMPARE(
        later.alerts.firedToday().constFirst().summary, u"USDTRY satış 42,6000 üstüne çıktı"_s);
    // Past its minute, still above the level: it fires.
    clock->advance(41s);
    later.chunk({ quote(u"USDTRY"_s, 42.6, 42.63) });
    QCOMPARE(later.fired.size(), 1);
}

QTEST_GUILESS_MAIN(TestAlertBook)
#include "test_alert_book.moc"
