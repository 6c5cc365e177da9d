// SPDX-License-Identifier: GPL-3.0-or-later

// The access code in a real secret service: a private D-Bus session started by the test, with
// gnome-keyring-daemon unlocked, locked or held still (as while it asks the dealer something) in
// it, with no secret service at all, or with one that never answers.
//
// GLib keeps its first session-bus connection for the life of the process, so CTest runs this
// program once per scenario (one test function per process).

#include "core/view_models/auth_view_model.h"
#include "core/view_models/main_view_model.h"
#include "session/app_context.h"
#include "session/preferences/preference_store.h"
#include "session/services/sign_in.h"
#include "session/settings/app_settings.h"
#include "support/account_service_double.h"
#include "support/manual_clock.h"
#include "support/private_bus.h"
#include "support/stored_code.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace kiymet;

namespace {

QStringList logLines;
QtMessageHandler testLog = nullptr;

void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (QByteArrayView(context.category) == "kiymet.account")
        logLines.append(message);
    testLog(type, context, message);
}

QStringList fallbackLines()
{
    return logLines.filter(QStringLiteral("keyring cannot be used"));
}

// A session of the test's own: a private bus, and the keyring and secret-tool run on it.
class PrivateSession : public PrivateBus {
public:
    explicit PrivateSession(const QString &folder)
        : PrivateBus(folder)
    {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        environment.insert(QStringLiteral("HOME"), folder);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    }

    // The services end before their bus does.
    ~PrivateSession()
    {
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
            (*it)->kill();
            (*it)->waitForFinished(5000);
        }
    }

    // gnome-keyring-daemon with its secret service; `password` unlocks (or first creates) the
    // login keyring, and without one the keyring stays locked.
    bool startKeyring(const std::optional<QByteArray> &password)
    {
        QStringList arguments { QStringLiteral("--components=secrets"),
            QStringLiteral("--foreground") };
        if (password)
            arguments.append(QStringLiteral("--unlock"));
        QProcess &keyring = start(QStringLiteral("gnome-keyring-daemon"), arguments);
        keyring.write(password.value_or(QByteArray()));
        keyring.waitForBytesWritten(5000);
        keyring.closeWriteChannel(); // it reads the password up to the end of its input
        // Ready once it owns the service's name on the bus.
        return QTest::qWaitFor(
            [this] {
                return secretTool(
                           { QStringLiteral("search"), QStringLiteral("x"), QStringLiteral("y") })
                           .exitCode
                    != serviceUnknown;
            },
            10000);
    }

    void stopKeyring()
    {
        m_processes.back()->kill();
        m_processes.back()->waitForFinished(5000);
        m_processes.pop_back();
    }

    // Holds the keyring still, or lets it go on: held, it takes calls and answers none, as
    // while it waits for the dealer to answer a prompt.
    bool holdKeyring(bool hold)
    {
        return ::kill(static_cast<pid_t>(m_processes.back()->processId()), hold ? SIGSTOP : SIGCONT)
            == 0;
    }

    struct Outcome {
        int exitCode;
        QString output;
    };
    static constexpr int serviceUnknown = -100;

    // secret-tool on this session: an outside look at what the keyring holds.
    Outcome secretTool(const QStringList &arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("secret-tool"), arguments);
        if (!tool.waitForFinished(10000))
            return { -1, {} };
        const QString errors = QString::fromUtf8(tool.readAllStandardError());
        if (errors.contains(u"ServiceUnknown") || errors.contains(u"was not provided"))
            return { serviceUnknown, errors };
        return { tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()) };
    }

    // The code as the keyring holds it; nothing when it holds none.
    std::optional<QString> codeInKeyring() const
    {
        const Outcome found = secretTool({ QStringLiteral("lookup"), QStringLiteral("server"),
            QStringLiteral("kiymet"), QStringLiteral("user"), QStringLiteral("code") });
        if (found.exitCode != 0)
            return std::nullopt;
        return found.output;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

private:
    QProcess &start(const QString &program, const QStringList &arguments)
    {
        auto &process = m_processes.emplace_back(std::make_unique<QProcess>());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(program, arguments);
        process->waitForStarted(10000);
        return *process;
    }

    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// A secret service that takes every call and never answers it.
class SilentService : public QDBusVirtualObject {
    Q_OBJECT

public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};

// The secret service's name on the session at `address`, held by a SilentService.
class SilentKeyring {
public:
    explicit SilentKeyring(const QString &address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("silent")))
    {
        m_registered = m_bus.isConnected()
            && m_bus.registerVirtualObject(
                QStringLiteral("/"), &m_service, QDBusConnection::SubPath)
            && m_bus.registerService(serviceName);
    }
    ~SilentKeyring()
    {
        m_bus.unregisterService(serviceName);
        m_bus.unregisterObject(QStringLiteral("/"));
    }
    bool registered() const { return m_registered; }

private:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.secrets");
    SilentService m_service; // outlives its registration
    QDBusConnection m_bus;
    bool m_registered = false;
};

void writeCodeFile(const QByteArray &code)
{
    QDir().mkpath(QFileInfo(preferencesFilePath()).absolutePath());
    QFile file(preferencesFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write("{\"code\": \"" + code + "\"}");
}

std::optional<QString> codeInFile()
{
    QFile file(preferencesFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestKeyring : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<PrivateSession> m_session;
    PreferenceStore m_store { AppSettings().lookupTimeout };
    // A store on a clock the test steps: reading waits 300 ms, saving two minutes.
    const std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    PreferenceStore m_steppedStore { std::chrono::milliseconds(300),
        PreferenceStore::defaultSaveTimeout, m_clock };

    // The store talks to this session from now on; false when the session has no bus.
    [[nodiscard]] bool useSession()
    {
        if (m_session->address.isEmpty())
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_session->address.toUtf8());
        return true;
    }

    static bool logHoldsNoneOf(const QStringList &codes)
    {
        const QString log = logLines.join(u'\n');
        return std::none_of(
            codes.begin(), codes.end(), [&](const QString &code) { return log.contains(code); });
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        testLog = qInstallMessageHandler(keepLog);
        QFile::remove(preferencesFilePath());
        m_session = std::make_unique<PrivateSession>(m_dir.path());
    }

    void cleanupTestCase()
    {
        m_session.reset();
        QFile::remove(preferencesFilePath());
    }

    void unlockedKeyringHoldsTheCode()
    {
        QVERIFY(m_session->startKeyring("test-password"));
        QVERIFY(useSession());

        // A code left in the file by an earlier run moves into the keyring.
        writeCodeFile("ESKI-KOD");
        QCOMPARE(test::storedCode(m_store).code, QStringLiteral("ESKI-KOD"));
        QCOMPARE(m_session->codeInKeyring(), QStringLiteral("ESKI-KOD"));
        QVERIFY(!QFile::exists(preferencesFilePath()));

        QVERIFY(test::storeCode(m_store, QStringLiteral("YENİ-KOD")));
        QCOMPARE(m_session->codeInKeyring(), QStringLiteral("YENİ-KOD"));
        QVERIFY(!QFile::exists(preferencesFilePath()));
        QCOMPARE(test::storedCode(m_store).code, QStringLiteral("YENİ-KOD"));

        m_store.clearPrefs();
        QTRY_COMPARE(m_session->codeInKeyring(), std::nullopt);
        const StoredCode cleared = test::storedCode(m_store);
        QVERIFY(cleared.readable);
        QCOMPARE(cleared.code, std::nullopt);

        QCOMPARE(fallbackLines(), QStringList());
        QVERIFY2((logHoldsNoneOf({ QStringLiteral("ESKI-KOD"), QStringLiteral("YENİ-KOD") })),
            qPrintable(logLines.join(u'\n')));
    }

    // The preference file's trouble never hides the code the keyring holds: not a folder where
    // the file belongs, nor a code left in the file beside the keyring's.
    void fileTroubleNeverHidesTheKeyring()
    {
        QVERIFY(m_session->startKeyring("test-password"));
        QVERIFY(useSession());

        QVERIFY(QDir().mkpath(preferencesFilePath())); // neither readable nor removable
        QVERIFY(test::storeCode(m_store, QStringLiteral("KASADAKI")));
        QCOMPARE(m_session->codeInKeyring(), QStringLiteral("KASADAKI"));
        const StoredCode read = test::storedCode(m_store);
        QVERIFY(read.readable);
        QCOMPARE(read.code, QStringLiteral("KASADAKI"));

        // Cleared, the keyring holds nothing; the folder is then an unreadable store.
        m_store.clearPrefs();
        QTRY_COMPARE(m_session->codeInKeyring(), std::nullopt);
        QVERIFY(!test::storedCode(m_store).readable);

        QVERIFY(QDir(preferencesFilePath()).removeRecursively());
        QVERIFY(test::storeCode(m_store, QStringLiteral("KASADAKI")));
        writeCodeFile("DOSYADAKI");
        QCOMPARE(test::storedCode(m_store).code, QStringLiteral("KASADAKI"));
        QCOMPARE(m_session->codeInKeyring(), QStringLiteral("KASADAKI"));
        QVERIFY(!QFile::exists(preferencesFilePath()));
        QCOMPARE(fallbackLines(), QStringList());
    }

    void withoutSecretServiceTheFileServes()
    {
        QVERIFY(useSession()); // a bus, but nothing on it keeps secrets

        QVERIFY(test::storeCode(m_store, QStringLiteral("KOD-1")));
        QVERIFY(codeInFile().value_or(QString()).contains(u"KOD-1"));
        struct stat status { };
        QCOMPARE(::stat(QFile::encodeName(preferencesFilePath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));

        QVERIFY(test::storeCode(m_store, QStringLiteral("KOD-2")));
        QCOMPARE(test::storedCode(m_store).code, QStringLiteral("KOD-2"));
        const QStringList fallback = fallbackLines();
        QCOMPARE(fallback.size(), 1); // said once, with where the code is kept
        QVERIFY2(fallback.constFirst().contains(preferencesFilePath()),
            qPrintable(fallback.constFirst()));

        m_store.clearPrefs();
        QTRY_VERIFY(!QFile::exists(preferencesFilePath()));
        QCOMPARE(test::storedCode(m_store).code, std::nullopt);
        QVERIFY2((logHoldsNoneOf({ QStringLiteral("KOD-1"), QStringLiteral("KOD-2") })),
            qPrintable(logLines.join(u'\n')));
    }

    void lockedKeyringFallsBackToTheFile()
    {
        // A login keyring that exists but stays locked: nothing here can unlock it.
        QVERIFY(m_session->startKeyring("test-password"));
        m_session->stopKeyring();
        QVERIFY(m_session->startKeyring(std::nullopt));
        QVERIFY(useSession());

        writeCodeFile("DOSYADAKI");
        QCOMPARE(test::storedCode(m_store).code, QStringLiteral("DOSYADAKI")); // sign-in goes on
        QVERIFY(codeInFile().value_or(QString()).contains(u"DOSYADAKI")); // and keeps it
        QCOMPARE(fallbackLines().size(), 1);

        QVERIFY(test::storeCode(m_store, QStringLiteral("SONRAKI")));
        QVERIFY(codeInFile().value_or(QString()).contains(u"SONRAKI"));
        QCOMPARE(m_session->codeInKeyring(), std::nullopt);
        QVERIFY2((logHoldsNoneOf({ QStringLiteral("DOSYADAKI"), QStringLiteral("SONRAKI") })),
            qPrintable(logLines.join(u'\n')));
    }

    void silentKeyringIsGivenUpAfterTheTimeOut()
    {
        const SilentKeyring silent(m_session->address);
        QVERIFY(silent.registered());
        QVERIFY(useSession());
        PreferenceStore store(std::chrono::milliseconds(300));

        // D-Bus itself would wait 25 s; the store answers after its own time-out.
        writeCodeFile("BEKLEYEN");
        QCOMPARE(test::storedCode(store).code, QStringLiteral("BEKLEYEN"));
        QVERIFY(test::storeCode(store, QStringLiteral("SONRAKI")));
        QVERIFY(codeInFile().value_or(QString()).contains(u"SONRAKI"));
        const QStringList fallback = fallbackLines();
        QCOMPARE(fallback.size(), 1);
        QVERIFY2(fallback.constFirst().contains(u"no answer within 300 ms"),
            qPrintable(fallback.constFirst()));
    }

    // Reading at start is bounded by the lookup's time-out, not the save's: the splash screen
    // waits for it.
    void silentKeyringReadIsGivenUpAtItsTimeOut()
    {
        const SilentKeyring silent(m_session->address);
        QVERIFY(silent.registered());
        QVERIFY(useSession());

        std::optional<StoredCode> read;
        m_steppedStore.getSharedPrefs(nullptr, [&read](const StoredCode &value) { read = value; });
        m_clock->advance(std::chrono::milliseconds(300));
        QTRY_VERIFY(read.has_value());
        QVERIFY(read->readable);
        QCOMPARE(read->code, std::nullopt);
        QCOMPARE(fallbackLines().size(), 1);
        QVERIFY2(fallbackLines().constFirst().contains(u"no answer within 300 ms"),
            qPrintable(fallbackLines().constFirst()));
    }

    // A keyring that keeps the save waiting, as one asking the dealer to create a collection:
    // the save waits for it well past the read's time-out, and the code ends up in it.
    void saveWaitsForAKeyringThatTakesItsTime()
    {
        QVERIFY(m_session->startKeyring("test-password"));
        QVERIFY(useSession());

        QVERIFY(m_session->holdKeyring(true));
        std::optional<bool> stored;
        m_steppedStore.saveSharedPrefs(
            QStringLiteral("SABIRLI"), nullptr, [&stored](bool value) { stored = value; });
        m_clock->advance(PreferenceStore::defaultSaveTimeout - std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
        QCOMPARE(stored, std::nullopt);

        QVERIFY(m_session->holdKeyring(false));
        QTRY_COMPARE(stored, std::optional(true));
        QCOMPARE(m_session->codeInKeyring(), QStringLiteral("SABIRLI"));
        QVERIFY(!QFile::exists(preferencesFilePath()));
        QCOMPARE(fallbackLines(), QStringList());
        QVERIFY2(logHoldsNoneOf({ QStringLiteral("SABIRLI") }), qPrintable(logLines.join(u'\n')));
    }

    // A keyring that never answers a save: given up after the save's own two minutes, then the
    // file keeps the code, readable by this user alone, and the log says so once.
    void silentKeyringSaveIsGivenUpAfterTwoMinutes()
    {
        const SilentKeyring silent(m_session->address);
        QVERIFY(silent.registered());
        QVERIFY(useSession());

        std::optional<bool> stored;
        m_steppedStore.saveSharedPrefs(
            QStringLiteral("SONRAKI"), nullptr, [&stored](bool value) { stored = value; });
        m_clock->advance(PreferenceStore::defaultSaveTimeout - std::chrono::milliseconds(1));
        QCOMPARE(stored, std::nullopt);
        m_clock->advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(stored, std::optional(true));

        QVERIFY(codeInFile().value_or(QString()).contains(u"SONRAKI"));
        struct stat status { };
        QCOMPARE(::stat(QFile::encodeName(preferencesFilePath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
        const QStringList fallback = fallbackLines();
        QCOMPARE(fallback.size(), 1);
        QVERIFY2(fallback.constFirst().contains(u"no answer within 120000 ms"),
            qPrintable(fallback.constFirst()));
        QVERIFY2(logHoldsNoneOf({ QStringLiteral("SONRAKI") }), qPrintable(logLines.join(u'\n')));
    }

    // Signing in does not wait for the keyring: the account data is applied, and the main screen
    // can open, while the code's save still waits for a keyring that does not answer.
    void signInGoesOnWhileTheKeyringIsSilent()
    {
        const SilentKeyring silent(m_session->address);
        QVERIFY(silent.registered());
        QVERIFY(useSession());
        AccountServiceDouble service;
        service.body = accountData();
        AppSettings settings;
        settings.accountService = service.address();
        settings.lookupTimeout = std::chrono::milliseconds(300);
        MainViewModel account;
        AuthViewModel form;
        AppContext context(settings, account, form);
        QObject screen;
        SignIn flow(context, loginSignIn, screen);

        form.codeController.setText(QStringLiteral("K-1"));
        std::optional<SignInOutcome::Kind> outcome;
        flow.start(form.codeController.text(),
            [&outcome](const SignInOutcome &reported) { outcome = reported.kind; });
        QTRY_COMPARE(outcome, std::optional(SignInOutcome::SignedIn));
        QCOMPARE(account.ip.text(), QStringLiteral("10.0.0.5"));
        // The save still waits on the keyring: nothing has fallen back to the file.
        QVERIFY(!QFile::exists(preferencesFilePath()));
        QCOMPARE(fallbackLines(), QStringList());
        QVERIFY2(logHoldsNoneOf({ QStringLiteral("K-1") }), qPrintable(logLines.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "test_keyring.moc"
