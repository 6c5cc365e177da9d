// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>

#include <optional>

namespace kiymet {

class PriceFlash;
struct PriceModel;
struct QuoteDay;

// A quote's ask and bid. In a column of fixed width (the pane's) they stand on one line while
// they fit and one under the other once they do not (a four-digit gold price in dollars, say), so
// that no digit is ever cut off; only a change of the line count asks for a layout pass. Kept on
// one line, the line asks for the width of its prices instead. Screen readers read the symbol
// with both prices. An arrow before the prices shows which way the mid price last went, in shape
// and colour, until it goes again; the prices themselves are tinted that way for a moment.
class PriceLine : public QLabel {
    Q_OBJECT

public:
    PriceLine(const QString &symbol, PriceFlash &flash, QWidget *parent = nullptr);
    ~PriceLine() override;

    // From now on the prices never wrap, and the line is as wide as they are.
    void keepOnOneLine();
    void setQuote(const PriceModel *quote, int decimals);
    // Marks a line whose quote is not to be trusted unseen, with that quote's time, or whose
    // prices are not live.
    void setMarks(const std::optional<QString> &suspiciousTime, bool stale);
    // Another source's first price is no move: the arrow waits for its second.
    void forgetDirection();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The context menu is asked for at `globalPos`.
    void menuRequested(const QPoint &globalPos);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The arrow's side, and the room it takes with its gap before the prices, at the line's font.
    qreal arrowSide() const;
    void paintArrow(QPainter &painter);
    void layOut();
    // The tooltip says which price is which, in the order shown, and why the line is marked.
    void describe();

    QString m_symbol;
    QString m_ask, m_bid;
    QString m_why; // the marks, as the tooltip and the description give them
    int m_lines = 1;
    int m_width = 0; // kept on one line: the widest prices so far, at this font
    bool m_oneLine = false;
    PriceFlash &m_flash;
    std::optional<double> m_mid; // of the prices shown
    std::optional<bool> m_rose; // which way the mid price last went
};

// A quote's move since the day's first price, "+0,42 %", green up and red down; the day's range
// in its tooltip and description. It widens for a wider move, never narrows, so a tick costs no
// layout pass.
class DayMoveLabel : public QLabel {
    Q_OBJECT

public:
    DayMoveLabel(const QString &symbol, QWidget *parent = nullptr);

    void setDay(const QuoteDay *day, int decimals);

    QSize sizeHint() const override { return { m_width, fontMetrics().height() }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    QString m_symbol;
    int m_width = 0;
};

} // namespace kiymet
