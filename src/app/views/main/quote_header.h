// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <chrono>

namespace kiymet {

class MainPageState;
class MenuButton;
class PriceLine;
class StaleAgeLabel;

// The refresh glyph, turned by the state's animation value (0 → 1 is one full turn). Its
// accessible description tells the feed's state.
class RefreshButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit RefreshButton(MainPageState &state, QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 32, 32 }; }
    QColor glyphColor() const;
    // Repaints if the glyph's colour changed since it was last drawn (turns repaint on their
    // own), and describes the feed's state anew.
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MainPageState &m_state;
    QImage m_glyph; // drawn in m_glyphColor
    QColor m_glyphColor;
};

// A label that reports a press held at least `interval` when it is released.
class LongPressLabel : public QLabel {
    Q_OBJECT

public:
    explicit LongPressLabel(const QString &text, QWidget *parent = nullptr);
    void setInterval(std::chrono::milliseconds interval) { m_interval = interval; }

signals:
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::chrono::milliseconds m_interval;
    std::chrono::steady_clock::time_point m_pressedAt {};
    bool m_pressed = false;
};

// The block at the bottom left: refresh button, source drop-down and label (tick-data accounts
// only), and the quote header with the dealer's three quotes. A symbol that has not arrived
// shows a dash; while the feed is down or silent the quote lines are dimmed and the glyph is red.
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
    PriceLine *m_usdTry;
    PriceLine *m_xauUsd;
    PriceLine *m_ons;
    LongPressLabel *m_support;
    QStringList m_menuLabels;
    bool m_dimmed = false;
};

} // namespace kiymet
