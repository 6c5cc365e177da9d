// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/feeds/suspicious_marks.h"

#include <algorithm>

namespace kiymet {

// Remembers for each code when the store last showed a suspicious quote, so a mark outlives the
// quote that caused it. note() copies the store's suspicious quotes into m_seen with the clock's
// time, and mark() and newestMark() ask the store first and then that list. One single-shot timer
// runs dropExpired(), which deletes entries that have reached the hold time and starts the timer
// again for the oldest one left.
SuspiciousMarks::SuspiciousMarks(const QuoteStore &store, std::shared_ptr<Clock> clock,
    std::chrono::milliseconds hold, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(std::move(clock))
    , m_hold(hold)
    , m_expiry(m_clock->createTimer())
{
    m_expiry->setSingleShot(true);
    connect(m_expiry.get(), &ClockTimer::timeout, this, &SuspiciousMarks::dropExpired);
}

SuspiciousMarks::~SuspiciousMarks() = default;

void SuspiciousMarks::note()
{
    const Clock::TimePoint now = m_clock->now();
    bool noted = false;
    for (const PriceModel &quote : m_store.quotes()) {
        if (!m_store.isSuspicious(quote.code))
            continue;
        noted = true;
        const Seen seen { quote.code, quote.time, now };
        // Overwriting the entry keeps one per code and starts its hold time afresh.
        if (const qsizetype i = indexOf(quote.code); i >= 0)
            m_seen[i] = seen;
        else
            m_seen.append(seen);
    }
    // A running timer is left alone, since a refreshed entry only runs out later. With a hold of
    // 10 s, a code noted at 0 s and 6 s is found 4 s old when the timer fires at 10 s, and
    // dropExpired() waits another 6 s.
    if (noted && !m_expiry->isActive())
        m_expiry->start(m_hold);
}

std::optional<QString> SuspiciousMarks::mark(QStringView code) const
{
    // A quote that is still the latest of its code is marked however long ago it came.
    if (m_store.isSuspicious(code))
        return m_store.findQuote(code)->time;
    if (const qsizetype i = indexOf(code); i >= 0 && m_clock->now() - m_seen[i].at < m_hold)
        return m_seen[i].time;
    return std::nullopt;
}

std::optional<QString> SuspiciousMarks::newestMark(std::span<const StoreSymbol> symbols) const
{
    std::optional<QString> newest;
    Clock::TimePoint newestAt {};
    for (const StoreSymbol symbol : symbols) {
        const QString code = storeCode(symbol);
        const std::optional<QString> time = mark(code);
        if (!time)
            continue;
        const qsizetype i = indexOf(code);
        // A code the store marks but the list lacks counts as seen now. On equal times the earlier
        // symbol wins.
        const Clock::TimePoint at = i >= 0 ? m_seen[i].at : m_clock->now();
        if (!newest || at > newestAt) {
            newest = time;
            newestAt = at;
        }
    }
    return newest;
}

qsizetype SuspiciousMarks::indexOf(QStringView code) const
{
    const auto found = std::find_if(
        m_seen.cbegin(), m_seen.cend(), [&](const Seen &seen) { return seen.code == code; });
    return found == m_seen.cend() ? -1 : found - m_seen.cbegin();
}

void SuspiciousMarks::dropExpired()
{
    const Clock::TimePoint now = m_clock->now();
    const qsizetype before = m_seen.size();
    // A code whose latest quote is still suspicious stays marked through the store, and is
    // noted again with the next chunk.
    m_seen.removeIf([&](const Seen &seen) { return now - seen.at >= m_hold; });
    if (!m_seen.isEmpty()) {
        const auto first = std::min_element(m_seen.cbegin(), m_seen.cend(),
            [](const Seen &a, const Seen &b) { return a.at < b.at; });
        // Rounded up, so that the timer is not set to fire just before the entry is due: 2.3 ms
        // left becomes 3 ms.
        m_expiry->start(std::chrono::ceil<std::chrono::milliseconds>(first->at + m_hold - now));
    }
    if (m_seen.size() != before)
        emit expired();
}

} // namespace kiymet
