// SPDX-License-Identifier: GPL-3.0-or-later

// handleFxMessage with arbitrary place settings: no crash, no hang, only the four store codes
// stored.
#include "core/feeds/fx_message_parser.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    kiymet::FxPlaces places;
    places.usdTry = input.nextText();
    places.gauUsd = input.nextText();
    places.gauTry = input.nextText();
    places.ons = input.nextText();
    kiymet::QuoteStore store;
    const std::string_view message = input.rest();
    kiymet::handleFxMessage(
        QByteArrayView(message.data(), qsizetype(message.size())), places, store);
    FUZZ_CHECK(store.quotes().size() <= 4);
    for (const kiymet::PriceModel &quote : store.quotes())
        FUZZ_CHECK(quote.code == u"USDTRY" || quote.code == u"GAUUSD" || quote.code == u"GAUTRY"
            || quote.code == u"ONS");
    return 0;
}
