// SPDX-License-Identifier: GPL-3.0-or-later

// The one sign-in flow of the user check and the login page, without widgets, against an account
// service on 127.0.0.1: every way a lookup ends, under each screen's rules.
#include "core/view_models/auth_view_model.h"
#include "core/view_models/main_view_model.h"
#include "session/app_context.h"
#include "session/services/sign_in.h"
#include "support/account_service_double.h"
#include "support/refusing_port.h"
#include "support/stored_code.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(kiymet::SignInOutcome::Kind)

namespace {

const QString developerUrl = QStringLiteral("https://developer.example/destek");
const QString lookedUp = QStringLiteral("K-1"); // the code the flow looks up
const QString retyped = QStringLiteral("K-2"); // the login form's text when the answer arrives

QStringList logLines;
QtMessageHandler testLog = nullptr;

void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    logLines << message;
    testLog(type, context, message);
}

} // namespace

class TestSignIn : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outcomes_data();
    void outcomes();
    void answersAfterSigningInAreDropped();
    void nothingIsReportedOnceTheScreenIsGone();

private:
    void makeContext(const QUrl &accountService);
    // Runs one sign-in to its end; the number of reports it made lands in `reports`, and each
    // word that the code could not be stored in `m_notStored`.
    SignInOutcome signIn(const SignInRules &rules, int &reports);

    std::unique_ptr<AccountServiceDouble> m_service;
    const RefusingPort m_refusing; // the address of a service that cannot be reached
    std::unique_ptr<MainViewModel> m_account;
    std::unique_ptr<AuthViewModel> m_form;
    std::unique_ptr<AppContext> m_context;
    QList<SignInWarning> m_notStored;
};

void TestSignIn::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    testLog = qInstallMessageHandler(keepLog);
}

void TestSignIn::init()
{
    m_service = std::make_unique<AccountServiceDouble>();
    QVERIFY(m_service->port != 0);
    m_account = std::make_unique<MainViewModel>();
    m_form = std::make_unique<AuthViewModel>();
    makeContext(m_service->address());
    m_context->preferences.clearPrefs();
    logLines.clear();
    m_notStored.clear();
}

void TestSignIn::makeContext(const QUrl &accountService)
{
    AppSettings settings;
    settings.accountService = accountService;
    settings.developerUrl = QUrl(developerUrl);
    settings.lookupTimeout = 5s;
    m_context = std::make_unique<AppContext>(settings, *m_account, *m_form);
}

void TestSignIn::cleanup()
{
    QDir(preferencesFilePath()).removeRecursively();
    m_context->preferences.clearPrefs();
    m_context.reset();
}

SignInOutcome TestSignIn::signIn(const SignInRules &rules, int &reports)
{
    QObject screen;
    SignIn flow(*m_context, rules, screen);
    SignInOutcome outcome;
    reports = 0;
    m_form->codeController.setText(lookedUp);
    flow.start(
        m_form->codeController.text(),
        [&](const SignInOutcome &reported) {
            outcome = reported;
            ++reports;
        },
        [this](const SignInWarning &warning) { m_notStored << warning; });
    m_form->codeController.setText(retyped); // typed on after the tap
    (void)QTest::qWaitFor([&] { return reports > 0; }, 10000); // the caller checks `reports`
    QCoreApplication::processEvents(); // a second report would show up here
    return outcome;
}

void TestSignIn::outcomes_data()
{
    QTest::addColumn<bool>("login"); // the login page's rules, otherwise the user check's
    QTest::addColumn<int>("status"); // 0: nothing listens at the service's address
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("storeWorks");
    QTest::addColumn<SignInOutcome::Kind>("outcome");
    QTest::addColumn<QString>("ip"); // the first key applied
    QTest::addColumn<QString>("fxAccountId"); // the key whose form the rules decide
    QTest::addColumn<QString>("storedCode"); // empty: none
    // Account data an earlier lookup of the same flow applied before it stopped; empty: none.
    QTest::addColumn<QByteArray>("earlier");

    const auto signedIn = SignInOutcome::SignedIn;
    const auto noAccount = SignInOutcome::NoAccount;
    const auto unreachable = SignInOutcome::Unreachable;
    const auto failed = SignInOutcome::Failed;
    const QString ip = QStringLiteral("10.0.0.5");
    const QByteArray account = accountData();
    const QByteArray numberId = accountData("4711");
    const QByteArray withoutIsFx = accountData("\"fx-7\"", "");

    // The service stores the code it was asked for on any status 200; the login page then
    // stores its form's text, before it applies the account data.
    QTest::newRow("account data, user check")
        << false << 200 << account << true << signedIn << ip << "fx-7" << lookedUp << QByteArray();
    QTest::newRow("account data, login: the form's text stored")
        << true << 200 << account << true << signedIn << ip << "fx-7" << retyped << QByteArray();
    QTest::newRow("fxAccountId a number, user check: its digits")
        << false << 200 << numberId << true << signedIn << ip << "4711" << lookedUp << QByteArray();
    QTest::newRow("fxAccountId a number, login: stops at it")
        << true << 200 << numberId << true << failed << ip << "" << retyped << QByteArray();
    QTest::newRow("isFX missing, user check: stops at it, keys before it applied")
        << false << 200 << withoutIsFx << true << failed << ip << "" << lookedUp << QByteArray();
    QTest::newRow("isFX missing, login: stops at it, keys before it applied")
        << true << 200 << withoutIsFx << true << failed << ip << "" << retyped << QByteArray();
    QTest::newRow("status 404, user check: warning")
        << false << 404 << account << true << noAccount << ""
        << ""
        << "" << QByteArray();
    QTest::newRow("status 404, login: warning") << true << 404 << account << true << noAccount << ""
                                                << ""
                                                << "" << QByteArray();
    QTest::newRow("null account data, user check: warning, code stored by the service")
        << false << 200 << QByteArray("null") << true << noAccount << ""
        << "" << lookedUp << QByteArray();
    QTest::newRow("null account data, login: warning, code stored by the service")
        << true << 200 << QByteArray("null") << true << noAccount << ""
        << "" << lookedUp << QByteArray();
    QTest::newRow("array reply, user check")
        << false << 200 << QByteArray("[]") << true << failed << ""
        << "" << lookedUp << QByteArray();
    QTest::newRow("array reply, login") << true << 200 << QByteArray("[]") << true << failed << ""
                                        << "" << lookedUp << QByteArray();
    QTest::newRow("service unreachable, user check")
        << false << 0 << account << true << unreachable << ""
        << ""
        << "" << QByteArray();
    QTest::newRow("service unreachable, login") << true << 0 << account << true << unreachable << ""
                                                << ""
                                                << "" << QByteArray();
    // The stored code is not looked at: the store cannot be read either.
    QTest::newRow("store refuses the code, user check: signs in all the same")
        << false << 200 << account << false << signedIn << ip << "fx-7"
        << "" << QByteArray();
    // The login page does not wait for its code to be stored: it signs in, and the dealer is
    // told once that the code was kept nowhere.
    QTest::newRow("store refuses the code, login: signs in all the same, told once")
        << true << 200 << account << false << signedIn << ip << "fx-7"
        << "" << QByteArray();
    // The account settings are one record for the run: a flag set by a lookup that stopped
    // partway is cleared by the next lookup whose account data says false.
    QTest::newRow("account data, login, after a lookup that set isFX and stopped: isFX cleared")
        << true << 200 << account << true << signedIn << ip << "fx-7" << retyped
        << accountData("4711", "true");
}

void TestSignIn::outcomes()
{
    QFETCH(bool, login);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, storeWorks);
    QFETCH(SignInOutcome::Kind, outcome);
    QFETCH(QString, ip);
    QFETCH(QString, fxAccountId);
    QFETCH(QString, storedCode);
    QFETCH(QByteArray, earlier);

    const SignInRules &rules = login ? loginSignIn : userCheck;
    int reports = 0;
    if (!earlier.isEmpty()) {
        m_service->body = earlier;
        QCOMPARE(signIn(rules, reports).kind, SignInOutcome::Failed);
        QVERIFY(m_account->isFX);
        m_service->codes.clear();
        logLines.clear();
    }
    m_service->status = status;
    m_service->body = body;
    if (status == 0)
        makeContext(m_refusing.address());
#ifdef Q_OS_WIN
    if (!storeWorks)
        QSKIP("Windows's Credential Manager takes every code; a store that refuses one is the "
              "Linux file fallback's");
#endif
    if (!storeWorks) // a folder where the store's file belongs: no write can replace it
        QVERIFY(QDir().mkpath(preferencesFilePath()));

    const SignInOutcome reported = signIn(rules, reports);
    QCOMPARE(reports, 1);
    QCOMPARE(reported.kind, outcome);
    QCOMPARE(m_service->codes, status ? QStringList { lookedUp } : QStringList());
    QCOMPARE(m_account->ip.text(), ip);
    QCOMPARE(m_account->fxAccountId.text(), fxAccountId);
    if (!earlier.isEmpty())
        QVERIFY2(!m_account->isFX, "the earlier lookup's isFX was left");
    if (storeWorks)
        QCOMPARE(test::storedCode(m_context->preferences).code.value_or(QString()), storedCode);

    if (outcome == SignInOutcome::NoAccount) {
        QCOMPARE(
            reported.warning.title, QStringLiteral("Lütfen geliştirici ile iletişime geçiniz."));
        QCOMPARE(reported.warning.content, developerUrl);
    }
    if (outcome == SignInOutcome::Unreachable) {
        QCOMPARE(reported.warning.title, QStringLiteral("Hesap sunucusuna ulaşılamadı"));
        QCOMPARE(reported.warning.content, QStringLiteral("Bağlantı reddedildi."));
    }
    const bool toldNotStored = login && !storeWorks && outcome == SignInOutcome::SignedIn;
    if (toldNotStored) {
        QTRY_COMPARE(m_notStored.size(), 1);
        QCOMPARE(m_notStored.first().title, QStringLiteral("Erişim kodu kaydedilemedi"));
        QCOMPARE(m_notStored.first().content,
            QStringLiteral("Bir sonraki açılışta kod yeniden sorulacak."));
    }
    // An error is logged under the screen's name; no line ever holds the code.
    const QString name = QString::fromLatin1(rules.name);
    const bool logged
        = std::any_of(logLines.cbegin(), logLines.cend(), [&name](const QString &line) {
              return line.startsWith(name + u' ') || line.startsWith(name + u':');
          });
    const bool anError = outcome == SignInOutcome::Failed || outcome == SignInOutcome::Unreachable
        || toldNotStored;
    QVERIFY2(logged == anError, qPrintable(logLines.join(u'\n')));
    QCOMPARE(m_notStored.size(), toldNotStored ? 1 : 0);
    for (const QString &line : std::as_const(logLines))
        QVERIFY2(!line.contains(lookedUp) && !line.contains(retyped), qPrintable(line));
}

// Repeated taps on the login page: once one has signed in, the answers of the others change
// nothing, store nothing and report nothing.
void TestSignIn::answersAfterSigningInAreDropped()
{
    m_service->body = accountData();
    QObject screen;
    SignIn flow(*m_context, loginSignIn, screen);
    int reports = 0;
    const auto count = [&reports](const SignInOutcome &) { ++reports; };
    m_form->codeController.setText(lookedUp);
    flow.start(lookedUp, count);
    QTRY_COMPARE(reports, 1);

    m_service->body = "{\"ip\":\"10.0.0.6\"}";
    m_form->codeController.setText(retyped);
    flow.start(QStringLiteral("K-3"), count);
    // The service stores the code of any status-200 reply; the flow would store the form's text
    // right after it.
    QTRY_COMPARE(test::storedCode(m_context->preferences).code, QStringLiteral("K-3"));
    QCoreApplication::processEvents();
    QCOMPARE(reports, 1);
    QCOMPARE(m_account->ip.text(), QStringLiteral("10.0.0.5"));
}

void TestSignIn::nothingIsReportedOnceTheScreenIsGone()
{
    m_service->body = accountData();
    auto screen = std::make_unique<QObject>();
    auto flow = std::make_unique<SignIn>(*m_context, loginSignIn, *screen);
    bool reported = false;
    flow->start(lookedUp, [&reported](const SignInOutcome &) { reported = true; });
    flow.reset();
    screen.reset();

    QTRY_COMPARE(test::storedCode(m_context->preferences).code, lookedUp);
    QCoreApplication::processEvents();
    QVERIFY(!reported);
    QCOMPARE(m_account->ip.text(), QString());
}

QTEST_GUILESS_MAIN(TestSignIn)
#include "test_sign_in.moc"
