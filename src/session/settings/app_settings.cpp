// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/settings/app_settings.h"

#include "core/feeds/feed_sources.h"
#include "core/services/account_data.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace kiymet {

namespace {

// The names shared by the INI file and the command line, so an error names the setting the
// way the user wrote it in either place.
const QString accountServiceKey = QStringLiteral("account-service");
const QString tickHostKey = QStringLiteral("tick-host");
const QString developerUrlKey = QStringLiteral("developer-url");
const QString lookupTimeoutKey = QStringLiteral("lookup-timeout-ms");
const QString feedSilenceKey = QStringLiteral("feed-silence-ms");
const QString tickPortsKey = QStringLiteral("tick-ports");
const QString quoteJumpKey = QStringLiteral("quote-jump-percent");
const QString restoreSessionKey = QStringLiteral("restore-session");

QString defaultConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/settings.ini");
}

QString refusal(const QString &setting, const QString &value, const QString &reason)
{
    return QStringLiteral("invalid setting %1: \"%2\" %3").arg(setting, value, reason);
}

// An http or https address with a host; nothing after the path.
std::optional<QUrl> readWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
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

// Reads every setting that `value` holds into `settings`. Returns the refusal message of the first
// bad value.
template<typename Lookup> std::optional<QString> readSettings(AppSettings &settings, Lookup value)
{
    if (const auto text = value(accountServiceKey)) {
        const auto url = readWebAddress(*text);
        if (!url)
            return refusal(accountServiceKey, *text, QStringLiteral("is not an http or https URL"));
        if (url->scheme() == u"http" && !isLoopback(url->host()))
            return refusal(accountServiceKey, *text,
                QStringLiteral("is plain http to another computer; use https"));
        settings.accountService = *url;
    }
    if (const auto text = value(tickHostKey)) {
        if (!isHostName(*text))
            return refusal(tickHostKey, *text, QStringLiteral("is not a host name or address"));
        settings.tickHost = *text;
    }
    if (const auto text = value(developerUrlKey)) {
        const auto url = readWebAddress(*text);
        if (!url)
            return refusal(developerUrlKey, *text, QStringLiteral("is not an http or https URL"));
        settings.developerUrl = *url;
    }
    // A lookup that may take longer than a minute keeps a hostile service's reply in memory
    // for as long; no real one needs it.
    const struct {
        const QString &key;
        std::chrono::milliseconds *interval;
        int most;
        QString reason;
    } intervals[] = {
        { lookupTimeoutKey, &settings.lookupTimeout, 60000,
            QStringLiteral("is not a number of milliseconds from 1 to 60000") },
        { feedSilenceKey, &settings.feedSilence, std::numeric_limits<int>::max(),
            QStringLiteral("is not a positive number of milliseconds") },
    };
    for (const auto &[key, interval, most, reason] : intervals) {
        if (const auto text = value(key)) {
            bool ok = false;
            const int milliseconds = text->toInt(&ok);
            if (!ok || milliseconds <= 0 || milliseconds > most)
                return refusal(key, *text, reason);
            *interval = std::chrono::milliseconds(milliseconds);
        }
    }
    if (const auto text = value(quoteJumpKey)) {
        bool ok = false;
        const double percent = text->toDouble(&ok);
        if (!ok || !std::isfinite(percent) || percent < 0)
            return refusal(quoteJumpKey, *text, QStringLiteral("is not a percentage of 0 or more"));
        settings.quoteJumpPercent = percent;
    }
    if (const auto text = value(restoreSessionKey)) {
        if (*text != u"on" && *text != u"off")
            return refusal(restoreSessionKey, *text, QStringLiteral("is not on or off"));
        settings.restoreSession = *text == u"on";
    }
    if (const auto text = value(tickPortsKey)) {
        const QList<const FeedSource *> sources = tickDataSources();
        const QStringList ports = text->split(u',');
        if (ports.size() != sources.size())
            return refusal(tickPortsKey, *text, QStringLiteral("is not four ports"));
        for (qsizetype i = 0; i < ports.size(); ++i) {
            bool ok = false;
            const uint port = ports[i].trimmed().toUInt(&ok);
            if (!ok || port == 0 || port > 65535)
                return refusal(tickPortsKey, *text, QStringLiteral("is not four ports"));
            settings.tickPorts.insert(sources[i]->port, quint16(port));
        }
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
    const QCommandLineOption accountService(accountServiceKey,
        QStringLiteral("Account service address (scheme, host and port)."), QStringLiteral("URL"));
    const QCommandLineOption tickHost(
        tickHostKey, QStringLiteral("Host of the tick-data server."), QStringLiteral("HOST"));
    const QCommandLineOption developerUrl(developerUrlKey,
        QStringLiteral("Developer's web address shown in the warnings."), QStringLiteral("URL"));
    const QCommandLineOption config(QStringLiteral("config"),
        QStringLiteral("Settings file to read instead of %1.").arg(defaultConfigPath()),
        QStringLiteral("FILE"));
    QStringList sourceNames;
    for (const FeedSource *source : tickDataSources())
        sourceNames.append(sourceLabel(source->port));
    const QCommandLineOption tickPorts(tickPortsKey,
        u"Ports of the sources " % sourceNames.join(u',')
            % u" on the tick-data server, when it does not serve them on their own ports.",
        QStringLiteral("PORTS"));
    const QCommandLineOption lookupTimeout(lookupTimeoutKey,
        QStringLiteral("Time an account lookup may take (default 15000)."), QStringLiteral("MS"));
    const QCommandLineOption feedSilence(feedSilenceKey,
        QStringLiteral("Quiet time after which an open feed counts as stale (default 30000)."),
        QStringLiteral("MS"));
    const QCommandLineOption quoteJump(quoteJumpKey,
        QStringLiteral("Flag a quote whose mid price moves more than this many percent from the "
                       "previous one (default 2; 0 turns it off)."),
        QStringLiteral("PERCENT"));
    const QCommandLineOption restoreSession(restoreSessionKey,
        QStringLiteral("Bring back the day's cards, their typed values, the source and the "
                       "window at the next start: on or off (default on)."),
        QStringLiteral("on|off"));
    parser.addOptions({ help, version, accountService, tickHost, developerUrl, config, tickPorts,
        lookupTimeout, feedSilence, quoteJump, restoreSession });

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

    const QString configPath = parser.isSet(config) ? parser.value(config) : defaultConfigPath();
    if (parser.isSet(config) && !QFileInfo(configPath).isFile())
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
    if (const auto error = readSettings(load.settings, fromFile))
        return refused(*error);
    if (const auto error = readSettings(load.settings, fromCommandLine))
        return refused(*error);
    return load;
}

} // namespace kiymet
