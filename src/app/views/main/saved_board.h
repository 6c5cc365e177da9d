// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kiymet {

class MainPageState;
struct DaySetup;

// The part of the day's setup that the main screen holds: the cards in screen order, each with
// its switches and the texts the dealer typed (dealerHolders), the chosen source and the mini
// window's picks.

// Puts the cards, the mini window's picks and the source of `setup` on a main screen that has
// not started yet. The texts go into the records' holders, so the first tick computes from them.
// The cards come back as they were left: none is scrolled to or takes the focus, as a card the
// dealer makes does. A source the account no longer offers is left for the account's usual one,
// and a pick of a product no longer on the board is left out.
void restoreBoard(MainPageState &state, const DaySetup &setup);
// The cards, the picks and the source of `state`, in place of those in `setup`.
void captureBoard(const MainPageState &state, DaySetup &setup);

} // namespace kiymet
