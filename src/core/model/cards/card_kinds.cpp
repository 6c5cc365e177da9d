// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/cards/card_kinds.h"

#include <algorithm>

namespace kiymet {

namespace {

using enum StoreSymbol;
using enum Editable;
using enum SwitchAction;
using Try = ExchangeTryHolder;
using Free = FreeMarketHolder;
using Usd = ExchangeUsdHolder;
namespace flag = switchFlags;

constexpr QLatin1StringView digits = unsignedNumberFilter;
// Lets a minus in at any position, so "5-3" can be typed. The free-market formula strips an inner
// minus from its two signed holders before reading them; the MSRF readers stop the card at such a
// text.
constexpr QLatin1StringView signedDigits("[0-9.,-]+");

// The enumerators start at 1, so the result is the n of text n; CardRun subtracts 1 to index its
// array.
template<typename Role> constexpr int holder(Role role)
{
    return int(role);
}

constexpr CardBox exchangeTryBoxes[] = {
    { u"XAUTRY", u"XAUTRY", holder(Try::XauTry), digits, WhileOn, flag::isManual1,
        SetAndRebuildAll },
    { u"USDTRY", u"USDTRY", holder(Try::UsdTry), digits, WhileOn, flag::isManual2, Invert },
    { u"XAUUSD", u"XAUUSD", holder(Try::XauUsd), digits, Never },
    { u"MSRF", u"MSRF", holder(Try::Expense), signedDigits, WhileOn, flag::isManual4, Invert },
    { u"MASRAF + ONS", u"MASRAF + ONS", holder(Try::ExpenseAndOns), digits, WhileOn,
        flag::isManual5 },
    { u"ONS FARK", u"ONS FARK", holder(Try::OnsDifference), digits, WhileOn, flag::isManual6,
        Invert },
};

// The one switch of the free-market and the exchange USD card turns isManual2 and isManual5 over
// together, so the two are always equal.
constexpr CardBox freeMarketBoxes[] = {
    { u"SPOT ONS * 31.99", u"SPOT ONS", holder(Free::Spot), digits, Never },
    { u"FARK", u"FARK", holder(Free::Difference), signedDigits, WhileOff, flag::isManual2 },
    { u"PİYASA FİYATI", u"FARKLI XAUUSD", holder(Free::MarketPrice), digits, Never },
    { u"FARKLI ONS", u"FARKLI ONS", holder(Free::DifferentOns), digits, Never },
    { u"ONS FARK", u"ONS FARK", holder(Free::OnsDifference), signedDigits, WhileOn, flag::isManual5,
        Invert, flag::isManual2 },
};

// FARK and MSRF+ONS read isManual5 in opposite senses, so exactly one of them is typed and the
// formula works out the other. ONS comes first although it is holder 3: the order here is that of
// the screen, not of the holders.
constexpr CardBox exchangeUsdBoxes[] = {
    { u"ONS", u"ONS", holder(Usd::Ons), digits, Never },
    { u"FARK", u"FARK", holder(Usd::Difference), digits, WhileOff, flag::isManual5 },
    { u"MSRF", u"MSRF", holder(Usd::Expense), signedDigits, Always },
    { u"MSRF+ONS", u"MSRF + ONS", holder(Usd::ExpenseAndOns), digits, WhileOn, flag::isManual5,
        Invert, flag::isManual2 },
};

// A symbol that a formula uses must be listed here: calculateAll fetches only the listed quotes,
// and the price of an unlisted one would stay 0.
constexpr StoreSymbol exchangeTryQuotes[] = { GauTry, UsdTry, Ons };
constexpr StoreSymbol ounceOnly[] = { Ons };

constexpr CardKindInfo kinds[] = {
    { ExchangeTryCard, u"KMP ALTIN- STANDART(TRY)", CardMenu::Borsa,
        QLatin1StringView("borsaTryMenu"), CardTint::ExchangeTry, exchangeTryQuotes,
        exchangeTryBoxes },
    { FreeMarketCard, u"Serbest Piyasa", CardMenu::Serbest, {}, CardTint::FreeMarket, ounceOnly,
        freeMarketBoxes },
    { ExchangeUsdCard, u"KMP ALTIN- STANDART(USD)", CardMenu::Borsa,
        QLatin1StringView("borsaUsdMenu"), CardTint::ExchangeUsd, ounceOnly, exchangeUsdBoxes },
};

} // namespace

std::span<const CardKindInfo> cardKinds()
{
    return kinds;
}

const CardKindInfo *findCardKind(qint64 kind)
{
    // Searched by value because a kind is no index: ExchangeUsdCard is 3 but stands third, at
    // index 2.
    const auto found = std::ranges::find(kinds, kind, &CardKindInfo::kind);
    return found == std::end(kinds) ? nullptr : &*found;
}

QStringView sideName(bool isBuy)
{
    return isBuy ? QStringView(u"Alış") : QStringView(u"Satış");
}

// The formulas test the flags themselves and don't call this, so a changed rule in a box table
// needs the matching change in price_formulas.cpp.
bool isEditable(const CardBox &box, const CardSwitches &card)
{
    switch (box.editable) {
    case Never:
        return false;
    case Always:
        return true;
    case WhileOn:
        // Needs a box with a flag; going through a null member pointer is undefined.
        return card.*box.flag.member;
    case WhileOff:
        return !(card.*box.flag.member);
    }
    return false;
}

void applySwitch(const CardBox &box, CardSwitches &card, bool position)
{
    switch (box.switchAction) {
    case None:
        break;
    case Invert:
        card.*box.flag.member = !(card.*box.flag.member);
        // The partner is inverted, not copied, so two flags that start out equal stay equal, and
        // two that differ stay different.
        if (box.partner.member)
            card.*box.partner.member = !(card.*box.partner.member);
        break;
    case SetAndRebuildAll:
        // Unlike Invert, the same position reported twice leaves the flag as it is.
        card.*box.flag.member = position;
        break;
    }
}

// A free-market card gives {2} with isManual2 and isManual5 off and {5} with both on; an unknown
// kind gives an empty list.
QList<int> dealerHolders(const BorsaIstanbul &card)
{
    QList<int> holders;
    if (const CardKindInfo *kind = findCardKind(card.cardKind)) {
        for (const CardBox &box : kind->boxes) {
            if (isEditable(box, card))
                holders.append(box.holder);
        }
    }
    return holders;
}

} // namespace kiymet
