// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "core/feeds/chunk_report.h"

#include <QString>

#include <chrono>
#include <memory>

namespace kiymet {

// The kiymet.feed warnings of one connection about what its server sent wrong: malformed lines
// or records, suspicious quotes and dropped over-long frames. A hostile server can send millions
// of these a second, so the first is written at once and the rest are counted and written as one
// summary line per period, only if any came. What is still held is written when the connection
// ends (`flush`, or destruction).
class FeedFaultLog {
public:
    static constexpr std::chrono::milliseconds defaultPeriod { 10000 };

    // `feed` names the connection in every line; `piece` and `frame` are the words for what a
    // parser reads and what the splitter cuts, such as "record" and "message". The period runs
    // on `clock`.
    FeedFaultLog(QString feed, QString piece, QString frame, Clock &clock);
    ~FeedFaultLog();
    FeedFaultLog(const FeedFaultLog &) = delete;
    FeedFaultLog &operator=(const FeedFaultLog &) = delete;

    void setPeriod(std::chrono::milliseconds period) { m_period->setInterval(period); }

    void noteChunk(const ChunkReport &report, qint64 suspicious);
    void noteDropped(int frames);
    void flush();

private:
    struct Counts {
        qint64 malformed = 0;
        qint64 suspicious = 0;
        qint64 dropped = 0;
    };

    // Writes at once when no period is running, and starts one; otherwise holds the note.
    void noted();
    bool isPending() const;
    void write(QStringView span);

    QString m_feed;
    QString m_piece;
    QString m_frame;
    std::unique_ptr<ClockTimer> m_period;
    Counts m_pending;
    MalformedSample m_sample; // the first malformed piece since the last line
};

} // namespace kiymet
