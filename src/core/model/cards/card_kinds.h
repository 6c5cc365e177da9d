// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/feeds/feed_sources.h"
#include "core/model/cards/borsa_istanbul.h"

#include <QLatin1StringView>
#include <QList>
#include <QStringView>

#include <array>
#include <span>

namespace kiymet {

// What a number box keeps of what is typed into it: digits and the two separators. The card
// boxes without a minus and the product board's weight share it.
inline constexpr QLatin1StringView unsignedNumberFilter("[0-9.,]+");

// A switch flag of a card with its name: the objectName of the switch that shows it, and its key
// in the day's setup.
struct SwitchFlag {
    bool CardSwitches::*member = nullptr; // none: a box whose editable rule needs no flag
    QLatin1StringView name;
};

namespace switchFlags {
inline constexpr SwitchFlag isManual1 { &CardSwitches::isManual1, QLatin1StringView("isManual1") };
inline constexpr SwitchFlag isManual2 { &CardSwitches::isManual2, QLatin1StringView("isManual2") };
inline constexpr SwitchFlag isManual4 { &CardSwitches::isManual4, QLatin1StringView("isManual4") };
inline constexpr SwitchFlag isManual5 { &CardSwitches::isManual5, QLatin1StringView("isManual5") };
inline constexpr SwitchFlag isManual6 { &CardSwitches::isManual6, QLatin1StringView("isManual6") };
// The five, in the record's order: the one list of the flags.
inline constexpr std::array all { isManual1, isManual2, isManual4, isManual5, isManual6 };
} // namespace switchFlags

// The holders of each kind by what they hold (1..6: text1..text6). The layouts in card_kinds.cpp
// and the formulas name a card's holders only through these.
enum class ExchangeTryHolder {
    XauTry = 1, // the GAUTRY price unless typed; from ONS FARK when that is typed
    UsdTry = 2, // the USDTRY price unless typed
    XauUsd = 3,
    Expense = 4, // MSRF
    ExpenseAndOns = 5,
    OnsDifference = 6,
};
enum class FreeMarketHolder {
    Spot = 1, // the ounce's price times 31.99
    Difference = 2, // FARK: typed, or from ONS FARK when that is typed
    MarketPrice = 3,
    DifferentOns = 4,
    OnsDifference = 5,
};
enum class ExchangeUsdHolder {
    Difference = 2, // FARK: typed, or from MSRF+ONS when that is typed
    Ons = 3,
    Expense = 4, // MSRF
    ExpenseAndOns = 5,
};

// Where the editable rule of a box leaves the dealer typing into it.
enum class Editable {
    Never,
    Always,
    WhileOn, // while the box's flag is on
    WhileOff, // while the box's flag is off
};

// What the switch on a box's caption does with the reported position.
enum class SwitchAction {
    None, // the box has no switch
    Invert, // ignores the position: turns the box's flag over, and the partner flag with it
    SetAndRebuildAll, // sets the box's flag to the position; the whole screen is then rebuilt
};

// One captioned box of a card, left to right.
struct CardBox {
    QStringView caption; // also the accessible name of the box and of its switch
    QStringView placeholder;
    int holder; // 1..6: text1..text6
    QLatin1StringView filter; // the runs of typed characters that the box keeps, as a pattern
    Editable editable;
    SwitchFlag flag {}; // the flag the editable rule reads and the switch shows
    SwitchAction switchAction = SwitchAction::None;
    SwitchFlag partner {}; // turned over together with `flag` by an Invert switch
};

// Which pane action's menu creates a kind: the Serbest Piyasa menu holds its "Alış" and "Satış"
// itself; the Borsa İstanbul menu has a sub-menu for it, named as the kind.
enum class CardMenu { Serbest, Borsa };

// The colour of a kind's panel, by meaning; the theme gives the colour.
enum class CardTint { FreeMarket, ExchangeUsd, ExchangeTry };

// One kind of card: how the menus offer it, what its view shows, and which quotes it is computed
// from. A new kind is an entry here and its formula steps in price_formulas.cpp.
struct CardKindInfo {
    qint64 kind; // as stored in `cardKind`
    QStringView name; // as the menus name it; with the side, the card's accessible name
    CardMenu menu;
    QLatin1StringView subMenuName; // objectName of its sub-menu in the Borsa İstanbul menu
    CardTint tint;
    std::span<const StoreSymbol> quotes; // the formulas need every one of them
    std::span<const CardBox> boxes; // left to right
};

// Every kind, in the order of the menus.
std::span<const CardKindInfo> cardKinds();
// The entry of `kind`; nullptr for a number that is no kind.
const CardKindInfo *findCardKind(qint64 kind);

// "Alış" for a buy card, "Satış" for a sell card: the menus' entries and the card's side.
QStringView sideName(bool isBuy);

// Whether the dealer types into `box` of a card with these flags.
bool isEditable(const CardBox &box, const CardSwitches &card);
// Applies the switch of `box`, moved to `position`, to the flags of `card`.
void applySwitch(const CardBox &box, CardSwitches &card, bool position);
// The holders of `card` that the dealer types into under its switches, left to right: what the
// day's setup keeps of a card's texts.
QList<int> dealerHolders(const BorsaIstanbul &card);

} // namespace kiymet
