// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/feeds/chunk_report.h"

#include <QVarLengthArray>

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace kiymet::feed {

// Byte-level helpers of the feed parsers. Feed bytes are read one byte per character (Latin-1),
// so working on the bytes themselves gives the same texts, and a line that is skipped is never
// decoded or copied; of the malformed ones, only the head of the first in a chunk is copied.

// White space of a Latin-1 text at both ends removed: tab to carriage return, space, NEL and
// no-break space, as QChar::isSpace sees them.
std::string_view trimmed(std::string_view text);

// Fills `fields` with the first fields of `text` separated by `separator` and returns how many
// there are, at most fields.size(). Fields after those are not looked at, so a line of a million
// separators costs no more than a short one.
qsizetype splitFields(std::string_view text, char separator, std::span<std::string_view> fields);

// A price field: every "," is a thousands separator and is removed; the rest is an optional
// sign, decimal digits with "." as the decimal point and an optional exponent, with white space
// around it allowed. nullopt: not a finite number.
std::optional<double> readPrice(std::string_view field);

// Room for a field the parsers change before storing it; longer ones take the heap.
using FieldBuffer = QVarLengthArray<char, 64>;

// A time field with its "AM"/"PM" parts taken out: every occurrence of each removal, one removal
// after the other, each in a single left-to-right pass. Every removal holds an "M", so a field
// without one is the text itself; otherwise the text is built in `buffer`.
std::string_view timeText(
    std::string_view field, std::initializer_list<std::string_view> removals, FieldBuffer &buffer);

// What became of one line or record.
struct Parsed {
    static Parsed stored() { return { true, nullptr }; }
    static Parsed skipped() { return { false, nullptr }; } // none of ours: no trace
    static Parsed malformed(const char *reason) { return { false, reason }; }

    bool isStored;
    const char *reason; // why it could not be read; nullptr when stored or skipped
};

// The first malformed piece of a chunk, as the report keeps it.
MalformedSample sampleOf(qsizetype index, std::string_view piece, const char *reason);

// Hands every piece of `text` between `separator`s, in order, to `parse` and counts the outcomes
// into `report`. A malformed piece ends nothing: the pieces after it are still parsed.
template<typename Parse>
void parsePieces(std::string_view text, char separator, ChunkReport &report, Parse parse)
{
    for (qsizetype index = 1;; ++index) {
        const std::size_t end = text.find(separator);
        const std::string_view piece = text.substr(0, end);
        const Parsed outcome = parse(piece);
        if (outcome.isStored)
            ++report.stored;
        else if (outcome.reason && report.malformed++ == 0)
            report.firstMalformed = sampleOf(index, piece, outcome.reason);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

} // namespace kiymet::feed
