// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <vector>

class QPainter;
class QRectF;
class QWidget;

namespace kiymet {

// The short tint of a price that changed: green when it rose, red when it fell, fading back over
// `duration`. Every tinted price repaints on one shared frame timer, which runs only while a tint
// fades; a quiet market costs no wake-up at all.
class PriceFlash : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds duration { 600 };
    // 15 steps of a fade read as smooth for a colour; more would repaint every price in sight
    // 60 times a second for nothing.
    static constexpr std::chrono::milliseconds frameInterval { 40 };

    explicit PriceFlash(Clock &clock, QObject *parent = nullptr);
    ~PriceFlash() override;

    // Off: nothing is tinted (the arrows that show the direction stay).
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // `widget`'s price moved, up when `rose`: it repaints on every frame until its tint has faded.
    void start(QWidget *widget, bool rose);
    // `widget` is going.
    void forget(const QWidget *widget);

    struct Tint {
        qreal strength = 0; // 1 as the price changes, 0 once faded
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
    };
    Clock &m_clock;
    std::unique_ptr<ClockTimer> m_frames;
    std::vector<Fading> m_fading;
    bool m_enabled = true;
};

// Tints the text that `painter` drew in `area` with `tint`: the glyphs take the tint's colour and
// the ground stays, light (`lightGround`: dark text on a light box) or dark.
void paintTint(QPainter &painter, const QRectF &area, PriceFlash::Tint tint, bool lightGround);

} // namespace kiymet
