#include "views/main/main_page_state.h"

#include "feeds/feed_sources.h"
#include "feeds/fx_message_parser.h"
#include "feeds/tick_data_parser.h"
#include "logging.h"
#include "utilities/fluent_theme.h"
#include "view_models/main_view_model.h"

#include <QRandomGenerator>

#include <utility>

namespace kiymet {

namespace {

constexpr int refreshTurnMs = 500;

} // namespace

MainPageState::MainPageState(MainViewModel &account, FeedOptions options, QObject *parent)
    : QObject(parent)
    , mainViewModel(account)
    , tickPort(startingTickPort(account))
    , m_options(std::move(options))
    , m_backoff(m_options.backoff)
{
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &MainPageState::connectToSocket);

    m_silenceTimer.setSingleShot(true);
    m_silenceTimer.setInterval(m_options.silenceLimit);
    connect(&m_silenceTimer, &QTimer::timeout, this, [this] { markFeed(m_feedDown, true); });

    m_staleAgeTimer.setObjectName(QStringLiteral("staleAgeTimer"));
    m_staleAgeTimer.setInterval(m_options.staleAgeInterval);
    connect(&m_staleAgeTimer, &QTimer::timeout, this, [this] { setState(); });

    priceListProvider.setJumpPercent(m_options.quoteJumpPercent);
}

MainPageState::~MainPageState() = default;

void MainPageState::start()
{
    _animationController.setDuration(refreshTurnMs);
    _animationController.setStartValue(0.0);
    _animationController.setEndValue(1.0);
    createDDItems();
    connectToSocket();
}

void MainPageState::setState(const std::function<void()> &change)
{
    if (change)
        change();
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildScheduled = false;
            emit rebuild();
        },
        Qt::QueuedConnection);
}

void MainPageState::createDDItems()
{
    setState([this] {
        for (const FeedSource &source : menuSources(mainViewModel)) {
            const qint64 port = source.port;
            sourceMenuItems.append({ source.label, port, [this, port] {
                                        setState([this, port] {
                                            tickPort = port;
                                            isConnected = false;
                                            connectToSocket();
                                        });
                                    } });
        }
    });
}

void MainPageState::connectToSocket()
{
    const bool fx = mainViewModel.isFX && tickPort == FxPort;
    if (!fx && !mainViewModel.isTickdata)
        return;
    if (isConnected)
        return;

    // Whatever happens below, the old connection goes first: its frames and its ping end here.
    m_reconnectTimer.stop();
    socket.reset();

    if (fx) {
        const auto port = readPort(mainViewModel.port.text());
        if (!port) {
            // Retrying cannot mend the account's own setting; the next refresh tries again.
            qCWarning(lcFeed) << "FX server port is not a port number:"
                              << mainViewModel.port.text();
            markFeed(true, m_feedSilent);
            return;
        }
        openConnection(FeedConnection::DealerFx, mainViewModel.ip.text(), *port);
        return;
    }
    if (tickPort <= 0 || tickPort > 65535) {
        qCWarning(lcFeed) << "no tick-data source for this account";
        markFeed(true, m_feedSilent);
        return;
    }
    const quint16 port = m_options.tickPortOverrides.value(tickPort, quint16(tickPort));
    openConnection(FeedConnection::TickData, m_options.tickHost, port);
}

void MainPageState::openConnection(FeedConnection::Kind kind, const QString &host, quint16 port)
{
    const QString name = kind == FeedConnection::DealerFx
        ? QStringLiteral("dealer FX")
        : QString(sourceLabel(tickPort) % u" tick data");
    auto connection = std::make_unique<FeedConnection>(kind, host, port, name);
    FeedConnection *raw = connection.get();
    raw->faultLog().setPeriod(m_options.faultLogPeriod);
    connect(raw, &FeedConnection::opened, this, [this] { m_silenceTimer.start(); });
    connect(raw, &FeedConnection::framesReceived, this, &MainPageState::handleFrames);
    connect(raw, &FeedConnection::lost, this, &MainPageState::connectionLost);
    if (kind == FeedConnection::DealerFx) {
        raw->setPing(m_options.pingInterval, [this] {
            const QString id = mainViewModel.fxAccountId.text();
            return QString(u"<{2}" + id + u"|M|" + id + u'>').toUtf8();
        });
    }
    socket = std::move(connection);
    m_pricesLive = false;
    raw->open();
}

void MainPageState::handleFrames(const QList<QByteArray> &frames)
{
    const bool tickData = socket->kind() == FeedConnection::TickData;
    const FxPlaces places = tickData ? FxPlaces {} : fxPlaces();
    ChunkReport report;
    const qint64 suspiciousBefore = priceListProvider.suspiciousCount();
    for (const QByteArray &frame : frames) {
        report += tickData ? handleTickChunk(frame, tickPort, priceListProvider)
                           : handleFxMessage(frame, places, priceListProvider);
    }
    socket->faultLog().noteChunk(report, priceListProvider.suspiciousCount() - suspiciousBefore);

    isConnected = true;
    if (m_feedDown)
        markFeed(false, m_feedSilent);
    if (!report.data)
        return;

    if (!std::exchange(m_pricesLive, true))
        qCInfo(lcFeed).noquote() << "feed" << QString(socket->label() + u": prices live");
    m_backoff.reset();
    m_lastDataAt = m_options.clock();
    m_silenceTimer.start();
    markFeed(false, false);
    recomputeCards();
}

void MainPageState::recomputeCards()
{
    m_outcomes.resize(cards.size());
    for (size_t i = 0; i < cards.size(); ++i)
        m_outcomes[i] = calculateAll(cards[i], priceListProvider);
}

CalcOutcome MainPageState::cardOutcome(qint64 cardId) const
{
    const auto index = static_cast<size_t>(cardId);
    if (cardId < 0 || index >= m_outcomes.size())
        return { CalcOutcome::MissingQuote };
    return m_outcomes[index];
}

void MainPageState::connectionLost(const QString &reason)
{
    FeedConnection *lost = socket.get();
    qCWarning(lcFeed).noquote() << "feed" << lost->label() << "lost:" << reason;
    // The connection is in the middle of emitting; it goes once control is back in the loop.
    disconnect(lost, nullptr, this, nullptr);
    socket.release()->deleteLater();
    m_silenceTimer.stop();
    setState([this] { isConnected = false; });
    markFeed(true, m_feedSilent);
    scheduleReconnect();
}

void MainPageState::markFeed(bool down, bool silent)
{
    setState([&] {
        m_feedDown = down;
        m_feedSilent = silent;
    });
    // A live feed runs no timer: the age is only shown, and so only counted, while stale.
    if (!isStale())
        m_staleAgeTimer.stop();
    else if (!m_staleAgeTimer.isActive())
        m_staleAgeTimer.start();
}

std::optional<std::chrono::seconds> MainPageState::staleAge() const
{
    if (!isStale() || m_lastDataAt == std::chrono::steady_clock::time_point {})
        return std::nullopt;
    return std::chrono::floor<std::chrono::seconds>(m_options.clock() - m_lastDataAt);
}

void MainPageState::scheduleReconnect()
{
    const auto delay = m_backoff.next(QRandomGenerator::global()->generateDouble());
    qCInfo(lcFeed) << "reconnecting in" << delay.count() << "ms";
    m_reconnectTimer.start(delay);
}

FxPlaces MainPageState::fxPlaces() const
{
    return { mainViewModel.fxUsdTryPlace.text(), mainViewModel.fxGauUsdPlace.text(),
        mainViewModel.fxGauTryPlace.text(), mainViewModel.fxOnsPlace.text() };
}

void MainPageState::createCard(qint64 cardKind, bool isBuy)
{
    setState([&] {
        BorsaIstanbul &card = cards.emplace_back();
        card.cardKind = cardKind;
        card.cardId = cardCounter;
        card.isBuy = isBuy;
        ++cardCounter;
    });
    cardViewsProvider.items().append({ m_nextViewKey++, cardKind, isBuy, cards.back().cardId });
    cardViewsProvider.notify();
}

void MainPageState::moveCardView(int oldPosition, int newPosition)
{
    QList<CardViewEntry> &views = cardViewsProvider.items();
    if (oldPosition < 0 || oldPosition >= views.size())
        return;
    setState([&] {
        if (oldPosition < newPosition)
            --newPosition;
    });
    setState([&] { views.move(oldPosition, std::clamp(newPosition, 0, int(views.size()) - 1)); });
    cardViewsProvider.notify();
}

void MainPageState::removeCardView(int position)
{
    QList<CardViewEntry> &views = cardViewsProvider.items();
    if (position < 0 || position >= views.size())
        return;
    setState([&] { views.removeAt(position); });
    cardViewsProvider.notify();
}

void MainPageState::refresh()
{
    _rotateAndChangeColor();
    setState([this] { isConnected = false; });
    connectToSocket();
}

void MainPageState::_rotateAndChangeColor()
{
    setState([this] {
        _animationController.stop();
        _animationController.setDirection(QAbstractAnimation::Forward);
        _animationController.start();
    });
    setState([this] { refreshIconColor = QColor::fromRgba(palette::accent); });
    QTimer::singleShot(m_options.refreshHighlight, this, [this] {
        setState([this] {
            _animationController.stop();
            _animationController.setDirection(QAbstractAnimation::Backward);
            _animationController.start();
            refreshIconColor = Qt::white;
        });
    });
}

} // namespace kiymet
