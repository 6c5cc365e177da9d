// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/feeds/quote_feed.h"

#include "core/feeds/feed_sources.h"
#include "core/feeds/tick_data_parser.h"
#include "core/logging.h"
#include "core/view_models/main_view_model.h"

#include <utility>

namespace kiymet {

// Holds at most one feed connection and turns its frames into stored quotes. Opening picks dealer
// FX or tick data and replaces the connection; its frames are parsed into the store and then
// announced. A lost connection starts the reconnect timer, which opens the last chosen port again.
// Two flags, down and silent, are changed together with their signal, and the silence timer sets
// the second while the connection stays up.
QuoteFeed::QuoteFeed(
    const MainViewModel &account, QuoteStore &store, const FeedOptions &options, QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_store(store)
    , m_options(options)
    , m_tickPort(startingTickPort(account))
    , m_backoff(options.backoff)
    , m_reconnectTimer(options.clock->createTimer())
    , m_silenceTimer(options.clock->createTimer())
    , m_staleAgeTimer(options.clock->createTimer())
{
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer.get(), &ClockTimer::timeout, this, [this] { open(m_tickPort); });

    m_silenceTimer->setSingleShot(true);
    m_silenceTimer->setInterval(m_options.silenceLimit);
    connect(m_silenceTimer.get(), &ClockTimer::timeout, this, [this] { markFeed(m_down, true); });

    m_staleAgeTimer->setInterval(m_options.staleAgeInterval);
    // No flag changes here; the signal is repeated so that listeners can read the grown staleAge
    // again.
    connect(m_staleAgeTimer.get(), &ClockTimer::timeout, this, &QuoteFeed::stateChanged);

    m_store.setJumpPercent(m_options.quoteJumpPercent);
}

QuoteFeed::~QuoteFeed() = default;

void QuoteFeed::open(qint64 tickPort)
{
    const bool fx = m_account.isFX && tickPort == FxPort;
    // Returns before anything is touched: the running connection and a pending retry stay as they
    // are.
    if (!fx && !m_account.isTickdata)
        return;

    // Whatever happens below, the old connection goes first: its frames and its ping end here.
    m_tickPort = tickPort;
    m_connected = false;
    // A retry still pending would later replace the connection opened below.
    m_reconnectTimer->stop();
    m_connection.reset();

    if (fx) {
        const auto port = readPort(m_account.port.text());
        if (!port) {
            // Retrying cannot mend the account's own setting; the next refresh tries again.
            qCWarning(lcFeed) << "FX server port is not a port number:" << m_account.port.text();
            markFeed(true, m_silent);
            return;
        }
        openConnection(FeedConnection::DealerFx, m_account.ip.text(), *port);
        return;
    }
    // Checked before the narrowing below, where 65537 would wrap to port 1.
    if (tickPort <= 0 || tickPort > 65535) {
        qCWarning(lcFeed) << "no tick-data source for this account";
        markFeed(true, m_silent);
        return;
    }
    // An override changes only the port dialled; m_tickPort still names the source.
    const quint16 port = m_options.tickPortOverrides.value(tickPort, quint16(tickPort));
    openConnection(FeedConnection::TickData, m_options.tickHost, port);
}

void QuoteFeed::openConnection(FeedConnection::Kind kind, const QString &host, quint16 port)
{
    const QString name = kind == FeedConnection::DealerFx
        ? QStringLiteral("dealer FX")
        : QString(sourceLabel(m_tickPort) % u" tick data");
    auto connection = std::make_unique<FeedConnection>(kind, host, port, name, *m_options.clock);
    FeedConnection *raw = connection.get();
    raw->faultLog().setPeriod(m_options.faultLogPeriod);
    // Silence counts from the opening, so a server that accepts but sends no data is marked silent
    // after silenceLimit.
    connect(raw, &FeedConnection::opened, this, [this] { m_silenceTimer->start(); });
    connect(raw, &FeedConnection::framesReceived, this, &QuoteFeed::handleFrames);
    connect(raw, &FeedConnection::lost, this, &QuoteFeed::connectionLost);
    // The account id is read at each ping, so an edited one goes out with the next.
    if (kind == FeedConnection::DealerFx) {
        raw->setPing(
            m_options.pingInterval, [this] { return fxPing(m_account.fxAccountId.text()); });
    }
    // Stored before open(), because the handlers connected above reach the connection through
    // m_connection.
    m_connection = std::move(connection);
    m_pricesLive = false;
    raw->open();
}

// Parses a batch into the store in order, adding up one report. Any frame proves the connection
// works and lifts the down flag; only a batch with data lifts the silent flag, resets the backoff
// and announces quotes.
void QuoteFeed::handleFrames(const QList<QByteArray> &frames)
{
    const bool tickData = m_connection->kind() == FeedConnection::TickData;
    const FxPlaces places = tickData ? FxPlaces {} : fxPlaces();
    ChunkReport report;
    // The store's count covers more than this batch, so the difference is logged: 2 before and 5
    // after gives 3.
    const qint64 suspiciousBefore = m_store.suspiciousCount();
    for (const QByteArray &frame : frames) {
        report += tickData ? handleTickChunk(frame, m_tickPort, m_store)
                           : handleFxMessage(frame, places, m_store);
    }
    m_connection->faultLog().noteChunk(report, m_store.suspiciousCount() - suspiciousBefore);

    m_connected = true;
    emit delivered();
    if (m_down)
        markFeed(false, m_silent);
    if (!report.data)
        return;

    // exchange returns the old value, so this is logged once per connection; openConnection clears
    // the flag.
    if (!std::exchange(m_pricesLive, true))
        qCInfo(lcFeed).noquote().nospace() << "feed " << m_connection->label() << ": prices live";
    // Reset by data and not by the connect, so a server that accepts and then drops us does not
    // restart the backoff.
    m_backoff.reset();
    m_lastDataAt = m_options.clock->now();
    m_silenceTimer->start();
    markFeed(false, false);
    emit quotesStored();
}

void QuoteFeed::connectionLost(const QString &reason)
{
    FeedConnection *gone = m_connection.get();
    qCWarning(lcFeed).noquote() << "feed" << gone->label() << "lost:" << reason;
    // The connection is in the middle of emitting; it goes once control is back in the loop.
    disconnect(gone, nullptr, this, nullptr);
    // release() leaves m_connection empty without deleting the object, which the event loop does
    // later.
    m_connection.release()->deleteLater();
    m_silenceTimer->stop();
    m_connected = false;
    emit lost();
    markFeed(true, m_silent);

    const auto delay = m_backoff.next(m_options.random01());
    qCInfo(lcFeed) << "reconnecting in" << delay.count() << "ms";
    m_reconnectTimer->start(delay);
}

void QuoteFeed::markFeed(bool down, bool silent)
{
    // An unchanged pair emits nothing, so handleFrames can call this for every batch with data.
    if (down == m_down && silent == m_silent)
        return;
    m_down = down;
    m_silent = silent;
    // A live feed runs no timer: the age is only shown, and so only counted, while stale.
    if (!isStale())
        m_staleAgeTimer->stop();
    else if (!m_staleAgeTimer->isActive())
        m_staleAgeTimer->start();
    emit stateChanged();
}

std::optional<std::chrono::seconds> QuoteFeed::staleAge() const
{
    // A default time point means no data has come yet, so there is no age to tell.
    if (!isStale() || m_lastDataAt == Clock::TimePoint {})
        return std::nullopt;
    // Rounded down to whole seconds: 2.9 s reads as 2.
    return std::chrono::floor<std::chrono::seconds>(m_options.clock->now() - m_lastDataAt);
}

// Read from the account for each batch of FX frames, so edited places apply from the next batch.
FxPlaces QuoteFeed::fxPlaces() const
{
    return { m_account.fxUsdTryPlace.text(), m_account.fxGauUsdPlace.text(),
        m_account.fxGauTryPlace.text(), m_account.fxOnsPlace.text() };
}

} // namespace kiymet
