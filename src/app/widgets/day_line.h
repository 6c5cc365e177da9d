// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/price_day/price_day.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

namespace kiymet {

// A quote's day at a glance: the lowest and highest mid price of each column of the day as a
// filled band, the day's first price as a faint rule and the latest as a dot, across the widget's
// width from midnight to midnight. It takes the height its layout can spare, up to `height`,
// and repaints only when something it draws has changed. Screen readers hear the day in words.
class DayLine : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 28;

    explicit DayLine(QWidget *parent = nullptr);

    // Shows `day` with prices of `decimals`, none while it is null; dimmed while `stale`.
    void setDay(const QuoteDay *day, int decimals, bool stale);

    QSize sizeHint() const override { return { 0, height }; }
    QSize minimumSizeHint() const override { return { 0, 0 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where a price lies on the widget.
    qreal yOf(double price) const;
    // The pixel row of the latest price's dot; it moves with a price that stays in its column.
    int dotRow() const;
    // The band of the day's columns and the rule of its first price.
    void paintBand(QPainter &painter) const;

    std::optional<QuoteDay> m_day;
    bool m_stale = false;
    int m_dotRow = -1;
    QPixmap m_band; // paintBand's picture; null once the band has changed
};

} // namespace kiymet
