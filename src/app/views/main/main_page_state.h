// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/widgets/price_flash.h"
#include "core/model/mini/mini_picks.h"
#include "core/model/price_day/price_day.h"
#include "core/model/price_model/quote_store.h"
#include "session/alerts/alert_book.h"
#include "session/cards/card_board.h"
#include "session/feeds/day_book.h"
#include "session/feeds/quote_feed.h"
#include "session/feeds/suspicious_marks.h"
#include "session/products/product_board.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kiymet {

struct MainViewModel;

// A card view the dealer removed, with what its undoing puts back: its place on the list and its
// picks in the mini window, each at its place there.
struct RemovedCardView {
    int position = 0;
    CardViewEntry entry;
    QList<std::pair<qsizetype, MiniPick>> miniPicks;
};

// One item of the source menu: its label and what choosing it does.
struct SourceMenuItem {
    QString label;
    qint64 port = 0;
    std::function<void()> choose;
};

// Everything the main screen holds while it lives, as the screen reads it: the account, the
// quotes, the cards and the source menu. The feed (`QuoteFeed`) and the cards (`CardBoard`) do
// the work; this state turns their changes into rebuilds. No widgets: MainPage shows this state
// and redraws on `rebuild`.
class MainPageState : public QObject {
    Q_OBJECT

public:
    // The product board starts from `products` (the saved ones, else the defaults), the alerts
    // from `alerts`, the header quotes' day from `day` (today's, after a restart).
    explicit MainPageState(MainViewModel &account, const FeedOptions &options = {},
        const QList<Product> &products = defaultProducts(), const QList<AlertRule> &alerts = {},
        PriceDay day = {}, QObject *parent = nullptr);

    // Creates the source menu and starts the feed; call once, after the view has connected to
    // `rebuild`.
    void start();

    // A change-and-rebuild step: runs `change` now and schedules one `rebuild` for the next turn
    // of the event loop; several steps before it give one rebuild.
    void setState(const std::function<void()> &change = {});
    // Asks for a rebuild of the whole screen without changing anything.
    void setAllState() { setState(); }

    // Opens the feed on the current source unless data is already coming on it.
    void connectToSocket();
    void createDDItems();

    // Card creation menus: a new record in `cards` and its view at the end of the list; returns
    // the view's list key.
    quint64 createCard(qint64 cardKind, bool isBuy);
    // The dealer changed card `cardId` (typed into a box, flipped a switch): its prices follow
    // at once from the quotes in the store, not at the next chunk, which a quiet market may not
    // send for minutes. Only that card's views catch up (`cardRecomputed`), not the screen.
    void recomputeCard(qint64 cardId);
    // The card list: reorder (new position counts positions before the item is taken out) and
    // "Formülü kaldır" (the view only; the record stays and keeps being computed).
    void moveCardView(int oldPosition, int newPosition);
    void removeCardView(int position);
    // Undoes a removal (`cardViewRemoved`): the view back at its place, with its mini-window picks;
    // false when it is back already.
    bool restoreCardView(const RemovedCardView &removed);

    // The refresh button: a new connection to the current source.
    void refresh();
    // The source the feed opens at the start, before it starts (a restored day's source).
    void setStartingSource(qint64 tickPort) { m_feed.setTickPort(tickPort); }

    MainViewModel &mainViewModel() const { return m_account; }
    // The source shown and dialled; 0 for the dealer's FX server.
    qint64 tickPort() const { return m_feed.tickPort(); }
    // Data has come on the open connection.
    bool isConnected() const { return m_feed.isConnected(); }
    const QuoteStore &priceListProvider() const { return m_quotes; }
    const QList<SourceMenuItem> &sourceMenuItems() const { return m_sourceMenuItems; }
    // The selected item of the navigation pane: which body the content area shows.
    enum Pane { CardsPane = 0, ProductsPane = 1, AlertsPane = 2 };
    int selectedPaneIndexProvider() const { return m_selectedPane; }
    void selectPane(int pane);
    // Every time and timer of the main screen.
    Clock &clock() const { return *m_clock; }

    // The feed as the header shows it (see QuoteFeed).
    bool feedDown() const { return m_feed.isDown(); }
    bool feedSilent() const { return m_feed.isSilent(); }
    bool isStale() const { return m_feed.isStale(); }
    std::optional<std::chrono::seconds> staleAge() const { return m_feed.staleAge(); }
    // Which quotes are marked as suspicious, and since which quote.
    const SuspiciousMarks &suspiciousMarks() const { return m_suspiciousMarks; }

    // The cards: records are never removed; cards()[i].cardId == i.
    const CardBoard &cards() const { return m_cards; }
    // Cards created in this run; the next card's id.
    qint64 cardCounter() const { return m_cards.count(); }
    // The view list, in screen order.
    const QList<CardViewEntry> &cardViewsProvider() const { return m_cards.views(); }
    // The outcome of the last computation of cards[cardId].
    CalcOutcome cardOutcome(qint64 cardId) const { return m_cards.outcome(cardId); }
    // The record a view shows.
    BorsaIstanbul &card(qint64 cardId) { return m_cards[cardId]; }

    // The counter's products, priced from the gram-gold quote at every chunk.
    ProductBoard &products() { return m_products; }
    const ProductBoard &products() const { return m_products; }
    // Why the product board shows no prices, for the dealer to read: the FX server publishes no
    // gram gold, or no gram-gold quote has come yet. Empty once there is one.
    QString whyProductsHaveNoPrice() const;

    // The dealer's price alerts, stepped at every chunk after the products.
    AlertBook &alerts() { return m_alerts; }

    // The header quotes' day on each source: first, high, low and line.
    const PriceDay &priceDay() const { return m_day.day(); }
    // The one fade clock of the screen's changed prices.
    PriceFlash &flash() { return m_flash; }

    // The prices the mini window shows besides the header quotes. A pick leaves with its card
    // view or its product row.
    const MiniPicks &miniPicks() const { return m_miniPicks; }
    // "Mini pencereye ekle" and its undoing; false when nothing changed (already there, full).
    bool addMiniPick(const MiniPick &pick);
    bool removeMiniPick(const MiniPick &pick);

signals:
    void rebuild();
    // Card `cardId` was recomputed outside a rebuild: what shows its outcome syncs.
    void cardRecomputed(qint64 cardId);
    // "Formülü kaldır" took a view off the list.
    void cardViewRemoved(const RemovedCardView &removed);
    // The dealer changed what the day's setup keeps: made, moved or removed a card, flipped a
    // switch, typed into a box, chose a source or changed the mini window's picks. Ticks never
    // do.
    void setupChanged();
    // A chunk changed the header quotes' day.
    void dayChanged();

private:
    // The view list changed: typing into a new record counts as a change of the setup too.
    void cardViewsChanged();
    void miniPicksChanged();

    MainViewModel &m_account;
    QuoteStore m_quotes;
    CardBoard m_cards;
    QList<SourceMenuItem> m_sourceMenuItems;
    QuoteFeed m_feed;
    std::shared_ptr<Clock> m_clock;
    SuspiciousMarks m_suspiciousMarks;
    ProductBoard m_products;
    AlertBook m_alerts;
    DayBook m_day;
    PriceFlash m_flash;
    MiniPicks m_miniPicks;
    int m_selectedPane = CardsPane;
    bool m_rebuildScheduled = false;
    qint64 m_watchedCards = 0; // records whose typing announces setupChanged
};

} // namespace kiymet
