// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/settings/app_settings.h"

#include "core/feeds/feed_sources.h"
#include "core/services/account_data.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace kiymet {

namespace {

const QString configKey = QStringLiteral("config");

QString defaultConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/settings.ini");
}

QString refusal(const QString &setting, const QString &value, const QString &reason)
{
    return QStringLiteral("invalid setting %1: \"%2\" %3").arg(setting, value, reason);
}

// An http or https address with a host, nothing after the path, into `address`; returns why it
// is refused, or nullopt.
std::optional<QString> readWebAddress(const QString &text, QUrl &address)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return QStringLiteral("is not an http or https URL");
    address = url;
    return std::nullopt;
}

// Plain http is only for a service on this computer; anywhere else the code would travel in
// the clear and anyone on the way could forge the account data.
bool isLoopback(const QString &host)
{
    return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// The values of the INI file's general section as they are written, read by us rather than by
// QSettings, which would turn "a, b" into a list and decode "@Variant(…)" into whatever type it
// names. A value in double quotes loses its quotes. nullopt: a line is neither a section, a
// comment nor "key = value".
std::optional<QHash<QString, QString>> readIniValues(const QByteArray &bytes)
{
    QHash<QString, QString> values;
    bool general = true;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'\uFEFF'))
            line = line.sliced(1).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            general = line.compare(u"[General]", Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            return std::nullopt;
        QString value = line.sliced(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.sliced(1, value.size() - 2);
        if (general)
            values.insert(line.first(equals).trimmed(), value);
    }
    return values;
}

// Reads `text` into `settings`; returns why it is refused, or nullopt.
using SettingReader
    = std::function<std::optional<QString>(const QString &text, AppSettings &settings)>;

// One setting: its key in the INI file, which is its option on the command line too (so an error
// names the setting the way the user wrote it in either place), what --help says of it and how
// its text is read.
struct Setting {
    QString key;
    QString valueName; // the value in --help
    QString help;
    SettingReader read; // null for config, which says where the others are read from
};

// A whole number of milliseconds from 1 to `most`.
std::optional<std::chrono::milliseconds> readMilliseconds(const QString &text, int most)
{
    bool ok = false;
    const int milliseconds = text.toInt(&ok);
    if (!ok || milliseconds <= 0 || milliseconds > most)
        return std::nullopt;
    return std::chrono::milliseconds(milliseconds);
}

// A setting that is on or off: `what` it turns on, and where it goes.
Setting onOffSetting(const QString &key, const QString &what, bool AppSettings::*member, bool on)
{
    return { key, QStringLiteral("on|off"),
        QString(what
            % QStringLiteral(": on or off (default %1).")
                  .arg(on ? QStringLiteral("on") : QStringLiteral("off"))),
        [member](const QString &text, AppSettings &settings) -> std::optional<QString> {
            if (text != u"on" && text != u"off")
                return QStringLiteral("is not on or off");
            settings.*member = text == u"on";
            return std::nullopt;
        } };
}

// Every setting, in the order --help lists them and the readers read them. The defaults are
// AppSettings' own.
QList<Setting> settingsTable()
{
    QStringList sourceNames;
    for (const FeedSource *source : tickDataSources())
        sourceNames.append(sourceLabel(source->port));
    return {
        { QStringLiteral("account-service"), QStringLiteral("URL"),
            QStringLiteral("Account service address (scheme, host and port)."),
            [](const QString &text, AppSettings &settings) -> std::optional<QString> {
                QUrl url;
                if (const auto refused = readWebAddress(text, url))
                    return refused;
                if (url.scheme() == u"http" && !isLoopback(url.host()))
                    return QStringLiteral("is plain http to another computer; use https");
                settings.accountService = url;
                return std::nullopt;
            } },
        { QStringLiteral("tick-host"), QStringLiteral("HOST"),
            QStringLiteral("Host of the tick-data server."),
            [](const QString &text, AppSettings &settings) -> std::optional<QString> {
                if (!isHostName(text))
                    return QStringLiteral("is not a host name or address");
                settings.tickHost = text;
                return std::nullopt;
            } },
        { QStringLiteral("developer-url"), QStringLiteral("URL"),
            QStringLiteral("Developer's web address shown in the warnings."),
            [](const QString &text, AppSettings &settings) {
                return readWebAddress(text, settings.developerUrl);
            } },
        { configKey, QStringLiteral("FILE"),
            QStringLiteral("Settings file to read instead of %1.").arg(defaultConfigPath()),
            nullptr },
        { QStringLiteral("tick-ports"), QStringLiteral("PORTS"),
            u"Ports of the sources " % sourceNames.join(u',')
                % u" on the tick-data server, when it does not serve them on their own ports.",
            [](const QString &text, AppSettings &settings) -> std::optional<QString> {
                const QList<const FeedSource *> sources = tickDataSources();
                const QStringList ports = text.split(u',');
                if (ports.size() != sources.size())
                    return QStringLiteral("is not four ports");
                for (qsizetype i = 0; i < ports.size(); ++i) {
                    bool ok = false;
                    const uint port = ports[i].trimmed().toUInt(&ok);
                    if (!ok || port == 0 || port > 65535)
                        return QStringLiteral("is not four ports");
                    settings.tickPorts.insert(sources[i]->port, quint16(port));
                }
                return std::nullopt;
            } },
        // A lookup that may take longer than a minute keeps a hostile service's reply in memory
        // for as long; no real one needs it.
        { QStringLiteral("lookup-timeout-ms"), QStringLiteral("MS"),
            QStringLiteral("Time an account lookup may take (default %1).")
                .arg(AppSettings::defaultLookupTimeout.count()),
            [](const QString &text, AppSettings &settings) -> std::optional<QString> {
                constexpr int longest = 60000;
                const auto interval = readMilliseconds(text, longest);
                if (!interval)
                    return QStringLiteral("is not a number of milliseconds from 1 to %1")
                        .arg(longest);
                settings.lookupTimeout = *interval;
                return std::nullopt;
            } },
        { QStringLiteral("feed-silence-ms"), QStringLiteral("MS"),
            QStringLiteral("Quiet time after which an open feed counts as stale (default %1).")
                .arg(AppSettings::defaultFeedSilence.count()),
            [](const QString &text, AppSettings &settings) -> std::optional<QString> {
                const auto interval = readMilliseconds(text, std::numeric_limits<int>::max());
                if (!interval)
                    return QStringLiteral("is not a positive number of milliseconds");
                settings.feedSilence = *interval;
                return std::nullopt;
            } },
        { QStringLiteral("quote-jump-percent"), QStringLiteral("PERCENT"),
            QStringLiteral(
                "Flag a quote whose mid price moves more than this many percent from the "
                "previous one (default %1; 0 turns it off).")
                .arg(AppSettings::defaultQuoteJumpPercent),
            [](const QString &text, AppSettings &settings) -> std::optional<QString> {
                bool ok = false;
                const double percent = text.toDouble(&ok);
                if (!ok || !std::isfinite(percent) || percent < 0)
                    return QStringLiteral("is not a percentage of 0 or more");
                settings.quoteJumpPercent = percent;
                return std::nullopt;
            } },
        onOffSetting(QStringLiteral("restore-session"),
            QStringLiteral("Bring back the day's cards, their typed values, the source and the "
                           "window at the next start"),
            &AppSettings::restoreSession, AppSettings::defaultRestoreSession),
        onOffSetting(QStringLiteral("flash"),
            QStringLiteral("Tint a price that changed green or red for a moment"),
            &AppSettings::flash, AppSettings::defaultFlash),
        { QStringLiteral("shop-name"), QStringLiteral("NAME"),
            QStringLiteral("The shop's name, the title of the customers' screen (default none)."),
            [](const QString &text, AppSettings &settings) -> std::optional<QString> {
                if (text.size() > AppSettings::maxShopNameLength
                    || std::ranges::any_of(text, [](QChar c) { return !c.isPrint(); }))
                    return QStringLiteral("is not a name of at most %1 printable characters")
                        .arg(AppSettings::maxShopNameLength);
                settings.shopName = text.trimmed();
                return std::nullopt;
            } },
        { QStringLiteral("board-screen"), QStringLiteral("N"),
            QStringLiteral("The screen the customers' screen fills, 0 for the first (default "
                           "the last)."),
            [](const QString &text, AppSettings &settings) -> std::optional<QString> {
                bool ok = false;
                const int index = text.toInt(&ok);
                if (!ok || index < 0 || index > 63)
                    return QStringLiteral("is not a screen number from 0 to 63");
                settings.boardScreen = index;
                return std::nullopt;
            } },
    };
}

// Reads every setting of `table` that `value` holds into `settings`. Returns the refusal message
// of the first bad value.
template<typename Lookup>
std::optional<QString> readSettings(
    const QList<Setting> &table, AppSettings &settings, Lookup value)
{
    for (const Setting &setting : table) {
        const auto text = setting.read ? value(setting.key) : std::nullopt;
        if (!text)
            continue;
        if (const auto reason = setting.read(*text, settings))
            return refusal(setting.key, *text, *reason);
    }
    return std::nullopt;
}

SettingsLoad refused(const QString &message)
{
    return { {}, 2, message };
}

} // namespace

SettingsLoad loadAppSettings(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Kıymet: price calculator for gold and currency dealers."));
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") },
        QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(
        QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    parser.addOptions({ help, version });
    const QList<Setting> table = settingsTable();
    for (const Setting &setting : table)
        parser.addOption(QCommandLineOption(setting.key, setting.help, setting.valueName));

    if (!parser.parse(arguments))
        return refused(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refused(QStringLiteral("unexpected argument \"%1\"")
                           .arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(help)) {
        // Settings are read before the application object exists (so that --help needs no
        // display), and without one Qt cannot name the program in the usage line.
        return { {}, 0,
            parser.helpText().replace(QStringLiteral("<executable_name>"),
                QFileInfo(arguments.value(0, QStringLiteral("kiymet"))).fileName()) };
    }
    if (parser.isSet(version))
        return { {}, 0, QStringLiteral("kiymet " KIYMET_VERSION "\n" KIYMET_COPYRIGHT) };

    const bool configGiven = parser.isSet(configKey);
    const QString configPath = configGiven ? parser.value(configKey) : defaultConfigPath();
    if (configGiven && !QFileInfo(configPath).isFile())
        return refused(
            QStringLiteral("invalid setting config: \"%1\" is not a file").arg(configPath));

    SettingsLoad load;
    QHash<QString, QString> fileValues;
    if (QFile file(configPath); file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return refused(
                QStringLiteral("invalid setting config: \"%1\" cannot be read").arg(configPath));
        const auto values = readIniValues(file.readAll());
        if (!values)
            return refused(QStringLiteral("invalid setting config: \"%1\" is not an INI file")
                               .arg(configPath));
        fileValues = *values;
    }
    // "@Variant(…)", "@ByteArray(…)" and the like are values of other types in QSettings' INI
    // form; no setting is one.
    for (auto it = fileValues.cbegin(); it != fileValues.cend(); ++it) {
        if (it->startsWith(u'@'))
            return refused(refusal(it.key(), *it, QStringLiteral("is not a plain text value")));
    }
    const auto fromFile = [&fileValues](const QString &key) -> std::optional<QString> {
        const auto found = fileValues.constFind(key);
        if (found == fileValues.cend())
            return std::nullopt;
        return *found;
    };
    const auto fromCommandLine = [&parser](const QString &key) -> std::optional<QString> {
        if (!parser.isSet(key))
            return std::nullopt;
        return parser.value(key);
    };
    // The command line goes second, so its values win over the file's.
    if (const auto error = readSettings(table, load.settings, fromFile))
        return refused(*error);
    if (const auto error = readSettings(table, load.settings, fromCommandLine))
        return refused(*error);
    return load;
}

} // namespace kiymet
