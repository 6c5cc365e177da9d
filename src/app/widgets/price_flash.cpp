// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/price_flash.h"

#include "app/theme/fluent_theme.h"

#include <QColor>
#include <QWidget>

#include <algorithm>

namespace kiymet {

// Keeps one entry per tinted widget with the time its price moved, and works out the tint from the
// time elapsed whenever it is asked. start() adds or restarts an entry and wakes the shared timer,
// frame() requests a repaint as an entry reaches a new step and drops it at the last. Entries hold
// plain pointers, so a widget must call forget() before it is destroyed.
PriceFlash::PriceFlash(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_frames(clock.createTimer())
{
    m_frames->setInterval(frameInterval);
    connect(m_frames.get(), &ClockTimer::timeout, this, &PriceFlash::frame);
}

PriceFlash::~PriceFlash() = default;

void PriceFlash::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        return;
    // update() only schedules a repaint, so by the time these widgets paint, their entries are
    // gone and tint() returns none.
    for (const Fading &fading : m_fading)
        fading.widget->update();
    m_fading.clear();
    m_frames->stop();
}

void PriceFlash::start(QWidget *widget, bool rose)
{
    if (!m_enabled || m_quiet)
        return;
    const Fading started { widget, m_clock.now(), rose };
    const auto found = std::find_if(m_fading.begin(), m_fading.end(),
        [widget](const Fading &fading) { return fading.widget == widget; });
    // A move during a fade restarts it at full strength in the same entry; tint() reads only the
    // first match, so a widget must never have two.
    if (found != m_fading.end())
        *found = started;
    else
        m_fading.push_back(started);
    if (!m_frames->isActive())
        m_frames->start();
}

void PriceFlash::forget(const QWidget *widget)
{
    std::erase_if(m_fading, [widget](const Fading &fading) { return fading.widget == widget; });
    if (m_fading.empty())
        m_frames->stop();
}

int PriceFlash::stepAt(const Fading &fading, Clock::TimePoint now)
{
    const auto elapsed = now - fading.since;
    // Whole division: 320 ms of 600 gives 320 * 4 / 600 = step 2, which tint() turns into strength
    // 1 - 2/4 = 0.5.
    return int(std::clamp<qint64>(elapsed * steps / duration, 0, steps));
}

PriceFlash::Tint PriceFlash::tint(const QWidget *widget) const
{
    for (const Fading &fading : m_fading) {
        if (fading.widget == widget)
            return { 1 - qreal(stepAt(fading, m_clock.now())) / steps, fading.rose };
    }
    return {};
}

bool PriceFlash::isRunning() const
{
    return m_frames->isActive();
}

void PriceFlash::frame()
{
    const Clock::TimePoint now = m_clock.now();
    // A price repaints when its tint steps down; once faded, it repaints untinted and leaves.
    for (Fading &fading : m_fading) {
        if (const int step = stepAt(fading, now); step != fading.step) {
            fading.step = step;
            fading.widget->update();
        }
    }
    std::erase_if(m_fading, [](const Fading &fading) { return fading.step == steps; });
    if (m_fading.empty())
        m_frames->stop();
}

QColor tinted(QColor color, PriceFlash::Tint tint, bool lightGround)
{
    if (tint.strength <= 0)
        return color;
    const QColor way = QColor::fromRgb(lightGround
            ? (tint.rose ? palette::priceUpOnLight : palette::priceDownOnLight)
            : (tint.rose ? palette::priceUp : palette::priceDown));
    const auto mix
        = [&](float from, float to) { return from + (to - from) * float(tint.strength); };
    // At strength 0.5 a channel going from 1.0 to 0.2 lands on 0.6.
    color.setRgbF(mix(color.redF(), way.redF()), mix(color.greenF(), way.greenF()),
        mix(color.blueF(), way.blueF()), color.alphaF());
    return color;
}

} // namespace kiymet
