// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/app_frame.h"
#include "app/views/auth/login_page.h"
#include "app/views/main/main_page.h"
#include "app/views/main/quote_header.h"
#include "app/views/splash/splash_page.h"
#include "app/widgets/info_bar.h"
#include "core/feeds/feed_sources.h"
#include "core/view_models/auth_view_model.h"
#include "core/view_models/main_view_model.h"
#include "session/app_context.h"
#include "support/account_service_double.h"
#include "support/manual_clock.h"
#include "support/refusing_port.h"
#include "support/stored_code.h"
#include "support/test_feed_server.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

const QString developerUrl = QStringLiteral("https://developer.example/destek");
const QString contactTitle = QStringLiteral("Lütfen geliştirici ile iletişime geçiniz.");
const QString unreachableTitle = QStringLiteral("Hesap sunucusuna ulaşılamadı");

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
const SplashTimings quickSplash { 1ms, 1ms, 60s, quickLogin };

// An account service that gives no answer of its own, in one of the ways the dealer is told.
class FailingService {
public:
    enum Way { Refused, Silent, Closing, ServerError, NotTls, UnknownHost, RedirectElsewhere };

    explicit FailingService(Way way)
        : m_way(way)
    {
        m_http.status = 503;
        m_raw.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_raw, &QTcpServer::newConnection, &m_raw, [this] {
            while (QTcpSocket *client = m_raw.nextPendingConnection())
                QObject::connect(client, &QTcpSocket::readyRead, client,
                    [this, client, request = QByteArray()]() mutable {
                        request += client->readAll();
                        // A TLS greeting has no end of head; plain HTTP answers it at once.
                        if (m_way == NotTls || request.contains("\r\n\r\n"))
                            answer(*client);
                    });
        });
    }

    QUrl address() const
    {
        switch (m_way) {
        case Refused:
            return m_refusing.address();
        case ServerError:
            return m_http.address();
        case UnknownHost: // a name reserved never to resolve
            return QUrl(QStringLiteral("http://kiymet-hesap.invalid"));
        case NotTls: // a plain HTTP server behind an https address
            return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_raw.serverPort()));
        case Silent:
        case Closing:
        case RedirectElsewhere:
            break;
        }
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_raw.serverPort()));
    }

private:
    // Once the whole request head has arrived.
    void answer(QTcpSocket &client)
    {
        if (m_way == Closing)
            client.disconnectFromHost();
        if (m_way == RedirectElsewhere)
            client.write("HTTP/1.1 302 Found\r\nLocation: " + m_refusing.address().toEncoded()
                + "/\r\nContent-Length: 0\r\n\r\n");
        if (m_way == NotTls)
            client.write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        // Silent: the request is taken and never answered.
    }

    Way m_way;
    RefusingPort m_refusing;
    AccountServiceDouble m_http;
    QTcpServer m_raw;
};

} // namespace

Q_DECLARE_METATYPE(FailingService::Way)

class TestSplashLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkUser_data();
    void checkUser();
    void splashSaysWhyTheServiceCannotBeReached_data() { failureWays(); }
    void splashSaysWhyTheServiceCannotBeReached();
    void splashRetriesUntilTheServiceAnswers();
    void splashBackToLogin_data();
    void splashBackToLogin();
    void splashNoAccountWhileRetrying();
    void splashAnswerAfterBackToLoginIsDropped();

    void signIn_data();
    void signIn();
    void loginSaysWhyTheServiceCannotBeReached_data() { failureWays(); }
    void loginSaysWhyTheServiceCannotBeReached();
    void unreachableBarStaysUntilTheNextAttempt();
    void unusablePreferenceStore_data();
    void unusablePreferenceStore();
    void enterStartsNothing();
    void focusStartsInTheCodeField_data();
    void focusStartsInTheCodeField();
    void repeatedSuccessfulTapsOpenOneMainScreen();
    void clickOutsideTakesTheFocusAway();
    void codeFieldFollowsTheLoginForm();
    void mainScreenResetForgetsTheCode();

private:
    // The ways an account service can fail to answer, with what the dealer reads about each.
    static void failureWays();
    // The run's context, its account service at `accountService`.
    void makeContext(const QUrl &accountService);
    LoginPage *showLoginPage(const LoginTimings &timings = quickLogin);
    // A splash screen on a stored code that cannot be looked up now, retrying on `clock`, once
    // it says so; nullptr when it does not come to that.
    SplashPage *showRetryingSplash(const std::shared_ptr<ManualClock> &clock);
    // True once `splash` says the service cannot be reached; false too once it has gone.
    static bool saysUnreachable(const QPointer<SplashPage> &splash);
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
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expectedScreen");
    QTest::addColumn<bool>("expectedInfoBar");
    QTest::addColumn<QString>("expectedIp");
    QTest::addColumn<QString>("expectedFxAccountId");

    QTest::newRow("first run: login page, no request, no bar")
        << QString() << 200 << accountData() << "loginPage" << false << ""
        << "";
    QTest::newRow("stored code accepted: main screen")
        << "K-1" << 200 << accountData() << "mainPage" << false << "10.0.0.5"
        << "fx-7";
    QTest::newRow("status 401: bar and login page")
        << "K-1" << 401 << QByteArray("{}") << "loginPage" << true << ""
        << "";
}

void TestSplashLogin::checkUser()
{
    QFETCH(QString, storedCode);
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

    m_frame->setFirstScreen(std::make_unique<SplashPage>(*m_context, quickSplash));
    QPointer<QWidget> splash = m_frame->currentScreen();
    m_frame->show();

    QTRY_VERIFY(splash.isNull());
    QWidget *screen = m_frame->currentScreen();
    QVERIFY(screen->objectName() == expectedScreen || screen->findChild<QWidget *>(expectedScreen));
    QCOMPARE(m_frame->findChildren<SplashPage *>().size(), 0);

    QCOMPARE(m_service->codes, storedCode.isEmpty() ? QStringList() : QStringList { storedCode });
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

void TestSplashLogin::failureWays()
{
    QTest::addColumn<FailingService::Way>("way");
    QTest::addColumn<QString>("reason");
    QTest::newRow("connection refused") << FailingService::Refused << "Bağlantı reddedildi.";
    QTest::newRow("request taken, never answered")
        << FailingService::Silent << "Sunucu yanıt vermedi (zaman aşımı).";
    QTest::newRow("connection closed before a reply")
        << FailingService::Closing << "Sunucu bağlantıyı yarıda kesti.";
    QTest::newRow("status 503") << FailingService::ServerError << "Sunucu hatası (HTTP 503).";
    QTest::newRow("https to a plain HTTP server")
        << FailingService::NotTls << "Güvenli bağlantı kurulamadı.";
    QTest::newRow("host name that does not resolve")
        << FailingService::UnknownHost << "Sunucu adı bulunamadı.";
    QTest::newRow("redirect to another server")
        << FailingService::RedirectElsewhere << "Bağlantı kurulamadı.";
}

// At start, a stored code that cannot be looked up now: the splash screen says why under its
// logo and when it tries again, with "Girişe dön" to leave; no bar, no login page.
void TestSplashLogin::splashSaysWhyTheServiceCannotBeReached()
{
    QFETCH(FailingService::Way, way);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    if (way == FailingService::NotTls)
        QSKIP("Under Wine, Schannel waits for more of a TLS answer where it should fail the "
              "handshake, so the dealer hears of a time-out; the wording is checked on Linux");
#endif
    const FailingService service(way);
    makeContext(service.address());
    QVERIFY(test::storeCode(preferences(), QStringLiteral("K-1")));
    SplashTimings timings = quickSplash;
    timings.clock = std::make_shared<ManualClock>(); // no retry while the row runs
    m_frame->setFirstScreen(std::make_unique<SplashPage>(*m_context, timings));
    QPointer<SplashPage> splash = qobject_cast<SplashPage *>(m_frame->currentScreen());
    m_frame->show();

    QTRY_VERIFY(saysUnreachable(splash) || splash.isNull());
    QVERIFY2(splash, "the splash screen gave way");
    auto *title = splash->findChild<QLabel *>(QStringLiteral("unreachableTitle"));
    QCOMPARE(title->text(), unreachableTitle);
    QCOMPARE(splash->findChild<QLabel *>(QStringLiteral("unreachableReason"))->text(), reason);
    QCOMPARE(splash->findChild<QLabel *>(QStringLiteral("retryCountdown"))->text(),
        QStringLiteral("Yeniden deneniyor… (1 sn)"));
    auto *back = splash->findChild<QPushButton *>(QStringLiteral("backToLoginButton"));
    QVERIFY(back->isVisible());
    QCOMPARE(back->accessibleName(), QStringLiteral("Girişe dön"));
    QCOMPARE(back->accessibleDescription(), unreachableTitle + QStringLiteral(". ") + reason);
    // The message lies under the logo, inside the window.
    const QRect logo = splash->findChild<QLabel *>(QStringLiteral("logo"))->geometry();
    QVERIFY(title->mapTo(splash, QPoint(0, 0)).y() >= logo.bottom());
    QVERIFY(splash->rect().contains(QRect(back->mapTo(splash, QPoint(0, 0)), back->size())));
    QCOMPARE(m_frame->currentScreen(), splash);
    QCOMPARE(infoBars().size(), 0);
}

bool TestSplashLogin::saysUnreachable(const QPointer<SplashPage> &splash)
{
    return splash
        && splash->findChild<QPushButton *>(QStringLiteral("backToLoginButton"))->isVisible();
}

SplashPage *TestSplashLogin::showRetryingSplash(const std::shared_ptr<ManualClock> &clock)
{
    m_service->status = 503;
    m_service->body = accountData();
    if (!test::storeCode(preferences(), QStringLiteral("K-1")))
        return nullptr;
    SplashTimings timings = quickSplash;
    timings.clock = clock;
    m_frame->setFirstScreen(std::make_unique<SplashPage>(*m_context, timings));
    QPointer<SplashPage> splash = qobject_cast<SplashPage *>(m_frame->currentScreen());
    m_frame->show();
    (void)QTest::qWaitFor([&splash] { return saysUnreachable(splash) || splash.isNull(); }, 10000);
    return saysUnreachable(splash) ? splash.data() : nullptr;
}

// Tries again after 1, 2, 4, 8, 16 and then every 30 s, counting down to each try, until the
// service answers: then on to the main screen, as for any returning dealer.
void TestSplashLogin::splashRetriesUntilTheServiceAnswers()
{
    const auto clock = std::make_shared<ManualClock>();
    QPointer<SplashPage> splash = showRetryingSplash(clock);
    QVERIFY2(splash, "the splash screen does not say the service cannot be reached");
    auto *countdown = splash->findChild<QLabel *>(QStringLiteral("retryCountdown"));
    const auto shown = [&splash, countdown] {
        return splash ? countdown->text() : QStringLiteral("(the splash screen gave way)");
    };
    const auto says = [&shown](int seconds) {
        return shown() == QStringLiteral("Yeniden deneniyor… (%1 sn)").arg(seconds);
    };

    for (const int delay : { 1, 2, 4, 8, 16, 30, 30 }) {
        QTRY_VERIFY2(says(delay), qPrintable(shown()));
        const qsizetype asked = m_service->codes.size();
        // Counted down second by second to the try, which comes at the delay and not before.
        for (int left = delay; left > 1; --left) {
            clock->advance(1s);
            QVERIFY2(says(left - 1), qPrintable(shown()));
        }
        clock->advance(1s - 1ms);
        QCOMPARE(m_service->codes.size(), asked);
        clock->advance(1ms);
        QTRY_COMPARE(m_service->codes.size(), asked + 1);
    }
    QTRY_VERIFY(says(30));
    QCOMPARE(m_frame->currentScreen(), splash.data());

    m_service->status = 200;
    clock->advance(30s);
    QTRY_VERIFY(splash.isNull());
    QVERIFY(m_frame->findChild<MainPage *>());
    QCOMPARE(m_account->ip.text(), QStringLiteral("10.0.0.5"));
    QCOMPARE(infoBars().size(), 0);
}

// "Girişe dön", however it is pressed: the login page, with the stored code in its field.
void TestSplashLogin::splashBackToLogin_data()
{
    QTest::addColumn<QString>("press");
    QTest::newRow("mouse click") << "click";
    QTest::newRow("Space on the button, which has the focus") << "key";
    QTest::newRow("screen reader's press action") << "accessibility";
}

void TestSplashLogin::splashBackToLogin()
{
    QFETCH(QString, press);
    const auto clock = std::make_shared<ManualClock>();
    QPointer<SplashPage> splash = showRetryingSplash(clock);
    QVERIFY2(splash, "the splash screen does not say the service cannot be reached");
    auto *back = splash->findChild<QPushButton *>(QStringLiteral("backToLoginButton"));

    if (press == u"click") {
        QTest::mouseClick(back, Qt::LeftButton);
    } else if (press == u"key") {
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        QTRY_VERIFY(back->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    } else {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(back);
        QVERIFY(button && button->actionInterface());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    QTRY_VERIFY(splash.isNull());
    auto *page = m_frame->findChild<LoginPage *>();
    QVERIFY(page);
    QCOMPARE(
        page->findChild<QLineEdit *>(QStringLiteral("codeField"))->text(), QStringLiteral("K-1"));
}

// The service comes back and says the stored code has no account: the warning bar and the
// login page, as when the first lookup says so.
void TestSplashLogin::splashNoAccountWhileRetrying()
{
    const auto clock = std::make_shared<ManualClock>();
    QPointer<SplashPage> splash = showRetryingSplash(clock);
    QVERIFY2(splash, "the splash screen does not say the service cannot be reached");
    m_service->status = 401;
    clock->advance(1s);

    QTRY_VERIFY(splash.isNull());
    QVERIFY(m_frame->findChild<LoginPage *>());
    QCOMPARE(infoBars().size(), 1);
    QCOMPARE(infoBars().first()->title(), contactTitle);
    QCOMPARE(infoBars().first()->content(), developerUrl);
    QCOMPARE(m_service->codes.size(), 2);
}

// "Girişe dön" pressed while a retry is on its way: the dealer's choice stands, whatever that
// lookup yields once it arrives.
void TestSplashLogin::splashAnswerAfterBackToLoginIsDropped()
{
    const auto clock = std::make_shared<ManualClock>();
    QPointer<SplashPage> splash = showRetryingSplash(clock);
    QVERIFY2(splash, "the splash screen does not say the service cannot be reached");
    auto *back = splash->findChild<QPushButton *>(QStringLiteral("backToLoginButton"));
    m_service->status = 200;
    clock->advance(1s);
    QTest::mouseClick(back, Qt::LeftButton);

    QTRY_COMPARE(m_service->codes.size(), 2);
    QTRY_VERIFY(splash.isNull());
    QCOMPARE(m_frame->findChildren<MainPage *>().size(), 0);
    QVERIFY(m_frame->findChild<LoginPage *>());
}

LoginPage *TestSplashLogin::showLoginPage(const LoginTimings &timings)
{
    m_frame->setFirstScreen(std::make_unique<LoginPage>(*m_context, timings));
    m_frame->show();
    return qobject_cast<LoginPage *>(m_frame->currentScreen());
}

// "Giriş Yap" while the service cannot be reached: a bar says so and why; the page stays and
// the button works.
void TestSplashLogin::loginSaysWhyTheServiceCannotBeReached()
{
    QFETCH(FailingService::Way, way);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    if (way == FailingService::NotTls)
        QSKIP("Under Wine, Schannel waits for more of a TLS answer where it should fail the "
              "handshake, so the dealer hears of a time-out; the wording is checked on Linux");
#endif
    const FailingService service(way);
    makeContext(service.address());
    LoginPage *page = showLoginPage();
    QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("codeField")), "K-1");
    QTest::mouseClick(
        page->findChild<QPushButton *>(QStringLiteral("signInButton")), Qt::LeftButton);

    QTRY_COMPARE(infoBars().size(), 1);
    InfoBar *bar = infoBars().first();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->title(), unreachableTitle);
    QCOMPARE(bar->content(), reason);
    QCOMPARE(m_frame->currentScreen(), page);
}

// Unlike the 3-second "no account" bar, the bar of an unreachable service stays until the next
// attempt, which closes it; two taps on their way leave one bar, of the latest reason.
void TestSplashLogin::unreachableBarStaysUntilTheNextAttempt()
{
    LoginTimings timings = quickLogin;
    timings.infoBar = 1ms;
    m_service->status = 503;
    LoginPage *page = showLoginPage(timings);
    auto *button = page->findChild<QPushButton *>(QStringLiteral("signInButton"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(infoBars().size(), 1);
    QPointer<InfoBar> unreachable = infoBars().first();
    QCOMPARE(unreachable->title(), unreachableTitle);

    // A bar of the "no account" life shown after it has come and gone: the first one would
    // have gone before it, had it that life.
    QPointer<InfoBar> later = InfoBar::showWarning(*page, QString(), QString(), timings.infoBar);
    QTRY_VERIFY(later.isNull());
    QVERIFY(unreachable && unreachable->isVisible());

    logLines.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(unreachable.isNull());
    QTRY_COMPARE(logLines.filter(QStringLiteral("sign-in failed")).size(), 2);
    QTRY_COMPARE(infoBars().size(), 1);
    QPointer<InfoBar> last = infoBars().first();
    QVERIFY(last->isVisible());
    QCOMPARE(last->title(), unreachableTitle);

    // The next attempt finds no account: the unreachable bar goes, the warning comes and goes.
    m_service->status = 404;
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(last.isNull());
    QTRY_COMPARE(m_service->codes.size(), 4);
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
// screen gives way to the login page; a sign-in opens the main screen all the same and tells the
// dealer, once, that the code was not kept; and the next start does ask for it.
void TestSplashLogin::unusablePreferenceStore_data()
{
    QTest::addColumn<bool>("folderIsAFile"); // otherwise a folder stands where the file belongs
    QTest::newRow("a folder in place of the file") << false;
    QTest::newRow("a file in place of its folder") << true;
}

void TestSplashLogin::unusablePreferenceStore()
{
#ifdef Q_OS_WIN
    QSKIP("Windows's Credential Manager takes every code; a store that refuses one is the Linux "
          "file fallback's");
#endif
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

    // Signing in: the main screen, then the word that the code was kept nowhere, over it.
    QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("codeField")), "K-9");
    QTest::mouseClick(
        page->findChild<QPushButton *>(QStringLiteral("signInButton")), Qt::LeftButton);
    QTRY_VERIFY(page.isNull());
    QVERIFY(m_frame->findChild<MainPage *>());
    QCOMPARE(m_account->ip.text(), QStringLiteral("10.0.0.5"));
    QTRY_COMPARE(infoBars().size(), 1);
    InfoBar *bar = infoBars().first();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->title(), QStringLiteral("Erişim kodu kaydedilemedi"));
    QCOMPARE(bar->content(), QStringLiteral("Bir sonraki açılışta kod yeniden sorulacak."));
    // The service's own attempt to store the code fails too; that is logged, not told again.
    QTRY_VERIFY(logLines.contains(u"the access code could not be stored"));
    QCoreApplication::processEvents();
    QCOMPARE(infoBars().size(), 1);
    QCOMPARE(m_service->codes, QStringList { QStringLiteral("K-9") });

    // The next start, the store working again, asks for the code.
    unblockPreferenceStore();
    m_frame = std::make_unique<AppFrame>();
    m_frame->setFirstScreen(std::make_unique<SplashPage>(*m_context, quickSplash));
    splash = m_frame->currentScreen();
    m_frame->show();
    QTRY_VERIFY(splash.isNull());
    QVERIFY(m_frame->findChild<LoginPage *>());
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

// However the login page comes, the dealer types the code at once; Enter still starts nothing.
void TestSplashLogin::focusStartsInTheCodeField_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("after the splash screen, without a stored code") << "splash";
    QTest::newRow("back from the splash screen, its button focused") << "back";
}

void TestSplashLogin::focusStartsInTheCodeField()
{
    QFETCH(QString, way);
    if (way == u"splash") {
        m_frame->setFirstScreen(std::make_unique<SplashPage>(*m_context, quickSplash));
        m_frame->show();
    } else {
        QPointer<SplashPage> splash = showRetryingSplash(std::make_shared<ManualClock>());
        QVERIFY2(splash, "the splash screen does not say the service cannot be reached");
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        QTRY_VERIFY(
            splash->findChild<QPushButton *>(QStringLiteral("backToLoginButton"))->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    QTRY_VERIFY(qobject_cast<LoginPage *>(m_frame->currentScreen()));
    auto *field = m_frame->currentScreen()->findChild<QLineEdit *>(QStringLiteral("codeField"));
    QTRY_COMPARE(QApplication::focusWidget(), field);

    m_service->status = 404;
    const qsizetype lookups = m_service->codes.size();
    field->clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("K-7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(field->text(), QStringLiteral("K-7"));
    // Only the button looks the code up, with the text it finds.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
    QTest::mouseClick(
        m_frame->findChild<QPushButton *>(QStringLiteral("signInButton")), Qt::LeftButton);
    QTRY_COMPARE(infoBars().size(), 1);
    QCOMPARE(m_service->codes.mid(lookups), QStringList { QStringLiteral("K-70") });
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
