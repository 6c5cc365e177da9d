// SPDX-License-Identifier: GPL-3.0-or-later

// handleTickChunk at every source port (and one that is none): no crash, no hang, only the four
// store codes ever stored, and a chunk is data exactly when it stored a quote.
#include "core/feeds/tick_data_parser.h"
#include "fuzz_support.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr std::array<qint64, 5> ports { 64060, 64061, 64064, 64067, 0 };
    FuzzInput input(data, size);
    const qint64 port = ports[input.nextByte() % ports.size()];
    kiymet::QuoteStore store;
    const kiymet::ChunkReport report = kiymet::handleTickChunk(
        QByteArrayView(input.rest().data(), qsizetype(input.rest().size())), port, store);
    FUZZ_CHECK(report.data == (report.stored > 0));
    FUZZ_CHECK(store.quotes().size() <= 4);
    FUZZ_CHECK(report.stored >= store.quotes().size());
    for (const kiymet::PriceModel &quote : store.quotes())
        FUZZ_CHECK(quote.code == u"USDTRY" || quote.code == u"GAUUSD" || quote.code == u"GAUTRY"
            || quote.code == u"ONS");
    return 0;
}
