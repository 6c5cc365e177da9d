// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/saved_board.h"

#include "app/views/main/main_page_state.h"
#include "core/feeds/feed_sources.h"
#include "core/model/cards/card_kinds.h"
#include "session/saved/day_setup.h"

#include <algorithm>

namespace kiymet {

// Carries the main screen's board into a DaySetup and back. captureBoard writes the cards in the
// order of cardViewsProvider, and restoreBoard creates them again in that stored order. Both pair
// the numbers from dealerHolders with textHolders and SavedCard::texts, where number 1 stands at
// index 0.
void restoreBoard(MainPageState &state, const DaySetup &setup)
{
    for (const SavedCard &saved : setup.cards) {
        state.createCard(saved.cardKind, saved.isBuy);
        BorsaIstanbul &card = state.card(state.cardCounter() - 1);
        // Set before dealerHolders is asked, so it sees the card with its restored switches.
        static_cast<CardSwitches &>(card) = saved.switches;
        const auto holders = textHolders(card);
        for (const int number : dealerHolders(card)) {
            if (const std::optional<QString> &text = saved.texts[size_t(number - 1)])
                holders[size_t(number - 1)]->setText(*text);
        }
    }
    const QList<const FeedSource *> offered = menuSources(state.mainViewModel());
    // An unset port, or one missing from the offered sources, leaves the starting source
    // untouched.
    if (setup.tickPort
        && std::ranges::find(offered, *setup.tickPort, &FeedSource::port) != offered.end())
        state.setStartingSource(*setup.tickPort);
}

void captureBoard(const MainPageState &state, DaySetup &setup)
{
    setup.cards.clear();
    for (const CardViewEntry &entry : state.cardViewsProvider()) {
        const BorsaIstanbul &card = state.cards()[entry.cardId];
        SavedCard saved { .cardKind = card.cardKind, .isBuy = card.isBuy, .switches = card };
        const auto holders = textHolders(card);
        // Texts outside dealerHolders stay unset, so a restore skips them.
        for (const int number : dealerHolders(card))
            saved.texts[size_t(number - 1)] = holders[size_t(number - 1)]->text();
        setup.cards.append(saved);
    }
    setup.tickPort = state.tickPort();
}

} // namespace kiymet
