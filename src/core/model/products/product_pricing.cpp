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

    // In kuruş: one exponent step at a time, rounding once at the end by what was dropped.
    Wide kurus = price.digits;
    bool dropped = false;
    for (int exponent = price.exponent + 2; exponent != 0;) {
        if (exponent > 0) {
            if (kurus > Wide(maxBoardPriceKurus))
                return std::nullopt;
            kurus *= 10;
            --exponent;
        } else {
            dropped = dropped || kurus % 10 != 0;
            kurus /= 10;
            ++exponent;
        }
    }
    if (dropped && rounding == Rounding::Up)
        ++kurus; // what was dropped lay below one kuruş: the next step up starts from here
    const Wide stepped = divide(kurus, stepKurus, rounding) * stepKurus;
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

} // namespace kiymet
