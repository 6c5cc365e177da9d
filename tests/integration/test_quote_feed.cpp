// SPDX-License-Identifier: GPL-3.0-or-later

// The quote feed and the cards against real feed servers on 127.0.0.1: every source's symbols,
// source switches, the FX ping, losing and regaining the feed, silence and the age of stale
// prices, and the card recompute after each chunk. Time is stepped, never waited for.
#include "support/source_ports.h"
#include "support/tick_feed_fixture.h"

#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace kiymet;
using namespace std::chrono_literals;

namespace {

// One chunk of a source's four symbols (USDTRY 32.5/32.4, GAUUSD 75/74.9, GAUTRY 2437.5/2430,
// ONS 2332.8/2331.9), written as that source writes them, per kilogram where it quotes so.
QByteArray sourceChunk(const FeedSource &source)
{
    struct Prices {
        double ask, bid;
    };
    const auto prices = [](StoreSymbol symbol) -> Prices {
        switch (symbol) {
        case StoreSymbol::UsdTry:
            return { 32.5, 32.4 };
        case StoreSymbol::GauUsd:
            return { 75, 74.9 };
        case StoreSymbol::GauTry:
            return { 2437.5, 2430 };
        case StoreSymbol::Ons:
            return { 2332.8, 2331.9 };
        }
        return {};
    };
    QByteArray chunk;
    int index = 0;
    for (const SourceSymbol &symbol : source.symbols) {
        const double scale = symbol.perKilogram ? 1000 : 1;
        const Prices p = prices(symbol.symbol);
        chunk += QByteArray::number(++index) + ';'
            + QByteArray(symbol.text.data(), symbol.text.size()) + ';'
            + QByteArray::number(p.ask * scale, 'f', 2) + ';'
            + QByteArray::number(p.bid * scale, 'f', 2) + ";14:05:09\n";
    }
    return chunk;
}

bool isOpen(const QuoteFeed &feed)
{
    return feed.connection() && feed.connection()->isOpen();
}

} // namespace

class TestQuoteFeed : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everySourceDeliversItsSymbols_data();
    void everySourceDeliversItsSymbols();
    void linesSplitAcrossReadsAreNotLost();
    void unendedLastLineIsTakenWhenTheServerPauses();
    void sourceSwitchClosesTheOldConnection();
    void fxFeedPingsOnItsOwnConnection();
    void lostFeedIsMarkedDownAndRecovers();
    void refusedConnectionRetriesUntilTheServerIsBack();
    void reconnectDelaysDoubleWithJitter_data();
    void reconnectDelaysDoubleWithJitter();
    void connectThatHangsTimesOut();
    void feedWithNowhereToConnectIsDown_data();
    void feedWithNowhereToConnectIsDown();
    void staleAgeCountsOnlyWhileStale_data();
    void staleAgeCountsOnlyWhileStale();
    void unreadableCardStopsOnlyItself();
    void cardViewListRules();
    void cardViewMoves_data();
    void cardViewMoves();
};

void TestQuoteFeed::everySourceDeliversItsSymbols_data()
{
    QTest::addColumn<qint64>("port");
    for (const FeedSource *source : tickDataSources())
        QTest::newRow(qPrintable(source->label.toString())) << source->port;
}

void TestQuoteFeed::everySourceDeliversItsSymbols()
{
    QFETCH(qint64, port);
    TickFeedFixture f(port);
    f.cards.create(1, true); // free market: needs ONS only
    QTRY_COMPARE(f.server.connectionCount(), 1);

    QVERIFY(f.server.write(sourceChunk(*findSource(port))));
    QTRY_COMPARE(f.store.quotes().size(), 4);
    QCOMPARE(f.ask(u"USDTRY"), 32.5);
    QCOMPARE(f.ask(u"GAUUSD"), 75.0);
    QCOMPARE(f.ask(u"GAUTRY"), 2437.5);
    QCOMPARE(f.ask(u"ONS"), 2332.8);
    QCOMPARE(f.cards[0].text1.text(), QStringLiteral("74626.2720")); // 2332.8 × 31.99
    QCOMPARE(f.cards.outcome(0).status, CalcOutcome::Computed);
    QVERIFY(!f.feed->isDown());
}

void TestQuoteFeed::linesSplitAcrossReadsAreNotLost()
{
    TickFeedFixture f;
    QTRY_COMPARE(f.server.connectionCount(), 1);

    // One byte per write, each flushed: the reads can break anywhere.
    const QByteArray stream = sourceChunk(*findSource(HaremPort));
    for (char byte : stream) {
        QVERIFY(f.server.write(QByteArrayView(&byte, 1)));
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(f.store.quotes().size(), 4);
    QCOMPARE(f.ask(u"GAUUSD"), 75.0);
    QCOMPARE(f.ask(u"ONS"), 2332.8);
    QCOMPARE(f.store.findQuote(u"ONS")->time, QStringLiteral("14:05:09"));
}

// A server that does not end its last line has it read once it has been quiet for 150 ms, and
// not before.
void TestQuoteFeed::unendedLastLineIsTakenWhenTheServerPauses()
{
    TickFeedFixture f;
    QTRY_COMPARE(f.server.connectionCount(), 1);
    QVERIFY(f.server.write("1;USDTRY;30;29.9;10:00\n4;ONS;2330;2329;10:00"));
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);
    // However the bytes came, the last of them came by now on the clock, so its 150 ms are
    // still to run.
    f.clock->advance(149ms);
    QCoreApplication::processEvents();
    QCOMPARE(f.ask(u"ONS"), -1.0);
    QTRY_VERIFY((f.clock->advance(1ms), f.ask(u"ONS") == 2330.0));
}

void TestQuoteFeed::sourceSwitchClosesTheOldConnection()
{
    TestFeedServer ozbey;
    FeedOptions options;
    options.tickPortOverrides.insert(OzbeyPort, ozbey.port());
    TickFeedFixture f(HaremPort, options);
    f.account.tickDataIsOzbey = true;
    QTRY_COMPARE(f.server.connectionCount(), 1);
    QVERIFY(f.server.write("1;USDTRY;30;29.9;10:00\n"));
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);

    // Özbey: the Harem connection is closed before the new one opens, and Özbey's symbols count.
    f.feed->open(OzbeyPort);
    QTRY_COMPARE(ozbey.connectionCount(), 1);
    QTRY_VERIFY(!f.server.isOpen(0));
    QVERIFY(ozbey.write("1;USDTRY;31;30.9;10:01\n4;XAUUSD;2330;2329;10:01\n"));
    QTRY_COMPARE(f.ask(u"ONS"), 2330.0);
    QCOMPARE(f.ask(u"USDTRY"), 31.0);

    // The same source again still opens a new connection.
    f.feed->open(OzbeyPort);
    QTRY_COMPARE(ozbey.connectionCount(), 2);
    QTRY_VERIFY(!ozbey.isOpen(0));
}

void TestQuoteFeed::fxFeedPingsOnItsOwnConnection()
{
    TestFeedServer harem;
    FeedOptions options; // the production ping interval: dealers' servers expect one every 4 s
    options.tickPortOverrides.insert(HaremPort, harem.port());
    FxFeedFixture f(QStringLiteral("P4"), options);
    f.account.isTickdata = true;
    f.account.tickDataIsHarem = true;
    f.account.fxUsdTryPlace.setText(QStringLiteral("P1"));
    QTRY_VERIFY(isOpen(*f.feed));

    // The first ping leaves one interval after the connect, then one per interval.
    f.clock->advance(4s - 1ms);
    QVERIFY(f.server.write("A{1}P1;32.5;32.4;10:00|P4;2,330.10;2,329.90;10:00>\r\n"));
    QTRY_COMPARE(f.ask(u"ONS"), 2330.1); // time enough for an early ping to arrive
    QCOMPARE(f.ask(u"USDTRY"), 32.5);
    QCOMPARE(f.server.received(0), QByteArray());
    f.clock->advance(1ms);
    QTRY_COMPARE(f.server.received(0), QByteArray("<{2}77|M|77>"));
    f.clock->advance(4s);
    QTRY_COMPARE(f.server.received(0), QByteArray("<{2}77|M|77><{2}77|M|77>"));

    // A tick-data source ends this connection, and its ping with it.
    f.feed->open(HaremPort);
    QTRY_COMPARE(harem.connectionCount(), 1);
    QTRY_VERIFY(!f.server.isOpen(0));
    f.clock->advance(12s);
    QVERIFY(harem.write("1;USDTRY;30;29.9;10:00\n"));
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);
    QCOMPARE(harem.received(0), QByteArray()); // nothing is ever sent to the tick-data server
}

void TestQuoteFeed::lostFeedIsMarkedDownAndRecovers()
{
    TickFeedFixture f;
    QSignalSpy lost(f.feed.get(), &QuoteFeed::lost);
    QTRY_COMPARE(f.server.connectionCount(), 1);
    QVERIFY(f.server.write("1;USDTRY;30;29.9;10:00\n"));
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);
    const auto firstData = f.feed->lastDataAt();
    QCOMPARE(firstData, f.clock->now());

    f.server.latest()->disconnectFromHost();
    QTRY_VERIFY(f.feed->isDown());
    QCOMPARE(lost.count(), 1);
    QCOMPARE(f.ask(u"USDTRY"), 30.0); // the last quote stays

    // The feed reconnects on its own once the back-off has run out; the first chunk brings it
    // back.
    f.clock->advance(250ms);
    QTRY_COMPARE(f.server.connectionCount(), 2);
    QVERIFY(f.feed->isDown());
    QVERIFY(f.server.write("1;USDTRY;31;30.9;10:01\n"));
    QTRY_VERIFY(!f.feed->isDown());
    QCOMPARE(f.ask(u"USDTRY"), 31.0);
    QCOMPARE(f.feed->lastDataAt(), firstData + 250ms);
}

void TestQuoteFeed::refusedConnectionRetriesUntilTheServerIsBack()
{
    TestFeedServer server(TestFeedServer::Refusing);
    FeedOptions options;
    options.tickPortOverrides.insert(NadirPort, server.port());
    TickFeedFixture f(NadirPort, options);
    QTRY_VERIFY(f.feed->isDown());

    QVERIFY(server.listen());
    f.clock->advance(250ms);
    QTRY_COMPARE(server.connectionCount(), 1);
    QVERIFY(server.write("1;Altin/ONS;2330;2329;10:00\n"));
    QTRY_VERIFY(!f.feed->isDown());
    QCOMPARE(f.ask(u"ONS"), 2330.0);
}

void TestQuoteFeed::reconnectDelaysDoubleWithJitter_data()
{
    // The fixture's back-off: 20 ms doubling up to 200 ms, spread by ±25 %.
    QTest::addColumn<QList<double>>("randoms"); // the random source's values, cycled
    QTest::addColumn<QList<int>>("delays"); // ms, from the first loss on
    QTest::addColumn<int>("afterData"); // ms, the first delay once data has come

    QTest::newRow("no spread") << QList<double> { 0.5 } << QList<int> { 20, 40, 80, 160, 200, 200 }
                               << 20;
    QTest::newRow("least") << QList<double> { 0 } << QList<int> { 15, 30, 60, 120, 150, 150 } << 15;
    QTest::newRow("each attempt its own")
        << QList<double> { 0.9, 0, 0.5, 0.25 } << QList<int> { 24, 30, 80, 140, 240, 150 } << 20;
}

// Each lost connection waits longer before the next try, up to the cap, spread by the random
// source; data on a connection starts the sequence again.
void TestQuoteFeed::reconnectDelaysDoubleWithJitter()
{
    QFETCH(QList<double>, randoms);
    QFETCH(QList<int>, delays);
    QFETCH(int, afterData);
    TestFeedServer server(TestFeedServer::Refusing);
    FeedOptions options;
    qsizetype drawn = 0;
    options.random01 = [&] { return randoms[drawn++ % randoms.size()]; };
    options.tickPortOverrides.insert(HaremPort, server.port());
    TickFeedFixture f(HaremPort, options);

    // Once the last try has failed, the next is made the moment its delay has run out. A refused
    // try may be over at once (under Wine) or at the next turn of the event loop (on Linux).
    QSignalSpy lost(&*f.feed, &QuoteFeed::lost);
    const auto triesAgainAfter = [&](int delay) {
        const qsizetype failedBefore = lost.size();
        f.clock->advance(std::chrono::milliseconds(delay) - 1ms);
        if (f.feed->connection() || lost.size() != failedBefore)
            return false;
        f.clock->advance(1ms);
        return f.feed->connection() != nullptr || lost.size() != failedBefore;
    };
    for (qsizetype i = 0; i < delays.size(); ++i) {
        QTRY_VERIFY(!f.feed->connection());
        if (i == delays.size() - 1)
            QVERIFY(server.listen()); // the last try finds the server
        QVERIFY2(triesAgainAfter(delays[i]), qPrintable(QString::number(delays[i])));
    }

    QTRY_COMPARE(server.connectionCount(), 1);
    QVERIFY(server.write("1;USDTRY;30;29.9;10:00\n"));
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);
    server.latest()->abort();
    QTRY_VERIFY(!f.feed->connection());
    QVERIFY(triesAgainAfter(afterData));
}

// A connect that the server never answers is given up after 10 s, and tried again.
void TestQuoteFeed::connectThatHangsTimesOut()
{
    TestFeedServer server(TestFeedServer::Unanswering);
    FeedOptions options;
    options.tickPortOverrides.insert(HaremPort, server.port());
    TickFeedFixture f(HaremPort, options);
    QCoreApplication::processEvents();
    QVERIFY(f.feed->connection());

    f.clock->advance(10s - 1ms);
    QCoreApplication::processEvents();
    QVERIFY(!f.feed->isDown());
    QVERIFY(!f.feed->connection()->isOpen());
    f.clock->advance(1ms);
    QVERIFY(f.feed->isDown());
    QVERIFY(!f.feed->connection());
    f.clock->advance(250ms);
    QVERIFY(f.feed->connection());
}

void TestQuoteFeed::feedWithNowhereToConnectIsDown_data()
{
    QTest::addColumn<bool>("fx");
    QTest::addColumn<QString>("fxPort");
    QTest::newRow("FX port empty") << true << "";
    QTest::newRow("FX port a word") << true << "port";
    QTest::newRow("FX port with a sign") << true << "+8080";
    QTest::newRow("FX port zero") << true << "0";
    QTest::newRow("FX port past the last") << true << "65536";
    QTest::newRow("tick data without a source") << false << "";
}

// An account whose own settings name no server is shown down at once, and the feed does not
// retry what cannot work.
void TestQuoteFeed::feedWithNowhereToConnectIsDown()
{
    QFETCH(bool, fx);
    QFETCH(QString, fxPort);
    struct Fixture : FeedFixture {
        Fixture(bool fx, const QString &fxPort)
        {
            account.isFX = fx;
            account.isTickdata = !fx;
            account.ip.setText(QStringLiteral("127.0.0.1"));
            account.port.setText(fxPort);
            start({}, startingTickPort(account));
        }
    } f(fx, fxPort);

    QVERIFY(f.feed->isDown());
    QVERIFY(!f.feed->connection());
    f.clock->advance(1min);
    QVERIFY(!f.feed->connection());
}

void TestQuoteFeed::staleAgeCountsOnlyWhileStale_data()
{
    QTest::addColumn<bool>("lost"); // the connection is lost, else it falls silent
    QTest::newRow("feed down") << true;
    QTest::newRow("feed silent") << false;
}

// The age of stale prices comes from the clock, and it moves on by itself only while the feed is
// down or silent: a live feed costs no wake-ups.
void TestQuoteFeed::staleAgeCountsOnlyWhileStale()
{
    QFETCH(bool, lost);
    FeedOptions options;
    options.silenceLimit = 30s;
    TickFeedFixture f(HaremPort, options);
    QSignalSpy changes(f.feed.get(), &QuoteFeed::stateChanged);
    QTRY_VERIFY(isOpen(*f.feed));
    QVERIFY(!f.feed->staleAge()); // no price yet, so no age either
    QVERIFY(f.server.write("4;ONS;2,332.80;2,331.90;14:05:09\n"));
    QTRY_VERIFY(f.ask(u"ONS") > 0);
    QVERIFY(!f.feed->isStale());

    changes.clear();
    f.clock->advance(20s);
    QCOMPARE(changes.count(), 0); // a live feed's age is not counted: nothing moves
    if (lost) {
        f.server.latest()->disconnectFromHost();
        QTRY_VERIFY(f.feed->isStale());
    }
    f.clock->advance(14s + 900ms); // a silent feed is stale after 30 s
    QVERIFY(f.feed->isStale());
    QCOMPARE(f.feed->staleAge(), std::optional(34s));
    changes.clear();
    f.clock->advance(1s);
    QVERIFY(changes.count() >= 1); // the age moves on by itself
    QCOMPARE(f.feed->staleAge(), std::optional(35s));

    if (lost)
        QTRY_VERIFY(f.server.connectionCount() >= 2);
    QVERIFY(f.server.write("4;ONS;2,333.80;2,332.90;14:05:10\n"));
    QTRY_VERIFY(!f.feed->isStale());
    QVERIFY(!f.feed->staleAge());
    changes.clear();
    f.clock->advance(20s);
    QCOMPARE(changes.count(), 0); // live again: the age stopped with the staleness
}

void TestQuoteFeed::unreadableCardStopsOnlyItself()
{
    TickFeedFixture f;
    for (int i = 0; i < 3; ++i)
        f.cards.create(1, true);
    f.cards[1].text2.setText(QStringLiteral("1,5")); // a decimal comma cannot be read
    QTRY_COMPARE(f.server.connectionCount(), 1);
    QVERIFY(f.server.write("4;ONS;2330;2329;10:00\n"));

    QTRY_COMPARE(f.cards[2].text5.text(), QStringLiteral("0.0000"));
    QCOMPARE(f.cards[0].text5.text(), QStringLiteral("0.0000"));
    QCOMPARE(f.cards.outcome(0).status, CalcOutcome::Computed);
    QCOMPARE(f.cards.outcome(1).status, CalcOutcome::Unreadable);
    QCOMPARE(f.cards.outcome(1).holder, 2);
    QCOMPARE(f.cards[1].text1.text(), QStringLiteral("74536.7000")); // written before the stop
    QCOMPARE(f.cards[1].text3.text(), QString());

    // Once the text is mended, the next chunk computes the card again.
    f.cards[1].text2.setText(QStringLiteral("1.5"));
    QVERIFY(f.server.write("4;ONS;2330;2329;10:01\n"));
    QTRY_COMPARE(f.cards.outcome(1).status, CalcOutcome::Computed);
    QCOMPARE(f.cards[1].text3.text(), QStringLiteral("74538.2000"));
}

void TestQuoteFeed::cardViewListRules()
{
    CardBoard cards;
    QCOMPARE(cards.outcome(0).status, CalcOutcome::MissingQuote); // no such card yet
    cards.create(1, false);
    cards.create(3, true);
    cards.create(3, true);
    QCOMPARE(cards.count(), 3);
    QCOMPARE(cards[0].cardKind, 1);
    QVERIFY(!cards[0].isBuy);
    QCOMPARE(cards[2].cardId, 2);

    auto ids = [&] {
        QList<qint64> result;
        for (const CardViewEntry &entry : cards.views())
            result << entry.cardId;
        return result;
    };
    QCOMPARE(ids(), (QList<qint64> { 0, 1, 2 }));
    QVERIFY(cards.removeView(1));
    QVERIFY(!cards.removeView(2));
    QCOMPARE(ids(), (QList<qint64> { 0, 2 }));
    QCOMPARE(cards.count(), 3); // the record stays
    cards.create(0, true);
    QCOMPARE(ids(), (QList<qint64> { 0, 2, 3 }));

    // Every view entry has its own key, so the list can tell them apart after moves.
    QSet<quint64> keys;
    for (const CardViewEntry &entry : cards.views())
        keys.insert(entry.key);
    QCOMPARE(keys.size(), 3);
}

void TestQuoteFeed::cardViewMoves_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("removed"); // the position of a view removed first; -1: none
    // A move names the view's old position and the one it is dropped at, both counted before
    // the view leaves its place.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QList<qint64>>("order"); // card ids, top down

    using Ids = QList<qint64>;
    QTest::newRow("first to the end") << 3 << -1 << 0 << 3 << true << Ids { 1, 2, 0 };
    QTest::newRow("last to the top") << 3 << -1 << 2 << 0 << true << Ids { 2, 0, 1 };
    QTest::newRow("top to the middle") << 4 << -1 << 0 << 2 << true << Ids { 1, 0, 2, 3 };
    QTest::newRow("end to the middle") << 4 << -1 << 3 << 2 << true << Ids { 0, 1, 3, 2 };
    QTest::newRow("middle to the top") << 4 << -1 << 2 << 0 << true << Ids { 2, 0, 1, 3 };
    QTest::newRow("middle to the end") << 4 << -1 << 1 << 4 << true << Ids { 0, 2, 3, 1 };
    QTest::newRow("onto its own place") << 3 << -1 << 1 << 1 << true << Ids { 0, 1, 2 };
    QTest::newRow("just below itself") << 3 << -1 << 1 << 2 << true << Ids { 0, 1, 2 };
    QTest::newRow("one card, down") << 1 << -1 << 0 << 1 << true << Ids { 0 };
    QTest::newRow("one card, up") << 1 << -1 << 0 << 0 << true << Ids { 0 };
    QTest::newRow("past the end") << 3 << -1 << 0 << 9 << true << Ids { 1, 2, 0 };
    QTest::newRow("after a removal, down") << 4 << 1 << 0 << 3 << true << Ids { 2, 3, 0 };
    QTest::newRow("after a removal, up") << 4 << 0 << 2 << 0 << true << Ids { 3, 1, 2 };
    QTest::newRow("from past the end") << 3 << -1 << 3 << 0 << false << Ids { 0, 1, 2 };
    QTest::newRow("from before the top") << 3 << -1 << -1 << 0 << false << Ids { 0, 1, 2 };
    QTest::newRow("from a removed place") << 3 << 2 << 2 << 0 << false << Ids { 0, 1 };
}

void TestQuoteFeed::cardViewMoves()
{
    QFETCH(int, cards);
    QFETCH(int, removed);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, moved);
    QFETCH(QList<qint64>, order);
    CardBoard board;
    for (int i = 0; i < cards; ++i)
        board.create(1, true);
    if (removed >= 0)
        QVERIFY(board.removeView(removed));

    QCOMPARE(board.moveView(from, to), moved);
    QList<qint64> ids;
    for (const CardViewEntry &entry : board.views())
        ids << entry.cardId;
    QCOMPARE(ids, order);
}

QTEST_GUILESS_MAIN(TestQuoteFeed)
#include "test_quote_feed.moc"
