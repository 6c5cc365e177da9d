// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/number_rules.h"

#include "core/state/text_holder.h"

#include <QtNumeric>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace kiymet {

namespace {

constexpr int maxDecimals = 20;
// From here on formatFixed writes the exponent form of formatShortest; card values never
// come near it, and 21 integer digits already fill a box.
constexpr double exponentFormFrom = 1e21;
// Texts up to this length are converted on the stack.
constexpr qsizetype stackTextLength = 64;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

NumberText fromLiteral(QLatin1String literal)
{
    NumberText text;
    std::copy(literal.begin(), literal.end(), text.data);
    text.size = literal.size();
    return text;
}

// |value| as mantissa · 2^exponent exactly, with mantissa < 2^53 (zero as 0 · 2^0), read from
// the bits rather than through frexp and ldexp, which are calls into libm.
struct BinaryValue {
    std::uint64_t mantissa;
    int exponent;
};
BinaryValue binaryValue(double value)
{
    constexpr int mantissaBits = 52;
    constexpr int exponentBias = 1023 + mantissaBits;
    constexpr std::uint64_t implicitBit = std::uint64_t(1) << mantissaBits;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biasedExponent = int(bits >> mantissaBits) & 0x7ff;
    const std::uint64_t fraction = bits & (implicitBit - 1);
    if (biasedExponent == 0) // zero and the subnormals
        return { fraction, fraction == 0 ? 0 : 1 - exponentBias };
    return { fraction | implicitBit, biasedExponent - exponentBias };
}

// Whether value × 10^decimals lies exactly halfway between two integers. Written as m·2^e
// with m odd, value × 10^decimals = (m·5^decimals)·2^(e + decimals), and m·5^decimals is odd,
// so that is a half exactly when e + decimals == -1.
bool isExactHalf(double value, int decimals)
{
    const BinaryValue binary = binaryValue(value);
    return binary.exponent + std::countr_zero(binary.mantissa) + decimals == -1;
}

// The decimals the cards write (0 to 4), by integer arithmetic: with |value| = m·2^e exactly,
// |value| × 10^decimals = m·5^decimals / 2^shift, and m < 2^53 times 5^decimals < 2^11 fits in
// 64 bits, so the quotient and the remainder that decides the rounding are exact. False when the
// value lies outside that range (very large or very small); the general path then writes it.
bool writeFixedExactly(double value, int decimals, NumberText &text)
{
    static constexpr std::uint64_t powersOfFive[] = { 1, 5, 25, 125, 625 };
    if (decimals >= int(std::size(powersOfFive)))
        return false;
    const BinaryValue binary = binaryValue(value);
    const int shift = -binary.exponent - decimals;
    if (shift <= 0 || shift >= 64)
        return false;
    const std::uint64_t scaled = binary.mantissa * powersOfFive[decimals];
    std::uint64_t units = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t(1) << shift) - 1);
    if (rest >= std::uint64_t(1) << (shift - 1)) // a half goes away from zero
        ++units;

    // The decimals come off the end of the digits first; the whole part, "0" at the least, goes
    // before them.
    char fraction[std::size(powersOfFive)];
    for (int i = decimals - 1; i >= 0; --i, units /= 10)
        fraction[i] = char('0' + units % 10);
    char *out = text.data;
    if (value < 0)
        *out++ = '-';
    out = std::to_chars(out, std::end(text.data), units).ptr;
    if (decimals > 0) {
        *out++ = '.';
        out = std::copy_n(fraction, decimals, out);
    }
    text.size = out - text.data;
    return true;
}

// Adds one unit in the last digit of the unsigned digits (and ".") of [begin, end); a carry
// out of the first digit grows the text by one character.
char *incrementLastDigit(char *begin, char *end)
{
    for (char *digit = end - 1; digit >= begin; --digit) {
        if (*digit == '.')
            continue;
        if (*digit != '9') {
            ++*digit;
            return end;
        }
        *digit = '0';
    }
    std::copy_backward(begin, end, end + 1);
    *begin = '1';
    return end + 1;
}

// Where the first significant digit of an over- or underflowing decimal lies: > 0 means the
// value is too large for a double, otherwise too small. `mantissa` holds digits and at most
// one "."; `exponent` is the value of the exponent, saturated.
qint64 leadingDigitPosition(QStringView mantissa, qint64 exponent)
{
    const qsizetype point = mantissa.indexOf(u'.');
    const qsizetype intEnd = point < 0 ? mantissa.size() : point;
    for (qsizetype i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] != u'0' && mantissa[i] != u'.')
            return exponent + (i < intEnd ? intEnd - i - 1 : point - i);
    }
    return 0;
}

// The texts that read without a digit, each exactly as written; nullopt for any other.
std::optional<double> readWithoutDigits(QStringView text)
{
    if (text == u"-")
        return 0.0;
    if (text == u"Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == u"-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (text == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

// Reads an exponent's digits, saturating far beyond any double's range.
qint64 saturatedExponent(QStringView text)
{
    constexpr qint64 limit = qint64(1) << 40;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    qint64 value = 0;
    for (const QChar c : text)
        value = std::min(limit, value * 10 + (c.unicode() - u'0'));
    return negative ? -value : value;
}

// Plain decimal texts, [-]digits[.digits] of up to 15 significant digits and 22 decimals: the
// card texts, read in one pass as one correctly rounded division of two exactly representable
// doubles, which is what from_chars makes of them too. False: any other text, left to the full
// grammar. The value comes back in `value`: an optional here was copied into readNumber's through
// memory, which waited on its own writes on every card read.
bool readPlainDecimal(QStringView text, double &value)
{
    static constexpr double powersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    constexpr std::uint64_t exactLimit = std::uint64_t(1) << 53;
    const bool negative = text.front() == u'-';
    std::uint64_t digits = 0;
    qsizetype digitCount = 0;
    qsizetype point = -1;
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.' && point < 0) {
            point = i;
            continue;
        }
        if (c < u'0' || c > u'9' || digits >= exactLimit / 10)
            return false;
        digits = digits * 10 + (c - u'0');
        ++digitCount;
    }
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    if (digitCount == 0 || decimals >= qsizetype(std::size(powersOfTen)))
        return false;
    const double magnitude = double(digits) / powersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

// Converts a text that the grammar already accepted: ASCII only, no leading "+".
double convertValidated(QStringView text, QStringView mantissa, QStringView exponent)
{
    std::array<char, stackTextLength> stackBuffer;
    std::unique_ptr<char[]> heapBuffer;
    char *chars = stackBuffer.data();
    if (text.size() > stackTextLength) {
        heapBuffer = std::make_unique_for_overwrite<char[]>(text.size());
        chars = heapBuffer.get();
    }
    std::transform(
        text.begin(), text.end(), chars, [](QChar c) { return static_cast<char>(c.unicode()); });

    double value = 0;
    const auto result = std::from_chars(chars, chars + text.size(), value);
    if (result.ec != std::errc::result_out_of_range)
        return value;
    // Too large reads as infinity and too small as zero, so a typed "1e999" shows the same
    // way as a division by zero does.
    const bool negative = text.front() == u'-';
    const bool overflow = leadingDigitPosition(mantissa, saturatedExponent(exponent)) > 0;
    const double magnitude = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

// fixedText of a finite value below exponentFormFrom with its decimals in range. Every path
// returns the one `text`, so that it is written where the caller keeps it: a copy of the text just
// written byte by byte would wait on those writes.
NumberText finiteFixedText(double value, int decimals)
{
    NumberText text;
    if (writeFixedExactly(value, decimals, text))
        return text;

    // to_chars rounds exact halves to even. When the value is an exact half at `decimals`, write
    // one digit more (which is then exact, ending in "5") and round that text up by hand.
    const bool half = value != 0 && isExactHalf(value, decimals);
    char *const end = text.data + sizeof text.data;
    auto [last, error]
        = std::to_chars(text.data, end, value, std::chars_format::fixed, decimals + (half ? 1 : 0));
    Q_ASSERT(error == std::errc());
    if (half) {
        last -= decimals == 0 ? 2 : 1; // the "5", and the "." when no decimals remain
        last = incrementLastDigit(text.data + (value < 0 ? 1 : 0), last);
    }
    text.size = last - text.data;
    return text;
}

} // namespace

std::optional<double> readNumber(QStringView text)
{
    if (text.isEmpty())
        return 0.0;
    if (double plain = 0; readPlainDecimal(text, plain))
        return plain;
    const QStringView typed = text;

    // [+-]digits[.digits][(e|E)[+-]digits], digits on at least one side of the ".".
    qsizetype i = 0;
    const auto skipDigits = [&] {
        const qsizetype start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i - start;
    };
    if (text[0] == u'+') // from_chars refuses a "+"
        text = text.mid(1);
    else if (text[0] == u'-')
        ++i;
    const qsizetype mantissaStart = i;
    qsizetype digits = skipDigits();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        digits += skipDigits();
    }
    if (digits == 0)
        return readWithoutDigits(typed);
    const QStringView mantissa = text.sliced(mantissaStart, i - mantissaStart);
    QStringView exponent;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        const qsizetype exponentStart = ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (skipDigits() == 0)
            return std::nullopt;
        exponent = text.sliced(exponentStart, i - exponentStart);
    }
    if (i != text.size())
        return std::nullopt;
    return convertValidated(text, mantissa, exponent);
}

std::optional<qint64> readWholeNumber(QStringView text)
{
    if (text.isEmpty() || text == u"-")
        return 0;
    const bool negative = text[0] == u'-';
    if (negative || text[0] == u'+')
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated towards the sign, so that the most negative value fits.
    qint64 value = 0;
    for (const QChar c : text) {
        if (!isDigit(c))
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (qMulOverflow(value, qint64(10), &value)
            || (negative ? qSubOverflow(value, qint64(digit), &value)
                         : qAddOverflow(value, qint64(digit), &value)))
            return std::nullopt;
    }
    return value;
}

NumberText fixedText(double value, int decimals)
{
    if (std::isnan(value))
        return fromLiteral(QLatin1String("NaN"));
    if (std::isinf(value))
        return fromLiteral(value > 0 ? QLatin1String("Infinity") : QLatin1String("-Infinity"));
    if (std::fabs(value) >= exponentFormFrom)
        return fromLiteral(QLatin1String(formatShortest(value).toLatin1()));
    decimals = std::clamp(decimals, 0, maxDecimals);
    if (value == 0)
        value = 0.0; // negative zero is written without its sign
    return finiteFixedText(value, decimals);
}

QString formatFixed(double value, int decimals)
{
    return fixedText(value, decimals).view();
}

QString formatDecimalComma(double value, int decimals)
{
    return formatFixed(value, decimals).replace(u'.', u',');
}

NumberText wholeText(qint64 value)
{
    NumberText text;
    text.size = std::to_chars(text.data, text.data + sizeof text.data, value).ptr - text.data;
    return text;
}

void stripInnerMinus(TextHolder &holder)
{
    const QStringView text = holder.textView();
    if (text.indexOf(u'-', 1) < 0 && text != u"-")
        return;
    holder.setText(text.toString().remove(u'-'));
}

QString formatShortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");

    // Shortest round-trip digits, then laid out in plain notation with at least one decimal,
    // switching to exponent form only where plain digits would run far past a box.
    char scientific[32];
    const auto written = std::to_chars(
        scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    const QLatin1String all(scientific, written.ptr - scientific);
    const qsizetype e = all.indexOf(QLatin1Char('e'));
    const bool negative = all.front() == QLatin1Char('-');
    QString digits = QLatin1String(all.sliced(negative ? 1 : 0, e - (negative ? 1 : 0)));
    digits.remove(u'.');
    const int exponent = QLatin1String(all.sliced(e + 1)).toInt();
    const qsizetype point = exponent + 1; // digits before the decimal point
    const qsizetype count = digits.size();

    QString text = negative ? QStringLiteral("-") : QString();
    if (point > 21 || point <= -6) {
        text += digits.front();
        if (count > 1)
            text += u'.' + digits.sliced(1);
        text += (exponent < 0 ? u"e-" : u"e+") + QString::number(std::abs(exponent));
    } else if (point >= count) {
        text += digits + QString(point - count, u'0') + u".0";
    } else if (point > 0) {
        text += digits.first(point) + u'.' + digits.sliced(point);
    } else {
        text += u"0." + QString(-point, u'0') + digits;
    }
    return text;
}

} // namespace kiymet
