// SPDX-License-Identifier: GPL-3.0-or-later

// Feed servers that misbehave: the feed must keep every good quote, show itself as it is (down,
// silent, live), come back on its own and not flood the log.
#include "core/feeds/feed_sources.h"
#include "core/feeds/fx_message_parser.h"
#include "core/view_models/main_view_model.h"
#include "support/source_ports.h"
#include "support/tick_feed_fixture.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace kiymet;
using namespace std::chrono_literals;

namespace {

QByteArray repeatedLines(qsizetype bytes)
{
    const QByteArray line = "1;USDTRY;30;29.9;10:00\n";
    return line.repeated(bytes / line.size());
}

// The kiymet.feed warnings written while a FeedLogCapture lives, and when each came by the
// feed's clock.
struct LogLine {
    kiymet::Clock::TimePoint at;
    QString text;
};
QList<LogLine> feedLog;
const ManualClock *feedLogClock = nullptr;
QtMessageHandler otherMessages = nullptr;

void captureFeedLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "kiymet.feed") == 0)
        feedLog.append({ feedLogClock->now(), message });
    else
        otherMessages(type, context, message);
}

struct FeedLogCapture {
    explicit FeedLogCapture(const ManualClock &clock)
    {
        feedLog.clear();
        feedLogClock = &clock;
        otherMessages = qInstallMessageHandler(captureFeedLog);
    }
    ~FeedLogCapture() { qInstallMessageHandler(otherMessages); }
};

// Lets the back-off run out once the feed has seen its connection go; false when no new
// connection came.
bool awaitReconnect(FeedFixture &f, qsizetype connections)
{
    if (!QTest::qWaitFor([&] { return f.feed->isDown(); }))
        return false;
    f.clock->advance(1s);
    return QTest::qWaitFor([&] { return f.server.connectionCount() == connections; });
}

// How the fault log names a feed on the test server.
QString feedInLog(const TestFeedServer &server, const QString &name)
{
    return u"feed \"127.0.0.1\":" % QString::number(server.port()) % u" (" % name % u')';
}

// The number before `what` ("malformed", "suspicious", "dropped") in the counts of a fault-log
// line; 0 when the line has none.
qint64 countIn(const QString &line, const QString &what)
{
    const QString counts = line.section(u"; first,"_qs, 0, 0);
    const QRegularExpressionMatch match
        = QRegularExpression(u"(\\d+) " % what % u' ').match(counts);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

QByteArray onsQuote(bool fx, int ask)
{
    const QByteArray prices = QByteArray::number(ask) + ';' + QByteArray::number(ask - 1);
    return fx ? "<{1}A;" + prices + ";t>" : "4;ONS;" + prices + ";t\n";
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
    void silentFeedIsToldFromALiveOne_data();
    void silentFeedIsToldFromALiveOne();
    void garbageIsRedialledLessAndLessOften();
    void fxServerThatNeverReadsThePings();
    void floodIsSummedUpOncePerPeriod_data();
    void floodIsSummedUpOncePerPeriod();
    void heldFaultsAreWrittenWhenTheConnectionEnds_data();
    void heldFaultsAreWrittenWhenTheConnectionEnds();
};

void TestFeedFaults::serverClosesInTheMiddleOfALine()
{
    TickFeedFixture f;
    QTRY_COMPARE(f.server.connectionCount(), 1);
    // The cut line reads as a quote, had it been taken.
    QVERIFY(f.server.write("1;USDTRY;30;29.9;10:00\n4;ONS;2330;2329;10:0"));
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);
    f.server.latest()->disconnectFromHost();

    QVERIFY(awaitReconnect(f, 2));
    QCOMPARE(f.ask(u"ONS"), -1.0); // a line the close cut short is no quote
    QVERIFY(f.server.write("4;ONS;2331;2330;10:01\n"));
    QTRY_COMPARE(f.ask(u"ONS"), 2331.0);
    QVERIFY(!f.feed->isDown());
}

void TestFeedFaults::serverResetsTheConnection()
{
    TickFeedFixture f;
    QTRY_COMPARE(f.server.connectionCount(), 1);
    QVERIFY(f.server.write("1;USDTRY;30;29.9;10:00\n"));
    QTRY_COMPARE(f.ask(u"USDTRY"), 30.0);

    QTcpSocket *client = f.server.latest();
    QVERIFY(raw_socket::resetOnClose(client->socketDescriptor()));
    client->close();

    QVERIFY(awaitReconnect(f, 2));
    QVERIFY(f.server.write("1;USDTRY;31;30.9;10:01\n"));
    QTRY_VERIFY(!f.feed->isDown());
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
    f.cards.create(1, true);
    QTRY_COMPARE(f.server.connectionCount(), 1);

    // The good line after the flood is stored, and the card computed from it.
    QVERIFY(f.server.write(flood.append("\n4;ONS;2330;2329;10:01\n")));
    QTRY_VERIFY_WITH_TIMEOUT(f.ask(u"ONS") == 2330.0, 20000);
    QCOMPARE(f.cards[0].text1.text(), QStringLiteral("74536.7000"));
    QVERIFY(!f.feed->isDown());
}

void TestFeedFaults::silentFeedIsToldFromALiveOne_data()
{
    QTest::addColumn<bool>("fx");
    QTest::addColumn<QByteArray>("quote");
    // Sent every 10 s while no quote comes: nothing a price can be made of.
    QTest::addColumn<QByteArray>("chatter");

    QTest::newRow("tick data, nothing")
        << false << QByteArray("1;USDTRY;30;29.9;10:00\n") << QByteArray();
    QTest::newRow("FX, ping echoes and other messages")
        << true << QByteArray("<{1}A;30;29.9;10:00>") << QByteArray("<{2}77|M|77><{5}x>");
    QTest::newRow("tick data, garbage and symbols of no use")
        << false << QByteArray("1;USDTRY;30;29.9;10:00\n")
        << QByteArray("garbage\n\x01\xfe;;\n7;EURTRY;1;2;t\n1;USDTRY;n/a;2;t\n");
}

void TestFeedFaults::silentFeedIsToldFromALiveOne()
{
    QFETCH(bool, fx);
    QFETCH(QByteArray, quote);
    QFETCH(QByteArray, chatter);
    FeedOptions options;
    options.silenceLimit = 30s;
    std::unique_ptr<FeedFixture> f;
    if (fx)
        f = std::make_unique<FxFeedFixture>(QStringLiteral("A"), options);
    else
        f = std::make_unique<TickFeedFixture>(HaremPort, options);
    QSignalSpy delivered(f->feed.get(), &QuoteFeed::delivered);
    // Time up to 1 ms before the limit, the chatter taken in before each step.
    const auto nearlyTheLimit = [&] {
        for (const std::chrono::milliseconds step : { 10000ms, 10000ms, 9999ms }) {
            const qsizetype before = delivered.size();
            if (!chatter.isEmpty() && (!f->server.write(chatter) || !QTest::qWaitFor([&] {
                    return delivered.size() > before;
                })))
                return false;
            f->clock->advance(step);
        }
        return true;
    };

    QTRY_VERIFY(f->feed->connection() && f->feed->connection()->isOpen());
    QVERIFY(nearlyTheLimit());
    QVERIFY(!f->feed->isSilent());
    f->clock->advance(1ms);
    QVERIFY(f->feed->isSilent()); // open, but no quote has come

    QVERIFY(f->server.write(quote));
    QTRY_VERIFY(!f->feed->isSilent());
    QVERIFY(nearlyTheLimit());
    QVERIFY(!f->feed->isSilent());
    f->clock->advance(1ms);
    QVERIFY(f->feed->isSilent()); // and quiet again
    QVERIFY(!f->feed->isDown()); // silent is not down: the connection is still open
}

// A server that sends a bad line and closes has given no sign of working: each new try waits
// longer, as after a refused connect, and only a stored quote starts the back-off again.
void TestFeedFaults::garbageIsRedialledLessAndLessOften()
{
    FeedOptions options;
    options.random01 = [] { return 0.5; }; // no spread: 20, 40, 80 ms
    TickFeedFixture f(HaremPort, options);
    QSignalSpy delivered(f.feed.get(), &QuoteFeed::delivered);
    const auto sendAndClose = [&](const QByteArray &bytes) {
        const qsizetype before = delivered.size();
        if (!f.server.write(bytes) || !QTest::qWaitFor([&] { return delivered.size() > before; }))
            return false;
        f.server.latest()->disconnectFromHost();
        return QTest::qWaitFor([&] { return !f.feed->connection(); });
    };
    const auto triesAgainAfter = [&](std::chrono::milliseconds delay) {
        const qsizetype connections = f.server.connectionCount();
        f.clock->advance(delay - 1ms);
        if (f.feed->connection())
            return false;
        f.clock->advance(1ms);
        return QTest::qWaitFor([&] { return f.server.connectionCount() == connections + 1; });
    };

    QTRY_COMPARE(f.server.connectionCount(), 1);
    for (const auto delay : { 20ms, 40ms, 80ms }) {
        QVERIFY(sendAndClose("garbage;\n7;EURTRY;1;2;t\n"));
        QVERIFY2(triesAgainAfter(delay), qPrintable(QString::number(delay.count())));
    }
    QVERIFY(sendAndClose("1;USDTRY;30;29.9;10:00\n"));
    QVERIFY(triesAgainAfter(20ms));
}

// Pings that cannot leave are not piled up without end: past 64 KiB waiting to be sent, a ping
// is skipped. Quotes still come in meanwhile.
void TestFeedFaults::fxServerThatNeverReadsThePings()
{
    FeedOptions options;
    options.pingInterval = 1ms;
    FxFeedFixture f(QStringLiteral("P4"), options);
    QTRY_VERIFY(f.feed->connection() && f.feed->connection()->isOpen());
    QTRY_COMPARE(f.server.connectionCount(), 1);
    QTcpSocket *client = f.server.latest();

    // Twenty thousand pings fall due while the feed's socket cannot write a byte, as behind a
    // server that has stopped reading and full buffers.
    f.clock->advance(20s);
    const QByteArray ping = fxPing(u"77");
    const qsizetype capped = (64 * 1024 + ping.size() - 1) / ping.size() * ping.size();
    QTRY_VERIFY(f.server.received(0).size() >= capped);
    QVERIFY(client->write("A{1}P4;2330;2329;t>"));
    QTRY_COMPARE(f.ask(u"ONS"), 2330.0); // time enough for more pings to arrive, were there any
    QCOMPARE(f.server.received(0).size(), capped);
    QCOMPARE(f.server.received(0), ping.repeated(capped / ping.size()));

    // Once the way is free, the pings go again.
    f.clock->advance(1ms);
    QTRY_COMPARE(f.server.received(0).size(), capped + ping.size());
    QVERIFY(!f.feed->isDown());
}

void TestFeedFaults::floodIsSummedUpOncePerPeriod_data()
{
    QTest::addColumn<bool>("fx");
    QTest::addColumn<QByteArray>("flood"); // written again and again
    // One line that never ends: no quote can come between, and the last needs a line end first.
    QTest::addColumn<bool>("endless");
    QTest::addColumn<QString>("counted");
    // What the log should count in all: perWrite for each flood written, and besides.
    QTest::addColumn<int>("perWrite");
    QTest::addColumn<int>("besides");

    QTest::newRow("tick data: garbage lines")
        << false << QByteArray("garbage\n").repeated(1000) << false << "malformed" << 1000 << 0;
    QTest::newRow("FX: a known place with too few fields")
        << true << QByteArray("<{1}A;1>").repeated(1000) << false << "malformed" << 1000 << 0;
    QTest::newRow("tick data: one endless line, dropped once")
        << false << QByteArray(64 * 1024, 'x') << true << "dropped" << 0 << 1;
    // The very first quote has nothing to jump from.
    QTest::newRow("tick data: quotes that jump")
        << false << QByteArray("1;USDTRY;30;29.9;t\n1;USDTRY;40;39.9;t\n") << false << "suspicious"
        << 2 << -1;
}

// A server that sends nothing but faults gets one log line at once, then at most one a period
// with the counts, and the good quotes between the faults still arrive.
void TestFeedFaults::floodIsSummedUpOncePerPeriod()
{
    QFETCH(bool, fx);
    QFETCH(QByteArray, flood);
    QFETCH(bool, endless);
    QFETCH(QString, counted);
    QFETCH(int, perWrite);
    QFETCH(int, besides);

    constexpr auto period = 400ms;
    FeedOptions options;
    options.faultLogPeriod = period;
    std::unique_ptr<FeedFixture> f;
    if (fx)
        f = std::make_unique<FxFeedFixture>(QStringLiteral("A"), options);
    else
        f = std::make_unique<TickFeedFixture>(HaremPort, options);
    QTRY_COMPARE(f->server.connectionCount(), 1);
    const QString feed = feedInLog(
        f->server, fx ? QStringLiteral("dealer FX") : QStringLiteral("Harem tick data"));

    FeedLogCapture capture(*f->clock);
    int writes = 0;
    while (writes < 25) {
        QVERIFY(f->server.write(flood));
        ++writes;
        // Time stands still while the endless line comes: a line cut short for a whole
        // hand-over interval would be handed over, not dropped.
        if (!endless) {
            QVERIFY(f->server.write(onsQuote(fx, 2000 + writes)));
            // The good quote after each flood arrives before time moves on.
            QTRY_COMPARE_WITH_TIMEOUT(f->ask(u"ONS"), double(2000 + writes), 20000);
            f->clock->advance(period / 5);
        }
    }
    if (endless)
        QVERIFY(f->server.write("\n"));
    // One step up from the last: no jump.
    const int lastAsk = 2000 + writes + 1;
    QVERIFY(f->server.write(onsQuote(fx, lastAsk)));
    QTRY_COMPARE_WITH_TIMEOUT(f->ask(u"ONS"), double(lastAsk), 30000);

    const qsizetype whileOpen = feedLog.size();
    f->feed.reset();
    QVERIFY(feedLog.size() - whileOpen <= 1);

    qint64 total = 0;
    for (qsizetype i = 0; i < feedLog.size(); ++i) {
        const QString &line = feedLog[i].text;
        QVERIFY2(line.startsWith(feed), qPrintable(line));
        total += countIn(line, counted);
        if (i > 0 && i < whileOpen)
            QVERIFY2(feedLog[i].at - feedLog[i - 1].at >= period,
                qPrintable(u"two lines within one period, the second: "_qs + line));
    }
    QCOMPARE(total, qint64(perWrite) * writes + besides);
}

void TestFeedFaults::heldFaultsAreWrittenWhenTheConnectionEnds_data()
{
    QTest::addColumn<bool>("serverCloses"); // else a refresh replaces the connection

    QTest::newRow("closed by the server") << true;
    QTest::newRow("replaced by a refresh") << false;
}

void TestFeedFaults::heldFaultsAreWrittenWhenTheConnectionEnds()
{
    QFETCH(bool, serverCloses);
    FeedOptions options;
    options.faultLogPeriod = 1h;
    TickFeedFixture f(HaremPort, options);
    QTRY_COMPARE(f.server.connectionCount(), 1);
    const QString feed = feedInLog(f.server, QStringLiteral("Harem tick data"));
    FeedLogCapture capture(*f.clock);

    // A terminal escape from the server reaches the log escaped.
    QVERIFY(f.server.write("gar\x1b[2Jbage\n"));
    QTRY_COMPARE(feedLog.size(), 1);
    QCOMPARE(feedLog[0].text,
        QString(feed
            % u": 1 malformed line; first, line 1 (fewer than two fields): \"gar\\u001B[2Jbage\""));

    QVERIFY(f.server.write("x\ny\n1;USDTRY;30;29.9;t\n1;USDTRY;40;39.9;t\n"));
    QTRY_COMPARE(f.ask(u"USDTRY"), 40.0);
    QCOMPARE(feedLog.size(), 1); // held for the period

    if (serverCloses)
        f.server.latest()->disconnectFromHost();
    else
        f.feed->open(HaremPort);
    QTRY_VERIFY(feedLog.size() >= 2); // the server's close is logged after it
    QCOMPARE(feedLog[1].text,
        QString(feed
            % u" before it ended: 2 malformed lines, 1 suspicious quote; first, line 1 "
              u"(fewer than two fields): \"x\""));
}

QTEST_GUILESS_MAIN(TestFeedFaults)
#include "test_feed_faults.moc"
