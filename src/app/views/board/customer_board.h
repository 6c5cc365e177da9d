// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace kiymet {

class BoardLine;
class ClockTimer;
class MainPageState;

// The geometry the customers' board fills, of `screens` (QScreen::geometry() of each, in
// QGuiApplication::screens() order): the `chosen` one (the board-screen setting, an index from 0)
// when there is such a screen, else the last; nullopt when there is only one screen, which is
// the dealer's own: the board is then a plain window on it.
std::optional<QRect> customerBoardGeometry(const QList<QRect> &screens, std::optional<int> chosen);

// "Müşteri ekranı": the counter's products with today's ALIŞ and SATIŞ, for the TV that faces
// the customers. It reads the state once a second, so numbers hold still while customers read
// them; prices of a stale feed are dimmed, with a line that says so, and a suspicious gram-gold
// quote shows no price at all. Products that do not fit the window are shown a page at a time.
// No controls: Escape, a double click, Ctrl+Shift+M or the window's close button hide it, and
// the pointer hides while it is still.
class CustomerBoard : public QWidget {
    Q_OBJECT

public:
    // A window of its own (Qt::Window) over `parent`, closed with it. `shopName` empty: no title.
    CustomerBoard(MainPageState &state, const QString &shopName, QWidget *parent = nullptr);
    ~CustomerBoard() override;

    // Full screen on the screen customerBoardGeometry gives, or a plain window (about 1280×720,
    // centred on the primary screen) when it gives none; shown and refreshed at once.
    void showOn(std::optional<int> chosenScreen);

signals:
    // The dealer or the customer closed it; it is hidden, not destroyed.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // What one product's line shows, as read at the last refresh.
    struct Entry {
        QString name, buy, sell;
    };

    // Reads the products, the marks and the time anew, starts the timers and shows the pointer.
    void wake();
    void refresh();
    void turnPage();
    // Puts the current page's entries on the rows, in a price type that fits the columns.
    void present();
    int rowsPerPage() const;

    MainPageState &m_state;
    QLabel *m_title;
    QLabel *m_time;
    BoardLine *m_heads;
    QWidget *m_rowArea;
    QList<BoardLine *> m_rows; // made as the window's height asks for them
    QLabel *m_staleLine;
    QLabel *m_pageMark;
    std::unique_ptr<ClockTimer> m_tick;
    std::unique_ptr<ClockTimer> m_pageTurn;
    std::unique_ptr<ClockTimer> m_pointerHide;
    QList<Entry> m_entries;
    bool m_stale = false;
    int m_page = 0;
};

} // namespace kiymet
