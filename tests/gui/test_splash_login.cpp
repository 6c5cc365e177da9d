#include "app_context.h"
#include "feeds/feed_sources.h"
#include "support/account_service_double.h"
#include "support/refusing_port.h"
#include "support/stored_code.h"
#include "support/test_feed_server.h"
#include "utilities/ui_functions.h"
#include "view_models/auth_view_model.h"
#include "view_models/main_view_model.h"
#include "views/auth/login_page.h"
#include "views/main/main_page.h"
#include "views/main/quote_header.h"
#include "views/splash/splash_page.h"
#include "widgets/info_bar.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;

namespace {

const QString developerUrl = QStringLiteral("https://developer.example/destek");
const QString contactTitle = QStringLiteral("Lütfen geliştirici ile iletişime geçiniz.");

// Counts the main screens ever laid into a frame, including any destroyed since.
struct MainScreenCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded
            && qobject_cast<MainPage *>(static_cast<QChildEvent *>(event)->child()))
            ++count;
        return false;
    }
};

QStringList logLines;
QtMessageHandler testLog = nullptr;

void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    logLines << message;
    testLog(type, context, message);
}

// Gives the preference store its place back, whatever stands in it.
void unblockPreferenceStore()
{
    const QString folder = QFileInfo(preferencesFilePath()).absolutePath();
    if (QFileInfo(folder).isFile())
        QFile::remove(folder);
    QDir(preferencesFilePath()).removeRecursively();
}

constexpr LoginTimings quickLogin { 1ms, 1ms, 1ms, 60s };
constexpr SplashTimings quickSplash { 1ms, 1ms, 60s, quickLogin };

} // namespace

class TestSplashLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkUser_data();
    void checkUser();

    void signIn_data();
    void signIn();
    void unusablePreferenceStore_data();
    void unusablePreferenceStore();
    void enterStartsNothing();
    void repeatedSuccessfulTapsOpenOneMainScreen();
    void clickOutsideTakesTheFocusAway();
    void codeFieldFollowsTheLoginForm();
    void mainScreenResetForgetsTheCode();

private:
    // The run's context, its account service at `accountService`.
    void makeContext(const QUrl &accountService);
    LoginPage *showLoginPage();
    QList<InfoBar *> infoBars() const { return m_frame->findChildren<InfoBar *>(); }
    PreferenceStore &preferences() const { return m_context->preferences; }

    // Where the main screens opened here connect, whatever source they start with.
    std::unique_ptr<TestFeedServer> m_feed;
    AppSettings m_settings;
    std::unique_ptr<AccountServiceDouble> m_service;
    const RefusingPort m_refusing; // the address of a service that cannot be reached
    std::unique_ptr<MainViewModel> m_account;
    std::unique_ptr<AuthViewModel> m_form;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<AppFrame> m_frame;
};

void TestSplashLogin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    testLog = qInstallMessageHandler(keepLog);
    m_settings.developerUrl = QUrl(developerUrl);
    m_settings.tickHost = QStringLiteral("127.0.0.1");
    m_settings.lookupTimeout = 5s;
    m_feed = std::make_unique<TestFeedServer>();
    QVERIFY(m_feed->port() != 0);
    for (const FeedSource *source : tickDataSources())
        m_settings.tickPorts.insert(source->port, m_feed->port());
}

void TestSplashLogin::makeContext(const QUrl &accountService)
{
    m_settings.accountService = accountService;
    m_context = std::make_unique<AppContext>(m_settings, *m_account, *m_form);
}

void TestSplashLogin::init()
{
    m_service = std::make_unique<AccountServiceDouble>();
    QVERIFY(m_service->port != 0);
    m_account = std::make_unique<MainViewModel>();
    m_form = std::make_unique<AuthViewModel>();
    makeContext(m_service->address());
    preferences().clearPrefs();
    m_frame = std::make_unique<AppFrame>();
    m_frame->resize(1200, 422);
}

void TestSplashLogin::cleanup()
{
    m_frame.reset();
    unblockPreferenceStore();
    preferences().clearPrefs();
    m_context.reset();
    m_service.reset();
}

void TestSplashLogin::checkUser_data()
{
    QTest::addColumn<QString>("storedCode");
    QTest::addColumn<bool>("serviceUp");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expectedScreen");
    QTest::addColumn<bool>("expectedInfoBar");
    QTest::addColumn<QString>("expectedIp");
    QTest::addColumn<QString>("expectedFxAccountId");

    QTest::newRow("first run: login page, no request, no bar")
        << QString() << true << 200 << accountData() << "loginPage" << false << ""
        << "";
    QTest::newRow("stored code accepted: main screen")
        << "K-1" << true << 200 << accountData() << "mainPage" << false << "10.0.0.5"
        << "fx-7";
    QTest::newRow("status 401: bar and login page")
        << "K-1" << true << 401 << QByteArray("{}") << "loginPage" << true << ""
        << "";
    QTest::newRow("service unreachable: login page silently")
        << "K-1" << false << 200 << accountData() << "loginPage" << false << ""
        << "";
}

void TestSplashLogin::checkUser()
{
    QFETCH(QString, storedCode);
    QFETCH(bool, serviceUp);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expectedScreen);
    QFETCH(bool, expectedInfoBar);
    QFETCH(QString, expectedIp);
    QFETCH(QString, expectedFxAccountId);

    if (!storedCode.isEmpty())
        QVERIFY(test::storeCode(preferences(), storedCode));
    m_service->status = status;
    m_service->body = body;
    if (!serviceUp)
        makeContext(m_refusing.address());

    m_frame->setFirstScreen(std::make_unique<SplashPage>(*m_context, quickSplash));
    QPointer<QWidget> splash = m_frame->currentScreen();
    m_frame->show();

    QTRY_VERIFY(splash.isNull());
    QWidget *screen = m_frame->currentScreen();
    QVERIFY(screen->objectName() == expectedScreen || screen->findChild<QWidget *>(expectedScreen));
    QCOMPARE(m_frame->findChildren<SplashPage *>().size(), 0);

    const bool lookedUp = serviceUp && !storedCode.isEmpty();
    QCOMPARE(m_service->codes, lookedUp ? QStringList { storedCode } : QStringList());
    QCOMPARE(infoBars().size(), expectedInfoBar ? 1 : 0);
    if (expectedInfoBar) {
        InfoBar *bar = infoBars().first();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->title(), contactTitle);
        QCOMPARE(bar->content(), developerUrl);
    }
    QCOMPARE(m_account->ip.text(), expectedIp);
    QCOMPARE(m_account->fxAccountId.text(), expectedFxAccountId);
    QCOMPARE(test::storedCode(preferences()).code.value_or(QString()), storedCode);
}

LoginPage *TestSplashLogin::showLoginPage()
{
    m_frame->setFirstScreen(std::make_unique<LoginPage>(*m_context, quickLogin));
    m_frame->show();
    return qobject_cast<LoginPage *>(m_frame->currentScreen());
}

void TestSplashLogin::signIn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("expectedMainScreen");
    QTest::addColumn<bool>("expectedInfoBar");
    QTest::addColumn<QString>("expectedStoredCode");
    QTest::addColumn<QString>("expectedIp");
    QTest::addColumn<QString>("expectedOnsPlace");
    QTest::addColumn<bool>("byScreenReader"); // the code set through the accessibility interface

    QTest::newRow("wrong code (404): bar, text kept for correction")
        << "yanlis kod" << 404 << QByteArray("{}") << false << true << ""
        << ""
        << "" << false;
    QTest::newRow("empty field sends a lookup; 401 shows the bar")
        << "" << 401 << QByteArray() << false << true << ""
        << ""
        << "" << false;
    QTest::newRow("correct code: stored, settings filled, main screen")
        << "K-9" << 200 << accountData() << true << false << "K-9"
        << "10.0.0.5"
        << "O" << false;
    QTest::newRow("code with slash and question mark stays one code")
        << "a/b?c=d" << 200 << accountData() << true << false << "a/b?c=d"
        << "10.0.0.5"
        << "O" << false;
    QTest::newRow("fxAccountId a number: stops there without a message")
        << "K-9" << 200 << accountData("4711") << false << false << "K-9"
        << "10.0.0.5"
        << "O" << false;
    QTest::newRow("code set by a screen reader is the code sent")
        << "K-9" << 200 << accountData() << true << false << "K-9"
        << "10.0.0.5"
        << "O" << true;
}

void TestSplashLogin::signIn()
{
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, expectedMainScreen);
    QFETCH(bool, expectedInfoBar);
    QFETCH(QString, expectedStoredCode);
    QFETCH(QString, expectedIp);
    QFETCH(QString, expectedOnsPlace);
    QFETCH(bool, byScreenReader);

    m_service->status = status;
    m_service->body = body;
    QPointer<LoginPage> page = showLoginPage();
    auto *field = page->findChild<QLineEdit *>(QStringLiteral("codeField"));
    auto *button = page->findChild<QPushButton *>(QStringLiteral("signInButton"));
    QVERIFY(field && button);
    if (byScreenReader)
        QAccessible::queryAccessibleInterface(field)->setText(QAccessible::Value, typed);
    else
        QTest::keyClicks(field, typed);
    QCOMPARE(m_form->codeController.text(), typed);

    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(m_service->codes.size(), 1);
    QCOMPARE(m_service->codes.first(), typed);

    if (expectedMainScreen) {
        QTRY_VERIFY(page.isNull());
        QVERIFY(m_frame->findChild<MainPage *>());
    } else if (expectedInfoBar) {
        QTRY_COMPARE(infoBars().size(), 1);
    } else {
        // Nothing visible happens on an error: wait until the account data has been looked at.
        QTRY_COMPARE(m_account->ip.text(), expectedIp);
    }
    QCOMPARE(infoBars().size(), expectedInfoBar ? 1 : 0);
    if (expectedInfoBar) {
        QCOMPARE(infoBars().first()->title(), contactTitle);
        QCOMPARE(infoBars().first()->content(), developerUrl);
    }
    if (!expectedMainScreen) {
        QVERIFY(page);
        QCOMPARE(m_frame->currentScreen(), page.data());
        QCOMPARE(field->text(), typed);
    }
    QCOMPARE(test::storedCode(preferences()).code.value_or(QString()), expectedStoredCode);
    QCOMPARE(m_account->ip.text(), expectedIp);
    QCOMPARE(m_account->fxOnsPlace.text(), expectedOnsPlace);
}

// A preference store that can be neither read nor written, for the run's whole start: the splash
// screen gives way to the login page, a sign-in stops there with the code kept in its field, and
// once the store works again the next tap signs in and stores the code.
void TestSplashLogin::unusablePreferenceStore_data()
{
    QTest::addColumn<bool>("folderIsAFile"); // otherwise a folder stands where the file belongs
    QTest::newRow("a folder in place of the file") << false;
    QTest::newRow("a file in place of its folder") << true;
}

void TestSplashLogin::unusablePreferenceStore()
{
    QFETCH(bool, folderIsAFile);
    if (folderIsAFile) {
        QFile file(QFileInfo(preferencesFilePath()).absolutePath());
        QVERIFY(QDir(file.fileName()).removeRecursively() && file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(preferencesFilePath()));
    }
    m_service->body = accountData();
    logLines.clear();

    // At start: the login page, with nothing looked up and no message.
    m_frame->setFirstScreen(std::make_unique<SplashPage>(*m_context, quickSplash));
    QPointer<QWidget> splash = m_frame->currentScreen();
    m_frame->show();
    QTRY_VERIFY(splash.isNull());
    QPointer<LoginPage> page = m_frame->findChild<LoginPage *>();
    QVERIFY(page);
    QCOMPARE(m_service->codes, QStringList());
    QCOMPARE(infoBars().size(), 0);

    // Signing in: the code cannot be stored, so the page stays as it was, the code in its field.
    auto *field = page->findChild<QLineEdit *>(QStringLiteral("codeField"));
    auto *button = page->findChild<QPushButton *>(QStringLiteral("signInButton"));
    QTest::keyClicks(field, QStringLiteral("K-9"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(logLines.contains(u"sign-in: the access code could not be stored")
        || m_frame->findChild<MainPage *>());
    QCOMPARE(m_frame->findChildren<MainPage *>().size(), 0);
    QVERIFY(page && page->isVisible());
    QCOMPARE(m_service->codes, QStringList { QStringLiteral("K-9") });
    QCOMPARE(infoBars().size(), 0);
    QCOMPARE(field->text(), QStringLiteral("K-9"));
    QCOMPARE(m_account->ip.text(), QString());
    QCOMPARE(test::storedCode(preferences()).code, std::nullopt);

    // The store works again: the next tap signs in.
    unblockPreferenceStore();
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(page.isNull());
    QVERIFY(m_frame->findChild<MainPage *>());
    QCOMPARE(test::storedCode(preferences()).code, QStringLiteral("K-9"));
}

void TestSplashLogin::enterStartsNothing()
{
    m_service->status = 404;
    LoginPage *page = showLoginPage();
    auto *field = page->findChild<QLineEdit *>(QStringLiteral("codeField"));
    QTest::keyClicks(field, QStringLiteral("enter"));
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    // Only the button looks a code up: a later tap with another text is the first request.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("button"));
    QTest::mouseClick(
        page->findChild<QPushButton *>(QStringLiteral("signInButton")), Qt::LeftButton);
    QTRY_COMPARE(infoBars().size(), 1);
    QCOMPARE(m_service->codes, QStringList { QStringLiteral("button") });
}

void TestSplashLogin::repeatedSuccessfulTapsOpenOneMainScreen()
{
    m_service->body = accountData();
    QPointer<LoginPage> page = showLoginPage();
    QTest::keyClicks(
        page->findChild<QLineEdit *>(QStringLiteral("codeField")), QStringLiteral("K-9"));
    MainScreenCounter mainScreens;
    m_frame->installEventFilter(&mainScreens);
    auto *button = page->findChild<QPushButton *>(QStringLiteral("signInButton"));
    for (int tap = 0; tap < 3; ++tap)
        QTest::mouseClick(button, Qt::LeftButton);

    QTRY_COMPARE(m_service->codes.size(), 3);
    QTRY_VERIFY(page.isNull());
    QCOMPARE(mainScreens.count, 1);
    QCOMPARE(m_frame->findChildren<MainPage *>().size(), 1);
    QCOMPARE(m_frame->currentScreen(), m_frame->findChild<MainPage *>());
}

void TestSplashLogin::clickOutsideTakesTheFocusAway()
{
    LoginPage *page = showLoginPage();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    auto *field = page->findChild<QLineEdit *>(QStringLiteral("codeField"));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(10, page->height() - 10));
    QVERIFY(!field->hasFocus());
}

void TestSplashLogin::codeFieldFollowsTheLoginForm()
{
    m_form->codeController.setText(QStringLiteral("önceki"));
    LoginPage *page = showLoginPage();
    auto *field = page->findChild<QLineEdit *>(QStringLiteral("codeField"));
    QCOMPARE(field->text(), QStringLiteral("önceki"));
    QCOMPARE(field->placeholderText(), QStringLiteral("Giriş Kodu"));
    QCOMPARE(field->echoMode(), QLineEdit::Normal);
    QCOMPARE(field->width(), m_frame->width() / 2);
    m_form->codeController.setText(QStringLiteral(" boşluklu kod "));
    QCOMPARE(field->text(), QStringLiteral(" boşluklu kod "));
}

// The main screen a sign-in opens is the run's: it connects where the run's settings say, and its
// hidden reset forgets the code in the run's preference store.
void TestSplashLogin::mainScreenResetForgetsTheCode()
{
    QVERIFY(test::storeCode(preferences(), QStringLiteral("K-1")));
    m_service->body = accountData();
    const qsizetype connections = m_feed->connectionCount();
    m_frame->setFirstScreen(std::make_unique<SplashPage>(*m_context, quickSplash));
    m_frame->show();
    QTRY_VERIFY(m_frame->findChild<MainPage *>());
    QTRY_COMPARE(m_feed->connectionCount(), connections + 1);
    QVERIFY(m_feed->write("1;USDTRY;32.5000;32.4000;14:05:09\n"));
    auto *page = m_frame->findChild<MainPage *>();
    auto *support = page->findChild<QWidget *>(QStringLiteral("supportLabel"));
    QTRY_VERIFY(support->isVisible());

    page->quoteHeader()->setLongPressInterval(0ms);
    QTest::mouseClick(support, Qt::LeftButton);
    QTRY_COMPARE(test::storedCode(preferences()).code, std::nullopt);
}

QTEST_MAIN(TestSplashLogin)
#include "test_splash_login.moc"
