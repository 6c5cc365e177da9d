// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/clock.h"

#include <QTimer>

namespace kiymet {

namespace {

class SystemTimer final : public ClockTimer {
    Q_OBJECT

public:
    SystemTimer()
    {
        // A coarse timer may fire early, and the intervals are what the feeds promise.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
    }

    void start() override
    {
        m_timer.setSingleShot(isSingleShot());
        m_timer.start(interval());
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<ClockTimer> SystemClock::createTimer()
{
    return std::make_unique<SystemTimer>();
}

} // namespace kiymet

#include "clock.moc"
