// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/feeds/chunk_report.h"
#include "core/model/price_model/quote_store.h"

#include <QByteArrayView>

namespace kiymet {

// One chunk of the tick-data feed: whole ";"-separated lines, one byte per character. The
// symbols are those of the source that `tickPort` selects. A chunk is data when it stores a quote.
// A malformed line is skipped and counted in the report, the first one kept there for the log; the
// lines around it are still read, so one bad line never costs the good quotes of its chunk.
ChunkReport handleTickChunk(QByteArrayView chunk, qint64 tickPort, QuoteStore &store);

} // namespace kiymet
