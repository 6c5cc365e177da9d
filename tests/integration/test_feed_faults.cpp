// Feed servers that misbehave: the main screen state must keep every good quote, show the feed
// as it is (down, silent, live) and come back on its own.
#include "feeds/feed_sources.h"
#include "support/tick_feed_fixture.h"
#include "view_models/main_view_model.h"
#include "views/main/main_page_state.h"

#include <QStandardPaths>
#include <QTest>

#include <sys/socket.h>

using namespace kiymet;
using namespace std::chrono_literals;

namespace {

QByteArray repeatedLines(qsizetype bytes)
{
    const QByteArray line = "1;USDTRY;30;29.9;10:00\n";
    return line.repeated(bytes / line.size());
}

} // namespace

class TestFeedFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void serverClosesInTheMiddleOfALine();
    void serverResetsTheConnection();
    void sixteenMebibytesAtOnce_data();
    void sixteenMebibytesAtOnce();
    void silentFeedIsToldFromALiveOne();
    void fxServerThatNeverReadsThePings();
};

void TestFeedFaults::serverClosesInTheMiddleOfALine()
{
    TickFeedFixture f;
    QTRY_COMPARE(f.server.connectionCount(), 1);
    f.server.write("1;USDTRY;30;29.9;10:00\n4;ONS;23");
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);
    f.server.latest()->disconnectFromHost();

    QTRY_VERIFY(f.state->feedDown());
    QCOMPARE(f.ask(u"ONS"), -1.0); // half a line is no quote

    QTRY_COMPARE(f.server.connectionCount(), 2);
    f.server.write("4;ONS;2330;2329;10:01\n");
    QTRY_COMPARE(f.ask(u"ONS"), 2330.0);
    QVERIFY(!f.state->feedDown());
}

void TestFeedFaults::serverResetsTheConnection()
{
    TickFeedFixture f;
    QTRY_COMPARE(f.server.connectionCount(), 1);
    f.server.write("1;USDTRY;30;29.9;10:00\n");
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);

    // A zero linger time makes the close a reset.
    const linger abortive { 1, 0 };
    QTcpSocket *client = f.server.latest();
    QCOMPARE(::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                          sizeof abortive),
             0);
    client->close();

    QTRY_VERIFY(f.state->feedDown());
    QVERIFY(!f.state->isConnected);
    QTRY_COMPARE(f.server.connectionCount(), 2);
    f.server.write("1;USDTRY;31;30.9;10:01\n");
    QTRY_VERIFY(!f.state->feedDown());
    QCOMPARE(f.ask(u"USDTRY"), 31.0);
}

void TestFeedFaults::sixteenMebibytesAtOnce_data()
{
    QTest::addColumn<QByteArray>("flood");
    constexpr qsizetype size = 16 << 20;
    QTest::newRow("whole lines") << repeatedLines(size);
    QTest::newRow("one line without an end") << QByteArray(size, 'x') + '\n';
    QTest::newRow("garbage bytes") << QByteArray(size, '\xfe');
}

void TestFeedFaults::sixteenMebibytesAtOnce()
{
    QFETCH(QByteArray, flood);
    TickFeedFixture f;
    f.state->createCard(1, true);
    QTRY_COMPARE(f.server.connectionCount(), 1);

    // The good line after the flood is stored, and the card computed from it.
    f.server.write(flood.append("\n4;ONS;2330;2329;10:01\n"));
    QTRY_VERIFY_WITH_TIMEOUT(f.ask(u"ONS") == 2330.0, 20000);
    QCOMPARE(f.state->card(0).text1.text(), QStringLiteral("74536.7000"));
    QVERIFY(!f.state->feedDown());
}

void TestFeedFaults::silentFeedIsToldFromALiveOne()
{
    FeedOptions options;
    options.silenceLimit = 150ms;
    TickFeedFixture f(HaremPort, options);
    QTRY_COMPARE(f.server.connectionCount(), 1);
    QVERIFY(!f.state->feedSilent());
    QTRY_VERIFY(f.state->feedSilent()); // open, but nothing has come

    f.server.write("1;USDTRY;30;29.9;10:00\n");
    QTRY_VERIFY(!f.state->feedSilent());
    QTRY_VERIFY(f.state->feedSilent()); // and quiet again
    QVERIFY(!f.state->feedDown()); // silent is not down: the connection is still open
}

void TestFeedFaults::fxServerThatNeverReadsThePings()
{
    TestFeedServer fxServer;
    MainViewModel account;
    account.isFX = true;
    account.ip.setText(QStringLiteral("127.0.0.1"));
    account.port.setText(QString::number(fxServer.port()));
    account.fxAccountId.setText(QStringLiteral("77"));
    account.fxOnsPlace.setText(QStringLiteral("P4"));
    FeedOptions options;
    options.pingInterval = 1ms;
    MainPageState state(account, options);
    state.start();
    QTRY_COMPARE(fxServer.connectionCount(), 1);
    QTcpSocket *client = fxServer.latest();
    client->disconnect(); // stop reading: the pings pile up on the way
    client->setReadBufferSize(1);

    for (int i = 0; i < 20; ++i) {
        client->write(QByteArray("A{1}P4;" + QByteArray::number(2330 + i) + ";2329;t>"));
        client->flush();
    }
    const auto onsAsk = [&] {
        const PriceModel *quote = state.priceListProvider.findQuote(u"ONS");
        return quote ? quote->ask : -1;
    };
    QTRY_COMPARE(onsAsk(), 2349.0);
    QVERIFY(!state.feedDown());
}

QTEST_GUILESS_MAIN(TestFeedFaults)
#include "test_feed_faults.moc"
