// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kiymet {

class IconMark;
class MainPageState;
class NumberBox;
class ProductEditor;
class StaleAgeLabel;
class SuspiciousMark;
class TextHolder;

// What the board's lines share: ALIŞ and SATIŞ in read-only boxes in the board's price columns,
// which can be selected and copied, and a rounded band that lights while the line has the focus.
// A line is read by screen readers from its prices: `describe` runs as they change.
class PriceRow : public QFrame {
    Q_OBJECT

public:
    NumberBox *buyBox() const { return m_buy; }
    NumberBox *sellBox() const { return m_sell; }
    void setPriceWidth(int width);

protected:
    // The boxes show `buy` and `sell` under the object names given; the band is `band`, at
    // `alpha` (`focusedAlpha` with the focus).
    PriceRow(MainPageState &state, TextHolder &buy, const QString &buyName, TextHolder &sell,
        const QString &sellName, QRgb band, int alpha, int focusedAlpha, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    virtual void describe() = 0;

    MainPageState &m_state;
    NumberBox *m_buy;
    NumberBox *m_sell;

private:
    QRgb m_band;
    int m_alpha, m_focusedAlpha;
};

// One product on the board: its name and unit, and its prices. The row is a stop of Tab of its
// own, read as "Çeyrek Altın, alış 4.985, satış 5.090"; Up and Down move between rows. Its
// tooltip says why it has no price.
class ProductRow : public PriceRow {
    Q_OBJECT

public:
    ProductRow(MainPageState &state, quint64 key, QWidget *parent = nullptr);

    quint64 key() const { return m_key; }
    // Name, unit, marks and the accessible name, from the board's row.
    void sync(bool stale, const QString &whyNoPrice);

private:
    void describe() override;

    quint64 m_key;
    QLabel *m_name;
    IconMark *m_bell; // an alert on the product fired, and the dealer has not seen it yet
    QLabel *m_unit;
};

// The gram-gold quote every row is priced from, over the rows: GAUTRY's ALIŞ (bid) and SATIŞ
// (ask) in the rows' price columns, written as the board writes prices, and the quote's time; while
// there is none, why. A stop of Tab of its own, read as "Gram altın (GAUTRY), alış 3.423,69,
// satış 3.430,12, saat 14:05:09".
class QuoteRow : public PriceRow {
    Q_OBJECT

public:
    explicit QuoteRow(MainPageState &state, QWidget *parent = nullptr);

    // The quote's time, the marks and the reason there is no price, from the board.
    void sync(bool stale, const QString &whyNoPrice);

private:
    void describe() override;

    QLabel *m_time;
    QLabel *m_why;
    QLabel *m_unit;
    bool m_stale = false;
};

// The counter's price board, the body of the pane's "Ürünler" item: one row per product with
// its live ALIŞ and SATIŞ under the gram-gold quote they come from, the feed's age and the
// suspicious mark as on the cards, "Ürünleri düzenle" (Ctrl+E), and the scale line "Tartı" that
// prices a weight of a per-gram product. "Kopyala" (the context menu, and Ctrl+C on a price without
// a selection) copies a price as shown. Rows are made once per product and kept across syncs, so
// focus and selection survive every tick.
class ProductBoardView : public QFrame {
    Q_OBJECT

public:
    explicit ProductBoardView(MainPageState &state, QWidget *parent = nullptr);
    ~ProductBoardView() override;

    // Makes rows for new products, drops those of removed ones, orders the rest as the board says
    // and brings marks in line with the feed. True when the rows on screen changed or moved.
    bool sync();
    const QList<ProductRow *> &rows() const { return m_order; }
    // Every control that takes the focus, in the order of the screen.
    QList<QWidget *> focusChain() const;
    // Gives the focus to the control last focused here, else to the first row.
    void takeFocus(Qt::FocusReason reason);
    // "Ürünleri düzenle": opens the editor (or brings it to the front) over the window.
    void openEditor();
    ProductEditor *editor() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void syncRows();
    void syncScaleProducts();
    void syncMarks();
    // The column captions over the rows' columns.
    void alignCaptions();
    void copyPrice(const NumberBox &box);
    // Keeps the copy keys and the context menu of a price box here.
    void watchPriceBox(NumberBox &box);

    MainPageState &m_state;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QHBoxLayout *m_heads;
    QList<QLabel *> m_priceCaptions;
    QHBoxLayout *m_quoteLine;
    QuoteRow *m_quote;
    QHash<quint64, ProductRow *> m_rows;
    QList<ProductRow *> m_order;
    SuspiciousMark *m_suspiciousMark;
    StaleAgeLabel *m_staleAge;
    QPushButton *m_editButton;
    NumberBox *m_weight;
    QComboBox *m_scaleProduct;
    NumberBox *m_buyTotal;
    NumberBox *m_sellTotal;
    QPointer<ProductEditor> m_editor;
    QPointer<QWidget> m_lastFocus;
    const int m_leastPriceWidth;
    int m_priceWidth = 0;
};

} // namespace kiymet
