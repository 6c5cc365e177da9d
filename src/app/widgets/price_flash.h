// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"

#include <QColor>
#include <QObject>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace kiymet {

// The short tint of a price that changed: green when it rose, red when it fell, fading back over
// `duration`. Every tinted price repaints on one shared frame timer, which runs only while a tint
// fades; a quiet market costs no wake-up at all.
class PriceFlash : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds duration { 600 };
    // The tint fades in four steps, so a tinted price repaints four times, not at every frame of
    // a smooth fade: with prices changing several times a second, every price in sight would
    // otherwise repaint all the time, at five times the CPU of the ticks themselves.
    static constexpr int steps = 4;
    // How late a step may come.
    static constexpr std::chrono::milliseconds frameInterval { 50 };

    explicit PriceFlash(Clock &clock, QObject *parent = nullptr);
    ~PriceFlash() override;

    // Off: nothing is tinted (the arrows that show the direction stay).
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // `widget`'s price moved, up when `rose`: it repaints on every frame until its tint has faded.
    void start(QWidget *widget, bool rose);
    // `widget` is going.
    void forget(const QWidget *widget);

    // While one lives, no price is tinted: what changes then was changed by the dealer, not by
    // the market, and a tint would read as a move of the market.
    class Quiet {
    public:
        explicit Quiet(PriceFlash &flash)
            : m_flash(flash)
            , m_was(std::exchange(flash.m_quiet, true))
        {
        }
        ~Quiet() { m_flash.m_quiet = m_was; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        PriceFlash &m_flash;
        bool m_was;
    };

    struct Tint {
        qreal strength = 0; // 1 as the price changes, less by a step at a time, 0 once faded
        bool rose = false;
    };
    // How `widget` is tinted now.
    Tint tint(const QWidget *widget) const;
    // A tint is fading: the frame timer runs.
    bool isRunning() const;

private:
    void frame();

    struct Fading {
        QWidget *widget;
        Clock::TimePoint since;
        bool rose;
        int step = 0; // as last painted
    };
    // The step of the fade `fading` has reached by `now`; `steps` once it has faded.
    static int stepAt(const Fading &fading, Clock::TimePoint now);
    Clock &m_clock;
    std::unique_ptr<ClockTimer> m_frames;
    std::vector<Fading> m_fading;
    bool m_enabled = true;
    bool m_quiet = false;
};

// The colour of a price's text `color` under `tint`, on a light ground (dark text on a light box)
// or a dark one; its opacity stays, so a stale price stays dimmed.
QColor tinted(QColor color, PriceFlash::Tint tint, bool lightGround);

} // namespace kiymet
