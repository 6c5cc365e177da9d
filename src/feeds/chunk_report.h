#pragma once

namespace kiymet {

// What a parser made of one received chunk. `data` is true for a chunk after which the cards
// are recomputed; `malformed` counts lines or records that were skipped as unreadable.
struct ChunkReport {
    bool data = false;
    int stored = 0;
    int malformed = 0;
};

} // namespace kiymet
