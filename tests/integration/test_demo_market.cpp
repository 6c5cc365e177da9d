// SPDX-License-Identifier: GPL-3.0-or-later

// The demo market as a running process, checked from the outside and read with the app's own
// parsers: the market and the app are written apart, so this is where they must agree.
#include "core/feeds/feed_sources.h"
#include "core/feeds/fx_message_parser.h"
#include "core/feeds/tick_data_parser.h"
#include "core/model/price_model/quote_store.h"
#include "core/services/account_data.h"
#include "core/view_models/main_view_model.h"
#include "support/demo_market.h"
#include "support/source_ports.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace kiymet;

namespace {

struct HttpReply {
    int status = 0;
    QByteArray body;
};

// What arrives on one TCP connection, kept as one stream: the reads cut it wherever TCP did, so
// it is only ever looked at in whole lines or messages.
class Reader {
public:
    explicit Reader(quint16 port)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket,
            [this] { m_stream += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    QTcpSocket &socket() { return m_socket; }
    bool received() const { return !m_stream.isEmpty(); }
    // The stream cut at every closing ">", for FX messages.
    QList<QByteArray> messages() const
    {
        QList<QByteArray> messages = m_stream.split('>');
        messages.removeLast(); // after the last ">": an unfinished message or nothing
        for (QByteArray &message : messages)
            message += '>';
        return messages;
    }
    // The stream cut into whole lines, for tick data.
    QList<QByteArray> lines() const
    {
        QList<QByteArray> lines = m_stream.split('\n');
        lines.removeLast(); // after the last newline: an unfinished line or nothing
        return lines;
    }
    // The first tick-data batch, one line per symbol: the lines before the first symbol comes
    // round again. Empty until it has, so a batch is only ever taken whole.
    QList<QByteArray> firstBatch() const
    {
        const QList<QByteArray> all = lines();
        const auto symbol = [](const QByteArray &line) { return line.split(';').value(1); };
        for (qsizetype i = 1; i < all.size(); ++i) {
            if (symbol(all[i]) == symbol(all.first()))
                return all.first(i);
        }
        return {};
    }

private:
    QTcpSocket m_socket;
    QByteArray m_stream;
};

// Lines as the feed sends them, each ended by a newline.
QByteArray joinLines(const QList<QByteArray> &lines)
{
    return lines.join('\n') + '\n';
}

// Connects a client that reads nothing: Qt keeps a byte of what arrives and the system little
// more, so what the market sends it piles up on the market's side.
void connectWithoutReading(QTcpSocket &socket, quint16 port)
{
    socket.setReadBufferSize(1);
    socket.bind(QHostAddress::LocalHost); // makes the socket now, so it takes the option below
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    socket.connectToHost(QHostAddress::LocalHost, port);
}

bool near(double value, double expected)
{
    return std::abs(value / expected - 1) < 0.005;
}

} // namespace

class TestDemoMarket : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void accountService_data();
    void accountService();
    void tickSource_data();
    void tickSource();
    void tickPricesMove();
    void suspiciousQuotes_data();
    void suspiciousQuotes();
    void fxServer();
    void dropsClientThatDoesNotRead_data();
    void dropsClientThatDoesNotRead();
    void fxCountsJunkQuietly();
    void refusesBadValue_data();
    void refusesBadValue();
    void refusesBusyPort_data();
    void refusesBusyPort();
    void refusesBadDemoFile_data();
    void refusesBadDemoFile();
    void stopsCleanlyOnTerminate();
    void versionNamesTheLicence();

private:
    HttpReply get(const QString &url);
    std::unique_ptr<MainViewModel> lookUp(const QString &code);

    std::unique_ptr<DemoMarket> m_market;
    QNetworkAccessManager m_network;
};

void TestDemoMarket::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(QFile::exists(DemoMarket::path), qPrintable(DemoMarket::path));
    QStringList arguments = DemoMarket::freePorts;
    arguments << QStringLiteral("--rate") << QStringLiteral("20") << QStringLiteral("--seed")
              << QStringLiteral("7");
    m_market = std::make_unique<DemoMarket>(arguments);
    QTRY_VERIFY_WITH_TIMEOUT(m_market->ready(), 10000);
    QVERIFY(!m_market->accountService().isEmpty());
    QVERIFY(m_market->fxPort() != 0);
}

void TestDemoMarket::cleanupTestCase()
{
    m_market.reset();
}

HttpReply TestDemoMarket::get(const QString &url)
{
    std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(QUrl(url))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(5000);
    return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
}

// The account data of a demo code as the app would take it in; nullptr when it would not.
std::unique_ptr<MainViewModel> TestDemoMarket::lookUp(const QString &code)
{
    const HttpReply reply = get(m_market->accountService() + u"/checkCodeWithData/" + code);
    if (reply.status != 200)
        return nullptr;
    const nlohmann::json data = nlohmann::json::parse(reply.body.toStdString());
    auto account = std::make_unique<MainViewModel>();
    for (AccountIdForm form : { AccountIdForm::TextForm, AccountIdForm::StringOnly }) {
        if (const std::optional<QString> stoppedAt = applyAccountData(data, *account, form)) {
            qWarning() << code << "stops at" << *stoppedAt;
            return nullptr;
        }
    }
    return account;
}

void TestDemoMarket::accountService_data()
{
    QTest::addColumn<QString>("code"); // as it stands in the path
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("sources"); // as the app's source menu lists them

    QTest::newRow("tick-data account, all four sources")
        << "DEMO-TICK" << 200 << QStringList { "Harem", "Piyasa", "Nadir", "Özbey" };
    QTest::newRow("FX-only account") << "DEMO-FX" << 200 << QStringList { "FX" };
    QTest::newRow("FX and two sources")
        << "DEMO-MIX" << 200 << QStringList { "FX", "Harem", "Özbey" };
    QTest::newRow("percent-encoded code") << "DEMO%2DFX" << 200 << QStringList { "FX" };
    QTest::newRow("unknown code") << "NOPE" << 404 << QStringList {};
    QTest::newRow("codes are case-sensitive") << "demo-fx" << 404 << QStringList {};
    QTest::newRow("encoded slash stays inside the code") << "DEMO%2FFX" << 404 << QStringList {};
    QTest::newRow("a second segment is not a code") << "DEMO-FX/x" << 404 << QStringList {};
}

void TestDemoMarket::accountService()
{
    QFETCH(QString, code);
    QFETCH(int, status);
    QFETCH(QStringList, sources);

    const HttpReply reply = get(m_market->accountService() + u"/checkCodeWithData/" + code);
    QCOMPARE(reply.status, status);
    if (status != 200)
        return;
    const std::unique_ptr<MainViewModel> account = lookUp(code);
    QVERIFY(account);
    QStringList labels;
    for (const FeedSource *source : menuSources(*account))
        labels += source->label.toString();
    QCOMPARE(labels, sources);
    if (account->isFX) {
        // The FX server was put on a free port; the account data must name that one.
        QCOMPARE(account->ip.text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(account->port.text(), QString::number(m_market->fxPort()));
    }
}

void TestDemoMarket::tickSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint64>("tickPort"); // the app's port of the source, choosing its symbols
    QTest::addColumn<QByteArray>("kilogramSymbol"); // quoted per kilogram; empty: none
    QTest::addColumn<bool>("thousandsCommas");

    QTest::newRow("Harem") << "Harem" << qint64(HaremPort) << QByteArray("USDKG") << true;
    QTest::newRow("Piyasa") << "Piyasa" << qint64(PiyasaPort) << QByteArray("SGLDD") << false;
    QTest::newRow("Özbey") << "Özbey" << qint64(OzbeyPort) << QByteArray("KGRTRY") << true;
    QTest::newRow("Nadir") << "Nadir" << qint64(NadirPort) << QByteArray() << false;
}

void TestDemoMarket::tickSource()
{
    QFETCH(QString, source);
    QFETCH(qint64, tickPort);
    QFETCH(QByteArray, kilogramSymbol);
    QFETCH(bool, thousandsCommas);

    Reader reader(m_market->tickPort(source));
    QTRY_VERIFY(!reader.firstBatch().isEmpty());
    const QList<QByteArray> lines = reader.firstBatch();
    const QByteArray batch = joinLines(lines);

    QVERIFY2(lines.size() >= 4, batch.constData());
    for (const QByteArray &line : lines)
        QVERIFY2(line.split(';').size() >= 5, line.constData());
    QCOMPARE(batch.contains(','), thousandsCommas);
    if (!kilogramSymbol.isEmpty()) {
        const auto line = std::find_if(lines.cbegin(), lines.cend(),
            [&](const QByteArray &l) { return l.split(';').at(1) == kilogramSymbol; });
        QVERIFY2(line != lines.cend(), batch.constData());
        QByteArray ask = line->split(';').at(2);
        QVERIFY2(ask.replace(",", "").toDouble() > 10000, line->constData());
    }

    QuoteStore store;
    const ChunkReport report = handleTickChunk(batch, tickPort, store);
    QVERIFY(report.data);
    QCOMPARE(report.malformed, 0);
    QCOMPARE(report.stored, 4); // the source's other symbols are skipped

    const PriceModel *usdTry = store.findQuote(u"USDTRY");
    const PriceModel *ons = store.findQuote(u"ONS");
    const PriceModel *gauUsd = store.findQuote(u"GAUUSD");
    const PriceModel *gauTry = store.findQuote(u"GAUTRY");
    QVERIFY(usdTry && ons && gauUsd && gauTry);
    for (const PriceModel *quote : { usdTry, ons, gauUsd, gauTry })
        QVERIFY2(quote->ask > quote->bid, qPrintable(quote->toString()));
    QVERIFY(usdTry->ask > 30 && usdTry->ask < 60);
    QVERIFY(ons->ask > 2000 && ons->ask < 3500);
    // Read in grams, whatever unit the source quotes in: a gram is a small part of an ounce,
    // nowhere near a kilogram's worth or a thousandth of a gram's.
    QVERIFY2(ons->ask / gauUsd->ask > 10 && ons->ask / gauUsd->ask < 100,
        qPrintable(gauUsd->toString()));
    QVERIFY2(near(gauTry->ask, gauUsd->ask * usdTry->ask), qPrintable(gauTry->toString()));
    // The header shows the ounce's time: after the app strips the AM/PM marks it is a clock.
    static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(clock.match(ons->time.trimmed()).hasMatch(), qPrintable(ons->time));
}

void TestDemoMarket::tickPricesMove()
{
    Reader reader(m_market->tickPort(QStringLiteral("Harem")));
    QTRY_VERIFY(!reader.firstBatch().isEmpty());
    QuoteStore store;
    handleTickChunk(joinLines(reader.firstBatch()), HaremPort, store);
    const double first = store.findQuote(u"ONS")->ask;
    // The whole lines so far, read again: the store keeps the latest of each symbol.
    QTRY_VERIFY([&] {
        handleTickChunk(joinLines(reader.lines()), HaremPort, store);
        return store.findQuote(u"ONS")->ask != first;
    }());
}

void TestDemoMarket::suspiciousQuotes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("suspicious");
    QTest::newRow("every 0.1 s") << QStringList { "--suspicious", "0.1" } << true;
    QTest::newRow("off by default") << QStringList {} << false;
}

void TestDemoMarket::suspiciousQuotes()
{
    QFETCH(QStringList, options);
    QFETCH(bool, suspicious);
    // At 100 ticks/s a bad quote every 0.1 s is one in ten ticks: 100 ticks hold both kinds.
    DemoMarket market(DemoMarket::freePorts + QStringList { "--rate", "100" } + options);
    QTRY_VERIFY_WITH_TIMEOUT(market.ready(), 10000);
    Reader reader(market.tickPort(QStringLiteral("Harem")));
    QTRY_VERIFY_WITH_TIMEOUT(reader.lines().size() >= 100 * 6, 20000); // Harem has six symbols

    // Read as they come rather than with the app's parser, which judges such quotes itself.
    int crossed = 0, jumped = 0;
    QHash<QByteArray, double> lastMid;
    for (const QByteArray &line : reader.lines()) {
        const QList<QByteArray> fields = QByteArray(line).replace(",", "").split(';');
        const double ask = fields.at(2).toDouble();
        const double bid = fields.at(3).toDouble();
        const double mid = (ask + bid) / 2;
        crossed += bid > ask;
        const QByteArray &symbol = fields.at(1);
        jumped += lastMid.contains(symbol) && std::abs(mid / lastMid.value(symbol) - 1) > 0.02;
        lastMid.insert(symbol, mid);
    }
    const QByteArray seen
        = QByteArray::number(crossed) + " crossed, " + QByteArray::number(jumped) + " jumped";
    QVERIFY2((crossed > 0) == suspicious, seen.constData());
    QVERIFY2((jumped > 0) == suspicious, seen.constData());
    // A tester sees each one go out.
    QTRY_COMPARE(market.output().contains(u"suspicious quote:"), suspicious);
}

void TestDemoMarket::fxServer()
{
    const std::unique_ptr<MainViewModel> account = lookUp(QStringLiteral("DEMO-MIX"));
    QVERIFY(account);
    const FxPlaces places { account->fxUsdTryPlace.text(), account->fxGauUsdPlace.text(),
        account->fxGauTryPlace.text(), account->fxOnsPlace.text() };

    Reader reader(account->port.text().toUShort());
    QTRY_VERIFY(reader.messages().size() >= 2);
    const QList<QByteArray> messages = reader.messages();
    QVERIFY2(messages.at(0).startsWith("<{0}"), messages.at(0).constData()); // the snapshot
    QVERIFY2(messages.at(1).startsWith("<{1}"), messages.at(1).constData()); // an update
    for (const QByteArray &message : messages.first(2)) {
        QuoteStore store;
        const ChunkReport report = handleFxMessage(message, places, store);
        QVERIFY(report.data);
        QCOMPARE(report.stored, 4);
        QCOMPARE(report.malformed, 0);
        const PriceModel *usdTry = store.findQuote(u"USDTRY");
        const PriceModel *gauTry = store.findQuote(u"GAUTRY");
        QVERIFY(usdTry && gauTry && store.findQuote(u"GAUUSD") && store.findQuote(u"ONS"));
        QVERIFY(usdTry->ask > usdTry->bid);
        QVERIFY2(near(gauTry->ask, store.findQuote(u"GAUUSD")->ask * usdTry->ask),
            qPrintable(gauTry->toString()));
        // The closing ">" must not end up in the time the app stores.
        QVERIFY2(!store.findQuote(u"ONS")->time.contains(u'>'), message.constData());
    }

    // Pings are answered in a type the app ignores, and counted.
    const QByteArray ping = "<{2}" + account->fxAccountId.text().toUtf8() + "|M|"
        + account->fxAccountId.text().toUtf8() + '>';
    for (int i = 0; i < 3; ++i)
        reader.socket().write(ping);
    QTRY_COMPARE(reader.messages().count(ping), 3);
    QuoteStore store;
    QVERIFY(!handleFxMessage(ping, places, store).data);
    const HttpReply status
        = get(m_market->accountService().section(u'/', 0, 2) + u"/market/status");
    QCOMPARE(status.status, 200);
    QCOMPARE(nlohmann::json::parse(status.body.toStdString()).at("fxPings").get<int>(), 3);
}

void TestDemoMarket::dropsClientThatDoesNotRead_data()
{
    QTest::addColumn<QString>("server"); // "FX" or a tick-data source
    QTest::addColumn<int>("rate"); // ticks per second
    // Few updates: it is the answers to its own pings that pile up.
    QTest::newRow("FX client pinging fast") << "FX" << 3;
    QTest::newRow("tick-data client") << "Harem" << 1000;
}

void TestDemoMarket::dropsClientThatDoesNotRead()
{
    QFETCH(QString, server);
    QFETCH(int, rate);
    DemoMarket market(DemoMarket::freePorts + QStringList { "--rate", QString::number(rate) });
    QTRY_VERIFY_WITH_TIMEOUT(market.ready(), 10000);
    const bool fx = server == u"FX";
    const quint16 port = fx ? market.fxPort() : market.tickPort(server);
    const QString name = fx ? u"dealer FX " + QString::number(port) : u"tick data " + server;

    QTcpSocket hog;
    connectWithoutReading(hog, port);
    QVERIFY(hog.waitForConnected(5000));
    const QByteArray pings = QByteArray("<{2}77|M|77>").repeated(10000);
    // The FX hog keeps pinging, as a stuck client's ping timer would, until the market gives up.
    const auto dropped = [&] {
        if (fx && hog.state() == QAbstractSocket::ConnectedState && hog.bytesToWrite() == 0)
            hog.write(pings);
        return market.output().contains(name + u": dropped a client");
    };
    QTRY_VERIFY2_WITH_TIMEOUT(dropped(), qPrintable(market.output()), 60000);
    QTRY_VERIFY(market.output().contains(name + u": client left"));
    QCOMPARE(market.output().count(u"dropped a client"), 1);

    QCOMPARE(market.process().state(), QProcess::Running);
    Reader next(port);
    QTRY_VERIFY(next.received());
    QCOMPARE(next.socket().state(), QAbstractSocket::ConnectedState);
}

// Every message that is not a ping is ignored: counted, and the count printed when the client
// leaves, not a line for each, which a client could send without end.
void TestDemoMarket::fxCountsJunkQuietly()
{
    DemoMarket market(DemoMarket::freePorts);
    QTRY_VERIFY_WITH_TIMEOUT(market.ready(), 10000);
    Reader reader(market.fxPort());
    QTRY_VERIFY(!reader.messages().isEmpty());

    const QByteArray junk[] = { "<{9}77|M|77>", "<{2}77|M|78>", "no frame at all>" };
    QByteArray frames;
    for (int i = 0; i < 10000; ++i)
        frames += junk[i % std::size(junk)];
    const QByteArray ping = "<{2}77|M|77>";
    reader.socket().write(frames + ping);
    // Answered after all the junk is read: the client is still served.
    QTRY_VERIFY_WITH_TIMEOUT(reader.messages().contains(ping), 20000);
    QCOMPARE(reader.socket().state(), QAbstractSocket::ConnectedState);
    reader.socket().disconnectFromHost();

    const QString name = u"dealer FX " + QString::number(market.fxPort());
    QTRY_VERIFY(market.output().contains(name + u": client left"));
    const QString output = market.output();
    const QStringList afterReady
        = output.sliced(output.indexOf(u"\nready")).split(u'\n', Qt::SkipEmptyParts).sliced(1);
    const QStringList expected { name + u": client connected (1 now)",
        name + u": client left after 1 pings and 10000 ignored messages" };
    QCOMPARE(afterReady, expected);
}

void TestDemoMarket::refusesBadValue_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("suspicious every 0 s")
        << QStringList { "--suspicious", "0" } << "--suspicious wants seconds from 0.1 to 3600";
    QTest::newRow("suspicious not a number")
        << QStringList { "--suspicious", "often" } << "--suspicious wants seconds";
    QTest::newRow("suspicious nan")
        << QStringList { "--suspicious", "nan" } << "--suspicious wants";
    QTest::newRow("rate nan") << QStringList { "--rate", "nan" } << "--rate wants ticks per second";
}

void TestDemoMarket::refusesBadValue()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    DemoMarket market(DemoMarket::freePorts + options);
    QVERIFY(market.process().waitForFinished(10000));
    QCOMPARE(market.process().exitCode(), 2);
    const QString error = QString::fromUtf8(market.process().readAllStandardError()).trimmed();
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(!error.contains(u'\n'), qPrintable(error));
}

void TestDemoMarket::refusesBusyPort_data()
{
    QTest::addColumn<QStringList>("options"); // BUSY stands for the taken port
    QTest::newRow("account service") << QStringList { "--http-port", "BUSY" };
    QTest::newRow("tick data, ports from the base") << QStringList { "--port-base", "BUSY" };
    QTest::newRow("tick data, ports one by one") << QStringList { "--tick-ports", "0,0,0,BUSY" };
    QTest::newRow("dealer FX") << QStringList { "--fx-port", "BUSY" };
}

void TestDemoMarket::refusesBusyPort()
{
    QFETCH(QStringList, options);
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::LocalHost));
    const QString busy = QString::number(occupant.serverPort());
    options.replaceInStrings(QStringLiteral("BUSY"), busy);

    DemoMarket market(DemoMarket::freePorts + options); // the later value of an option counts
    QVERIFY(market.process().waitForFinished(10000));
    QCOMPARE(market.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(market.process().exitCode(), 2);
    const QString error = QString::fromUtf8(market.process().readAllStandardError()).trimmed();
    QVERIFY2(error.contains(u"cannot listen on 127.0.0.1:" + busy), qPrintable(error));
    QVERIFY2(!error.contains(u'\n'), qPrintable(error));
    QVERIFY(!market.ready());
}

void TestDemoMarket::refusesBadDemoFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // after the file name

    QTest::newRow("double comma, line and column")
        << QByteArray("{\n  \"A\": {\n    \"ip\": \"x\",,\n  }\n}\n") << ":3:16: not valid JSON";
    QTest::newRow("column counts characters, not bytes")
        << QByteArray("{\n  \"Kıymet\": {\"ip\": \"ş\",, }\n}\n") << ":2:25: not valid JSON";
    QTest::newRow("cut off at the end") << QByteArray("{\n  \"A\": {\n") << ":3:1: not valid JSON";
    QTest::newRow("not an object of codes")
        << QByteArray("[]") << ": must hold one JSON object of access codes";
    QTest::newRow("account data not an object")
        << QByteArray("{\"A\": 1}") << ": the account data of \"A\" is not an object";
}

void TestDemoMarket::refusesBadDemoFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("accounts.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    DemoMarket market(QStringList(DemoMarket::freePorts) << QStringLiteral("--accounts") << path);
    QVERIFY(market.process().waitForFinished(10000));
    QCOMPARE(market.process().exitCode(), 2);
    const QString error = QString::fromUtf8(market.process().readAllStandardError());
    QVERIFY2(error.contains(path + message), qPrintable(error));
}

void TestDemoMarket::stopsCleanlyOnTerminate()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no SIGTERM, and QProcess::terminate() asks only windows to close; a "
          "console program stops on Ctrl-C from its own console, which a test cannot send");
#endif
    DemoMarket market(DemoMarket::freePorts);
    QTRY_VERIFY_WITH_TIMEOUT(market.ready(), 10000);
    Reader client(market.tickPort(QStringLiteral("Nadir")));
    QTRY_VERIFY(client.received());
    market.process().terminate();
    QVERIFY(market.process().waitForFinished(10000));
    QCOMPARE(market.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(market.process().exitCode(), 0);
    QTRY_COMPARE(client.socket().state(), QAbstractSocket::UnconnectedState);
}

void TestDemoMarket::versionNamesTheLicence()
{
    QProcess market;
    market.start(DemoMarket::path, { QStringLiteral("--version") });
    QVERIFY(market.waitForFinished(10000));
    QCOMPARE(market.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(market.readAllStandardOutput())
                                  .remove(u'\r')
                                  .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("kiymet-market " KIYMET_VERSION));
    QVERIFY2(lines[1].startsWith(u"Copyright ") && lines[1].contains(u"License GPL-3.0-or-later"),
        qPrintable(lines[1]));
}

QTEST_GUILESS_MAIN(TestDemoMarket)
#include "test_demo_market.moc"
