// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "clock.h"

#include <algorithm>
#include <vector>

// A clock that stands still until the test moves it. Its timers fire, in order, as `advance`
// passes their due times, so a test steps back-off, silence and pings instead of sleeping.
class ManualClock final : public kiymet::Clock {
public:
    ManualClock() = default;
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;
    // A connection deleted later than its test still has its timers; they outlive this clock.
    ~ManualClock() override
    {
        for (Timer *timer : m_timers)
            timer->m_clock = nullptr;
    }

    TimePoint now() const override { return m_now; }

    std::unique_ptr<kiymet::ClockTimer> createTimer() override
    {
        return std::make_unique<Timer>(*this);
    }

    // Moves time on by `step`, firing every timer that falls due on the way, at its due time.
    void advance(std::chrono::milliseconds step)
    {
        const TimePoint end = m_now + step;
        while (Timer *next = nextDue(end)) {
            m_now = next->m_due;
            if (next->isSingleShot())
                next->m_active = false;
            else
                next->m_due += std::max(next->interval(), std::chrono::milliseconds(1));
            emit next->timeout();
        }
        m_now = end;
    }

private:
    class Timer final : public kiymet::ClockTimer {
    public:
        explicit Timer(ManualClock &clock)
            : m_clock(&clock)
        {
            m_clock->m_timers.push_back(this);
        }
        ~Timer() override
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

        ManualClock *m_clock;
        TimePoint m_due {};
        bool m_active = false;
    };

    Timer *nextDue(TimePoint end) const
    {
        Timer *next = nullptr;
        for (Timer *timer : m_timers) {
            if (timer->m_active && timer->m_due <= end && (!next || timer->m_due < next->m_due))
                next = timer;
        }
        return next;
    }

    // Far from zero, which the feed reads as "no data yet".
    TimePoint m_now { std::chrono::hours(1) };
    std::vector<Timer *> m_timers;
};
