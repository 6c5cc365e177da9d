// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/main_page_state.h"

#include "core/feeds/feed_sources.h"
#include "core/view_models/main_view_model.h"

#include <algorithm>

namespace kiymet {

namespace {

// The gram-gold quote every product is priced from.
const QString &gauTryCode()
{
    // Looked up on the first call and kept for the whole run, so the returned reference stays
    // valid and a chunk costs no new lookup.
    static const QString code = storeCode(StoreSymbol::GauTry);
    return code;
}

} // namespace

// Members are built in the order the class declares them: `m_quotes` must stay above `m_feed` and
// `m_suspiciousMarks`, which are handed it. `options.clock` must not be null, as `m_flash`
// dereferences it. The connections are made here, but the feed opens only in `start()`.
MainPageState::MainPageState(MainViewModel &account, const FeedOptions &options,
    const QList<Product> &products, const QList<AlertRule> &alerts, PriceDay day, QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_feed(account, m_quotes, options)
    , m_clock(options.clock)
    , m_suspiciousMarks(m_quotes, options.clock)
    , m_products(products)
    , m_alerts(options.clock, alerts)
    , m_day(std::move(day))
    , m_flash(*options.clock)
{
    connect(&m_feed, &QuoteFeed::quotesStored, this, [this] {
        setState([this] {
            m_suspiciousMarks.note();
            // `dayChanged` goes out in the middle of the step: a directly connected slot sees the
            // new quotes and day, but cards and products still computed from the chunk before.
            if (m_day.note(m_quotes, m_feed.tickPort(), m_clock->localTime()))
                emit dayChanged();
            m_cards.recompute(m_quotes);
            m_products.recompute(m_quotes.findQuote(gauTryCode()));
            // Comes after the products because the rules are evaluated against their prices;
            // earlier, an alert would be checked against the last chunk's product prices.
            m_alerts.evaluate(m_quotes, m_products, m_feed.isStale());
        });
    });
    connect(&m_suspiciousMarks, &SuspiciousMarks::expired, this, [this] { setState(); });
    connect(&m_feed, &QuoteFeed::lost, this, [this] { setState(); });
    // The dealer's edits show on the board at once. The setup keeps a product's pick by its
    // name: a product renamed is a change of the setup.
    connect(&m_products, &ProductBoard::productsChanged, this, [this] {
        setState();
        // One picked product is enough, whichever product was edited. With only card picks, a
        // product edit gives a rebuild and no `setupChanged`.
        if (std::ranges::any_of(m_miniPicks.picks(),
                [](const MiniPick &pick) { return pick.kind == MiniPick::ProductPrice; }))
            emit setupChanged();
    });
    connect(&m_feed, &QuoteFeed::stateChanged, this, [this] {
        setState([this] {
            // Stale prices mute the alerts: the next live one is compared with the last live one.
            if (m_feed.isStale())
                m_alerts.evaluate(m_quotes, m_products, true);
        });
    });
    connect(&m_alerts, &AlertBook::rulesChanged, this, [this] { setState(); });
    connect(&m_products, &ProductBoard::rowAboutToBeRemoved, this, [this](quint64 key) {
        if (m_miniPicks.forget(MiniPick::ProductPrice, key))
            miniPicksChanged();
    });
}

void MainPageState::start()
{
    // The menu items are appended, so a second call would list each source twice.
    createDDItems();
    connectToSocket();
}

void MainPageState::setState(const std::function<void()> &change)
{
    // The change runs at once, even when a rebuild is already pending; only the redraw waits.
    // Three calls in one turn make three changes and one `rebuild`.
    if (change)
        change();
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a slot that calls `setState` while rebuilding gets a
            // further rebuild. Cleared after it, that request would be dropped.
            m_rebuildScheduled = false;
            emit rebuild();
        },
        Qt::QueuedConnection);
}

void MainPageState::selectPane(int pane)
{
    if (pane == m_selectedPane || pane < CardsPane || pane > AlertsPane)
        return;
    setState([this, pane] { m_selectedPane = pane; });
}

QString MainPageState::whyProductsHaveNoPrice() const
{
    // Asked first: without a place for GAUTRY on the FX source, the message below would promise a
    // price that does not come.
    if (tickPort() == FxPort && m_account.fxGauTryPlace.text().isEmpty())
        return QStringLiteral("Bu hesabın FX sunucusu gram altın (GAUTRY) fiyatı yayınlamıyor; "
                              "ürün fiyatları hesaplanamaz.");
    if (!m_quotes.findQuote(gauTryCode()))
        return QStringLiteral("Gram altın (GAUTRY) fiyatı henüz gelmedi.");
    return {};
}

void MainPageState::createDDItems()
{
    setState([this] {
        for (const FeedSource *source : menuSources(m_account)) {
            const qint64 port = source->port;
            // The port is captured by value, since the item is chosen long after this loop has
            // ended.
            m_sourceMenuItems.append({ sourceLabel(port), port, [this, port] {
                                          // Always a new connection, the same source included.
                                          setState([this, port] {
                                              // Another source's prices are not a move.
                                              if (port != m_feed.tickPort())
                                                  m_alerts.rearm();
                                              m_feed.open(port);
                                          });
                                          emit setupChanged();
                                      } });
        }
    });
}

void MainPageState::connectToSocket()
{
    if (m_feed.isConnected())
        return;
    m_feed.open(m_feed.tickPort());
}

quint64 MainPageState::createCard(qint64 cardKind, bool isBuy)
{
    // The new record's id is its index: with three records made so far it gets id 3, and `count()
    // - 1` is 3 afterwards. Removed views do not lower the count, so ids are not reused.
    setState([&] { m_cards.create(cardKind, isBuy); });
    cardViewsChanged();
    recomputeCard(m_cards.count() - 1);
    return m_cards.views().last().key;
}

void MainPageState::recomputeCard(qint64 cardId)
{
    {
        // The braces end `quiet` before `cardRecomputed` is emitted, so its slots run without it.
        const PriceFlash::Quiet quiet(m_flash);
        m_cards.recompute(cardId, m_quotes);
    }
    emit cardRecomputed(cardId);
}

void MainPageState::moveCardView(int oldPosition, int newPosition)
{
    if (!m_cards.moveView(oldPosition, newPosition))
        return;
    setState();
    cardViewsChanged();
}

void MainPageState::removeCardView(int position)
{
    if (position < 0 || position >= m_cards.views().size())
        return;
    // Entry and picks are copied before anything is removed, because the calls below erase both.
    RemovedCardView removed { position, m_cards.views()[position], {} };
    const QList<MiniPick> &picks = m_miniPicks.picks();
    // Gathered in ascending order, which the undo relies on. For picks A, X, B, Y with X and Y of
    // this card, it keeps 1 and 3; putting X back at 1 first makes place 3 exist again for Y.
    for (qsizetype at = 0; at < picks.size(); ++at) {
        if (picks[at].kind == MiniPick::CardBox && picks[at].key == removed.entry.key)
            removed.miniPicks.append({ at, picks[at] });
    }
    m_cards.removeView(position);
    m_miniPicks.forget(MiniPick::CardBox, removed.entry.key);
    setState();
    cardViewsChanged();
    emit cardViewRemoved(removed);
}

bool MainPageState::restoreCardView(const RemovedCardView &removed)
{
    // A refused insert leaves the picks alone too. The view stays restored even if a pick can no
    // longer be added.
    if (!m_cards.insertView(removed.position, removed.entry))
        return false;
    // In the order they had, each at its place then.
    for (const auto &[at, pick] : removed.miniPicks)
        m_miniPicks.add(pick, at);
    setState();
    cardViewsChanged();
    return true;
}

bool MainPageState::addMiniPick(const MiniPick &pick)
{
    if (!m_miniPicks.add(pick))
        return false;
    miniPicksChanged();
    return true;
}

bool MainPageState::removeMiniPick(const MiniPick &pick)
{
    if (!m_miniPicks.remove(pick))
        return false;
    miniPicksChanged();
    return true;
}

void MainPageState::miniPicksChanged()
{
    setState();
    emit setupChanged();
}

void MainPageState::refresh()
{
    // Reopens even while data is coming, unlike `connectToSocket()`.
    setState([this] { m_feed.open(m_feed.tickPort()); });
}

void MainPageState::cardViewsChanged()
{
    // Records are only ever added, each before its view.
    for (; m_watchedCards < m_cards.count(); ++m_watchedCards) {
        // `m_watchedCards` makes sure a record is connected once: with 2 watched and 3 made, only
        // id 2 is. A move or removal skips the loop and just announces the change.
        for (TextHolder *holder : textHolders(m_cards[m_watchedCards])) {
            connect(holder, &TextHolder::typed, this,
                [this, cardId = m_watchedCards] { recomputeCard(cardId); });
            // Connected after the recompute, and Qt runs direct slots in connection order, so
            // listeners of `setupChanged` find the card already recomputed.
            connect(holder, &TextHolder::typed, this, &MainPageState::setupChanged);
        }
    }
    emit setupChanged();
}

} // namespace kiymet
