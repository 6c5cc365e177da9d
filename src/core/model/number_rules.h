// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kiymet {

class TextHolder;

// The number rules of the card texts. Card values live as text; every formula step reads the
// text that the previous step wrote, so these rules decide every digit a dealer sees.

// "" and "-" read as 0; otherwise [+-]digits[.digits][(e|E)[+-]digits] with digits on at least
// one side of the ".", or exactly "Infinity", "-Infinity", "NaN". nullopt: cannot be read.
// Magnitudes beyond a double read as ±Infinity, below it as 0.
std::optional<double> readNumber(QStringView text);

// "" and "-" read as 0; otherwise an optional sign and decimal digits, as a signed 64-bit integer.
// nullopt: cannot be read (any other character, or out of range).
std::optional<qint64> readWholeNumber(QStringView text);

// Plain decimal notation with exactly `decimals` digits after a "." (none when 0), rounded from
// the exact binary value with halves away from zero. "Infinity", "-Infinity", "NaN".
QString formatFixed(double value, int decimals);
// formatFixed with a decimal comma, as a dealer reads a price in a sentence: "42,6000".
QString formatDecimalComma(double value, int decimals);

// The text of formatFixed in a fixed buffer, so that hot paths can compare it with a holder's
// text before they allocate a QString. `decimals` outside 0..20 is clamped to that range; from
// 1e21 on the value is written in exponent form, as formatShortest does.
struct NumberText {
    char data[64];
    qsizetype size = 0;
    QLatin1String view() const { return QLatin1String(data, size); }
};
NumberText fixedText(double value, int decimals);
// A whole number as its digits with its sign: formatFixed(value, 0) without the detour through a
// double, which would change digits beyond 2^53.
NumberText wholeText(qint64 value);

// If the text is "-", or has a "-" after its first character, removes every "-" and writes the
// result back; otherwise leaves the holder alone.
void stripInnerMinus(TextHolder &holder);

// The shortest text that reads back as the same double, with at least one decimal ("2750.0"),
// exponent form below 1e-6 and from 1e21 on ("1e+21", "1e-7").
QString formatShortest(double value);

} // namespace kiymet
