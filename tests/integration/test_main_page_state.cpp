// The main screen state against real feed servers on 127.0.0.1: connections, source switches,
// the FX ping, losing and regaining the feed, and the card recompute after each chunk.
#include "feeds/feed_sources.h"
#include "support/tick_feed_fixture.h"
#include "view_models/main_view_model.h"
#include "views/main/main_page_state.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;

namespace {

// Times small enough that tests never wait long, large enough for a loaded machine.
FeedOptions fastOptions()
{
    FeedOptions options;
    options.pingInterval = 100ms;
    options.backoff = { 20ms, 200ms, 0.25 };
    options.refreshHighlight = 50ms;
    options.silenceLimit = 10s;
    return options;
}

struct Account {
    bool fx = false, tick = true, harem = false, ideal = false, ozbey = false, nadir = false;
};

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

QStringList labels(const QList<SourceMenuItem> &items)
{
    QStringList result;
    for (const SourceMenuItem &item : items)
        result << item.label;
    return result;
}

// One chunk of each source's four symbols: USDTRY 32.5/32.4, GAUUSD 75/74.9, GAUTRY 2437.5/2430,
// ONS 2332.8/2331.9, written as that source writes them.
QByteArray sourceChunk(qint64 port)
{
    switch (port) {
    case HaremPort:
        return "1;USDTRY;32.5000;32.4000;14:05:09\n2;USDKG;75,000.00;74,900.00;14:05:09\n"
               "3;ALTIN;2,437.50;2,430.00;14:05:09\n4;ONS;2,332.80;2,331.90;14:05:09\n";
    case PiyasaPort:
        return "1;USDTRY;32.5;32.4;14:05\n2;SGLDD;75000;74900;14:05\n3;SGLD;2437.5;2430;14:05\n"
               "4;GLD;2332.8;2331.9;14:05\n";
    case OzbeyPort:
        return "1;USDTRY;32.5;32.4;2:05:09 PM \n2;KGRUSD;75,000;74,900;2:05:09 PM \n"
               "3;KGRTRY;2,437,500;2,430,000;2:05:09 PM \n4;XAUUSD;2332.8;2331.9;2:05:09 PM \n";
    case NadirPort:
        return "1;USD/TL;32.5;32.4;14:05\n2;AltinKG/USD;75;74.9;14:05\n3;Altin/"
               "TL;2437.5;2430;14:05\n"
               "4;Altin/ONS;2332.8;2331.9;14:05\n";
    }
    return {};
}

double askOf(const MainPageState &state, const char *code)
{
    const PriceModel *quote = state.priceListProvider.findQuote(QString::fromLatin1(code));
    return quote ? quote->ask : -1;
}

} // namespace

class TestMainPageState : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void startingState_data();
    void startingState();
    void stepsBeforeARebuildGiveOneRebuild();
    void everySourceDeliversItsSymbols_data();
    void everySourceDeliversItsSymbols();
    void linesSplitAcrossReadsAreNotLost();
    void sourceSwitchSilencesTheOldConnection();
    void fxFeedPingsOnItsOwnConnection();
    void lostFeedIsMarkedDownAndRecovers();
    void refusedConnectionRetriesUntilTheServerIsBack();
    void staleAgeCountsOnlyWhileStale_data();
    void staleAgeCountsOnlyWhileStale();
    void unreadableCardStopsOnlyItself();
    void cardViewListRules();
    void refreshHighlightsThenReconnects();
};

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
    auto account = makeAccount({ fx, false, harem, ideal, ozbey, nadir });
    MainPageState state(*account, fastOptions());
    QSignalSpy rebuilds(&state, &MainPageState::rebuild);
    state.start();

    QTEST(state.tickPort, "tickPort");
    QTEST(labels(state.sourceMenuItems), "menu");
    QVERIFY(!state.isConnected);
    QCOMPARE(state.cardCounter, 0);
    QCOMPARE(state.refreshIconColor, QColor(Qt::white));
    QVERIFY(state.cards.empty());
    QVERIFY(state.cardViewsProvider.items().isEmpty());
    QCOMPARE(state.selectedPaneIndexProvider.value(), 0);
    QCOMPARE(state._animationController.duration(), 500);
    QVERIFY(rebuilds.wait(1000));
}

void TestMainPageState::stepsBeforeARebuildGiveOneRebuild()
{
    auto account = makeAccount({});
    MainPageState state(*account, fastOptions());
    QSignalSpy rebuilds(&state, &MainPageState::rebuild);
    state.setState([&] { state.tickPort = 1; });
    state.setState([&] { state.tickPort = 2; });
    state.setAllState();
    QCOMPARE(state.tickPort, 2);
    QCOMPARE(rebuilds.count(), 0); // never inside the step
    QVERIFY(rebuilds.wait(1000));
    QTest::qWait(20);
    QCOMPARE(rebuilds.count(), 1);
}

void TestMainPageState::everySourceDeliversItsSymbols_data()
{
    QTest::addColumn<qint64>("port");
    QTest::newRow("Harem") << qint64(HaremPort);
    QTest::newRow("Piyasa") << qint64(PiyasaPort);
    QTest::newRow("Özbey") << qint64(OzbeyPort);
    QTest::newRow("Nadir") << qint64(NadirPort);
}

void TestMainPageState::everySourceDeliversItsSymbols()
{
    QFETCH(qint64, port);
    TickFeedFixture f(port);
    MainPageState &state = *f.state;
    state.createCard(1, true); // free market: needs ONS only
    QCOMPARE(state.tickPort, port);
    QTRY_COMPARE(f.server.connectionCount(), 1);

    f.server.write(sourceChunk(port));
    QTRY_VERIFY(state.isConnected);
    QTRY_COMPARE(state.priceListProvider.quotes().size(), 4);
    QCOMPARE(f.ask(u"USDTRY"), 32.5);
    QCOMPARE(f.ask(u"GAUUSD"), 75.0);
    QCOMPARE(f.ask(u"GAUTRY"), 2437.5);
    QCOMPARE(f.ask(u"ONS"), 2332.8);
    QCOMPARE(state.card(0).text1.text(), QStringLiteral("74626.2720")); // 2332.8 × 31.99
    QCOMPARE(state.cardOutcome(0).status, CalcOutcome::Computed);
    QVERIFY(!state.feedDown());
}

void TestMainPageState::linesSplitAcrossReadsAreNotLost()
{
    TickFeedFixture f;
    QTRY_COMPARE(f.server.connectionCount(), 1);

    // One byte per write, each flushed: the reads can break anywhere.
    const QByteArray stream = sourceChunk(HaremPort);
    for (char byte : stream) {
        f.server.write(QByteArrayView(&byte, 1));
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(f.state->priceListProvider.quotes().size(), 4);
    QCOMPARE(f.ask(u"GAUUSD"), 75.0);
    QCOMPARE(f.ask(u"ONS"), 2332.8);
    QCOMPARE(f.state->priceListProvider.findQuote(u"ONS")->time, QStringLiteral("14:05:09"));
}

void TestMainPageState::sourceSwitchSilencesTheOldConnection()
{
    TestFeedServer harem, ozbey;
    FeedOptions options = fastOptions();
    options.tickPortOverrides.insert(HaremPort, harem.port());
    options.tickPortOverrides.insert(OzbeyPort, ozbey.port());
    auto account = makeAccount({ false, true, true, false, true });
    MainPageState state(*account, options);
    state.start();
    QTRY_COMPARE(harem.connectionCount(), 1);
    harem.write("1;USDTRY;30;29.9;10:00\n");
    QTRY_COMPARE(askOf(state, "USDTRY"), 30.0);

    // Choose Özbey: the Harem connection is closed before the new one opens.
    const auto item = std::find_if(state.sourceMenuItems.cbegin(), state.sourceMenuItems.cend(),
        [](const SourceMenuItem &i) { return i.label == u"Özbey"; });
    QVERIFY(item != state.sourceMenuItems.cend());
    item->choose();
    QCOMPARE(state.tickPort, qint64(OzbeyPort));
    QTRY_COMPARE(ozbey.connectionCount(), 1);
    QTRY_VERIFY(!harem.isOpen(0));

    // Whatever Harem still manages to send never reaches the store; Özbey's lines do.
    harem.write("1;USDTRY;99;99;10:01\n");
    ozbey.write("1;USDTRY;31;30.9;10:01\n");
    QTRY_COMPARE(askOf(state, "USDTRY"), 31.0);
    QTest::qWait(50);
    QCOMPARE(askOf(state, "USDTRY"), 31.0);

    // Choosing the same source again still opens a new connection.
    item->choose();
    QTRY_COMPARE(ozbey.connectionCount(), 2);
    QTRY_VERIFY(!ozbey.isOpen(0));
}

void TestMainPageState::fxFeedPingsOnItsOwnConnection()
{
    TestFeedServer fxServer, harem;
    FeedOptions options = fastOptions();
    options.pingInterval = 300ms; // wide enough to tell one ping from two
    options.tickPortOverrides.insert(HaremPort, harem.port());
    auto account = makeAccount({ true, true, true });
    account->ip.setText(QStringLiteral("127.0.0.1"));
    account->port.setText(QString::number(fxServer.port()));
    account->fxAccountId.setText(QStringLiteral("77"));
    account->fxUsdTryPlace.setText(QStringLiteral("P1"));
    account->fxOnsPlace.setText(QStringLiteral("P4"));
    MainPageState state(*account, options);
    state.start();
    QTRY_COMPARE(fxServer.connectionCount(), 1);

    // The first ping leaves one interval after the connect, then one per interval.
    QCOMPARE(fxServer.received(0), QByteArray());
    QTRY_COMPARE(fxServer.received(0), QByteArray("<{2}77|M|77>"));
    QTRY_COMPARE(fxServer.received(0), QByteArray("<{2}77|M|77><{2}77|M|77>"));

    fxServer.write("A{1}P1;32.5;32.4;10:00|P4;2,330.10;2,329.90;10:00>\r\n");
    QTRY_COMPARE(askOf(state, "ONS"), 2330.1);
    QCOMPARE(askOf(state, "USDTRY"), 32.5);

    // Switching to a tick-data source stops this connection's ping with it.
    state.sourceMenuItems.at(1).choose();
    QTRY_COMPARE(harem.connectionCount(), 1);
    QTRY_VERIFY(!fxServer.isOpen(0));
    const QByteArray pingsSoFar = fxServer.received(0);
    QTest::qWait(250);
    QCOMPARE(fxServer.received(0), pingsSoFar);
    QCOMPARE(harem.received(0), QByteArray()); // nothing is ever sent to the tick-data server
}

void TestMainPageState::lostFeedIsMarkedDownAndRecovers()
{
    TickFeedFixture f;
    MainPageState &state = *f.state;
    QTRY_COMPARE(f.server.connectionCount(), 1);
    f.server.write("1;USDTRY;30;29.9;10:00\n");
    QTRY_VERIFY(state.isConnected);
    const auto firstData = state.lastDataAt();
    QVERIFY(firstData.time_since_epoch().count() != 0);

    f.server.latest()->disconnectFromHost();
    QTRY_VERIFY(state.feedDown());
    QVERIFY(!state.isConnected);
    QCOMPARE(f.ask(u"USDTRY"), 30.0); // the last quote stays

    // The state reconnects on its own; the first chunk brings it back.
    QTRY_COMPARE(f.server.connectionCount(), 2);
    QVERIFY(state.feedDown());
    f.server.write("1;USDTRY;31;30.9;10:01\n");
    QTRY_VERIFY(!state.feedDown());
    QCOMPARE(f.ask(u"USDTRY"), 31.0);
    QVERIFY(state.lastDataAt() > firstData);
}

void TestMainPageState::refusedConnectionRetriesUntilTheServerIsBack()
{
    auto server = std::make_unique<TestFeedServer>();
    const quint16 port = server->port();
    server->close(); // nothing listens there now
    FeedOptions options = fastOptions();
    options.tickPortOverrides.insert(NadirPort, port);
    auto account = makeAccount({ false, true, false, false, false, true });
    MainPageState state(*account, options);
    state.start();
    QTRY_VERIFY(state.feedDown());
    QVERIFY(!state.isConnected);

    QVERIFY(server->listenAgain(port));
    QTRY_VERIFY_WITH_TIMEOUT(server->connectionCount() >= 1, 3000);
    server->write("1;Altin/ONS;2330;2329;10:00\n");
    QTRY_VERIFY(!state.feedDown());
    QCOMPARE(askOf(state, "ONS"), 2330.0);
}

void TestMainPageState::staleAgeCountsOnlyWhileStale_data()
{
    QTest::addColumn<bool>("lost"); // the connection is lost, else it falls silent
    QTest::newRow("feed down") << true;
    QTest::newRow("feed silent") << false;
}

// The age of stale prices comes from the injected clock, and its timer runs only while the feed is
// down or silent: a live feed costs no wake-ups.
void TestMainPageState::staleAgeCountsOnlyWhileStale()
{
    QFETCH(bool, lost);
    auto now = std::chrono::steady_clock::time_point(1h);
    FeedOptions options;
    options.clock = [&now] { return now; };
    options.staleAgeInterval = 10ms;
    options.silenceLimit = lost ? 10s : 500ms;
    TickFeedFixture f(HaremPort, options);
    MainPageState &state = *f.state;
    auto *ageTimer = state.findChild<QTimer *>(QStringLiteral("staleAgeTimer"));
    QVERIFY(ageTimer);
    QTRY_COMPARE(f.server.connectionCount(), 1);
    QVERIFY(!state.staleAge()); // no price yet, so no age either
    f.server.write("4;ONS;2,332.80;2,331.90;14:05:09\n");
    QTRY_VERIFY(state.isConnected);
    QVERIFY(!state.isStale());
    QVERIFY(!ageTimer->isActive());

    now += 34s + 900ms;
    if (lost)
        f.server.latest()->disconnectFromHost();
    QTRY_VERIFY(state.isStale());
    QCOMPARE(state.staleAge(), std::optional(34s));
    QVERIFY(ageTimer->isActive());
    QSignalSpy rebuilt(&state, &MainPageState::rebuild);
    now += 1s;
    QVERIFY(rebuilt.wait()); // the age moves on by itself
    QCOMPARE(state.staleAge(), std::optional(35s));

    if (lost)
        QTRY_COMPARE(f.server.connectionCount(), 2);
    f.server.write("4;ONS;2,333.80;2,332.90;14:05:10\n");
    QTRY_VERIFY(!state.isStale());
    QVERIFY(!state.staleAge());
    QVERIFY(!ageTimer->isActive());
}

void TestMainPageState::unreadableCardStopsOnlyItself()
{
    TickFeedFixture f;
    MainPageState &state = *f.state;
    for (int i = 0; i < 3; ++i)
        state.createCard(1, true);
    state.card(1).text2.setText(QStringLiteral("1,5")); // a decimal comma cannot be read
    QTRY_COMPARE(f.server.connectionCount(), 1);
    f.server.write("4;ONS;2330;2329;10:00\n");

    QTRY_COMPARE(state.card(2).text5.text(), QStringLiteral("0.0000"));
    QCOMPARE(state.card(0).text5.text(), QStringLiteral("0.0000"));
    QCOMPARE(state.cardOutcome(0).status, CalcOutcome::Computed);
    QCOMPARE(state.cardOutcome(1).status, CalcOutcome::Unreadable);
    QCOMPARE(state.cardOutcome(1).holder, 2);
    QCOMPARE(state.card(1).text1.text(), QStringLiteral("74536.7000")); // written before the stop
    QCOMPARE(state.card(1).text3.text(), QString());

    // Once the text is mended, the next chunk computes the card again.
    state.card(1).text2.setText(QStringLiteral("1.5"));
    f.server.write("4;ONS;2330;2329;10:01\n");
    QTRY_COMPARE(state.cardOutcome(1).status, CalcOutcome::Computed);
    QCOMPARE(state.card(1).text3.text(), QStringLiteral("74538.2000"));
}

void TestMainPageState::cardViewListRules()
{
    auto account = makeAccount({ false, false });
    MainPageState state(*account, fastOptions());
    state.createCard(1, false);
    state.createCard(3, true);
    state.createCard(3, true);
    QCOMPARE(state.cardCounter, 3);
    QCOMPARE(state.cards.size(), size_t(3));
    QCOMPARE(state.cards[0].cardKind, 1);
    QVERIFY(!state.cards[0].isBuy);
    QCOMPARE(state.cards[2].cardId, 2);

    auto ids = [&] {
        QList<qint64> result;
        for (const CardViewEntry &entry : state.cardViewsProvider.items())
            result << entry.cardId;
        return result;
    };
    QCOMPARE(ids(), (QList<qint64> { 0, 1, 2 }));
    state.moveCardView(0, 3); // first to the end: reported 3, lands at 2
    QCOMPARE(ids(), (QList<qint64> { 1, 2, 0 }));
    state.moveCardView(2, 0); // last to the top
    QCOMPARE(ids(), (QList<qint64> { 0, 1, 2 }));

    state.removeCardView(1);
    QCOMPARE(ids(), (QList<qint64> { 0, 2 }));
    QCOMPARE(state.cards.size(), size_t(3)); // the record stays
    state.createCard(0, true);
    QCOMPARE(ids(), (QList<qint64> { 0, 2, 3 }));

    // Every view entry has its own key, so the list can tell them apart after moves.
    QSet<quint64> keys;
    for (const CardViewEntry &entry : state.cardViewsProvider.items())
        keys.insert(entry.key);
    QCOMPARE(keys.size(), 3);
}

void TestMainPageState::refreshHighlightsThenReconnects()
{
    TickFeedFixture f(PiyasaPort);
    MainPageState &state = *f.state;
    QTRY_COMPARE(f.server.connectionCount(), 1);
    f.server.write("1;USDTRY;30;29.9;10:00\n");
    QTRY_VERIFY(state.isConnected);

    state.refresh();
    QCOMPARE(state.refreshIconColor, QColor(0xFF4380B4));
    QCOMPARE(state._animationController.direction(), QAbstractAnimation::Forward);
    QTRY_COMPARE(f.server.connectionCount(), 2);
    QTRY_VERIFY(!f.server.isOpen(0));
    QTRY_COMPARE(state.refreshIconColor, QColor(Qt::white));
    QCOMPARE(state._animationController.direction(), QAbstractAnimation::Backward);
}

QTEST_GUILESS_MAIN(TestMainPageState)
#include "test_main_page_state.moc"
