// SPDX-License-Identifier: GPL-3.0-or-later

// calculateAll on cards filled with arbitrary texts, flags and prices: no crash, and an outcome
// that names a real holder when it could not read one.
#include "core/model/cards/price_formulas.h"
#include "fuzz_support.h"

#include <QByteArray>

namespace {

// Prices as text, so seeds stay readable; "inf", "nan" and huge values come through as well.
double priceFrom(FuzzInput &input)
{
    const std::string_view text = input.next();
    return QByteArray(text.data(), qsizetype(text.size())).toDouble();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t flags = input.nextByte();
    constexpr qint64 kinds[] = { 0, 1, 3, 2 };

    kiymet::BorsaIstanbul card;
    card.cardKind = kinds[flags & 3];
    card.isBuy = flags & 4;
    card.isManual1 = flags & 8;
    card.isManual2 = flags & 16;
    card.isManual4 = flags & 32;
    card.isManual5 = flags & 64;
    card.isManual6 = flags & 128;

    kiymet::QuoteStore store;
    for (const char *code : { "GAUTRY", "USDTRY", "ONS" }) {
        const double ask = priceFrom(input);
        const double bid = priceFrom(input);
        store.storeQuote({ QString::fromLatin1(code), {}, {}, bid, ask, {} });
    }
    for (kiymet::TextHolder *holder :
        { &card.text1, &card.text2, &card.text3, &card.text4, &card.text5, &card.text6 })
        holder->setText(input.nextText());

    // Twice: the second run reads back everything the first wrote.
    for (int run = 0; run < 2; ++run) {
        const kiymet::CalcOutcome outcome = kiymet::calculateAll(card, store);
        if (outcome.status == kiymet::CalcOutcome::Unreadable)
            FUZZ_CHECK(outcome.holder >= 1 && outcome.holder <= 6);
        FUZZ_CHECK((outcome.status == kiymet::CalcOutcome::UnknownKind) == (card.cardKind == 2));
    }
    return 0;
}
