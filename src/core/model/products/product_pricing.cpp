// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/products/product_pricing.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kiymet {

namespace {

// Three factors of a price need more than 64 bits exactly; GCC and Clang both have this one.
__extension__ typedef __int128 Wide;

// A positive decimal number: digits × 10^exponent.
struct Decimal {
    Wide digits = 0;
    int exponent = 0;
};

// The shortest decimal that reads back as `value` (positive and finite): the number the feed
// sent or the dealer typed, not its binary approximation.
Decimal shortestDecimal(double value)
{
    char text[40];
    const char *const end
        = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    Decimal decimal;
    const char *at = text;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (; *at != 'e'; ++at) {
        if (*at == '.') {
            afterPoint = true;
            continue;
        }
        decimal.digits = decimal.digits * 10 + (*at - '0');
        fractionDigits += afterPoint ? 1 : 0;
    }
    ++at; // the "e"
    const bool negativeExponent = *at == '-';
    ++at; // its sign, always written
    int exponent = 0;
    std::from_chars(at, end, exponent);
    decimal.exponent = (negativeExponent ? -exponent : exponent) - fractionDigits;
    return decimal;
}

bool multiply(Decimal &product, const Decimal &factor)
{
    product.exponent += factor.exponent;
    return !__builtin_mul_overflow(product.digits, factor.digits, &product.digits);
}

// `value` (≥ 0) divided by `divisor` (> 0), rounded as asked.
Wide divide(Wide value, Wide divisor, Rounding rounding)
{
    const Wide quotient = value / divisor;
    return rounding == Rounding::Up && quotient * divisor != value ? quotient + 1 : quotient;
}

// `kurus` (its exponent counted in kuruş) as a whole number of kuruş, one exponent step at a time,
// rounded once at the end by what was dropped; nullopt beyond maxBoardPriceKurus.
std::optional<Wide> wholeKurus(const Decimal &kurus, Rounding rounding)
{
    Wide whole = kurus.digits;
    bool dropped = false;
    for (int exponent = kurus.exponent; exponent != 0;) {
        if (exponent > 0) {
            if (whole > Wide(maxBoardPriceKurus))
                return std::nullopt;
            whole *= 10;
            --exponent;
        } else {
            dropped = dropped || whole % 10 != 0;
            whole /= 10;
            ++exponent;
        }
    }
    if (dropped && rounding == Rounding::Up)
        ++whole;
    return whole > Wide(maxBoardPriceKurus) ? std::nullopt : std::optional(whole);
}

// A price as shown (`kurus`) times `weight`, exactly, to the kuruş.
std::optional<qint64> weighedPrice(std::optional<qint64> kurus, double weight, Rounding rounding)
{
    if (!kurus || *kurus < 0 || !(std::isfinite(weight) && weight >= 0))
        return std::nullopt;
    if (weight == 0)
        return 0;
    Decimal total = shortestDecimal(weight);
    if (!multiply(total, Decimal { *kurus, 0 }))
        return std::nullopt;
    const std::optional<Wide> whole = wholeKurus(total, rounding);
    return whole ? std::optional(qint64(*whole)) : std::nullopt;
}

} // namespace

std::optional<qint64> boardPrice(
    double quote, double coefficient, int stepKurus, Rounding rounding, double amount)
{
    if (!(std::isfinite(quote) && quote > 0) || !(std::isfinite(coefficient) && coefficient > 0)
        || !(std::isfinite(amount) && amount >= 0) || !isPriceStep(stepKurus))
        return std::nullopt;
    if (amount == 0)
        return 0;

    // Three factors of at most 17 digits each could pass 38 digits; the prices of a counter have a
    // few digits each, and a product that does not fit is no price anyone could quote.
    Decimal price = shortestDecimal(quote);
    if (!multiply(price, shortestDecimal(coefficient)) || !multiply(price, shortestDecimal(amount)))
        return std::nullopt;
    price.exponent += 2; // lira to kuruş
    // What lay below one kuruş takes the price up to the next kuruş before the step: the next step
    // up starts from there.
    const std::optional<Wide> kurus = wholeKurus(price, rounding);
    if (!kurus)
        return std::nullopt;
    const Wide stepped = divide(*kurus, stepKurus, rounding) * stepKurus;
    if (stepped > Wide(maxBoardPriceKurus))
        return std::nullopt;
    return qint64(stepped);
}

ProductPrices priceProduct(const Product &product, const PriceModel &gauTry, double amount)
{
    return { boardPrice(
                 gauTry.bid, product.buyCoefficient, product.stepKurus, Rounding::Down, amount),
        boardPrice(gauTry.ask, product.sellCoefficient, product.stepKurus, Rounding::Up, amount) };
}

ProductPrices scaleTotals(const ProductPrices &prices, double weight)
{
    return { weighedPrice(prices.buy, weight, Rounding::Down),
        weighedPrice(prices.sell, weight, Rounding::Up) };
}

QString formatBoardPrice(qint64 kurus, int stepKurus)
{
    const qint64 lira = kurus / 100;
    QString whole = QString::number(lira);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u'.');
    const int decimals = stepKurus >= 100 ? 0 : stepKurus >= 10 ? 1 : 2;
    if (decimals == 0)
        return whole;
    const qint64 fraction = kurus % 100;
    return whole % u','
        % (decimals == 2 ? QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'))
                         : QString::number(fraction / 10));
}

std::optional<qint64> readBoardPrice(QStringView text)
{
    const qsizetype comma = text.indexOf(u',');
    const QStringView whole = comma < 0 ? text : text.first(comma);
    const QStringView fraction = comma < 0 ? QStringView() : text.sliced(comma + 1);
    if (whole.isEmpty() || (comma >= 0 && (fraction.isEmpty() || fraction.size() > 2)))
        return std::nullopt;
    qint64 lira = 0;
    for (const QChar c : whole) {
        if (c == u'.')
            continue;
        if (!c.isDigit() || lira > std::numeric_limits<qint64>::max() / 1000)
            return std::nullopt;
        lira = lira * 10 + c.digitValue();
    }
    qint64 kurus = 0;
    for (const QChar c : fraction) {
        if (!c.isDigit())
            return std::nullopt;
        kurus = kurus * 10 + c.digitValue();
    }
    return lira * 100 + (fraction.size() == 1 ? kurus * 10 : kurus);
}

QString boardPriceText(std::optional<qint64> kurus, int stepKurus)
{
    return kurus ? formatBoardPrice(*kurus, stepKurus) : noBoardPriceText;
}

QString boardQuoteText(double quote)
{
    if (!(std::isfinite(quote) && quote > 0))
        return noBoardPriceText;
    // To the nearest kuruş, halves up: ⌊x + ½⌋ is ⌊(⌊2x⌋ + 1) / 2⌋.
    Decimal twice = shortestDecimal(quote);
    twice.digits *= 2;
    twice.exponent += 2;
    const std::optional<Wide> down = wholeKurus(twice, Rounding::Down);
    return down ? formatBoardPrice(qint64((*down + 1) / 2), 1) : noBoardPriceText;
}

} // namespace kiymet
