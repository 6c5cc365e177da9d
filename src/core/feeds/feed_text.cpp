// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/feed_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kiymet::feed {

namespace {

// Turns raw feed bytes into trimmed pieces, fields, prices and time texts for the parsers. trimmed
// and splitFields return views into the caller's bytes, which must outlive them; readPrice and
// timeText edit copies of their own, because they take characters out of the middle.
bool isSpace(char c)
{
    // Where plain char is signed, 0x85 and 0xA0 would be negative and never match without this
    // cast.
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x09 && byte <= 0x0D) || byte == 0x20 || byte == 0x85 || byte == 0xA0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Removes every occurrence of `needle` from the first `size` bytes of `text` in place and
// returns the new size. Text joined by a removal is not searched again.
qsizetype removeAll(char *text, qsizetype size, std::string_view needle)
{
    const std::string_view source(text, size);
    qsizetype kept = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t hit = source.find(needle, from);
        const std::size_t end = hit == std::string_view::npos ? source.size() : hit;
        // Writes stay behind `from`, so the part still to be searched is unchanged.
        std::memmove(text + kept, text + from, end - from);
        kept += end - from;
        if (hit == std::string_view::npos)
            return kept;
        from = hit + needle.size();
    }
}

// A price field without separators: see readPrice.
std::optional<double> readNumber(std::string_view field)
{
    std::string_view text = trimmed(field);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    // from_chars alone would also take "inf" and "nan", which no price is.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

qsizetype splitFields(std::string_view text, char separator, std::span<std::string_view> fields)
{
    // Empty text still gives one empty field, and "a;" gives two, the second empty. Entries past
    // the returned count are left untouched.
    qsizetype count = 0;
    for (std::string_view &field : fields) {
        const std::size_t end = text.find(separator);
        field = text.substr(0, end);
        ++count;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return count;
}

std::optional<double> readPrice(std::string_view field)
{
    // Most prices have no separators and are read where they stand.
    if (field.find(',') == std::string_view::npos)
        return readNumber(field);
    FieldBuffer digits;
    for (const char c : field) {
        if (c != ',')
            digits.append(c);
    }
    return readNumber({ digits.data(), std::size_t(digits.size()) });
}

std::string_view timeText(
    std::string_view field, std::initializer_list<std::string_view> removals, FieldBuffer &buffer)
{
    Q_ASSERT(std::ranges::all_of(
        removals, [](std::string_view removal) { return removal.find('M') != removal.npos; }));
    if (field.find('M') == std::string_view::npos)
        return field;
    // The removals that find nothing leave the field as it is.
    const auto *removal = std::ranges::find_if(removals,
        [&](std::string_view text) { return field.find(text) != std::string_view::npos; });
    if (removal == removals.end())
        return field;
    buffer.clear();
    buffer.append(field.data(), qsizetype(field.size()));
    qsizetype size = buffer.size();
    for (; removal != removals.end(); ++removal)
        size = removeAll(buffer.data(), size, *removal);
    return { buffer.data(), std::size_t(size) };
}

MalformedSample sampleOf(qsizetype index, std::string_view piece, const char *reason)
{
    // substr stops at the end of a shorter piece, so the size comparison below is true only when
    // text was cut.
    const std::string_view head = piece.substr(0, MalformedSample::maxText);
    return { index, reason, QByteArray(head.data(), qsizetype(head.size())),
        piece.size() > head.size() };
}

} // namespace kiymet::feed
