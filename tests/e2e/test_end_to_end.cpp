// SPDX-License-Identifier: GPL-3.0-or-later

// Kıymet and the demo market in one run: sign in on the login page, see live quotes and a card
// computed, switch the source, lose the market and get it back.
#include "app/shell/app_frame.h"
#include "app/theme/fluent_theme.h"
#include "app/views/auth/login_page.h"
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "core/view_models/auth_view_model.h"
#include "core/view_models/main_view_model.h"
#include "session/app_context.h"
#include "support/demo_market.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;

namespace {

QString labelText(const QWidget *root, const char *name)
{
    const auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// A port the test holds for its whole run, in front of whichever market is current: each client
// is joined to the market's port, or closed at once while there is none. The app keeps dialling
// this port while markets come and go on free ports of their own, so no port is ever given up
// and listened on again.
class Forwarder : public QObject {
    Q_OBJECT

public:
    Forwarder()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &Forwarder::accept);
        m_server.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return m_server.serverPort(); }
    void setTarget(quint16 port) { m_target = port; } // 0: no market

private:
    void accept()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            client->setParent(this);
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            if (m_target == 0) {
                client->disconnectFromHost();
                continue;
            }
            auto *market = new QTcpSocket(client);
            connect(client, &QTcpSocket::readyRead, market,
                [client, market] { market->write(client->readAll()); });
            connect(market, &QTcpSocket::readyRead, client,
                [client, market] { client->write(market->readAll()); });
            connect(market, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            connect(market, &QTcpSocket::errorOccurred, client, &QTcpSocket::disconnectFromHost);
            market->connectToHost(QHostAddress::LocalHost, m_target);
        }
    }

    QTcpServer m_server;
    quint16 m_target = 0;
};

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void signInTradeSwitchAndRecover();

private:
    std::unique_ptr<DemoMarket> m_market;
    Forwarder m_harem; // the app's way to Harem, whichever market serves it
};

void TestEndToEnd::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_market = std::make_unique<DemoMarket>(DemoMarket::freePorts
        + QStringList { QStringLiteral("--rate"), QStringLiteral("20"), QStringLiteral("--seed"),
            QStringLiteral("7") });
    QTRY_VERIFY_WITH_TIMEOUT(m_market->ready(), 20000);
    QVERIFY(m_harem.port() != 0);
    m_harem.setTarget(m_market->tickPort(QStringLiteral("Harem")));
}

void TestEndToEnd::signInTradeSwitchAndRecover()
{
    // The run's settings, as main() would read them from the command line.
    AppSettings settings;
    settings.accountService
        = QUrl(m_market->accountService().chopped(int(qstrlen("/api/v1/Auth"))));
    settings.feedSilence = 5s;
    settings.tickPorts
        = { { 64060, m_harem.port() }, { 64061, m_market->tickPort(QStringLiteral("Piyasa")) },
              { 64064, m_market->tickPort(QStringLiteral("Özbey")) },
              { 64067, m_market->tickPort(QStringLiteral("Nadir")) } };
    settings.lookupTimeout = 5s;
    applyFluentTheme(*qApp);

    AuthViewModel authViewModel;
    MainViewModel account;
    AppContext context(settings, account, authViewModel);
    AppFrame frame;
    frame.resize(1200, 422);
    frame.setFirstScreen(
        std::make_unique<LoginPage>(context, LoginTimings { 1ms, 1ms, 1ms, 100ms }));
    frame.show();

    // Sign in with the mixed account: its own FX server and two tick-data sources.
    auto *codeField = frame.findChild<QLineEdit *>(QStringLiteral("codeField"));
    auto *signIn = frame.findChild<QPushButton *>(QStringLiteral("signInButton"));
    QVERIFY(codeField && signIn);
    QTest::keyClicks(codeField, QStringLiteral("DEMO-MIX"));
    QTest::mouseClick(signIn, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(frame.findChild<MainPage *>() != nullptr, 10000);
    auto *page = frame.findChild<MainPage *>();
    MainPageState &state = page->state();
    QVERIFY(account.isFX);
    QCOMPARE(state.tickPort(), 0);

    // Quotes arrive from the FX server and a new card is computed from them.
    state.createCard(1, true);
    QTRY_VERIFY_WITH_TIMEOUT(!state.priceListProvider().isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!state.card(0).text1.text().isEmpty(), 10000);
    QCOMPARE(state.cardOutcome(0).status, CalcOutcome::Computed);
    // Its view comes with the next rebuild; with quotes already in, the record is computed as
    // it is made.
    QLineEdit *cardBox = nullptr;
    QTRY_VERIFY((cardBox = page->findChild<QLineEdit *>(QStringLiteral("text1"))));
    QTRY_COMPARE(cardBox->text(), state.card(0).text1.text());
    QTRY_VERIFY(
        !labelText(page, "onsPrices").isEmpty() && !labelText(page, "onsPrices").contains(u"—"));
    QCOMPARE(labelText(page, "sourceLabel"), QStringLiteral("FX"));

    // Switch to Harem: the label follows at once and Harem's quotes come in.
    const auto harem
        = std::find_if(state.sourceMenuItems().cbegin(), state.sourceMenuItems().cend(),
            [](const SourceMenuItem &item) { return item.label == u"Harem"; });
    QVERIFY(harem != state.sourceMenuItems().cend());
    harem->choose();
    QTRY_COMPARE(labelText(page, "sourceLabel"), QStringLiteral("Harem"));
    const QString lastFxTime = state.priceListProvider().findQuote(u"ONS")->time;
    QTRY_VERIFY_WITH_TIMEOUT(
        state.priceListProvider().findQuote(u"ONS")->time != lastFxTime, 10000);
    QVERIFY(!state.feedDown());

    // The market goes away: the feed is shown down, the quotes stay.
    m_harem.setTarget(0);
    m_market->process().kill(); // as a crash or a pulled cable would, on every platform
    QVERIFY(m_market->process().waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(state.feedDown(), 10000);
    QVERIFY(!state.priceListProvider().isEmpty());

    // Another market comes up where the app looks for Harem: the feed reconnects on its own and
    // is live again.
    m_market = std::make_unique<DemoMarket>(DemoMarket::freePorts);
    QTRY_VERIFY_WITH_TIMEOUT(m_market->ready(), 20000);
    m_harem.setTarget(m_market->tickPort(QStringLiteral("Harem")));
    QTRY_VERIFY_WITH_TIMEOUT(!state.feedDown(), 40000);
    const QString before = state.card(0).text1.text();
    QTRY_VERIFY_WITH_TIMEOUT(state.card(0).text1.text() != before, 10000);
}

QTEST_MAIN(TestEndToEnd)
#include "test_end_to_end.moc"
