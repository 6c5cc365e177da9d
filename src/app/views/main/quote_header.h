// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "core/feeds/feed_sources.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>

namespace kiymet {

class DayLine;
class DayMoveLabel;
class IconMark;
class MainPageState;
class MenuButton;
class PriceLine;
class StaleAgeLabel;

// The refresh glyph. A press turns it once and lights it in the accent colour for a second; while
// the feed is stale it is red. Its accessible description tells the feed's state.
class RefreshButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds highlightDuration { 1000 };

    explicit RefreshButton(MainPageState &state, QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 32, 32 }; }
    QColor glyphColor() const;
    // Repaints if the glyph's colour changed since it was last drawn (turns repaint on their
    // own), and describes the feed's state anew.
    void sync();
    // Turns the glyph forward and lights it; `highlightDuration` later, back and plain again.
    void _rotateAndChangeColor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MainPageState &m_state;
    QVariantAnimation _animationController; // 0 → 1 is one full turn
    QColor refreshIconColor { Qt::white };
    QImage m_glyph; // drawn in m_glyphColor
    QColor m_glyphColor;
};

// A label that reports a press held at least `interval`, by `clock`, when it is released.
class LongPressLabel : public QLabel {
    Q_OBJECT

public:
    LongPressLabel(const QString &text, const Clock &clock, QWidget *parent = nullptr);
    void setInterval(std::chrono::milliseconds interval) { m_interval = interval; }

signals:
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const Clock &m_clock;
    std::chrono::milliseconds m_interval;
    Clock::TimePoint m_pressedAt {};
    bool m_pressed = false;
};

// The block at the bottom left: refresh button, source drop-down and label (tick-data accounts
// only; the label opens the drop-down's menu too), and the quote header with the dealer's three
// quotes. A symbol that has not arrived shows a dash; while the feed is down or silent the quote
// lines are dimmed and the glyph is red. Each quote shows which way it last moved, its move since
// the day's first price and the day's line. The quote lines take the focus; their context menu (the
// menu key, Shift+F10) sets an alert.
class QuoteHeader : public QWidget {
    Q_OBJECT

public:
    explicit QuoteHeader(MainPageState &state, QWidget *parent = nullptr);

    void sync();
    void setLongPressInterval(std::chrono::milliseconds interval);
    // The controls that take the focus, in the order of the screen.
    QList<QWidget *> focusChain() const;

signals:
    // A long press on "DESTEK FORMÜL" ended: the dealer wants the stored code forgotten.
    void resetRequested();

private:
    void syncSourceMenu();
    void setDimmed(bool dimmed);

    MainPageState &m_state;
    RefreshButton *m_refresh;
    MenuButton *m_sourceDropDown;
    QLabel *m_sourceLabel;
    QWidget *m_quotes;
    QLabel *m_time;
    StaleAgeLabel *m_age; // how old the prices are, while they are stale
    // Each quote's prices, the bell of an alert on it that the dealer has not seen yet, and its
    // day: the move since the day's first price and the day's line.
    struct QuoteLine {
        StoreSymbol symbol;
        PriceLine *prices;
        IconMark *bell;
        DayMoveLabel *move;
        DayLine *dayLine;
    };
    QList<QuoteLine> m_lines;
    qint64 m_source = 0; // whose prices the lines show
    LongPressLabel *m_support;
    QStringList m_menuLabels;
    bool m_dimmed = false;
};

} // namespace kiymet
