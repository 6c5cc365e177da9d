// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/cards/price_formulas.h"

#include "core/model/number_rules.h"

#include <QVarLengthArray>

#include <array>

namespace kiymet {

namespace {

constexpr double gramsPerOunce = 31.99;
constexpr double pureShare = 0.995;
constexpr double perThousand = 1000;

// One computation of one card. Values live only as text, so every step reads the holders
// again and a value written earlier is read back with the decimals it was written with. The
// first text that cannot be read stops the card; `stopped` names its holder.
class CardRun {
public:
    explicit CardRun(BorsaIstanbul &card)
        : m_holders(textHolders(card))
    {
        // A box the dealer is editing counts with what is typed in it, not with what the last
        // computation would have made of it.
        for (TextHolder *holder : m_holders)
            holder->startFromTyped();
    }

    TextHolder &holder(int number) { return *m_holders[number - 1]; }

    // Reads holder `number` (1..6) into `value`; false stops the card there.
    bool read(int number, double &value)
    {
        const std::optional<double> read = readNumber(holder(number).text());
        return accept(number, read, value);
    }

    // Like read, but every "." removed first: a three-decimal text reads as 1000 times its
    // value, and "Infinity" and "NaN" read unchanged.
    bool readWithoutPoints(int number, double &value)
    {
        const QString text = holder(number).text();
        QVarLengthArray<QChar, 64> digits;
        for (const QChar c : text) {
            if (c != u'.')
                digits.append(c);
        }
        return accept(number, readNumber(QStringView(digits.data(), digits.size())), value);
    }

    bool readWhole(int number, qint64 &value)
    {
        const std::optional<qint64> read = readWholeNumber(holder(number).text());
        return accept(number, read, value);
    }

    // Writes only a changed text, so an unchanged box costs no allocation and no signal.
    void write(int number, const NumberText &text)
    {
        TextHolder &target = holder(number);
        if (target.text() != text.view())
            target.setText(text.view());
    }
    void write(int number, double value, int decimals)
    {
        write(number, fixedText(value, decimals));
    }

    CalcOutcome stopped() const { return { CalcOutcome::Unreadable, m_stoppedAt }; }

private:
    template<typename T> bool accept(int number, const std::optional<T> &read, T &value)
    {
        if (!read) {
            m_stoppedAt = number;
            return false;
        }
        value = *read;
        return true;
    }

    std::array<TextHolder *, 6> m_holders;
    int m_stoppedAt = 0;
};

double quotePrice(const PriceModel &quote, bool isBuy)
{
    return isBuy ? quote.ask : quote.bid;
}

CalcOutcome exchangeTry(BorsaIstanbul &card, double gauTry, double usdTry, double ons)
{
    CardRun run(card);
    if (!card.isManual1)
        run.write(1, gauTry, 4);
    if (!card.isManual2)
        run.write(2, usdTry, 4);

    double xauTry = 0, usd = 0;
    if (!run.read(1, xauTry) || !run.read(2, usd))
        return run.stopped();
    run.write(3, xauTry * pureShare / usd, 3);

    qint64 expenseWhole = 0;
    if (!run.readWhole(4, expenseWhole))
        return run.stopped();
    if (!card.isManual4)
        run.write(4, wholeText(expenseWhole));

    double expense = 0, xauUsdThousandfold = 0;
    if (!run.read(4, expense) || !run.readWithoutPoints(3, xauUsdThousandfold))
        return run.stopped();
    if (!card.isManual5)
        run.write(5, (expense + xauUsdThousandfold) / gramsPerOunce, 4);

    double expenseAndOns = 0;
    if (!run.read(5, expenseAndOns))
        return run.stopped();
    if (card.isManual6 && !card.isManual4) {
        double onsDifference = 0, expenseNow = 0, usdNow = 0;
        if (!run.read(6, onsDifference) || !run.read(4, expenseNow) || !run.read(2, usdNow))
            return run.stopped();
        run.write(1,
            (((ons + onsDifference) * gramsPerOunce - expenseNow) * usdNow) / pureShare
                / perThousand,
            4);
    } else {
        run.write(6, expenseAndOns - ons, 4);
    }
    return { CalcOutcome::Computed };
}

CalcOutcome freeMarket(BorsaIstanbul &card, double ons)
{
    CardRun run(card);
    run.write(1, ons * gramsPerOunce, 4);
    stripInnerMinus(card.text2);

    double spot = 0, difference = 0;
    if (!run.read(1, spot) || !run.read(2, difference))
        return run.stopped();
    run.write(3, spot + difference, 4);

    double marketPrice = 0;
    if (!run.read(3, marketPrice))
        return run.stopped();
    run.write(4, marketPrice / gramsPerOunce, 4);

    if (card.isManual5) {
        stripInnerMinus(card.text5);
        double onsDifference = 0, spotNow = 0;
        if (!run.read(5, onsDifference) || !run.read(1, spotNow))
            return run.stopped();
        run.write(2, (onsDifference + ons) * gramsPerOunce - spotNow, 2);
    } else {
        double differentOns = 0;
        if (!run.read(4, differentOns))
            return run.stopped();
        run.write(5, differentOns - ons, 4);
    }
    return { CalcOutcome::Computed };
}

CalcOutcome exchangeUsd(BorsaIstanbul &card, double ons)
{
    CardRun run(card);
    run.write(3, ons, 3);

    double difference = 0;
    if (!run.read(2, difference))
        return run.stopped();
    if (!card.isManual4)
        run.write(2, difference, 0);

    double expense = 0;
    if (!run.read(4, expense))
        return run.stopped();
    if (!card.isManual4)
        run.write(4, expense, 0);

    if (!card.isManual5) {
        double expenseNow = 0, differenceNow = 0, onsText = 0;
        if (!run.read(4, expenseNow) || !run.read(2, differenceNow) || !run.read(3, onsText))
            return run.stopped();
        run.write(5, expenseNow / gramsPerOunce + differenceNow + onsText, 4);
    } else {
        double total = 0, expenseNow = 0;
        if (!run.read(5, total) || !run.read(4, expenseNow))
            return run.stopped();
        run.write(2, total - ons - expenseNow / gramsPerOunce, 2);
    }
    return { CalcOutcome::Computed };
}

} // namespace

std::span<const QStringView> quoteCodesOf(qint64 cardKind)
{
    static constexpr QStringView exchangeTryCodes[] = { u"GAUTRY", u"USDTRY", u"ONS" };
    static constexpr QStringView ounceOnly[] = { u"ONS" };
    switch (cardKind) {
    case ExchangeTryCard:
        return exchangeTryCodes;
    case FreeMarketCard:
    case ExchangeUsdCard:
        return ounceOnly;
    }
    return {};
}

CalcOutcome calculateAll(BorsaIstanbul &card, const QuoteStore &quotes)
{
    const std::span<const QStringView> codes = quoteCodesOf(card.cardKind);
    if (codes.empty())
        return { CalcOutcome::UnknownKind };
    for (const QStringView code : codes) {
        if (!quotes.findQuote(code))
            return { CalcOutcome::MissingQuote };
    }
    const auto price
        = [&](QStringView code) { return quotePrice(*quotes.findQuote(code), card.isBuy); };
    switch (card.cardKind) {
    case ExchangeTryCard:
        return exchangeTry(card, price(u"GAUTRY"), price(u"USDTRY"), price(u"ONS"));
    case FreeMarketCard:
        return freeMarket(card, price(u"ONS"));
    default:
        return exchangeUsd(card, price(u"ONS"));
    }
}

} // namespace kiymet
