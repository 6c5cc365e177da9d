// Kıymet and the demo market in one run: sign in on the login page, see live quotes and a card
// computed, switch the source, lose the market and get it back.
#include "app_context.h"
#include "support/demo_market.h"
#include "utilities/fluent_theme.h"
#include "utilities/ui_functions.h"
#include "view_models/auth_view_model.h"
#include "view_models/main_view_model.h"
#include "views/auth/login_page.h"
#include "views/main/main_page.h"
#include "views/main/main_page_state.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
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

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void signInTradeSwitchAndRecover();

private:
    std::unique_ptr<DemoMarket> m_market;
};

void TestEndToEnd::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_market = std::make_unique<DemoMarket>(DemoMarket::freePorts
        + QStringList { QStringLiteral("--rate"), QStringLiteral("20"), QStringLiteral("--seed"),
            QStringLiteral("7") });
    QTRY_VERIFY_WITH_TIMEOUT(m_market->ready(), 20000);
}

void TestEndToEnd::signInTradeSwitchAndRecover()
{
    // The run's settings, as main() would read them from the command line.
    AppSettings settings;
    settings.accountService
        = QUrl(m_market->accountService().chopped(int(qstrlen("/api/v1/Auth"))));
    settings.feedSilence = 5s;
    settings.tickPorts = { { 64060, m_market->tickPort(QStringLiteral("Harem")) },
        { 64061, m_market->tickPort(QStringLiteral("Piyasa")) },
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
    QCOMPARE(state.tickPort, 0);

    // Quotes arrive from the FX server and a new card is computed from them.
    state.createCard(1, true);
    QTRY_VERIFY_WITH_TIMEOUT(!state.priceListProvider.isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!state.card(0).text1.text().isEmpty(), 10000);
    QCOMPARE(state.cardOutcome(0).status, CalcOutcome::Computed);
    auto *cardBox = page->findChild<QLineEdit *>(QStringLiteral("text1"));
    QVERIFY(cardBox);
    QTRY_COMPARE(cardBox->text(), state.card(0).text1.text());
    QTRY_VERIFY(
        !labelText(page, "onsPrices").isEmpty() && !labelText(page, "onsPrices").contains(u"—"));
    QCOMPARE(labelText(page, "sourceLabel"), QStringLiteral("FX"));

    // Switch to Harem: the label follows at once and Harem's quotes come in.
    const auto harem = std::find_if(state.sourceMenuItems.cbegin(), state.sourceMenuItems.cend(),
        [](const SourceMenuItem &item) { return item.label == u"Harem"; });
    QVERIFY(harem != state.sourceMenuItems.cend());
    harem->choose();
    QTRY_COMPARE(labelText(page, "sourceLabel"), QStringLiteral("Harem"));
    const QString lastFxTime = state.priceListProvider.findQuote(u"ONS")->time;
    QTRY_VERIFY_WITH_TIMEOUT(state.priceListProvider.findQuote(u"ONS")->time != lastFxTime, 10000);
    QVERIFY(!state.feedDown());

    // The market goes away: the feed is shown down, the quotes stay.
    const QStringList samePorts = m_market->samePorts();
    m_market->process().terminate();
    QVERIFY(m_market->process().waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(state.feedDown(), 10000);
    QVERIFY(!state.priceListProvider.isEmpty());

    // It comes back on the same ports: the feed reconnects on its own and is live again.
    m_market = std::make_unique<DemoMarket>(samePorts);
    QTRY_VERIFY_WITH_TIMEOUT(m_market->ready(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!state.feedDown(), 40000);
    const QString before = state.card(0).text1.text();
    QTRY_VERIFY_WITH_TIMEOUT(state.card(0).text1.text() != before, 10000);
}

QTEST_MAIN(TestEndToEnd)
#include "test_end_to_end.moc"
