#pragma once

#include "feeds/feed_connection.h"
#include "feeds/fx_message_parser.h"
#include "feeds/reconnect_backoff.h"
#include "model/cards/borsa_istanbul.h"
#include "model/cards/price_formulas.h"
#include "model/price_model/quote_store.h"
#include "state/observable.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kiymet {

struct MainViewModel;

// Where the feeds connect and how long they wait. Defaults are the production values; tests
// point the tick-data ports at their own servers and shrink the times.
struct FeedOptions {
    QString tickHost = QStringLiteral("127.0.0.1");
    QHash<qint64, quint16> tickPortOverrides; // source port → port actually dialled
    std::chrono::milliseconds pingInterval { 4000 };
    ReconnectBackoff::Timing backoff;
    std::chrono::milliseconds silenceLimit { 30000 }; // an open feed this quiet is stale
    std::chrono::milliseconds refreshHighlight { 1000 }; // refresh glyph in the accent colour
    double quoteJumpPercent = 2; // a mid price moving more than this is suspicious; 0: off
    // A connection's server faults are logged as they start, then summed up this often.
    std::chrono::milliseconds faultLogPeriod = FeedFaultLog::defaultPeriod;
    // How often the age of stale prices is shown anew, and the clock it is read from.
    std::chrono::milliseconds staleAgeInterval { 1000 };
    std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
};

// One entry of the card list: which record it shows and in which layout. The layout is fixed
// when the card is made; the key tells views apart when the list is reordered.
struct CardViewEntry {
    quint64 key = 0;
    qint64 cardKind = 0;
    bool isBuy = true;
    qint64 cardId = 0;
    bool operator==(const CardViewEntry &) const = default;
};

// One item of the source menu: its label and what choosing it does.
struct SourceMenuItem {
    QString label;
    qint64 port = 0;
    std::function<void()> choose;
};

// Everything the main screen holds while it lives: the account link, the feed connection, the
// quotes, the card records and their list entries. No widgets: MainPage shows this state and
// redraws on `rebuild`.
class MainPageState : public QObject {
    Q_OBJECT

public:
    explicit MainPageState(
        MainViewModel &account, FeedOptions options = {}, QObject *parent = nullptr);
    ~MainPageState() override;

    // Creates the source menu and starts the feed; call once, after the view has connected to
    // `rebuild`.
    void start();

    // A change-and-rebuild step: runs `change` now and schedules one `rebuild` for the next turn
    // of the event loop; several steps before it give one rebuild.
    void setState(const std::function<void()> &change = {});
    // Asks for a rebuild of the whole screen without changing anything.
    void setAllState() { setState(); }

    void connectToSocket();
    void createDDItems();

    // Card creation menus: a new record appended to `cards` and a view entry to the list.
    void createCard(qint64 cardKind, bool isBuy);
    // The card list: reorder (new position counts positions before the item is taken out) and
    // "Formülü kaldır" (the view only; the record stays and keeps being computed).
    void moveCardView(int oldPosition, int newPosition);
    void removeCardView(int position);

    // The refresh button: turn and highlight the glyph, then reconnect to the current source.
    void refresh();
    void _rotateAndChangeColor();

    // The feed as the header shows it. Down: the connection closed, failed or could not be
    // opened, until the next chunk arrives. Silent: open but no data for the silence limit.
    bool feedDown() const { return m_feedDown; }
    bool feedSilent() const { return m_feedSilent; }
    // The prices shown are not live: the feed is down or silent.
    bool isStale() const { return m_feedDown || m_feedSilent; }
    // How old the prices are, in whole seconds, while they are stale and have ever arrived.
    std::optional<std::chrono::seconds> staleAge() const;
    // When the last data chunk arrived (the options' clock); zero before the first.
    std::chrono::steady_clock::time_point lastDataAt() const { return m_lastDataAt; }
    // The outcome of the last computation of cards[cardId].
    CalcOutcome cardOutcome(qint64 cardId) const;
    // The record a view shows.
    BorsaIstanbul &card(qint64 cardId) { return cards[static_cast<size_t>(cardId)]; }

    MainViewModel &mainViewModel;
    QVariantAnimation _animationController; // refresh glyph: 0 → 1 is one full turn in 500 ms
    std::unique_ptr<FeedConnection> socket;
    qint64 tickPort = 0;
    bool isConnected = false;
    QuoteStore priceListProvider;
    qint64 cardCounter = 0;
    QColor refreshIconColor { Qt::white };
    QList<SourceMenuItem> sourceMenuItems;
    ObservableList<CardViewEntry> cardViewsProvider;
    ObservableValue<int> selectedPaneIndexProvider { 0 };
    std::deque<BorsaIstanbul> cards; // never shrinks; cards[i].cardId == i

signals:
    void rebuild();

private:
    void openConnection(FeedConnection::Kind kind, const QString &host, quint16 port);
    void handleFrames(const QList<QByteArray> &frames);
    void recomputeCards();
    void connectionLost(const QString &reason);
    // Sets the feed's down and silent marks; while either holds, the age shown moves on.
    void markFeed(bool down, bool silent);
    void scheduleReconnect();
    FxPlaces fxPlaces() const;

    FeedOptions m_options;
    ReconnectBackoff m_backoff;
    QTimer m_reconnectTimer;
    QTimer m_silenceTimer;
    QTimer m_staleAgeTimer { this }; // runs only while the prices are stale
    std::vector<CalcOutcome> m_outcomes; // by cardId
    quint64 m_nextViewKey = 1;
    bool m_rebuildScheduled = false;
    bool m_pricesLive = false; // this connection's first quotes have been logged
    bool m_feedDown = false;
    bool m_feedSilent = false;
    std::chrono::steady_clock::time_point m_lastDataAt {};
};

} // namespace kiymet
