// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"

#include <algorithm>
#include <vector>

class ManualTimer;

// A clock that stands still until the test moves it. Its timers fire, in order, as `advance`
// passes their due times, so a test steps back-off, silence and pings instead of sleeping.
class ManualClock final : public kiymet::Clock {
public:
    ManualClock() = default;
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;
    // A connection deleted later than its test still has its timers; they outlive this clock.
    ~ManualClock() override;

    TimePoint now() const override { return m_now; }
    // The local time moves with the clock, from a fixed morning unless a test sets it.
    QDateTime localTime() const override
    {
        return m_localStart.addMSecs(
            std::chrono::duration_cast<std::chrono::milliseconds>(m_now - m_localSetAt).count());
    }
    void setLocalTime(const QDateTime &time)
    {
        m_localStart = time;
        m_localSetAt = m_now;
    }
    std::unique_ptr<kiymet::ClockTimer> createTimer() override;

    // Moves time on by `step`, firing every timer that falls due on the way, at its due time.
    void advance(std::chrono::milliseconds step);

private:
    friend class ManualTimer;
    ManualTimer *nextDue(TimePoint end) const;

    // Far from zero, which the feed reads as "no data yet".
    TimePoint m_now { std::chrono::hours(1) };
    QDateTime m_localStart { QDate(2026, 12, 16), QTime(10, 0) };
    TimePoint m_localSetAt = m_now;
    std::vector<ManualTimer *> m_timers;
};

// A timer of a ManualClock: due `interval` after it was started, by that clock's time.
class ManualTimer final : public kiymet::ClockTimer {
    Q_OBJECT

public:
    explicit ManualTimer(ManualClock &clock)
        : m_clock(&clock)
    {
        m_clock->m_timers.push_back(this);
    }
    ~ManualTimer() override
    {
        if (m_clock)
            std::erase(m_clock->m_timers, this);
    }

    void start() override
    {
        m_active = m_clock != nullptr;
        if (m_clock)
            m_due = m_clock->m_now + interval();
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

private:
    friend class ManualClock;
    ManualClock *m_clock;
    kiymet::Clock::TimePoint m_due {};
    bool m_active = false;
};

inline ManualClock::~ManualClock()
{
    for (ManualTimer *timer : m_timers)
        timer->m_clock = nullptr;
}

inline std::unique_ptr<kiymet::ClockTimer> ManualClock::createTimer()
{
    return std::make_unique<ManualTimer>(*this);
}

inline void ManualClock::advance(std::chrono::milliseconds step)
{
    const TimePoint end = m_now + step;
    while (ManualTimer *next = nextDue(end)) {
        m_now = next->m_due;
        if (next->isSingleShot())
            next->m_active = false;
        else
            next->m_due += std::max(next->interval(), std::chrono::milliseconds(1));
        emit next->timeout();
    }
    m_now = end;
}

inline ManualTimer *ManualClock::nextDue(TimePoint end) const
{
    ManualTimer *next = nullptr;
    for (ManualTimer *timer : m_timers) {
        if (timer->m_active && timer->m_due <= end && (!next || timer->m_due < next->m_due))
            next = timer;
    }
    return next;
}
