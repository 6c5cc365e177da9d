// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/feed_sources.h"
#include "session/feeds/quote_feed.h"
#include "session/preferences/preference_store.h"
#include "session/services/auth_service.h"
#include "session/settings/app_settings.h"
#include "support/stored_code.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace kiymet;

// One setting read back, written as the user writes it.
using Shown = QString (*)(const AppSettings &settings);
// Values in QTest data columns travel as Qt meta types, so the function pointer is declared as one
// to be a column of everySettingAgreesInEveryPlace_data(). The macro specialises a Qt template and
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Shown)

namespace {

// The file that load() reads when no --config is given. The path follows QStandardPaths' test
// mode, so it leads away from the user's real settings only after initTestCase() has switched that
// mode on.
QString defaultIniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/settings.ini");
}

// Replaces the whole file, so a second call within one test leaves nothing of the first content. A
// failed QVERIFY here fails the test but returns only from this helper; the caller runs on to its
// next check.
void writeFile(const QString &path, const QByteArray &content)
{
    // QFile does not create missing folders, and on a fresh machine the test folder does not exist
    // yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The files under `folder`, at any depth, whose bytes contain `text`.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList holding;
    // Hidden entries are asked for because the iterator leaves them out by default, and a copy of
    // the text in a dot file or dot folder would then go unnoticed.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            holding << file.fileName();
    }
    return holding;
}

// Puts a program name ahead of the arguments, as in argv, so that each test lists only the options
// it is about.
SettingsLoad load(const QStringList &arguments)
{
    return loadAppSettings(QStringList { QStringLiteral("kiymet") } + arguments);
}

// Each setting read back, written as the user writes it.
QString shownAccountService(const AppSettings &settings)
{
    return settings.accountService.toString();
}

QString shownTickHost(const AppSettings &settings)
{
    return settings.tickHost;
}

QString shownDeveloperUrl(const AppSettings &settings)
{
    return settings.developerUrl.toString();
}

// Walks the sources in their own order because a QHash has no fixed one; the text can then be
// compared with the setting as written. A source without an entry is left out, so no overrides at
// all give an empty string.
QString shownTickPorts(const AppSettings &settings)
{
    QStringList ports;
    for (const FeedSource *source : tickDataSources()) {
        if (settings.tickPorts.contains(source->port))
            ports << QString::number(settings.tickPorts.value(source->port));
    }
    return ports.join(u',');
}

// The bare count matches the setting's text only because the field counts milliseconds: the
// default must show as 15000, not 15. The same holds for the feed silence below.
QString shownLookupTimeout(const AppSettings &settings)
{
    return QString::number(settings.lookupTimeout.count());
}

QString shownFeedSilence(const AppSettings &settings)
{
    return QString::number(settings.feedSilence.count());
}

// QString::number() drops trailing zeros, so 2.0 shows as "2" and 0.5 as "0.5", the way the rows
// spell them.
QString shownQuoteJumpPercent(const AppSettings &settings)
{
    return QString::number(settings.quoteJumpPercent);
}

QString shownRestoreSession(const AppSettings &settings)
{
    return settings.restoreSession ? QStringLiteral("on") : QStringLiteral("off");
}

QString shownFlash(const AppSettings &settings)
{
    return settings.flash ? QStringLiteral("on") : QStringLiteral("off");
}

// An empty name is shown as a word, so that the default can be compared with the one --help gives
// in words.
QString shownShopName(const AppSettings &settings)
{
    return settings.shopName.isEmpty() ? QStringLiteral("none") : settings.shopName;
}

// Tests whether a screen is set, not whether its number is zero: 0 is a valid screen, and a row of
// the data uses it.
QString shownBoardScreen(const AppSettings &settings)
{
    return settings.boardScreen ? QString::number(*settings.boardScreen)
                                : QStringLiteral("the last");
}

// What --help says of the option `key`, its wrapped lines joined.
QString helpEntry(const QString &key)
{
    const QString help = load({ QStringLiteral("--help") }).message;
    // The " <" that opens the value's name is part of the search, so a mere mention of the option
    // in running text, or a longer key that starts the same way, does not match. An empty result
    // means the option is not listed, which the caller treats as a failure.
    const qsizetype at = help.indexOf(QStringLiteral("--%1 <").arg(key));
    if (at < 0)
        return {};
    // An entry ends at the next line whose first character after any blanks is a hyphen. A wrapped
    // line of help text that began with a hyphen would therefore cut the entry short.
    static const QRegularExpression nextOption(QStringLiteral("\\n\\s*-"));
    const qsizetype end = help.indexOf(nextOption, at);
    // The last option has no successor, and a length of -1 then takes the rest of the text.
    // simplified() turns line breaks and indents into single spaces, so a phrase split by wrapping
    // can still be matched.
    return help.mid(at, end < 0 ? -1 : end - at).simplified();
}

} // namespace

// Most tests write a settings file, call load() and check either the settings or the exit code and
// message; the later ones work on the stored code through m_store. Both the settings file and the
// store outlive a single test, so init() resets them before each test and each data row, and no
// test may count on what an earlier one left.
class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    PreferenceStore m_store { std::chrono::seconds(5) };

private slots:
    // QTest calls this once, before the first init(). The order matters: init() deletes the
    // settings file and clears the store, and without test mode the file it deletes would be the
    // user's own.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    // QTest calls this before every row of a data-driven test too. A settings file that does not
    // exist makes remove() return false, which is fine and goes unchecked.
    void init()
    {
        QFile::remove(defaultIniPath());
        m_store.clearPrefs();
    }

    // init() runs before tests, not after them, so one more call clears away what the last test
    // wrote.
    void cleanupTestCase() { init(); }

    // init() has just removed the settings file and no option is passed, so every value read here
    // is a built-in default.
    void defaultsPointAtTheDemoMarket()
    {
        const SettingsLoad loaded = load({});
        QVERIFY(!loaded.exitCode);
        QCOMPARE(loaded.settings.accountService, QUrl(QStringLiteral("http://127.0.0.1:8080")));
        QCOMPARE(loaded.settings.tickHost, u"127.0.0.1");
        QCOMPARE(loaded.settings.lookupTimeout, std::chrono::seconds(15));
        QCOMPARE(loaded.settings.developerUrl.scheme(), u"https");
    }

    void fileAndCommandLine_data()
    {
        QTest::addColumn<QByteArray>("ini"); // written to the user's settings file
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("accountService");
        QTest::addColumn<QString>("tickHost");
        QTest::addColumn<int>("lookupTimeoutMs");
        QTest::addColumn<double>("jumpPercent");

        // Sets three settings but no jump percent, so the rows that use it expect the default 2.0
        // in the last column.
        const QByteArray ini = "account-service=https://hesap.example:8443\n"
                               "tick-host=veri.example\n"
                               "lookup-timeout-ms=4000\n";
        QTest::newRow("the file alone") << ini << QStringList() << "https://hesap.example:8443"
                                        << "veri.example" << 4000 << 2.0;
        // Uses both spellings of an option: the value as the next argument and the value after an
        // equals sign. The time-out is not on the command line, so the file's 4000 must survive
        // beside the two overridden values.
        QTest::newRow("the command line wins over the file")
            << ini
            << QStringList { "--account-service", "https://10.0.0.2:9000", "--tick-host=10.0.0.3" }
            << "https://10.0.0.2:9000"
            << "10.0.0.3" << 4000 << 2.0;
        QTest::newRow("time-out on the command line")
            << ini << QStringList { "--lookup-timeout-ms", "250" } << "https://hesap.example:8443"
            << "veri.example" << 250 << 2.0;
        QTest::newRow("the file overrides only what it holds")
            << QByteArray("tick-host=::1\n") << QStringList() << "http://127.0.0.1:8080"
            << "::1" << 15000 << 2.0;
        QTest::newRow("jump percent in the file")
            << QByteArray("quote-jump-percent=0.5\n") << QStringList() << "http://127.0.0.1:8080"
            << "127.0.0.1" << 15000 << 0.5;
        QTest::newRow("plain http to this computer by name, longest time-out")
            << QByteArray("account-service=http://localhost:8080\nlookup-timeout-ms=60000\n")
            << QStringList() << "http://localhost:8080"
            << "127.0.0.1" << 60000 << 2.0;
        QTest::newRow("plain http to this computer's IPv6 address")
            << QByteArray() << QStringList { "--account-service", "http://[::1]:9000" }
            << "http://[::1]:9000"
            << "127.0.0.1" << 15000 << 2.0;
        QTest::newRow("quotes, comments and sections as QSettings writes them")
            << QByteArray("; Kıymet\n[General]\naccount-service=\"https://q.example\"\n"
                          "[Other]\ntick-host=ignored.example\n")
            << QStringList() << "https://q.example"
            << "127.0.0.1" << 15000 << 2.0;
        // Zero has to be told apart from "not given": were it taken as absent, the file's 3 would
        // come back instead of 0.
        QTest::newRow("zero jump percent on the command line turns the check off")
            << QByteArray("quote-jump-percent=3\n") << QStringList { "--quote-jump-percent=0" }
            << "http://127.0.0.1:8080"
            << "127.0.0.1" << 15000 << 0.0;
    }

    void fileAndCommandLine()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, arguments);
        QFETCH(QString, accountService);
        QFETCH(QString, tickHost);
        QFETCH(int, lookupTimeoutMs);
        QFETCH(double, jumpPercent);

        // Rows with an empty text still create the file, so they also show that an empty settings
        // file is valid and changes nothing.
        writeFile(defaultIniPath(), ini);
        const SettingsLoad loaded = load(arguments);
        QVERIFY2(!loaded.exitCode, qPrintable(loaded.message));
        QCOMPARE(loaded.settings.accountService.toString(), accountService);
        QCOMPARE(loaded.settings.tickHost, tickHost);
        QCOMPARE(loaded.settings.lookupTimeout, std::chrono::milliseconds(lookupTimeoutMs));
        QCOMPARE(loaded.settings.quoteJumpPercent, jumpPercent);
    }

    // Each setting in every place it shows: absent, it takes the default that --help names; the
    // file sets it; the command line wins over the file; a bad value, in either place, stops the
    // start with the setting, the value and the reason.
    void everySettingAgreesInEveryPlace_data()
    {
        // The key serves as the name in the file, as the option after "--", as the entry looked up
        // in --help and as the name in the refusal. It is separate from the row's name because
        // account-service has two rows, one for each reason to refuse it.
        QTest::addColumn<QString>("key");
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<QString>("byDefault");
        QTest::addColumn<QString>("inFile");
        QTest::addColumn<QString>("onCommandLine");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("reason");

        // The parameter list makes each row fill every column in the order declared above. QTest
        // turns the char pointers into QString from UTF-8, which the Turkish shop names need.
        const auto row = [](const char *name, const char *key, Shown shown, const char *byDefault,
                             const char *inFile, const char *onCommandLine, const char *bad,
                             const char *reason) {
            QTest::newRow(name) << key << shown << byDefault << inFile << onCommandLine << bad
                                << reason;
        };
        // In every row the file's value differs from the default, and the command line's differs
        // from the file's. A new row must keep to this, or a step could pass although the value
        // was not read from that place.
        row("account-service", "account-service", shownAccountService, "http://127.0.0.1:8080",
            "https://hesap.example:8443", "http://localhost:9000", "ftp://hesap.example",
            "is not an http or https URL");
        row("account-service in plain http to another computer", "account-service",
            shownAccountService, "http://127.0.0.1:8080", "https://hesap.example:8443",
            "http://[::1]:9000", "http://10.0.0.2:9000",
            "is plain http to another computer; use https");
        row("tick-host", "tick-host", shownTickHost, "127.0.0.1", "veri.example", "::1",
            "veri sunucu", "is not a host name or address");
        row("developer-url", "developer-url", shownDeveloperUrl, "https://kiymet.app/destek",
            "https://destek.example/yardim", "http://destek.example", "javascript:alert(1)",
            "is not an http or https URL");
        row("tick-ports", "tick-ports", shownTickPorts, "", "5000,5001,5004,5007",
            "6000,6001,6004,6007", "1,2,3", "is not four ports");
        // The good and the bad value sit on either side of the limit: 60000 is accepted on the
        // command line and 60001 is refused.
        row("lookup-timeout-ms", "lookup-timeout-ms", shownLookupTimeout, "15000", "4000", "60000",
            "60001", "is not a number of milliseconds from 1 to 60000");
        row("feed-silence-ms", "feed-silence-ms", shownFeedSilence, "30000", "4000", "120000", "0",
            "is not a positive number of milliseconds");
        row("quote-jump-percent", "quote-jump-percent", shownQuoteJumpPercent, "2", "0.5", "0",
            "-1", "is not a percentage of 0 or more");
        row("restore-session", "restore-session", shownRestoreSession, "on", "off", "on", "yes",
            "is not on or off");
        row("flash", "flash", shownFlash, "on", "off", "on", "1", "is not on or off");
        // The bad name is 72 characters long, all of them printable, so its length alone is what
        // gets it refused.
        row("shop-name", "shop-name", shownShopName, "none", "Yıldız Kuyumculuk", "Altın Sarayı",
            "Kuyumcu Yıldız Altın ve Döviz Ticaret Limited Şirketi Kapalıçarşı Şubesi",
            "is not a name of at most 60 printable characters");
        row("board-screen", "board-screen", shownBoardScreen, "the last", "0", "2", "-1",
            "is not a screen number from 0 to 63");
    }

    void everySettingAgreesInEveryPlace()
    {
        QFETCH(QString, key);
        QFETCH(Shown, shown);
        QFETCH(QString, byDefault);
        QFETCH(QString, inFile);
        QFETCH(QString, onCommandLine);
        QFETCH(QString, bad);
        QFETCH(QString, reason);
        const QString option = u"--" % key;

        // Absent: the default, the one --help names where it names one.
        const SettingsLoad absent = load({});
        QVERIFY2(!absent.exitCode, qPrintable(absent.message));
        QCOMPARE(shown(absent.settings), byDefault);
        const QString help = helpEntry(key);
        QVERIFY2(!help.isEmpty(), qPrintable(key));
        // Takes the text after "(default " up to a semicolon or the closing bracket: "(default 2;
        // more)" gives "2". An entry that names no default this way is not compared, so the row's
        // own default is the only check there.
        static const QRegularExpression namedDefault(QStringLiteral("\\(default ([^;)]*)"));
        if (const QRegularExpressionMatch named = namedDefault.match(help); named.hasMatch())
            QCOMPARE(named.captured(1), byDefault);

        // In the file, then on the command line over it.
        writeFile(defaultIniPath(), (key % u" = " % inFile % u'\n').toUtf8());
        const SettingsLoad fromFile = load({});
        QVERIFY2(!fromFile.exitCode, qPrintable(fromFile.message));
        QCOMPARE(shown(fromFile.settings), inFile);
        // The file written above is still in place, so this load sees both values and has to
        // prefer the option's.
        const SettingsLoad overridden = load({ option, onCommandLine });
        QVERIFY2(!overridden.exitCode, qPrintable(overridden.message));
        QCOMPARE(shown(overridden.settings), onCommandLine);

        // Bad on the command line, then in the file.
        const QString refusal
            = QStringLiteral("invalid setting %1: \"%2\" %3").arg(key, bad, reason);
        // The value is passed as its own argument, so the rows with -1 also check that a leading
        // hyphen there is read as the option's value and not as another option.
        const SettingsLoad badOnCommandLine = load({ option, bad });
        QCOMPARE(badOnCommandLine.exitCode, 2);
        QCOMPARE(badOnCommandLine.message, refusal);
        // Overwrites the good value from before. With no options passed, the file alone must cause
        // the refusal.
        writeFile(defaultIniPath(), (key % u" = " % bad % u'\n').toUtf8());
        const SettingsLoad badInFile = load({});
        QCOMPARE(badInFile.exitCode, 2);
        QCOMPARE(badInFile.message, refusal);
    }

    // The feed's options start from the settings' defaults, which production gives them anyway;
    // tests and benchmarks that keep the options' defaults then see the production values.
    void feedOptionsStartFromTheSettingsDefaults()
    {
        const AppSettings defaults = load({}).settings;
        const FeedOptions feed;
        QCOMPARE(feed.tickHost, defaults.tickHost);
        QCOMPARE(feed.silenceLimit, defaults.feedSilence);
        QCOMPARE(feed.quoteJumpPercent, defaults.quoteJumpPercent);
    }

    void restoreSessionIsOnUnlessTurnedOff_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("restoreSession");
        QTest::newRow("by default") << QByteArray() << QStringList() << true;
        QTest::newRow("off in the file")
            << QByteArray("restore-session = off\n") << QStringList() << false;
        QTest::newRow("off on the command line")
            << QByteArray() << QStringList { "--restore-session", "off" } << false;
        QTest::newRow("on on the command line wins over the file")
            << QByteArray("restore-session = off\n") << QStringList { "--restore-session=on" }
            << true;
    }

    void restoreSessionIsOnUnlessTurnedOff()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, arguments);
        QFETCH(bool, restoreSession);
        writeFile(defaultIniPath(), ini);
        const SettingsLoad loaded = load(arguments);
        QVERIFY2(!loaded.exitCode, qPrintable(loaded.message));
        QCOMPARE(loaded.settings.restoreSession, restoreSession);
    }

    // The ports are matched to the sources by position: the first, 5000, goes to source 64060 and
    // the last, 5007, to 64067. The blank after the first comma is there on purpose and must not
    // spoil the number.
    void tickPortsMapTheFourSources()
    {
        const SettingsLoad loaded
            = load({ QStringLiteral("--tick-ports"), QStringLiteral("5000, 5001,5004,5007") });
        QVERIFY2(!loaded.exitCode, qPrintable(loaded.message));
        const QHash<qint64, quint16> expected { { 64060, 5000 }, { 64061, 5001 }, { 64064, 5004 },
            { 64067, 5007 } };
        QCOMPARE(loaded.settings.tickPorts, expected);
        // Unquoted in the file, where QSettings would have read a list.
        writeFile(defaultIniPath(), "tick-ports = 5000, 5001,5004,5007\n");
        const SettingsLoad fromFile = load({});
        QVERIFY2(!fromFile.exitCode, qPrintable(fromFile.message));
        QCOMPARE(fromFile.settings.tickPorts, expected);
        // Without the file the map must be empty again: no overrides are the default, and nothing
        // may carry over from the loads before.
        QFile::remove(defaultIniPath());
        QVERIFY(load({}).settings.tickPorts.isEmpty());
    }

    void configOptionReplacesTheUserFile()
    {
        // The two files set different keys. If they were merged rather than one replacing the
        // other, this host would show up in the result.
        writeFile(defaultIniPath(), "tick-host=kullanici.example\n");
        const QString other = m_dir.filePath(QStringLiteral("other.ini"));
        writeFile(other, "developer-url=https://destek.example/yardim\n");

        const SettingsLoad loaded = load({ QStringLiteral("--config"), other });
        QVERIFY2(!loaded.exitCode, qPrintable(loaded.message));
        QCOMPARE(loaded.settings.developerUrl.toString(), u"https://destek.example/yardim");
        QCOMPARE(loaded.settings.tickHost, u"127.0.0.1"); // the user file was not read
    }

    void badSettingsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named"); // the setting the message must name

        QTest::newRow("account service with another scheme")
            << QByteArray() << QStringList { "--account-service", "ftp://127.0.0.1" }
            << "account-service";
        QTest::newRow("account service without a scheme")
            << QByteArray() << QStringList { "--account-service", "127.0.0.1:8080" }
            << "account-service";
        QTest::newRow("account service without a host")
            << QByteArray() << QStringList { "--account-service", "http://" } << "account-service";
        QTest::newRow("account service with a query")
            << QByteArray() << QStringList { "--account-service", "http://h.example/?a=1" }
            << "account-service";
        QTest::newRow("bad account service in the file")
            << QByteArray("account-service=hesap.example\n") << QStringList() << "account-service";
        QTest::newRow("empty tick host")
            << QByteArray() << QStringList { "--tick-host", "" } << "tick-host";
        QTest::newRow("tick host with a space")
            << QByteArray("tick-host=veri sunucu\n") << QStringList() << "tick-host";
        QTest::newRow("developer address that runs script")
            << QByteArray() << QStringList { "--developer-url", "javascript:alert(1)" }
            << "developer-url";
        QTest::newRow("zero time-out")
            << QByteArray("lookup-timeout-ms=0\n") << QStringList() << "lookup-timeout-ms";
        QTest::newRow("time-out that is not a number")
            << QByteArray("lookup-timeout-ms=15s\n") << QStringList() << "lookup-timeout-ms";
        QTest::newRow("three tick-data ports")
            << QByteArray() << QStringList { "--tick-ports", "1,2,3" } << "tick-ports";
        // Four numbers are given, so the count is right and only 70000, above the highest port
        // 65535, can be the reason.
        QTest::newRow("tick-data port out of range")
            << QByteArray("tick-ports=1,2,3,70000\n") << QStringList() << "tick-ports";
        QTest::newRow("negative jump percent")
            << QByteArray("quote-jump-percent=-1\n") << QStringList() << "quote-jump-percent";
        QTest::newRow("jump percent that is not a number")
            << QByteArray() << QStringList { "--quote-jump-percent", "2%" } << "quote-jump-percent";
        // Qt's number parsing accepts "inf", and infinity is not negative, so neither the check
        // for a number nor the one for 0 or more would stop it.
        QTest::newRow("infinite jump percent")
            << QByteArray() << QStringList { "--quote-jump-percent", "inf" }
            << "quote-jump-percent";
        QTest::newRow("plain http to another computer")
            << QByteArray() << QStringList { "--account-service", "http://hesap.example" }
            << "account-service";
        QTest::newRow("plain http to a private address in the file")
            << QByteArray("account-service=http://10.0.0.2:9000\n") << QStringList()
            << "account-service";
        QTest::newRow("time-out over a minute")
            << QByteArray("lookup-timeout-ms=60001\n") << QStringList() << "lookup-timeout-ms";
        // QSettings gives values that start with @ a meaning of their own. Here they are plain
        // text and are judged as such, so this one fails as a number and the next one as a host
        // name.
        QTest::newRow("a QSettings variant in the file")
            << QByteArray("lookup-timeout-ms=@Variant(\\0\\0\\0\\x2\\0\\0\\x3\\xe8)\n")
            << QStringList() << "lookup-timeout-ms";
        QTest::newRow("a QSettings byte array in the file")
            << QByteArray("tick-host=\"@ByteArray(veri.example)\"\n") << QStringList()
            << "tick-host";
        // Such a line yields no key to blame, so the message has to name config instead, as it
        // does for a missing file.
        QTest::newRow("a file line that is not key = value")
            << QByteArray("tick-host veri.example\n") << QStringList() << "config";
        QTest::newRow("missing config file")
            << QByteArray() << QStringList { "--config", "/nonexistent/kiymet.ini" } << "config";
        QTest::newRow("unknown option") << QByteArray() << QStringList { "--colour" } << "colour";
        QTest::newRow("option without its value")
            << QByteArray() << QStringList { "--tick-host" } << "tick-host";
        QTest::newRow("stray argument") << QByteArray() << QStringList { "fazla" } << "fazla";
        QTest::newRow("restore-session neither on nor off")
            << QByteArray() << QStringList { "--restore-session", "yes" } << "restore-session";
        // Only the words on and off count, in the file as on the command line; false is refused
        // rather than read as off.
        QTest::newRow("restore-session as QSettings writes a boolean")
            << QByteArray("restore-session=false\n") << QStringList() << "restore-session";
    }

    void badSettingsAreRefused()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);

        // Rows about the command line run with no settings file at all, so nothing but their
        // arguments can cause the refusal.
        if (!ini.isEmpty())
            writeFile(defaultIniPath(), ini);
        const SettingsLoad loaded = load(arguments);
        QCOMPARE(loaded.exitCode, 2);
        QVERIFY2(loaded.message.contains(named), qPrintable(loaded.message));
        // The refusal must fit on one line; trimmed() allows for a line break at its end.
        QVERIFY2(!loaded.message.trimmed().contains(u'\n'), qPrintable(loaded.message));
    }

    void helpAndVersionExitAtOnce()
    {
        const SettingsLoad help = load({ QStringLiteral("--help") });
        QCOMPARE(help.exitCode, 0);
        for (const char *option : { "--account-service", "--tick-host", "--developer-url",
                 "--config", "--version", "--restore-session" })
            QVERIFY2(help.message.contains(QLatin1String(option)), option);

        const SettingsLoad version = load({ QStringLiteral("--version") });
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(version.message.startsWith(u"kiymet "), qPrintable(version.message));
    }

    // Keeps three states apart: nothing stored (nullopt), an empty code stored, and a code with
    // text. The first code mixes a slash, a question mark and a non-ASCII letter to show that none
    // of them is altered on the way.
    void preferencesRoundTrip()
    {
        QCOMPARE(test::storedCode(m_store).code, std::nullopt);
        QVERIFY(test::storeCode(m_store, QStringLiteral("ilk/kod?ş")));
        QCOMPARE(test::storedCode(m_store).code, QStringLiteral("ilk/kod?ş"));
        QVERIFY(test::storeCode(m_store, QString()));
        QCOMPARE(test::storedCode(m_store).code, QString()); // an empty code is still a stored code
        QVERIFY(test::storeCode(m_store, QStringLiteral("ikinci")));
        QCOMPARE(test::storedCode(m_store).code, QStringLiteral("ikinci"));
        m_store.clearPrefs();
        const StoredCode cleared = test::storedCode(m_store);
        // After clearing, the store still counts as readable: having no code is a normal state,
        // unlike the damaged contents in unreadableStoreIsAnError().
        QVERIFY(cleared.readable);
        QCOMPARE(cleared.code, std::nullopt);
    }

    void preferencesAreTheUsersAloneFromTheStart()
    {
#ifdef Q_OS_UNIX
        // With an open umask, a file or folder created with default permissions would be
        // world-readable.
        const QString folder = QFileInfo(preferencesFilePath()).absolutePath();
        // The folder has to go first, so that the saves below create both it and the file under
        // the open umask; an existing folder would keep the mode it already had.
        QVERIFY(QDir(folder).removeRecursively());
        const mode_t previous = ::umask(0);
        // The results are only kept here and checked once the umask is back. A QVERIFY in between
        // would return on failure and leave the whole process, later tests included, with umask 0.
        // The second save covers replacing an existing file as well as creating one.
        const bool saved = test::storeCode(m_store, QStringLiteral("gizli"));
        const bool resaved = test::storeCode(m_store, QStringLiteral("gizli-2"));
        ::umask(previous);
        QVERIFY(saved && resaved);

        struct stat status { };
        QCOMPARE(::stat(QFile::encodeName(preferencesFilePath()).constData(), &status), 0);
        // st_mode also carries the file type, so the mask leaves just the permission bits: read
        // and write for the owner on the file, and search as well on the folder.
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
        // Nothing else is left beside the store (no temporary copy holding the code).
        const QStringList beside = QFileInfo(preferencesFilePath()).dir().entryList(QDir::Files);
        QCOMPARE(beside, QStringList { QFileInfo(preferencesFilePath()).fileName() });
#else
        QSKIP("file modes are a POSIX matter");
#endif
    }

    void unreadableStoreIsAnError_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The three contents fail at different stages: the first does not parse, the second parses
        // but holds a number where text belongs, and the third is valid JSON without an object at
        // the top.
        QTest::newRow("not JSON") << QByteArray("code=abc");
        QTest::newRow("code is not text") << QByteArray(R"({"code": 42})");
        QTest::newRow("not an object") << QByteArray(R"(["abc"])");
    }

    void unreadableStoreIsAnError()
    {
        QFETCH(QByteArray, content);
        // Writes to the store's file directly, past m_store, because the store itself would not
        // produce such content.
        writeFile(preferencesFilePath(), content);
        QVERIFY(!test::storedCode(m_store).readable);
        QVERIFY(test::storeCode(m_store, QStringLiteral("yeni"))); // a save mends it
        QCOMPARE(test::storedCode(m_store).code, QStringLiteral("yeni"));
    }

    void clearingPreferencesKeepsTheSettings()
    {
        writeFile(defaultIniPath(), "tick-host=veri.example\n");
        const QString code = QStringLiteral("kod-7f3a");
        QVERIFY(test::storeCode(m_store, code));
        QCOMPARE(test::storedCode(m_store).code, code);

        // The settings never hold the code: no file where settings are kept does, while the code
        // is stored. (Without a keyring, as here on Linux, the code is in the store's file;
        // Windows's Credential Manager is always there, and no file holds it.)
        const QString configFolder
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Searches the folder that all applications' settings share, not just this one's, so a
        // copy under another name or in a neighbouring folder would be found too.
        QCOMPARE(filesHolding(configFolder, code.toUtf8()), QStringList());
#ifdef Q_OS_WIN
        const QStringList inTheStoresFile;
#else
        const QStringList inTheStoresFile { preferencesFilePath() };
#endif
        // Where the code is kept in a file, this also proves that filesHolding() can find it,
        // which gives the empty result above its meaning.
        QCOMPARE(filesHolding(QFileInfo(preferencesFilePath()).absolutePath(), code.toUtf8()),
            inTheStoresFile);

        m_store.clearPrefs();
        QCOMPARE(load({}).settings.tickHost, u"veri.example");
    }

    void generalHeadersAreExactlyTheJsonContentType()
    {
        // The whole list is compared, so an added header fails the test just as a missing or
        // changed one does.
        const QList<std::pair<QByteArray, QByteArray>> expected { { "Content-Type",
            "application/json" } };
        QCOMPARE(getGeneralHeaders(), expected);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
