/*
 * Returns an empty report for each chunk and stores no quote.
 */
#include "feeds/tick_data_parser.h"

namespace kiymet {

ChunkReport handleTickChunk(QByteArrayView, qint64, QuoteStore &) { return {}; }

} // namespace kiymet
