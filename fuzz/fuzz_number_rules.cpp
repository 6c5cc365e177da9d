// SPDX-License-Identifier: GPL-3.0-or-later

// The number rules on any text: what readNumber reads, formatFixed writes so that it reads back
// to the same text; readWholeNumber agrees with the decimal digits it was given.
#include "core/model/number_rules.h"
#include "core/state/text_holder.h"
#include "fuzz_support.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int decimals = input.nextByte() % 13;
    const QString text = QString::fromUtf8(input.rest());

    if (const std::optional<double> value = kiymet::readNumber(text)) {
        const QString written = kiymet::formatFixed(*value, decimals);
        const std::optional<double> back = kiymet::readNumber(written);
        FUZZ_CHECK(back.has_value());
        // A negative value that rounds to zero keeps its sign in writing, but reads back as
        // negative zero, which is written without one.
        const bool negativeZero = *back == 0 && written.startsWith(u'-');
        FUZZ_CHECK(
            kiymet::formatFixed(*back, decimals) == (negativeZero ? written.sliced(1) : written));
        if (std::isfinite(*value) && std::fabs(*value) < 1e15)
            FUZZ_CHECK(std::fabs(*back - *value)
                <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(*value) * 1e-15);
    }

    if (const std::optional<qint64> whole = kiymet::readWholeNumber(text)) {
        const QString digits = QString::number(*whole);
        FUZZ_CHECK(kiymet::readWholeNumber(digits) == whole);
    }

    kiymet::TextHolder holder;
    holder.setText(text);
    kiymet::stripInnerMinus(holder);
    FUZZ_CHECK(holder.text().lastIndexOf(u'-') <= 0);
    FUZZ_CHECK(holder.text() != u"-");
    return 0;
}
