// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/saved_board.h"

#include "app/views/main/main_page_state.h"
#include "core/feeds/feed_sources.h"
#include "core/model/cards/card_kinds.h"
#include "session/saved/day_setup.h"

#include <algorithm>

namespace kiymet {

// Cards go first because a saved card pick is only a position in the card list and can be resolved
// only once the views exist.
void restoreBoard(MainPageState &state, const DaySetup &setup)
{
    for (const SavedCard &saved : setup.cards) {
        state.createCard(saved.cardKind, saved.isBuy);
        // The counter is one past the newest card's id: if it reads 3 after the call, the new card
        // is 2.
        BorsaIstanbul &card = state.card(state.cardCounter() - 1);
        // Only the CardSwitches part is assigned; the rest of the record stays as createCard made
        // it. It precedes dealerHolders, which is given the card with its switches in place.
        static_cast<CardSwitches &>(card) = saved.switches;
        const auto holders = textHolders(card);
        for (const int number : dealerHolders(card)) {
            // Holder numbers start at 1 and the arrays at 0, so holder 3 is at index 2. An absent
            // text leaves the holder untouched, while an empty one is still written.
            if (const std::optional<QString> &text = saved.texts[size_t(number - 1)])
                holders[size_t(number - 1)]->setText(*text);
        }
    }
    for (const SavedMiniPick &saved : setup.mini.picks) {
        if (saved.kind == MiniPick::CardBox) {
            // The cards above were made in the file's order, each with its view.
            state.addMiniPick(
                { MiniPick::CardBox, state.cardViewsProvider()[saved.card].key, saved.holder });
            continue;
        }
        // A product renamed or removed since is no longer on the board: its pick is not kept.
        const ProductBoard &products = state.products();
        if (const qsizetype row = products.rowNamed(saved.product); row >= 0)
            state.addMiniPick({ MiniPick::ProductPrice, products.key(row), saved.side });
    }
    const QList<const FeedSource *> offered = menuSources(state.mainViewModel());
    if (setup.tickPort
        && std::ranges::find(offered, *setup.tickPort, &FeedSource::port) != offered.end())
        state.setStartingSource(*setup.tickPort);
}

void captureBoard(const MainPageState &state, DaySetup &setup)
{
    setup.cards.clear();
    // Walks the views, not the records, so the saved order is that of the screen; cardId leads to
    // each record.
    for (const CardViewEntry &entry : state.cardViewsProvider()) {
        const BorsaIstanbul &card = state.cards()[entry.cardId];
        SavedCard saved { .cardKind = card.cardKind, .isBuy = card.isBuy, .switches = card };
        const auto holders = textHolders(card);
        // Holders not listed here keep no text, so restoreBoard skips them.
        for (const int number : dealerHolders(card))
            saved.texts[size_t(number - 1)] = holders[size_t(number - 1)]->text();
        setup.cards.append(saved);
    }
    setup.tickPort = state.tickPort();
    setup.mini.picks.clear();
    const QList<CardViewEntry> &views = state.cardViewsProvider();
    const ProductBoard &products = state.products();
    for (const MiniPick &pick : state.miniPicks().picks()) {
        SavedMiniPick saved;
        saved.kind = pick.kind;
        if (pick.kind == MiniPick::CardBox) {
            // The distance from the start is the position: a pick on the third view gives 2, which
            // is also its index in setup.cards.
            saved.card
                = int(std::ranges::find(views, pick.key, &CardViewEntry::key) - views.begin());
            saved.holder = pick.part;
        } else {
            // Saved by name, which restoreBoard looks up with rowNamed.
            saved.product = products.product(products.rowOf(pick.key)).name;
            saved.side = MiniPick::Side(pick.part);
        }
        setup.mini.picks.append(saved);
    }
}

} // namespace kiymet
