/*
 * Matches no place to a store code and reports an empty chunk, storing nothing.
 */
#include "feeds/fx_message_parser.h"

namespace kiymet {

std::optional<QString> getCodeToSymbolName(QStringView, const FxPlaces &) { return std::nullopt; }
ChunkReport handleFxMessage(QByteArrayView, const FxPlaces &, QuoteStore &) { return {}; }

} // namespace kiymet
