// SPDX-License-Identifier: GPL-3.0-or-later

// kiymet-market: a demo market for Kıymet on one machine. It serves the account service, the
// tick-data server's four sources and the dealer FX servers that the demo accounts name, with
// prices from one random walk, so every feed agrees with the others.

#include "account_service.h"
#include "demo_accounts.h"
#include "fx_server.h"
#include "price_walk.h"
#include "stop_signals.h"
#include "tick_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// Reads the options and the demo accounts, opens the servers on one shared price walk, then lets a
// timer move the walk and publish it until a signal ends the event loop. Bad input and ports that
// cannot be opened end the program through refuse() during start-up, so the code after it can
// count on valid options and listening servers. The accounts are adjusted to the FX port actually
// opened before the account service receives them. Each tick steps the walk first, may then spoil
// one quote, and publishes last, so the servers send the same prices.
constexpr int badInput = 2;

// Holds the checked command line; parseOptions fills it and main only reads it.
struct Options {
    QHostAddress address { QHostAddress::LocalHost };
    quint16 httpPort = 8080;
    QList<quint16> tickPorts; // in the order of tickSources(); 0: a free port
    std::optional<quint16> fxPort; // nullopt: the ports the accounts name
    QString accountsPath; // set from defaultAccountsPath() unless --accounts names one
    double rate = 3;
    std::optional<double> suspicious; // seconds between bad quotes; nullopt: none
    // Drawn afresh for each run and printed at start, so a run with a random seed can be repeated
    // by passing that number to --seed.
    quint64 seed = QRandomGenerator::global()->generate64();
};

// Never returns, which lets callers use a value right after its check without an else branch.
// std::exit does not destroy main's local objects, so whatever must be seen has to be flushed
// here, as Qt::endl does.
[[noreturn]] void refuse(const QString &message)
{
    QTextStream(stderr) << "kiymet-market: " << message << Qt::endl;
    std::exit(badInput);
}

// Accepts 0, which means a free port. toUInt clears ok for text, negative numbers and an empty
// value, so these are refused along with numbers above max.
quint16 portValue(const QCommandLineParser &parser, const QString &name, uint max = 65535)
{
    bool ok = false;
    const uint port = parser.value(name).toUInt(&ok);
    if (!ok || port > max)
        refuse(u"--" + name + u" wants a port number from 0 to " + QString::number(max));
    // Nothing is lost in the cast, since callers pass a max no higher than 65535.
    return quint16(port);
}

// Both ends of the range are allowed; the unit appears only in the message.
double numberValue(
    const QCommandLineParser &parser, const QString &name, double min, double max, const char *unit)
{
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    // Written so that "nan" fails too.
    if (!ok || !(value >= min && value <= max))
        refuse(u"--" + name + u" wants " + QLatin1StringView(unit) + u" from "
            + QString::number(min) + u" to " + QString::number(max));
    return value;
}

// An installed market reads the file installed with it; one run from the build tree reads the
// source tree's, so an edit there needs only a restart.
QString defaultAccountsPath()
{
    // Installed on Linux under share/, on Windows beside the program; else the source tree's.
    const QString programs = QCoreApplication::applicationDirPath();
    // The first file found wins, so the share directory is tried before the program's own
    // directory.
    for (const QString &installed :
        QStringList { programs + QStringLiteral("/../share/kiymet-market"), programs }) {
        const QString path = QDir::cleanPath(installed + QStringLiteral("/demo-accounts.json"));
        if (QFileInfo::exists(path))
            return path;
    }
    // The path is fixed when the program is built, and serves when neither installed place has the
    // file.
    return QStringLiteral(KIYMET_DEMO_ACCOUNTS);
}

// Uses parse() rather than process(), so errors go through refuse() with this program's exit code,
// and help and version are answered here. The values are checked in turn, and the first bad one
// ends the program.
Options parseOptions(const QCoreApplication &app)
{
    Options result;
    // Set before the parser is described because the help text names this path; --accounts may
    // replace it further down.
    result.accountsPath = defaultAccountsPath();

    QCommandLineParser parser;
    // The path has a line of its own: the option column would break it at its hyphens.
    parser.setApplicationDescription(QStringLiteral(
        "A demo market for Kıymet: the account service, the tick-data server (Harem, Piyasa, "
        "Özbey, Nadir) and the dealer FX servers of the demo accounts, with moving prices.\n"
        "Ctrl-C stops it. Port 0 means a free port, printed at start.\n"
        "Demo codes are read from %1 unless --accounts names another file.")
                                         .arg(result.accountsPath));
    parser.addHelpOption();
    const QCommandLineOption version(
        QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    parser.addOption(version);
    const QList<QCommandLineOption> options {
        { QStringLiteral("listen"), QStringLiteral("Address to listen on (127.0.0.1)."),
            QStringLiteral("address"), QStringLiteral("127.0.0.1") },
        { QStringLiteral("http-port"), QStringLiteral("Port of the account service (8080)."),
            QStringLiteral("port"), QStringLiteral("8080") },
        { QStringLiteral("port-base"),
            QStringLiteral("Tick-data ports: Harem base, Piyasa base+1, Özbey base+4, Nadir "
                           "base+7 (64060); 0 puts each source on a free port."),
            QStringLiteral("port"), QString::number(defaultTickPortBase) },
        { QStringLiteral("tick-ports"),
            QStringLiteral("The four tick-data ports one by one, Harem,Piyasa,Özbey,Nadir, "
                           "instead of --port-base (to restart on the ports a run printed)."),
            QStringLiteral("ports") },
        { QStringLiteral("fx-port"),
            QStringLiteral("Serve every FX account on this port and answer it in their account "
                           "data (default: the port each account names)."),
            QStringLiteral("port") },
        { QStringLiteral("accounts"),
            QStringLiteral("Demo-code file to read instead of the one named above."),
            QStringLiteral("file") },
        { QStringLiteral("rate"),
            QStringLiteral("Ticks per second for each symbol, 0.1 to 1000 (3)."),
            QStringLiteral("ticks"), QStringLiteral("3") },
        { QStringLiteral("suspicious"),
            QStringLiteral("Every so many seconds (0.1 to 3600), quote the dollar, gram gold or "
                           "ounce once crossed or 5% off the walk, to see Kıymet flag it (off)."),
            QStringLiteral("seconds") },
        { QStringLiteral("seed"),
            QStringLiteral("Seed of the price walk, to repeat a run (random)."),
            QStringLiteral("number") },
    };
    parser.addOptions(options);
    // This comes before the help check, so an unknown option is refused even when --help stands
    // beside it.
    if (!parser.parse(app.arguments()))
        refuse(parser.errorText());
    // Help and version leave with exit code 0 before any value is checked, so they work beside a
    // bad port number.
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        std::exit(0);
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << "kiymet-market " KIYMET_VERSION "\n" KIYMET_COPYRIGHT << Qt::endl;
        std::exit(0);
    }
    if (!parser.positionalArguments().isEmpty())
        refuse(u"unexpected argument " + parser.positionalArguments().first());

    if (!result.address.setAddress(parser.value(QStringLiteral("listen"))))
        refuse(u"--listen wants an IP address, not " + parser.value(QStringLiteral("listen")));
    result.httpPort = portValue(parser, QStringLiteral("http-port"));
    // The highest offset is 7, so the maximum is lowered by 7 to keep the last port within 65535.
    // With a base of 64060 the four sources get 64060, 64061, 64064 and 64067.
    const quint16 base = portValue(parser, QStringLiteral("port-base"), 65535 - 7);
    // Keeps the ports in the order of tickSources(), because main pairs port i with source i. A
    // base of 0 must stay 0 for each source; adding the offsets would ask for ports 1, 4 and 7
    // instead of free ones.
    for (const TickSource &source : tickSources())
        result.tickPorts += base == 0 ? 0 : base + source.portOffset;
    // Overrides the ports worked out from the base. The list already has one entry per source, so
    // its size is the number of ports to expect.
    if (parser.isSet(QStringLiteral("tick-ports"))) {
        const QStringList ports = parser.value(QStringLiteral("tick-ports")).split(u',');
        if (ports.size() != result.tickPorts.size())
            refuse(QStringLiteral("--tick-ports wants four ports: Harem,Piyasa,Özbey,Nadir"));
        for (qsizetype i = 0; i < ports.size(); ++i) {
            bool ok = false;
            const uint port = ports[i].toUInt(&ok);
            if (!ok || port > 65535)
                refuse(u"--tick-ports: " + ports[i] + u" is not a port number");
            result.tickPorts[i] = quint16(port);
        }
    }
    // Left as nullopt unless given, since 0 already has a meaning of its own here: serve the FX
    // accounts on a free port.
    if (parser.isSet(QStringLiteral("fx-port")))
        result.fxPort = portValue(parser, QStringLiteral("fx-port"));
    if (parser.isSet(QStringLiteral("accounts")))
        result.accountsPath = parser.value(QStringLiteral("accounts"));
    // Needs no isSet check: without the option, the parser's default "3" goes through the same
    // conversion.
    result.rate = numberValue(parser, QStringLiteral("rate"), 0.1, 1000, "ticks per second");
    if (parser.isSet(QStringLiteral("suspicious")))
        result.suspicious = numberValue(parser, QStringLiteral("suspicious"), 0.1, 3600, "seconds");
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        // A failed conversion stores 0 for a moment, but the check right below refuses it before
        // it can be used as a seed.
        result.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok)
            refuse(QStringLiteral("--seed wants a whole number"));
    }
    return result;
}

// A template because the tick, FX and HTTP servers have no common base to take; it needs just
// listen(address, port) and errorString(). The message names the port asked for and the system's
// reason, such as a port already in use.
template<typename Server>
void listenOrRefuse(Server &server, const QHostAddress &address, quint16 port, const QString &what)
{
    if (!server.listen(address, port))
        refuse(u"cannot listen on " + address.toString() + u':' + QString::number(port) + u" for "
            + what + u": " + server.errorString());
}

// The sources an account may choose, as the app's source menu lists them.
QString accountSources(const QJsonObject &account)
{
    // Pairs the keys of the account data with the names shown to users. They do not always match:
    // tickDataIsIdeal is shown as Piyasa.
    static const std::pair<const char *, const char *> flags[] = {
        { "tickDataIsHarem", "Harem" },
        { "tickDataIsIdeal", "Piyasa" },
        { "tickDataIsNadir", "Nadir" },
        { "tickDataIsOzbey", "Özbey" },
    };
    QStringList sources;
    // A missing key or a value that is not a JSON boolean reads as false, so such an account
    // simply lists fewer sources.
    if (account.value(u"isFX").toBool())
        sources += QStringLiteral("FX");
    // The flags of the single sources count only when isTickdata is on as well.
    if (account.value(u"isTickdata").toBool()) {
        for (const auto &[flag, name] : flags)
            if (account.value(QLatin1StringView(flag)).toBool())
                sources += QString::fromUtf8(name);
    }
    return sources.isEmpty() ? QStringLiteral("no feed") : sources.join(u", ");
}

// The n-th suspicious quote: the dollar, gram gold and the ounce in turn, crossed and jumped in
// turn, the jumps up and down in turn, so a short run shows every kind on every symbol.
void spoilQuote(PriceWalk &walk, qint64 n, QTextStream &out)
{
    static const std::pair<Instrument, const char *> symbols[] = {
        { Instrument::UsdTry, "dollar" },
        { Instrument::GauTry, "gram gold" },
        { Instrument::Ons, "ounce" },
    };
    // With three symbols and a cycle of four kinds, the pattern repeats after 12 quotes. It opens
    // with dollar crossed, gold up, ounce crossed, dollar down, gold crossed, ounce up.
    const auto &[instrument, name] = symbols[n % std::size(symbols)];
    BadQuote::Kind kind = BadQuote::Crossed;
    // Even n stays crossed. For odd n, halving tells the jumps apart: 1 / 2 is 0, so up; 3 / 2 is
    // 1, so down; 5 / 2 is 2, so up again.
    if (n % 2 == 1)
        kind = n / 2 % 2 == 0 ? BadQuote::JumpUp : BadQuote::JumpDown;
    walk.spoil({ instrument, kind });
    // Read back from the walk after spoiling it, so the printed line shows the figures the servers
    // are about to publish.
    const Quote quote = walk.quote(instrument);
    // Indexed by the enum value, so the texts must follow the order of BadQuote::Kind.
    static const char *const what[] = { "crossed", "5% up", "5% down" }; // by BadQuote::Kind
    out << "suspicious quote: " << name << ' ' << what[kind] << ", ask " << quote.ask << " bid "
        << quote.bid << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before parseOptions, which needs the arguments and the program's directory from
    // it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kiymet-market"));
    const Options options = parseOptions(app);

    AccountsLoad load = loadDemoAccounts(options.accountsPath);
    if (!load.accounts)
        refuse(load.error);
    // A copy that can be changed, because --fx-port rewrites the port in the account data below.
    DemoAccounts accounts = *load.accounts;
    QStringList warnings = load.warnings;

    PriceWalk walk(options.seed);
    // Declared after the walk so that it is destroyed first: the servers it owns hold a reference
    // to the walk and must be gone before it.
    QObject market; // owns the servers, which read the walk

    QList<TickServer *> tickServers;
    for (qsizetype i = 0; i < tickSources().size(); ++i) {
        const TickSource &source = tickSources()[i];
        auto *server = new TickServer(source, walk, &market);
        listenOrRefuse(*server, options.address, options.tickPorts[i], source.name + u" tick data");
        tickServers += server;
    }

    // Adds its own warnings to those from loading; they are printed together once the servers are
    // up.
    QMap<quint16, QList<FxPlace>> fxPlaces = fxPlacesByPort(accounts, warnings);
    // Without any FX account there is nothing to serve, so --fx-port opens no port at all.
    if (options.fxPort && !fxPlaces.isEmpty()) {
        // Merges the places of the various ports into one list. Ports are walked in ascending
        // order and the first entry for a place code is kept, so a code used on two ports is
        // published once, with the instrument of the lower port.
        QList<FxPlace> all;
        for (const QList<FxPlace> &places : std::as_const(fxPlaces))
            for (const FxPlace &place : places)
                if (std::none_of(all.cbegin(), all.cend(),
                        [&place](const FxPlace &p) { return p.place == place.place; }))
                    all += place;
        fxPlaces = { { *options.fxPort, all } };
    }
    QList<FxServer *> fxServers;
    // One server per port, so accounts that name the same port share a server.
    for (auto it = fxPlaces.cbegin(); it != fxPlaces.cend(); ++it) {
        auto *server = new FxServer(it.value(), walk, &market);
        listenOrRefuse(*server, options.address, it.key(), QStringLiteral("a dealer FX server"));
        fxServers += server;
    }
    // With --fx-port the accounts learn the port actually served from their account data.
    if (options.fxPort && !fxServers.isEmpty()) {
        // Changes the accounts in place, and has to happen before AccountService is given them.
        // The port is asked of the server rather than taken from the option, which may be 0; the
        // merge above left a single server, so first() is the right one.
        for (QJsonObject &account : accounts)
            if (account.value(u"isFX").toBool())
                account.insert(u"port", QString::number(fxServers.first()->port()));
    }

    // Breaks a circle: the service wants the status function in its constructor, and the function
    // reads the service's lookup count. The lambda captures this pointer by reference and looks at
    // it when called, by which time it is set.
    const AccountService *service = nullptr;
    const auto status = [&] {
        QJsonObject tick;
        // Tick clients are reported per source name, while FX clients and pings are summed over
        // the dealer servers.
        for (const TickServer *server : std::as_const(tickServers))
            tick.insert(server->source().name, qint64(server->clientCount()));
        qint64 pings = 0, fxClients = 0;
        for (const FxServer *server : std::as_const(fxServers)) {
            pings += server->pingCount();
            fxClients += server->clientCount();
        }
        return QJsonObject { { QStringLiteral("lookups"), service->lookups() },
            { QStringLiteral("tickClients"), tick }, { QStringLiteral("fxClients"), fxClients },
            { QStringLiteral("fxPings"), pings } };
    };
    auto *accountService = new AccountService(accounts, status, &market);
    service = accountService;
    // Owned by the account service, which in turn belongs to market, so both go when market does.
    auto *httpServer = new QTcpServer(accountService);
    listenOrRefuse(
        *httpServer, options.address, options.httpPort, QStringLiteral("the account service"));
    // The port is opened before this, so a port already in use is reported through refuse() like
    // those of the other servers.
    accountService->bind(httpServer);

    const QString host = options.address.toString();
    QTextStream out(stdout);
    out << "kiymet-market: demo market on " << host << ", seed " << options.seed << ", "
        << options.rate << " ticks/s per symbol" << Qt::endl;
    if (options.suspicious)
        out << "suspicious quotes about every " << *options.suspicious
            << " s: dollar, gram gold, ounce in turn, crossed or 5% off the walk" << Qt::endl;
    // Prints the port the server really has, so --http-port 0 shows the one the system picked.
    out << "account service  http://" << host << ':' << httpServer->serverPort() << "/api/v1/Auth"
        << Qt::endl;
    // The field width pads the name to align the addresses. It stays in force on the stream until
    // changed, so it is put back to 0 before the host.
    for (const TickServer *server : std::as_const(tickServers))
        out << "tick data " << qSetFieldWidth(7) << Qt::left << server->source().name
            << qSetFieldWidth(0) << host << ':' << server->port() << Qt::endl;
    for (const FxServer *server : std::as_const(fxServers)) {
        QStringList places;
        for (const FxPlace &place : server->places())
            places += place.place;
        out << "dealer FX        " << host << ':' << server->port() << " places "
            << places.join(u' ') << Qt::endl;
    }
    // A QMap iterates by key, so the demo codes come out sorted.
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
        out << "demo code        " << qSetFieldWidth(12) << Qt::left << it.key()
            << qSetFieldWidth(0) << accountSources(it.value()) << Qt::endl;
    // Warnings go to stderr, so the listing on stdout stays uncluttered when it is captured.
    for (const QString &warning : std::as_const(warnings))
        QTextStream(stderr) << "kiymet-market: warning: " << warning << Qt::endl;

    QTimer ticker;
    // Whole milliseconds, with the fraction dropped: a rate of 3 gives 333 ms, 0.1 gives 10000 ms
    // and 1000 gives 1 ms. The lower bound keeps the interval from reaching 0, which would fire
    // the timer without pause.
    ticker.setInterval(std::max(1, int(1000 / options.rate)));
    // Counted in ticks, so a seed repeats the bad quotes along with the walk.
    const int ticksPerBadQuote = options.suspicious
        ? std::max(1, qRound(*options.suspicious * 1000 / ticker.interval()))
        : 0;
    // Counts up to ticksPerBadQuote. With --suspicious 10 at the default rate that is 10000 / 333,
    // rounded to 30 ticks; a time shorter than one tick still gives 1, a bad quote on each tick.
    int sinceBadQuote = 0;
    qint64 badQuotes = 0;
    // The lambda captures main's locals by reference, which holds because the timer fires only
    // inside app.exec(), while they are all alive.
    QObject::connect(&ticker, &QTimer::timeout, &market, [&] {
        walk.step();
        // When bad quotes are off ticksPerBadQuote is 0 and the counter is never touched. Spoiling
        // has to come after the step and before publishing, so that this tick's messages carry the
        // bad quote.
        if (ticksPerBadQuote && ++sinceBadQuote == ticksPerBadQuote) {
            sinceBadQuote = 0;
            spoilQuote(walk, badQuotes++, out);
        }
        // Read once per tick, so the messages of the tick and FX servers carry the same time.
        const QTime now = QTime::currentTime();
        for (TickServer *server : std::as_const(tickServers))
            server->publish(now);
        for (FxServer *server : std::as_const(fxServers))
            server->publish(now);
    });
    ticker.start();

    // Set up before the ready line is printed, so a script that waits for that line can stop the
    // market with a signal straight away.
    quitOnSignals(app);
    out << "ready; Ctrl-C stops the market" << Qt::endl;
    const int code = app.exec();
    // Summed again after the loop has ended, to include pings that came in up to the stop; the
    // servers still exist until main returns.
    qint64 pings = 0;
    for (const FxServer *server : std::as_const(fxServers))
        pings += server->pingCount();
    out << "kiymet-market: stopped after " << service->lookups() << " account lookups and " << pings
        << " FX pings" << Qt::endl;
    return code;
}
