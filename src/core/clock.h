// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <memory>

namespace kiymet {

// A timer made by a Clock: the part of QTimer the feeds and the main screen use. Its interval is
// measured on its clock, so a test that steps the clock steps the timer too.
class ClockTimer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    void setInterval(std::chrono::milliseconds interval) { m_interval = interval; }
    std::chrono::milliseconds interval() const { return m_interval; }

    // (Re)starts the timer: it fires one interval from now.
    virtual void start() = 0;
    void start(std::chrono::milliseconds interval)
    {
        setInterval(interval);
        start();
    }
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();

private:
    std::chrono::milliseconds m_interval { 0 };
    bool m_singleShot = false;
};

// Where time comes from: the steady clock and Qt's timers in a run, a stepped clock in tests.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // The local date and time, for what follows the calendar: the day starts at midnight.
    virtual QDateTime localTime() const = 0;
    virtual std::unique_ptr<ClockTimer> createTimer() = 0;
};

// The steady clock, with QTimer underneath.
class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    QDateTime localTime() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<ClockTimer> createTimer() override;
};

} // namespace kiymet
