// The quote feed and the cards against real feed servers on 127.0.0.1: every source's symbols,
// source switches, the FX ping, losing and regaining the feed, silence and the age of stale
// prices, and the card recompute after each chunk. Time is stepped, never waited for.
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
    void sourceSwitchClosesTheOldConnection();
    void fxFeedPingsOnItsOwnConnection();
    void lostFeedIsMarkedDownAndRecovers();
    void refusedConnectionRetriesUntilTheServerIsBack();
    void staleAgeCountsOnlyWhileStale_data();
    void staleAgeCountsOnlyWhileStale();
    void unreadableCardStopsOnlyItself();
    void cardViewListRules();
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

    f.server.write(sourceChunk(*findSource(port)));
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
        f.server.write(QByteArrayView(&byte, 1));
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(f.store.quotes().size(), 4);
    QCOMPARE(f.ask(u"GAUUSD"), 75.0);
    QCOMPARE(f.ask(u"ONS"), 2332.8);
    QCOMPARE(f.store.findQuote(u"ONS")->time, QStringLiteral("14:05:09"));
}

void TestQuoteFeed::sourceSwitchClosesTheOldConnection()
{
    TestFeedServer ozbey;
    FeedOptions options;
    options.tickPortOverrides.insert(OzbeyPort, ozbey.port());
    TickFeedFixture f(HaremPort, options);
    f.account.tickDataIsOzbey = true;
    QTRY_COMPARE(f.server.connectionCount(), 1);
    f.server.write("1;USDTRY;30;29.9;10:00\n");
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);

    // Özbey: the Harem connection is closed before the new one opens, and Özbey's symbols count.
    f.feed->open(OzbeyPort);
    QTRY_COMPARE(ozbey.connectionCount(), 1);
    QTRY_VERIFY(!f.server.isOpen(0));
    ozbey.write("1;USDTRY;31;30.9;10:01\n4;XAUUSD;2330;2329;10:01\n");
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
    FeedOptions options;
    options.pingInterval = 4s;
    options.tickPortOverrides.insert(HaremPort, harem.port());
    FxFeedFixture f(QStringLiteral("P4"), options);
    f.account.isTickdata = true;
    f.account.tickDataIsHarem = true;
    f.account.fxUsdTryPlace.setText(QStringLiteral("P1"));
    QTRY_VERIFY(isOpen(*f.feed));

    // The first ping leaves one interval after the connect, then one per interval.
    f.clock->advance(4s - 1ms);
    f.server.write("A{1}P1;32.5;32.4;10:00|P4;2,330.10;2,329.90;10:00>\r\n");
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
    harem.write("1;USDTRY;30;29.9;10:00\n");
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);
    QCOMPARE(harem.received(0), QByteArray()); // nothing is ever sent to the tick-data server
}

void TestQuoteFeed::lostFeedIsMarkedDownAndRecovers()
{
    TickFeedFixture f;
    QSignalSpy lost(f.feed.get(), &QuoteFeed::lost);
    QTRY_COMPARE(f.server.connectionCount(), 1);
    f.server.write("1;USDTRY;30;29.9;10:00\n");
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
    f.server.write("1;USDTRY;31;30.9;10:01\n");
    QTRY_VERIFY(!f.feed->isDown());
    QCOMPARE(f.ask(u"USDTRY"), 31.0);
    QCOMPARE(f.feed->lastDataAt(), firstData + 250ms);
}

void TestQuoteFeed::refusedConnectionRetriesUntilTheServerIsBack()
{
    TestFeedServer server;
    const quint16 port = server.port();
    server.close(); // nothing listens there now
    FeedOptions options;
    options.tickPortOverrides.insert(NadirPort, port);
    TickFeedFixture f(NadirPort, options);
    QTRY_VERIFY(f.feed->isDown());

    QVERIFY(server.listenAgain(port));
    f.clock->advance(250ms);
    QTRY_COMPARE(server.connectionCount(), 1);
    server.write("1;Altin/ONS;2330;2329;10:00\n");
    QTRY_VERIFY(!f.feed->isDown());
    QCOMPARE(f.ask(u"ONS"), 2330.0);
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
    f.server.write("4;ONS;2,332.80;2,331.90;14:05:09\n");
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
    f.server.write("4;ONS;2,333.80;2,332.90;14:05:10\n");
    QTRY_VERIFY(!f.feed->isStale());
    QVERIFY(!f.feed->staleAge());
}

void TestQuoteFeed::unreadableCardStopsOnlyItself()
{
    TickFeedFixture f;
    for (int i = 0; i < 3; ++i)
        f.cards.create(1, true);
    f.cards[1].text2.setText(QStringLiteral("1,5")); // a decimal comma cannot be read
    QTRY_COMPARE(f.server.connectionCount(), 1);
    f.server.write("4;ONS;2330;2329;10:00\n");

    QTRY_COMPARE(f.cards[2].text5.text(), QStringLiteral("0.0000"));
    QCOMPARE(f.cards[0].text5.text(), QStringLiteral("0.0000"));
    QCOMPARE(f.cards.outcome(0).status, CalcOutcome::Computed);
    QCOMPARE(f.cards.outcome(1).status, CalcOutcome::Unreadable);
    QCOMPARE(f.cards.outcome(1).holder, 2);
    QCOMPARE(f.cards[1].text1.text(), QStringLiteral("74536.7000")); // written before the stop
    QCOMPARE(f.cards[1].text3.text(), QString());

    // Once the text is mended, the next chunk computes the card again.
    f.cards[1].text2.setText(QStringLiteral("1.5"));
    f.server.write("4;ONS;2330;2329;10:01\n");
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
        for (const CardViewEntry &entry : cards.views().items())
            result << entry.cardId;
        return result;
    };
    QCOMPARE(ids(), (QList<qint64> { 0, 1, 2 }));
    QVERIFY(cards.moveView(0, 3)); // first to the end: reported 3, lands at 2
    QCOMPARE(ids(), (QList<qint64> { 1, 2, 0 }));
    QVERIFY(cards.moveView(2, 0)); // last to the top
    QCOMPARE(ids(), (QList<qint64> { 0, 1, 2 }));
    QVERIFY(!cards.moveView(3, 0));
    QVERIFY(!cards.moveView(-1, 0));

    QVERIFY(cards.removeView(1));
    QVERIFY(!cards.removeView(2));
    QCOMPARE(ids(), (QList<qint64> { 0, 2 }));
    QCOMPARE(cards.count(), 3); // the record stays
    cards.create(0, true);
    QCOMPARE(ids(), (QList<qint64> { 0, 2, 3 }));

    // Every view entry has its own key, so the list can tell them apart after moves.
    QSet<quint64> keys;
    for (const CardViewEntry &entry : cards.views().items())
        keys.insert(entry.key);
    QCOMPARE(keys.size(), 3);
}

QTEST_GUILESS_MAIN(TestQuoteFeed)
#include "test_quote_feed.moc"
