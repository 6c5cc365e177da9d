// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/feed_fault_log.h"

#include "core/logging.h"

#include <QDebug>
#include <QStringList>

namespace kiymet {

// Gathers notes of bad feed input and turns them into warning lines, paced by a single-shot timer.
// noteChunk and noteDropped add to m_pending and then call noted, which writes at once if the
// timer is idle and otherwise leaves the counts for the timeout. The timeout writes what has
// gathered and starts the timer again, or lets it lapse. Each write clears the counts and the
// sample, so nothing is reported twice.
FeedFaultLog::FeedFaultLog(QString feed, QString piece, QString frame, Clock &clock)
    : m_feed(std::move(feed))
    , m_piece(std::move(piece))
    , m_frame(std::move(frame))
    , m_period(clock.createTimer())
{
    m_period->setSingleShot(true);
    m_period->setInterval(defaultPeriod);
    // The timer is its own context object, as the log is no QObject; the connection ends with the
    // timer the log owns.
    QObject::connect(m_period.get(), &ClockTimer::timeout, m_period.get(), [this] {
        // A quiet period ends without a line; the next note is written at once again.
        if (!isPending())
            return;
        write(QString(
            u" in the last " % QString::number(m_period->interval().count() / 1000.0) % u" s"));
        m_period->start();
    });
}

FeedFaultLog::~FeedFaultLog()
{
    flush();
}

void FeedFaultLog::noteChunk(const ChunkReport &report, qint64 suspicious)
{
    if (report.malformed == 0 && suspicious == 0)
        return;
    // This must come before the count is raised: zero here means that no sample has been kept
    // since the last line.
    if (m_pending.malformed == 0)
        m_sample = report.firstMalformed;
    m_pending.malformed += report.malformed;
    m_pending.suspicious += suspicious;
    noted();
}

void FeedFaultLog::noteDropped(int frames)
{
    m_pending.dropped += frames;
    noted();
}

void FeedFaultLog::flush()
{
    // With the timer stopped, a note after a flush is written at once.
    m_period->stop();
    if (isPending())
        write(u" before it ended");
}

void FeedFaultLog::noted()
{
    if (m_period->isActive())
        return;
    write({});
    m_period->start();
}

bool FeedFaultLog::isPending() const
{
    return m_pending.malformed > 0 || m_pending.suspicious > 0 || m_pending.dropped > 0;
}

void FeedFaultLog::write(QStringView span)
{
    QStringList counts;
    const auto add = [&](qint64 count, const QString &what) {
        if (count == 0)
            return;
        counts << QString::number(count) % u' ' % what;
        if (count > 1)
            counts.last() += u's';
    };
    add(m_pending.malformed, u"malformed " % m_piece);
    add(m_pending.suspicious, QStringLiteral("suspicious quote"));
    add(m_pending.dropped, u"dropped over-long " % m_frame);

    QString text;
    {
        QDebug line(&text);
        line.nospace().noquote() << "feed " << m_feed << span << ": " << counts.join(u", ");
        if (m_pending.malformed > 0) {
            line << "; first, " << m_piece << ' ' << m_sample.index << " (" << m_sample.reason
                 << "): ";
            // Quoted, so that the control bytes of a garbage line are escaped, not written.
            line.quote() << QString::fromLatin1(m_sample.text);
            line.noquote() << (m_sample.cut ? " (cut)" : "");
        }
    }
    // Without noquote the finished line would be quoted and its escapes escaped again.
    qCWarning(lcFeed).noquote() << text;
    m_pending = {};
    m_sample = {};
}

} // namespace kiymet
