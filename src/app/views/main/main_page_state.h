// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/price_model/quote_store.h"
#include "core/state/observable.h"
#include "session/cards/card_board.h"
#include "session/feeds/quote_feed.h"
#include "session/feeds/suspicious_marks.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantAnimation>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kiymet {

struct MainViewModel;

// One item of the source menu: its label and what choosing it does.
struct SourceMenuItem {
    QString label;
    qint64 port = 0;
    std::function<void()> choose;
};

// Everything the main screen holds while it lives, as the screen reads it: the account link, the
// source it shows, the quotes, the cards, the source menu and the refresh glyph. The feed
// (`QuoteFeed`) and the cards (`CardBoard`) do the work; this state turns their changes into
// rebuilds. No widgets: MainPage shows this state and redraws on `rebuild`.
class MainPageState : public QObject {
    Q_OBJECT

public:
    explicit MainPageState(
        MainViewModel &account, const FeedOptions &options = {}, QObject *parent = nullptr);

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

    // Card creation menus: a new record in `cards` and its view at the end of the list; returns
    // the view's list key.
    quint64 createCard(qint64 cardKind, bool isBuy);
    // The card list: reorder (new position counts positions before the item is taken out) and
    // "Formülü kaldır" (the view only; the record stays and keeps being computed).
    void moveCardView(int oldPosition, int newPosition);
    void removeCardView(int position);

    // The refresh button: turn and highlight the glyph, then reconnect to the current source.
    void refresh();
    void _rotateAndChangeColor();

    // The feed as the header shows it (see QuoteFeed).
    bool feedDown() const { return m_feed.isDown(); }
    bool feedSilent() const { return m_feed.isSilent(); }
    bool isStale() const { return m_feed.isStale(); }
    std::optional<std::chrono::seconds> staleAge() const { return m_feed.staleAge(); }
    // Which quotes are marked as suspicious, and since which quote.
    const SuspiciousMarks &suspiciousMarks() const { return m_suspiciousMarks; }
    // Cards created in this run; the next card's id.
    qint64 cardCounter() const { return cards.count(); }
    ObservableList<CardViewEntry> &cardViewsProvider() { return cards.views(); }
    // The outcome of the last computation of cards[cardId].
    CalcOutcome cardOutcome(qint64 cardId) const { return cards.outcome(cardId); }
    // The record a view shows.
    BorsaIstanbul &card(qint64 cardId) { return cards[cardId]; }

    MainViewModel &mainViewModel;
    QVariantAnimation _animationController; // refresh glyph: 0 → 1 is one full turn in 500 ms
    qint64 tickPort = 0;
    bool isConnected = false;
    QuoteStore priceListProvider;
    QColor refreshIconColor { Qt::white };
    QList<SourceMenuItem> sourceMenuItems;
    ObservableValue<int> selectedPaneIndexProvider { 0 };
    CardBoard cards; // records are never removed; cards[i].cardId == i

signals:
    void rebuild();
    // The dealer changed what the day's setup keeps: made, moved or removed a card, flipped a
    // switch, typed into a box or chose a source. Ticks never do.
    void setupChanged();

private:
    QuoteFeed m_feed;
    std::shared_ptr<Clock> m_clock;
    SuspiciousMarks m_suspiciousMarks;
    std::chrono::milliseconds m_refreshHighlight;
    bool m_rebuildScheduled = false;
    qint64 m_watchedCards = 0; // records whose typing announces setupChanged
};

} // namespace kiymet
