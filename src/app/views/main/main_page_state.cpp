// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/main_page_state.h"

#include "app/theme/fluent_theme.h"
#include "core/feeds/feed_sources.h"
#include "core/view_models/main_view_model.h"

namespace kiymet {

namespace {

constexpr int refreshTurnMs = 500;

} // namespace

MainPageState::MainPageState(MainViewModel &account, const FeedOptions &options, QObject *parent)
    : QObject(parent)
    , mainViewModel(account)
    , tickPort(startingTickPort(account))
    , m_feed(account, priceListProvider, options)
    , m_clock(options.clock)
    , m_suspiciousMarks(priceListProvider, options.clock)
    , m_refreshHighlight(options.refreshHighlight)
{
    connect(&m_feed, &QuoteFeed::delivered, this, [this] { isConnected = true; });
    connect(&m_feed, &QuoteFeed::quotesStored, this, [this] {
        setState([this] {
            m_suspiciousMarks.note();
            cards.recompute(priceListProvider);
        });
    });
    connect(&m_suspiciousMarks, &SuspiciousMarks::expired, this, [this] { setState(); });
    connect(&m_feed, &QuoteFeed::lost, this, [this] { setState([this] { isConnected = false; }); });
    connect(&m_feed, &QuoteFeed::stateChanged, this, [this] { setState(); });
    // Records are only ever added, each before the view list announces it.
    connect(&cards.views(), &Observable::changed, this, [this] {
        for (; m_watchedCards < cards.count(); ++m_watchedCards) {
            BorsaIstanbul &card = cards[m_watchedCards];
            for (TextHolder *holder : textHolders(card))
                connect(holder, &TextHolder::typed, this, &MainPageState::setupChanged);
        }
        emit setupChanged();
    });
}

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
        for (const FeedSource *source : menuSources(mainViewModel)) {
            const qint64 port = source->port;
            sourceMenuItems.append({ sourceLabel(port), port, [this, port] {
                                        setState([this, port] {
                                            tickPort = port;
                                            isConnected = false;
                                            connectToSocket();
                                        });
                                        emit setupChanged();
                                    } });
        }
    });
}

void MainPageState::connectToSocket()
{
    if (isConnected)
        return;
    m_feed.open(tickPort);
}

quint64 MainPageState::createCard(qint64 cardKind, bool isBuy)
{
    setState([&] { cards.create(cardKind, isBuy); });
    cards.views().notify();
    return cards.views().items().last().key;
}

void MainPageState::moveCardView(int oldPosition, int newPosition)
{
    if (!cards.moveView(oldPosition, newPosition))
        return;
    setState();
    cards.views().notify();
}

void MainPageState::removeCardView(int position)
{
    if (!cards.removeView(position))
        return;
    setState();
    cards.views().notify();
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
    // Each tap ends its own highlight, one interval later.
    ClockTimer *highlight = m_clock->createTimer().release();
    highlight->setParent(this);
    highlight->setSingleShot(true);
    connect(highlight, &ClockTimer::timeout, this, [this, highlight] {
        highlight->deleteLater();
        setState([this] {
            _animationController.stop();
            _animationController.setDirection(QAbstractAnimation::Backward);
            _animationController.start();
            refreshIconColor = Qt::white;
        });
    });
    highlight->start(m_refreshHighlight);
}

} // namespace kiymet
