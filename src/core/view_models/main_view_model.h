// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/state/text_holder.h"

namespace kiymet {

// The account settings: what the account service delivered for the dealer's code. Filled once
// before the main screen is created; nothing resets them during the run.
struct MainViewModel {
    static MainViewModel &instance(); // the one instance of the run, created at first use

    MainViewModel() = default; // tests make their own
    MainViewModel(const MainViewModel &) = delete;
    MainViewModel &operator=(const MainViewModel &) = delete;

    bool isFX = false;
    bool isTickdata = false;
    bool tickDataIsHarem = false;
    bool tickDataIsIdeal = false;
    bool tickDataIsOzbey = false;
    bool tickDataIsNadir = false;
    TextHolder ip;
    TextHolder port;
    TextHolder fxAccountId;
    TextHolder fxAccountPassword; // held in memory only; never stored or logged
    TextHolder fxUsdTryPlace;
    TextHolder fxGauUsdPlace;
    TextHolder fxGauTryPlace;
    TextHolder fxOnsPlace;
};

} // namespace kiymet
