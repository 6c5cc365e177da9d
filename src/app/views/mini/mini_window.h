// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/feeds/feed_sources.h"
#include "core/model/mini/mini_picks.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QMenu;

namespace kiymet {

class DayMoveLabel;
class MainPageState;
class PriceLine;
class StaleAgeLabel;

// "Mini pencere": a small dark window that stays above the dealer's other programs (its
// accounting or stock software), with the header's quotes (each with its arrow and day move) and
// the prices the dealer picked ("Mini pencereye ekle"), marked stale and suspicious as in the
// main window. It has no task-bar entry and goes with the main window. Escape and Ctrl+M close
// it; a pick leaves by its context menu or Delete. Numbers are never cut off: the type follows
// the window's size down to a smallest size, below which the window grows instead.
class MiniWindow : public QWidget {
    Q_OBJECT

public:
    // The type of the prices, in logical pixels, at its largest and smallest; the rest scales with
    // it.
    static constexpr qreal largestSize = 18;
    static constexpr qreal smallestSize = 10;

    MiniWindow(MainPageState &state, QWidget *parent);
    ~MiniWindow() override;

    // Brings the quotes, the picks and the marks in line with the state.
    void sync();
    // The prices' type as it is now, in logical pixels.
    qreal typeSize() const { return m_typeSize; }
    // Where a window system cannot keep a window above the others (Wayland), why not; empty
    // where it can.
    static QString cannotStayOnTop();

signals:
    // The dealer closed it: Escape, Ctrl+M, the title bar's close button.
    void closed();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct QuoteRow {
        StoreSymbol symbol;
        PriceLine *prices;
        DayMoveLabel *move;
    };
    struct PickRow {
        MiniPick pick;
        QLabel *caption;
        QLabel *value;
    };
    // A label of the window in `role`'s type, scaled with the prices' type.
    enum class Role { Time, Caption, Price, Move };
    template<typename Label = QLabel, typename... Arguments>
    Label *label(Role role, Arguments &&...arguments);
    void syncPicks();
    void syncPick(const PickRow &row);
    // The pick row that holds `widget`, or nullptr.
    const PickRow *pickRowOf(const QWidget *widget) const;
    bool fits(const QSize &need) const;
    // Resizes the window to `size` for its content, at the type it has.
    void askFor(const QSize &size);
    // The type that lets everything fit the window as the dealer made it; below the smallest,
    // the window grows.
    void fitType();
    void applyType(qreal type);

    MainPageState &m_state;
    QList<std::pair<QWidget *, Role>> m_typed; // every label, with its role; made before them
    QGridLayout *m_grid;
    QLabel *m_time;
    StaleAgeLabel *m_age;
    QList<QuoteRow> m_quotes;
    QList<PickRow> m_picks;
    qreal m_typeSize = largestSize;
    QSize m_asked; // the size the window last asked for, until it has it
};

// "Mini pencereye ekle" for `pick` in a price's context menu, or "Mini pencereden çıkar" once it
// is there; unavailable while the window holds as many prices as it takes.
void addMiniPickEntry(QMenu &menu, MainPageState &state, const MiniPick &pick);

} // namespace kiymet
