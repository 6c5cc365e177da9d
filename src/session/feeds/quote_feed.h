// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "core/feeds/feed_fault_log.h"
#include "core/feeds/fx_message_parser.h"
#include "core/feeds/reconnect_backoff.h"
#include "core/model/price_model/quote_store.h"
#include "session/feeds/feed_connection.h"
#include "session/settings/app_settings.h"

#include <QHash>
#include <QObject>
#include <QRandomGenerator>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kiymet {

struct MainViewModel;

// Where the feeds connect and how long they wait. Defaults are the production values, those of
// the settings where a setting sets them; tests point the tick-data ports at their own servers,
// shrink the times and step their own clock.
struct FeedOptions {
    QString tickHost { AppSettings::defaultTickHost };
    QHash<qint64, quint16> tickPortOverrides; // source port → port actually dialled
    std::chrono::milliseconds pingInterval { 4000 };
    ReconnectBackoff::Timing backoff;
    // An open feed this quiet is stale.
    std::chrono::milliseconds silenceLimit = AppSettings::defaultFeedSilence;
    // A mid price moving more than this is suspicious; 0: off.
    double quoteJumpPercent = AppSettings::defaultQuoteJumpPercent;
    // A connection's server faults are logged as they start, then summed up this often.
    std::chrono::milliseconds faultLogPeriod = FeedFaultLog::defaultPeriod;
    // How often the age of stale prices is shown anew.
    std::chrono::milliseconds staleAgeInterval { 1000 };
    // Every time and timer of the feed and the main screen.
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    // Spreads the reconnect delays; uniform in [0, 1).
    std::function<double()> random01 = [] { return QRandomGenerator::global()->generateDouble(); };
};

// The live price feed of one account: opens the connection to a source, hands what arrives to
// the parsers, which store the quotes, reconnects with back-off when the connection is lost,
// notices an open feed that falls silent, and pings the dealer's FX server.
class QuoteFeed : public QObject {
    Q_OBJECT

public:
    QuoteFeed(const MainViewModel &account, QuoteStore &store, const FeedOptions &options,
        QObject *parent = nullptr);
    ~QuoteFeed() override;

    // Closes the connection there is, then opens one to the source on `tickPort`: the account's
    // FX server for the FX port, when the account has one, else that tick-data source. An
    // account that offers neither does nothing; an FX port setting that is no port, or no
    // tick-data source, marks the feed down and is not retried.
    void open(qint64 tickPort);

    // The source the feed shows: the account's starting source until another is opened or set.
    qint64 tickPort() const { return m_tickPort; }
    // Chooses the source the next open dials, without dialling it (a restored day's source).
    void setTickPort(qint64 tickPort) { m_tickPort = tickPort; }
    // Data has come on the open connection since it was opened; cleared when it is lost.
    bool isConnected() const { return m_connected; }

    // The open connection, or nullptr.
    FeedConnection *connection() const { return m_connection.get(); }
    // Down: the connection closed, failed or could not be opened, until the next chunk arrives.
    // Silent: open but no data for the silence limit.
    bool isDown() const { return m_down; }
    bool isSilent() const { return m_silent; }
    bool isStale() const { return m_down || m_silent; }
    // How old the prices are, in whole seconds, while they are stale and have ever arrived.
    std::optional<std::chrono::seconds> staleAge() const;
    // When the last data chunk arrived; zero before the first.
    Clock::TimePoint lastDataAt() const { return m_lastDataAt; }

signals:
    // Frames arrived on the open connection, data or not.
    void delivered();
    // A data chunk was stored: the quotes may have changed.
    void quotesStored();
    // The connection was lost; a reconnect is on its way.
    void lost();
    // Down, silent or the age of stale prices changed.
    void stateChanged();

private:
    void openConnection(FeedConnection::Kind kind, const QString &host, quint16 port);
    void handleFrames(const QList<QByteArray> &frames);
    void connectionLost(const QString &reason);
    // Sets the down and silent marks; while either holds, the age shown moves on.
    void markFeed(bool down, bool silent);
    FxPlaces fxPlaces() const;

    const MainViewModel &m_account;
    QuoteStore &m_store;
    FeedOptions m_options;
    qint64 m_tickPort;
    ReconnectBackoff m_backoff;
    std::unique_ptr<FeedConnection> m_connection;
    std::unique_ptr<ClockTimer> m_reconnectTimer;
    std::unique_ptr<ClockTimer> m_silenceTimer;
    std::unique_ptr<ClockTimer> m_staleAgeTimer; // runs only while the prices are stale
    bool m_pricesLive = false; // this connection's first quotes have been logged
    bool m_connected = false;
    bool m_down = false;
    bool m_silent = false;
    Clock::TimePoint m_lastDataAt {};
};

} // namespace kiymet
