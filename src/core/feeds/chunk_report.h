// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace kiymet {

// The first malformed line or record of a chunk, enough to recognise it in the log.
struct MalformedSample {
    // A garbage line may be megabytes long; this much of it is kept.
    static constexpr qsizetype maxText = 120;

    qsizetype index = 0; // 1 for the chunk's first line or record
    const char *reason = nullptr;
    QByteArray text; // at most maxText bytes of it
    bool cut = false; // it was longer than that
};

// What a parser made of one received chunk. `data` is true for a chunk after which the cards
// are recomputed; `malformed` counts lines or records that were skipped as unreadable, and
// `firstMalformed` holds the first of them (empty when there is none, so that a good chunk
// costs no copy).
struct ChunkReport {
    bool data = false;
    int stored = 0;
    int malformed = 0;
    MalformedSample firstMalformed;

    // Adds the outcome of a later chunk; the first malformed piece stays the earlier one.
    ChunkReport &operator+=(const ChunkReport &later)
    {
        data = data || later.data;
        stored += later.stored;
        if (malformed == 0)
            firstMalformed = later.firstMalformed;
        malformed += later.malformed;
        return *this;
    }
};

} // namespace kiymet
