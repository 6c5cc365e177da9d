// SPDX-License-Identifier: GPL-3.0-or-later

// The main screen state as the screen reads it: its starting fields, the change-and-rebuild
// step, the source menu and the refresh button, against a real feed server on 127.0.0.1.
#include "app/views/main/main_page_state.h"
#include "core/feeds/feed_sources.h"
#include "core/view_models/main_view_model.h"
#include "support/manual_clock.h"
#include "support/source_ports.h"
#include "support/test_feed_server.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;

namespace {

// The state's time stands still unless a test moves it.
FeedOptions steppedOptions(std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>())
{
    FeedOptions options;
    // The default argument is evaluated at each call, so every state built without a clock of its
    // own gets a fresh one and no two tests share time.
    options.clock = std::move(clock);
    return options;
}

// Filled by position, so the order of the flags matters: { false, true, false, true } turns on
// tick and ideal and leaves the rest off. An empty {} gives tick data with no source chosen.
struct Account {
    bool fx = false, tick = true, harem = false, ideal = false, ozbey = false, nadir = false;
};

// The tests declare the account before the state that is given a reference to it, so the state is
// destroyed first.
std::unique_ptr<MainViewModel> makeAccount(Account a)
{
    auto account = std::make_unique<MainViewModel>();
    account->isFX = a.fx;
    account->isTickdata = a.tick;
    account->tickDataIsHarem = a.harem;
    account->tickDataIsIdeal = a.ideal;
    account->tickDataIsOzbey = a.ozbey;
    account->tickDataIsNadir = a.nadir;
    return account;
}

// Keeps the menu's order, so comparing the result checks the order of the items as well as their
// names.
QStringList labels(const QList<SourceMenuItem> &items)
{
    QStringList result;
    for (const SourceMenuItem &item : items)
        result << item.label;
    return result;
}

} // namespace

class TestMainPageState : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test pairs the two by name and runs startingState once for each row of
    // startingState_data.
    void startingState_data();
    void startingState();
    void stepsBeforeARebuildGiveOneRebuild();
    void sourceMenuSwitchesTheFeed();
    void refreshReconnects();
};

// Values in a row follow the order of the columns, and their types must match exactly: the port is
// written qint64(0) because a plain 0 is an int. The ideal flag is the one behind the "Piyasa"
// label.
void TestMainPageState::startingState_data()
{
    QTest::addColumn<bool>("fx");
    QTest::addColumn<bool>("harem");
    QTest::addColumn<bool>("ideal");
    QTest::addColumn<bool>("ozbey");
    QTest::addColumn<bool>("nadir");
    QTest::addColumn<qint64>("tickPort");
    QTest::addColumn<QStringList>("menu");

    QTest::newRow("fx and harem start on fx")
        << true << true << false << false << false << qint64(0) << QStringList { "FX", "Harem" };
    QTest::newRow("piyasa before nadir") << false << false << true << false << true << qint64(64061)
                                         << QStringList { "Piyasa", "Nadir" };
    // The menu's order is not the order of preference at start: Nadir is listed first, yet the
    // port is Özbey's 64064.
    QTest::newRow("ozbey starts, nadir listed first")
        << false << false << false << true << true << qint64(64064)
        << QStringList { "Nadir", "Özbey" };
    QTest::newRow("no flag") << false << false << false << false << false << qint64(0)
                             << QStringList {};
}

void TestMainPageState::startingState()
{
    QFETCH(bool, fx);
    QFETCH(bool, harem);
    QFETCH(bool, ideal);
    QFETCH(bool, ozbey);
    QFETCH(bool, nadir);
    // Tick data is off in every row, so the expected ports must come out of the source flags
    // without it.
    auto account = makeAccount({ fx, false, harem, ideal, ozbey, nadir });
    MainPageState state(*account, steppedOptions());
    QSignalSpy rebuilds(&state, &MainPageState::rebuild);
    state.start();

    QTEST(state.tickPort(), "tickPort");
    QTEST(labels(state.sourceMenuItems()), "menu");
    // No event loop has run since start(), so these checks see the fields before any feed data can
    // arrive.
    QVERIFY(!state.isConnected());
    QCOMPARE(state.cardCounter(), 0);
    QCOMPARE(state.cards().count(), 0);
    QVERIFY(state.cardViewsProvider().isEmpty());
    QVERIFY(state.priceListProvider().isEmpty());
    // wait() counts only signals that arrive while it runs, so the rebuild has to come from the
    // event loop and not from inside start().
    QVERIFY(rebuilds.wait(1000));
}

void TestMainPageState::stepsBeforeARebuildGiveOneRebuild()
{
    auto account = makeAccount({});
    MainPageState state(*account, steppedOptions());
    QSignalSpy rebuilds(&state, &MainPageState::rebuild);
    int steps = 0;
    state.setState([&] { ++steps; });
    state.setState([&] { ++steps; });
    state.setAllState();
    // Both steps have already run here: setState calls its step at once and only the rebuild is
    // put off. setAllState asks for a rebuild with no step, and joins the same one.
    QCOMPARE(steps, 2);
    QCOMPARE(rebuilds.count(), 0); // never inside the step
    QVERIFY(rebuilds.wait(1000));
    QCoreApplication::processEvents(); // a second rebuild would have been posted by now
    QCOMPARE(rebuilds.count(), 1);
}

void TestMainPageState::sourceMenuSwitchesTheFeed()
{
    TestFeedServer harem, ozbey;
    FeedOptions options = steppedOptions();
    // The overrides are keyed by the source's usual port and lead to the local server. tickPort()
    // still reports the usual port, as the checks against OzbeyPort and PiyasaPort show.
    options.tickPortOverrides.insert(HaremPort, harem.port());
    options.tickPortOverrides.insert(OzbeyPort, ozbey.port());
    auto account = makeAccount({ false, true, true, false, true });
    MainPageState state(*account, options);
    state.start();
    QTRY_COMPARE(harem.connectionCount(), 1);
    QVERIFY(harem.write("1;USDTRY;30;29.9;10:00\n"));
    QTRY_VERIFY(state.isConnected());

    // Choose Özbey: the Harem connection is closed, and Özbey's lines reach the store.
    const auto item = std::find_if(state.sourceMenuItems().cbegin(), state.sourceMenuItems().cend(),
        [](const SourceMenuItem &i) { return i.label == u"Özbey"; });
    // The iterator is used again after the switch, so sourceMenuItems() must hand out the same
    // list at each call and choosing a source must not replace it.
    QVERIFY(item != state.sourceMenuItems().cend());
    item->choose();
    QCOMPARE(state.tickPort(), qint64(OzbeyPort));
    // Checked before events are processed: choose() itself drops the connected state, while the
    // closing of the old socket is seen by the server only later, hence the QTRY below.
    QVERIFY(!state.isConnected());
    QTRY_COMPARE(ozbey.connectionCount(), 1);
    QTRY_VERIFY(!harem.isOpen(0));
    QVERIFY(ozbey.write("1;USDTRY;31;30.9;10:01\n"));
    // The third field of a line is the ask. Harem sent 30, so 31 can only be Özbey's.
    QTRY_COMPARE(state.priceListProvider().findQuote(u"USDTRY")->ask, 31.0);
    QVERIFY(state.isConnected());

    // Choosing the same source again still opens a new connection.
    item->choose();
    QTRY_COMPARE(ozbey.connectionCount(), 2);
    QTRY_VERIFY(!ozbey.isOpen(0));
}

void TestMainPageState::refreshReconnects()
{
    TestFeedServer piyasa;
    FeedOptions options = steppedOptions();
    options.tickPortOverrides.insert(PiyasaPort, piyasa.port());
    auto account = makeAccount({ false, true, false, true });
    MainPageState state(*account, options);
    state.start();
    QTRY_COMPARE(piyasa.connectionCount(), 1);
    QVERIFY(piyasa.write("1;USDTRY;30;29.9;10:00\n"));
    QTRY_VERIFY(state.isConnected());

    // A new connection to the same source, even while data is coming.
    state.refresh();
    // As with choosing a source, the state reads as not connected as soon as refresh() returns,
    // though the source stays the same.
    QVERIFY(!state.isConnected());
    QCOMPARE(state.tickPort(), qint64(PiyasaPort));
    QTRY_COMPARE(piyasa.connectionCount(), 2);
    QTRY_VERIFY(!piyasa.isOpen(0));
    QVERIFY(piyasa.write("1;USDTRY;31;30.9;10:01\n"));
    QTRY_VERIFY(state.isConnected());
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMainPageState)
#include "test_main_page_state.moc"
