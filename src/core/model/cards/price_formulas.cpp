// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/cards/price_formulas.h"

#include "core/model/cards/card_kinds.h"
#include "core/model/number_rules.h"

#include <QVarLengthArray>

#include <array>

namespace kiymet {

namespace {

constexpr double gramsPerOunce = 31.99;
constexpr double pureShare = 0.995;
constexpr double perThousand = 1000;

// One computation of one card, whose holders `Role` names. Values live only as text, so every
// step reads the holders again and a value written earlier is read back with the decimals it was
// written with. The first text that cannot be read stops the card; `stopped` names its holder.
template<typename Role> class CardRun {
public:
    explicit CardRun(BorsaIstanbul &card)
        : m_holders(textHolders(card))
    {
        // A box the dealer is editing counts with what is typed in it, not with what the last
        // computation would have made of it.
        for (TextHolder *holder : m_holders)
            holder->startFromTyped();
    }

    TextHolder &holder(Role role) { return *m_holders[int(role) - 1]; }

    // Reads the holder of `role` into `value`; false stops the card there.
    bool read(Role role, double &value)
    {
        const std::optional<double> read = readNumber(holder(role).textView());
        return accept(role, read, value);
    }

    // Like read, but every "." removed first: a three-decimal text reads as 1000 times its
    // value, and "Infinity" and "NaN" read unchanged.
    bool readWithoutPoints(Role role, double &value)
    {
        const QStringView text = holder(role).textView();
        QVarLengthArray<QChar, 64> digits;
        for (const QChar c : text) {
            if (c != u'.')
                digits.append(c);
        }
        return accept(role, readNumber(QStringView(digits.data(), digits.size())), value);
    }

    bool readWhole(Role role, qint64 &value)
    {
        const std::optional<qint64> read = readWholeNumber(holder(role).textView());
        return accept(role, read, value);
    }

    void write(Role role, const NumberText &text) { holder(role).setLatin1Text(text.view()); }
    void write(Role role, double value, int decimals) { write(role, fixedText(value, decimals)); }

    CalcOutcome stopped() const { return { CalcOutcome::Unreadable, m_stoppedAt }; }

private:
    template<typename T> bool accept(Role role, const std::optional<T> &read, T &value)
    {
        if (!read) {
            m_stoppedAt = int(role);
            return false;
        }
        value = *read;
        return true;
    }

    std::array<TextHolder *, 6> m_holders;
    int m_stoppedAt = 0;
};

CalcOutcome exchangeTry(BorsaIstanbul &card, double gauTry, double usdTry, double ons)
{
    using enum ExchangeTryHolder;
    CardRun<ExchangeTryHolder> run(card);
    if (!card.isManual1)
        run.write(XauTry, gauTry, 4);
    if (!card.isManual2)
        run.write(UsdTry, usdTry, 4);

    double xauTry = 0, usd = 0;
    if (!run.read(XauTry, xauTry) || !run.read(UsdTry, usd))
        return run.stopped();
    run.write(XauUsd, xauTry * pureShare / usd, 3);

    qint64 expenseWhole = 0;
    if (!run.readWhole(Expense, expenseWhole))
        return run.stopped();
    if (!card.isManual4)
        run.write(Expense, wholeText(expenseWhole));

    double expense = 0, xauUsdThousandfold = 0;
    if (!run.read(Expense, expense) || !run.readWithoutPoints(XauUsd, xauUsdThousandfold))
        return run.stopped();
    if (!card.isManual5)
        run.write(ExpenseAndOns, (expense + xauUsdThousandfold) / gramsPerOunce, 4);

    double expenseAndOns = 0;
    if (!run.read(ExpenseAndOns, expenseAndOns))
        return run.stopped();
    if (card.isManual6 && !card.isManual4) {
        double onsDifference = 0, expenseNow = 0, usdNow = 0;
        if (!run.read(OnsDifference, onsDifference) || !run.read(Expense, expenseNow)
            || !run.read(UsdTry, usdNow))
            return run.stopped();
        run.write(XauTry,
            (((ons + onsDifference) * gramsPerOunce - expenseNow) * usdNow) / pureShare
                / perThousand,
            4);
    } else {
        run.write(OnsDifference, expenseAndOns - ons, 4);
    }
    return { CalcOutcome::Computed };
}

CalcOutcome freeMarket(BorsaIstanbul &card, double ons)
{
    using enum FreeMarketHolder;
    CardRun<FreeMarketHolder> run(card);
    run.write(Spot, ons * gramsPerOunce, 4);
    stripInnerMinus(run.holder(Difference));

    double spot = 0, difference = 0;
    if (!run.read(Spot, spot) || !run.read(Difference, difference))
        return run.stopped();
    run.write(MarketPrice, spot + difference, 4);

    double marketPrice = 0;
    if (!run.read(MarketPrice, marketPrice))
        return run.stopped();
    run.write(DifferentOns, marketPrice / gramsPerOunce, 4);

    if (card.isManual5) {
        stripInnerMinus(run.holder(OnsDifference));
        double onsDifference = 0, spotNow = 0;
        if (!run.read(OnsDifference, onsDifference) || !run.read(Spot, spotNow))
            return run.stopped();
        run.write(Difference, (onsDifference + ons) * gramsPerOunce - spotNow, 2);
    } else {
        double differentOns = 0;
        if (!run.read(DifferentOns, differentOns))
            return run.stopped();
        run.write(OnsDifference, differentOns - ons, 4);
    }
    return { CalcOutcome::Computed };
}

CalcOutcome exchangeUsd(BorsaIstanbul &card, double ons)
{
    using enum ExchangeUsdHolder;
    CardRun<ExchangeUsdHolder> run(card);
    run.write(Ons, ons, 3);

    double difference = 0;
    if (!run.read(Difference, difference))
        return run.stopped();
    if (!card.isManual4)
        run.write(Difference, difference, 0);

    double expense = 0;
    if (!run.read(Expense, expense))
        return run.stopped();
    if (!card.isManual4)
        run.write(Expense, expense, 0);

    if (!card.isManual5) {
        double expenseNow = 0, differenceNow = 0, onsText = 0;
        if (!run.read(Expense, expenseNow) || !run.read(Difference, differenceNow)
            || !run.read(Ons, onsText))
            return run.stopped();
        run.write(ExpenseAndOns, expenseNow / gramsPerOunce + differenceNow + onsText, 4);
    } else {
        double total = 0, expenseNow = 0;
        if (!run.read(ExpenseAndOns, total) || !run.read(Expense, expenseNow))
            return run.stopped();
        run.write(Difference, total - ons - expenseNow / gramsPerOunce, 2);
    }
    return { CalcOutcome::Computed };
}

} // namespace

CalcOutcome calculateAll(BorsaIstanbul &card, const QuoteStore &quotes)
{
    const CardKindInfo *kind = findCardKind(card.cardKind);
    if (!kind)
        return { CalcOutcome::UnknownKind };
    // The side of each quote the card works with: the ask price for a buy card, else the bid.
    std::array<double, 4> prices {}; // by StoreSymbol
    for (const StoreSymbol symbol : kind->quotes) {
        const PriceModel *quote = quotes.findQuote(storeCode(symbol));
        if (!quote)
            return { CalcOutcome::MissingQuote };
        prices[size_t(symbol)] = card.isBuy ? quote->ask : quote->bid;
    }
    const auto price = [&prices](StoreSymbol symbol) { return prices[size_t(symbol)]; };

    using enum StoreSymbol;
    switch (card.cardKind) {
    case ExchangeTryCard:
        return exchangeTry(card, price(GauTry), price(UsdTry), price(Ons));
    case FreeMarketCard:
        return freeMarket(card, price(Ons));
    case ExchangeUsdCard:
        return exchangeUsd(card, price(Ons));
    }
    return { CalcOutcome::UnknownKind }; // a kind of the table without formula steps
}

} // namespace kiymet
