// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/product_board_view.h"

#include "app/theme/fluent_theme.h"
#include "app/theme/marks.h"
#include "app/theme/text_style.h"
#include "app/views/main/alert_form.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "app/views/main/product_editor.h"
#include "app/views/mini/mini_window.h"
#include "app/widgets/icon_mark.h"
#include "app/widgets/paint_helpers.h"
#include "app/widgets/stale_age_label.h"
#include "app/widgets/suspicious_mark.h"
#include "app/widgets/wrap_grid.h"
#include "core/feeds/feed_sources.h"
#include "core/model/cards/card_kinds.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace kiymet {

namespace {

// Builds and keeps up to date a board of product prices, with a quote line above the scrolling
// rows and a weighing line below them. The price boxes show text holders owned by the board's
// model, so prices reach them without passing through sync(). sync() matches the rows to the model
// by key, puts them in order, refreshes marks and tooltips and gives all price columns one width.
// The weighing line's product list is filled separately, when products change. One event filter
// serves the rows, the quote, the price boxes and the scroll bar, and the widget that last had the
// focus decides where focus returns and which product the editor opens on.
constexpr int unitWidth = 44;
constexpr int rowSpacing = 12;
// The rows lay themselves out with these margins and alignCaptions() adds them to the headings'
// margins, so a change here moves both together.
constexpr QMargins rowMargins(10, 3, 6, 3);
// How far a right-aligned price's last digit lies inside its box: padding, frame and caret.
constexpr int priceTextInset = 14;
const QString buyCaption = QStringLiteral("ALIŞ");
const QString sellCaption = QStringLiteral("SATIŞ");

QFont priceFont()
{
    return fixedTextStyle({ .fontSize = 16, .fontWeight = 600 }).font();
}

QFont captionFont()
{
    return fixedTextStyle({ .fontSize = 12, .fontWeight = 600 }).font();
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(captionFont());
    return label;
}

// The box shows the holder's text and cannot be typed into, but it can still take the focus and
// have its text selected and copied. The holder is taken by reference and has to outlive the box.
NumberBox *priceBox(TextHolder &holder, const QString &name, PriceFlash &flash, QWidget *parent)
{
    auto *box = new NumberBox(holder, QString(unsignedNumberFilter), parent);
    box->setFlash(flash, NumberBox::Notation::Board);
    box->setReadOnly(true);
    box->setFlat(true);
    box->setFont(priceFont());
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setAccessibleName(name);
    return box;
}

} // namespace

// describe() is connected here but not called, because the labels of the derived row do not exist
// yet. Each derived class makes its own first call once its parts are built. The boxes are named
// by their captions for screen readers, while buyName and sellName become object names.
PriceRow::PriceRow(MainPageState &state, TextHolder &buy, const QString &buyName, TextHolder &sell,
    const QString &sellName, QRgb band, int alpha, int focusedAlpha, QWidget *parent)
    : QFrame(parent)
    , m_state(state)
    , m_buy(priceBox(buy, buyCaption, state.flash(), this))
    , m_sell(priceBox(sell, sellCaption, state.flash(), this))
    , m_band(band)
    , m_alpha(alpha)
    , m_focusedAlpha(focusedAlpha)
{
    m_buy->setObjectName(buyName);
    m_sell->setObjectName(sellName);
    setFocusPolicy(Qt::StrongFocus);
    // The line reads its prices as they change.
    connect(m_buy, &QLineEdit::textChanged, this, [this] { describe(); });
    connect(m_sell, &QLineEdit::textChanged, this, [this] { describe(); });
}

void PriceRow::setPriceWidth(int width)
{
    m_buy->setFixedWidth(width);
    m_sell->setFixedWidth(width);
}

void PriceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor band = QColor::fromRgba(m_band);
    // setAlpha() replaces whatever alpha the band colour carries, so only the two alphas given to
    // the constructor count: a product row goes from 10 to 22 with the focus, the quote from 36 to
    // 64.
    band.setAlpha(hasFocus() ? m_focusedAlpha : m_alpha);
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    paintFocusRing(painter, *this, 4);
}

// The key must already be on the board, since its row number is looked up at once to find the two
// holders. Only the key is kept, because a row number changes when products are reordered, while
// the holders stay bound to the boxes.
ProductRow::ProductRow(MainPageState &state, quint64 key, QWidget *parent)
    : PriceRow(state, state.products().buyText(state.products().rowOf(key)),
        QStringLiteral("buyPrice"), state.products().sellText(state.products().rowOf(key)),
        QStringLiteral("sellPrice"), palette::text, 10, 22, parent)
    , m_key(key)
    , m_name(new QLabel(this))
    , m_bell(new IconMark(u"bell-lit", QStringLiteral("Alarm çaldı"), this))
    , m_unit(new QLabel(this))
{
    setObjectName(QStringLiteral("productRow"));
    m_name->setFont(fixedTextStyle({ .fontSize = 15, .fontWeight = 600 }).font());
    m_name->setMinimumWidth(80);
    m_unit->setFont(fixedTextStyle({ .fontSize = 13, .fontWeight = 500 }).font());
    m_unit->setFixedWidth(unitWidth);
    m_unit->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(palette::mutedText).name()));

    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(rowMargins);
    line->setSpacing(rowSpacing);
    line->addWidget(m_name, 1);
    line->addWidget(m_bell);
    line->addWidget(m_unit);
    line->addWidget(m_buy);
    line->addWidget(m_sell);
}

// Refreshes everything in the row except the prices, which the boxes follow by themselves. The key
// must still be on the board: unlike describe(), this does not check the row number.
void ProductRow::sync(bool stale, const QString &whyNoPrice)
{
    const ProductBoard &board = m_state.products();
    const Product &product = board.product(board.rowOf(m_key));
    // A new name has to trigger describe() here, because the signals connected in PriceRow fire on
    // price changes only.
    if (m_name->text() != product.name) {
        m_name->setText(product.name);
        describe();
    }
    m_unit->setText(unitName(product.unit).toString());
    AlertBook &alerts = m_state.alerts();
    // An alert counts as seen only when the window is active and some part of the row is really
    // visible; a row scrolled out of view has an empty visible region. This comes before the bell
    // is set, so that the bell takes account of it in the same pass. Alerts are matched by product
    // name, not by key.
    if (alerts.anyUnseen() && isActiveWindow() && !visibleRegion().isEmpty())
        alerts.seen(AlertWatch::Product, product.name);
    m_bell->setMark(alerts.unseen(AlertWatch::Product, product.name));
    for (NumberBox *box : { m_buy, m_sell })
        box->setMark(stale ? NumberBox::Mark::Stale : NumberBox::Mark::None);
    // Over the boxes too: a box without a tooltip of its own leaves it to the row. Set on a
    // change only: this runs on every tick.
    if (toolTip() != whyNoPrice) {
        setToolTip(whyNoPrice);
        setAccessibleDescription(whyNoPrice);
    }
}

void ProductRow::describe()
{
    const ProductBoard &board = m_state.products();
    const qsizetype row = board.rowOf(m_key);
    // A price can change while the key has no row on the board; the old accessible name is then
    // left as it is.
    if (row < 0)
        return;
    // The three-argument arg() replaces all places in one pass, so a product name that itself
    // contains "%2" is not mistaken for a place to fill.
    setAccessibleName(QStringLiteral("%1, alış %2, satış %3")
                          .arg(board.product(row).name, m_buy->text(), m_sell->text()));
}

QuoteRow::QuoteRow(MainPageState &state, QWidget *parent)
    // A band of the accent, not a row's grey: the quote the rows come from, not a product.
    : PriceRow(state, state.products().quoteBuyText(), QStringLiteral("quoteBuy"),
        state.products().quoteSellText(), QStringLiteral("quoteSell"), palette::accent, 36, 64,
        parent)
    , m_time(new QLabel(this))
    , m_why(new QLabel(this))
    , m_unit(new QLabel(unitName(ProductUnit::Gram).toString(), this))
{
    setObjectName(QStringLiteral("gauTryQuote"));
    // The code, in the accent, as the header names its quotes.
    auto *symbol = new QLabel(storeCode(StoreSymbol::GauTry), this);
    symbol->setFont(fixedTextStyle({ .fontSize = 15, .fontWeight = 700 }).font());
    symbol->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(palette::accent).name()));
    m_time->setObjectName(QStringLiteral("quoteTime"));
    m_why->setObjectName(QStringLiteral("quoteWhy"));
    m_why->setWordWrap(true);
    m_why->hide();
    const QString muted = QStringLiteral("color: %1;").arg(QColor(palette::mutedText).name());
    for (QLabel *label : { m_time, m_why, m_unit }) {
        label->setFont(fixedTextStyle({ .fontSize = 13, .fontWeight = 500 }).font());
        label->setStyleSheet(muted);
    }
    m_unit->setFixedWidth(unitWidth);

    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(rowMargins);
    line->setSpacing(rowSpacing);
    line->addWidget(symbol);
    // One of the two shows: the time beside its prices, or why there are none in their place.
    line->addWidget(m_time, 1);
    line->addWidget(m_why, 1);
    line->addWidget(m_unit);
    line->addWidget(m_buy);
    line->addWidget(m_sell);
    // As high without its prices as with them.
    setMinimumHeight(m_buy->sizeHint().height() + rowMargins.top() + rowMargins.bottom());
    // Gives the line a name before the first sync(), which calls describe() only when it finds a
    // change.
    describe();
}

// Switches the line between its two forms, prices with their time or the reason for having none,
// and collects the text and staleness changes in one flag, so that describe() runs at most once
// per call.
void QuoteRow::sync(bool stale, const QString &whyNoPrice)
{
    // Set on a change only: this runs on every tick.
    const PriceModel *quote = m_state.products().quote();
    const QString time = quote ? quote->time : QString();
    bool changed = false;
    if (m_time->text() != time) {
        m_time->setText(time);
        changed = true;
    }
    if (m_why->text() != whyNoPrice) {
        m_why->setText(whyNoPrice);
        changed = true;
    }
    // True only when the boxes are in the wrong state: hidden although there is a quote, or shown
    // although there is none. isHidden() reads the widget's own flag; isVisible() would also be
    // false while the whole board is hidden, and the test would then go wrong.
    if (m_buy->isHidden() == bool(quote)) {
        for (QWidget *priced : std::initializer_list<QWidget *> { m_time, m_unit, m_buy, m_sell })
            priced->setVisible(quote);
        m_why->setVisible(!quote);
    }
    for (NumberBox *box : { m_buy, m_sell })
        box->setMark(stale ? NumberBox::Mark::Stale : NumberBox::Mark::None);
    // Setting a style sheet makes the label restyle itself, so it is done only when staleness
    // flips, with the last state kept in m_stale. describe() reads m_stale too, so it has to be
    // updated before that call.
    if (stale != m_stale) {
        m_stale = stale;
        // Dimmed with the prices, as the header dims its time.
        m_time->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(styleColor(palette::mutedText, stale ? palette::staleOpacity : 1)));
        changed = true;
    }
    if (changed)
        describe();
}

void QuoteRow::describe()
{
    const PriceModel *quote = m_state.products().quote();
    const QString name = quote ? QStringLiteral("Gram altın (GAUTRY), alış %1, satış %2, saat %3")
                                     .arg(m_buy->text(), m_sell->text(), quote->time)
                               : QStringLiteral("Gram altın (GAUTRY), fiyat yok");
    // Three cases: without a quote the reason shown in the line, with a stale quote the
    // stale-price text, and with a fresh one an empty string, which clears the tooltip and the
    // description.
    const QString why = !quote ? m_why->text() : m_stale ? stalePriceText : QString();
    setAccessibleName(name);
    if (accessibleDescription() != why) {
        setAccessibleDescription(why);
        setToolTip(why);
    }
}

ProductBoardView::ProductBoardView(MainPageState &state, QWidget *parent)
    : QFrame(parent)
    , m_state(state)
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
    , m_quoteLine(new QHBoxLayout)
    , m_suspiciousMark(new SuspiciousMark(this))
    , m_staleAge(new StaleAgeLabel(this))
    , m_editButton(new QPushButton(QStringLiteral("Ürünleri düzenle"), this))
    // Room for a price of five integer digits and its box's frame.
    , m_leastPriceWidth(
          QFontMetrics(priceFont()).horizontalAdvance(QStringLiteral("00.000,00")) + 28)
{
    ProductBoard &board = state.products();
    setObjectName(QStringLiteral("productBoard"));
    setAccessibleName(QStringLiteral("Ürünler"));
    setStyleSheet(NumberBox::hostStyleSheet());
    // After the style sheet, as the rows: a box polished before it loses its font to it.
    m_quote = new QuoteRow(state, this);

    auto *title = new QLabel(QStringLiteral("Ürünler"), this);
    title->setFont(fixedTextStyle({ .fontSize = 18, .fontWeight = 700 }).font());
    m_staleAge->setFont(fixedTextStyle({ .fontSize = 12, .fontWeight = 600 }).font());
    m_staleAge->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_editButton->setObjectName(QStringLiteral("editProductsButton"));
    m_editButton->setProperty("accent", true);
    m_editButton->setToolTip(QStringLiteral("Ürünleri düzenle (Ctrl+E)"));
    m_editButton->setAutoDefault(false);
    connect(m_editButton, &QPushButton::clicked, this, &ProductBoardView::openEditor);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(title);
    top->addStretch();
    top->addWidget(m_suspiciousMark);
    top->addWidget(m_staleAge);
    top->addWidget(m_editButton);

    // Column captions over the rows' columns.
    auto *heads = m_heads = new QHBoxLayout;
    heads->setSpacing(rowSpacing);
    heads->addWidget(caption(QStringLiteral("ÜRÜN"), this), 1);
    QLabel *unit = caption(QStringLiteral("BİRİM"), this);
    unit->setFixedWidth(unitWidth);
    heads->addWidget(unit);
    for (const QString &text : { buyCaption, sellCaption }) {
        QLabel *head = caption(text, this);
        head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        head->setIndent(priceTextInset); // over the price's digits, not its box's edge
        heads->addWidget(head);
        // Kept in a list so that sync() can give the captions the same width as the price boxes
        // below them.
        m_priceCaptions.append(head);
    }

    // The quote over the rows, kept in sight while they scroll.
    m_quoteLine->addWidget(m_quote);
    // Lets eventFilter() see the arrow keys pressed on the quote, which takes part in moving
    // between lines.
    m_quote->installEventFilter(this);

    m_scroll->setObjectName(QStringLiteral("productRows"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false);
    m_column->setContentsMargins(0, 0, 8, 0);
    m_column->setSpacing(4);
    // This stretch stays the last item of the column: sync() inserts the rows at 0, 1, 2 and so
    // on, in front of it, and it pushes a short list to the top.
    m_column->addStretch();
    useThinScrollBar(*m_scroll);
    // The captions keep over their columns whether the scroll bar takes its room or not.
    m_scroll->verticalScrollBar()->installEventFilter(this);
    // Needs the headings, the quote's layout and the column's margins to be in place already.
    // Later calls come from the scroll bar's show and hide events.
    alignCaptions();

    // The scale line: a weight of one per-gram product, priced as that product.
    m_weight = new NumberBox(board.scaleWeight(), QString(unsignedNumberFilter), this);
    m_weight->setObjectName(QStringLiteral("scaleWeight"));
    m_weight->setAccessibleName(QStringLiteral("GRAM"));
    m_weight->setPlaceholderText(QStringLiteral("0.00"));
    m_weight->setFont(priceFont());
    m_scaleProduct = new QComboBox(this);
    m_scaleProduct->setObjectName(QStringLiteral("scaleProduct"));
    m_scaleProduct->setAccessibleName(QStringLiteral("Tartılan ürün"));
    // The totals are fields of the scale's line, not prices of the board: boxes like the weight's.
    m_buyTotal
        = priceBox(board.scaleBuyTotal(), QStringLiteral("ALIŞ TUTARI"), state.flash(), this);
    m_buyTotal->setObjectName(QStringLiteral("scaleBuyTotal"));
    m_sellTotal
        = priceBox(board.scaleSellTotal(), QStringLiteral("SATIŞ TUTARI"), state.flash(), this);
    m_sellTotal->setObjectName(QStringLiteral("scaleSellTotal"));
    // priceBox() makes its boxes flat, as suits a price in a row; the totals get their frame back
    // to match the weight's box beside them.
    for (NumberBox *total : { m_buyTotal, m_sellTotal })
        total->setFlat(false);
    m_scaleProduct->setMinimumHeight(m_weight->sizeHint().height());
    // activated() is emitted for the user's choice only, not when the list is filled or its index
    // is set by code, so syncScaleProducts() never writes a product back to the board. The item's
    // data is the product's key.
    connect(m_scaleProduct, &QComboBox::activated, this, [this](int index) {
        m_state.products().setScaleProduct(m_scaleProduct->itemData(index).toULongLong());
    });
    // Judged after typing, by the board's own reading of the weight, so the box is marked invalid
    // exactly when the board cannot read it.
    connect(&board.scaleWeight(), &TextHolder::typed, this, [this] {
        m_weight->setMark(m_state.products().scaleWeightUnreadable() ? NumberBox::Mark::Invalid
                                                                     : NumberBox::Mark::None);
    });
    // The scale line wraps its fields onto a second row where the board is too narrow for one,
    // so that no total is ever cut.
    auto *scaleFields = new QWidget(this);
    auto *grid = new WrapGrid(scaleFields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(rowSpacing, 8);
    // Stacks a caption on its field as one cell, so the two stay together when the grid wraps. The
    // spacing of 4 equals the vertical spacing of the outer grid, which keeps the title level with
    // the fields.
    const auto cell = [this, grid](const QString &text, QWidget *field) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(caption(text, this));
        column->addWidget(field);
        grid->addCell(column);
    };
    cell(QStringLiteral("GRAM"), m_weight);
    cell(QStringLiteral("ÜRÜN"), m_scaleProduct);
    cell(QStringLiteral("ALIŞ TUTARI"), m_buyTotal);
    cell(QStringLiteral("SATIŞ TUTARI"), m_sellTotal);
    auto *scaleTitle = new QLabel(QStringLiteral("Tartı"), this);
    scaleTitle->setFont(fixedTextStyle({ .fontSize = 15, .fontWeight = 700 }).font());
    scaleTitle->setFixedHeight(m_weight->sizeHint().height());
    auto *scale = new QGridLayout;
    scale->setHorizontalSpacing(rowSpacing);
    scale->setVerticalSpacing(4);
    // Beside the first row's fields, under their captions' line.
    scale->addWidget(scaleTitle, 1, 0);
    // The fields span all three rows of the grid. Row 0 is as high as a caption, row 1 holds the
    // title, and row 2 takes the rest, so when the fields wrap the extra height goes below the
    // title and it stays beside the first line of fields.
    scale->addWidget(scaleFields, 0, 1, 3, 1);
    scale->setRowMinimumHeight(0, QFontMetrics(captionFont()).height());
    scale->setRowStretch(2, 1);
    scale->setColumnStretch(1, 1);

    auto *rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(QColor(palette::hairline).name()));

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(16, 12, 12, 12);
    page->setSpacing(8);
    page->addLayout(top);
    page->addLayout(heads);
    page->addLayout(m_quoteLine);
    page->addWidget(m_scroll, 1);
    page->addWidget(rule);
    page->addLayout(scale);

    // The product rows' boxes are added in sync() as the rows are made. The weight's box is left
    // out, so Ctrl+C there is handled by the box itself.
    for (NumberBox *box : { m_quote->buyBox(), m_quote->sellBox(), m_buyTotal, m_sellTotal })
        watchPriceBox(*box);
    // Wherever the focus is in the window, while the board is shown.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this, this, &ProductBoardView::openEditor,
        Qt::WindowShortcut);
    // A row goes at once with its holders: its boxes must not outlive them.
    connect(&board, &ProductBoard::rowAboutToBeRemoved, this, [this](quint64 key) {
        // The row leaves both the map and the order before it is deleted, so a later sync() does
        // not touch a dead pointer. A key without a row yet is passed over.
        if (ProductRow *row = m_rows.take(key)) {
            m_order.removeOne(row);
            delete row;
        }
    });
    // The menu key reaches a focused box as a context-menu event; Shift+F10 is the same key on
    // keyboards without one.
    new QShortcut(
        QKeySequence(Qt::SHIFT | Qt::Key_F10), this, this,
        [this] {
            if (QWidget *focus = QApplication::focusWidget()) {
                // The event is given the keyboard reason, which makes contextMenuEvent() take the
                // focused widget as its target rather than whatever lies at the position. The
                // position, the centre of that widget, only decides where the menu opens.
                QContextMenuEvent menu(QContextMenuEvent::Keyboard,
                    mapFromGlobal(focus->mapToGlobal(focus->rect().center())),
                    focus->mapToGlobal(focus->rect().center()));
                contextMenuEvent(&menu);
            }
        },
        Qt::WidgetWithChildrenShortcut);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The edit button is not remembered: clicking it may move the focus to it, and
        // openEditor() would then no longer know which row was last in use.
        if (now && isAncestorOf(now) && now != m_editButton)
            m_lastFocus = now;
    });
    // Names and units change by the dealer's edits only, never on a tick: a drop-down filled anew
    // on every tick would close under the dealer's hand.
    connect(&board, &ProductBoard::productsChanged, this, &ProductBoardView::syncScaleProducts);
    syncScaleProducts();
    sync();
}

ProductBoardView::~ProductBoardView() = default;

// Brings the rows in line with the model and returns whether a row was made or the order changed.
// A row already taken out by the removal handler is gone from m_order as well, so it does not
// count as a change here.
bool ProductBoardView::sync()
{
    const ProductBoard &board = m_state.products();
    QList<ProductRow *> order;
    order.reserve(board.count());
    bool made = false;
    for (qsizetype i = 0; i < board.count(); ++i) {
        // Looking up a new key adds a null entry, which the lines below fill through the
        // reference. Nothing may insert into m_rows until the new row is stored, or the reference
        // could dangle.
        ProductRow *&row = m_rows[board.key(i)];
        if (!row) {
            row = new ProductRow(m_state, board.key(i), m_content);
            row->installEventFilter(this);
            watchPriceBox(*row->buyBox());
            watchPriceBox(*row->sellBox());
            made = true;
        }
        order.append(row);
    }
    // The lists are compared by pointer: going from A, B, C to B, A, C makes no new row but still
    // differs, so all rows are taken out and put back at 0, 1 and 2.
    const bool changed = made || order != m_order;
    if (changed) {
        // Taking a widget out of a layout and putting it back keeps its focus and selection.
        for (ProductRow *row : std::as_const(m_order))
            m_column->removeWidget(row);
        for (qsizetype i = 0; i < order.size(); ++i) {
            m_column->insertWidget(int(i), order[i]);
            order[i]->show();
        }
        m_order = order;
    }

    const bool stale = m_state.isStale();
    const QString whyNoPrice = m_state.whyProductsHaveNoPrice();
    m_quote->sync(stale, whyNoPrice);
    // Every price column as wide as its widest price, so the columns line up.
    int width = std::max(
        { m_leastPriceWidth, m_quote->buyBox()->neededWidth(), m_quote->sellBox()->neededWidth() });
    for (ProductRow *row : std::as_const(m_order)) {
        row->sync(stale, whyNoPrice);
        width = std::max({ width, row->buyBox()->neededWidth(), row->sellBox()->neededWidth() });
    }
    // A new row has never been given a width, so it needs this pass even when the common width
    // stays the same.
    if (width != m_priceWidth || made) {
        m_priceWidth = width;
        for (ProductRow *row : std::as_const(m_order))
            row->setPriceWidth(width);
        m_quote->setPriceWidth(width);
        for (QLabel *head : std::as_const(m_priceCaptions))
            head->setFixedWidth(width);
    }
    // The totals are worked out from the prices, so they are marked stale along with them.
    for (NumberBox *box : { m_buyTotal, m_sellTotal })
        box->setMark(stale ? NumberBox::Mark::Stale : NumberBox::Mark::None);
    syncMarks();
    return changed;
}

// Refills the list from scratch with the products sold by the gram, the only ones a weight can be
// priced for, and then selects the board's current choice again. Signals are blocked so that
// clearing and filling are not reported as changes.
void ProductBoardView::syncScaleProducts()
{
    const ProductBoard &board = m_state.products();
    const QSignalBlocker quiet(m_scaleProduct);
    m_scaleProduct->clear();
    for (qsizetype i = 0; i < board.count(); ++i) {
        if (board.product(i).unit == ProductUnit::Gram)
            m_scaleProduct->addItem(board.product(i).name, board.key(i));
    }
    // When the board's scale product is not in the list, findData() returns -1 and the box shows
    // no selection rather than the first product.
    m_scaleProduct->setCurrentIndex(m_scaleProduct->findData(board.scaleProduct()));
}

void ProductBoardView::syncMarks()
{
    m_staleAge->showAge(m_state.staleAge());
    m_suspiciousMark->showMark(
        m_state.suspiciousMarks().newestMark(std::array { StoreSymbol::GauTry }));
}

// Lists the stops in the order they appear on screen: the edit button, the quote, each row
// followed by its buy and sell boxes, then the weighing line. It follows m_order, so a list taken
// before a sync() that returned true is out of date.
QList<QWidget *> ProductBoardView::focusChain() const
{
    QList<QWidget *> chain { m_editButton, m_quote, m_quote->buyBox(), m_quote->sellBox() };
    for (ProductRow *row : m_order)
        chain << row << row->buyBox() << row->sellBox();
    chain << m_weight << m_scaleProduct << m_buyTotal << m_sellTotal;
    return chain;
}

// Returns the focus to the widget that last had it on the board. Without one it goes to the first
// row, or to the edit button when there are no products.
void ProductBoardView::takeFocus(Qt::FocusReason reason)
{
    QWidget *target = m_lastFocus;
    if (!target)
        target = m_order.isEmpty() ? static_cast<QWidget *>(m_editButton) : m_order.first();
    // Only widgets inside the scrolled content can be out of view; the quote, the weighing line
    // and the button are outside it.
    if (m_content->isAncestorOf(target))
        m_scroll->ensureWidgetVisible(target, 0, 0);
    target->setFocus(reason);
}

void ProductBoardView::openEditor()
{
    // Closing the editor destroys it, so m_editor has to read null afterwards for the next call to
    // build a new one. While it is open, the same editor is brought to the front again.
    if (!m_editor) {
        // A child of the window, not of the board: the board's style sheet is for its boxes.
        m_editor = new ProductEditor(m_state.products(), window());
        m_editor->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The product of the row last in hand, as the dealer would expect of Ctrl+E on it.
    for (const ProductRow *row : std::as_const(m_order)) {
        // The last focus may have been on the row itself or on one of its price boxes, so both are
        // tested. If it was outside the rows, the editor keeps its own selection.
        if (m_lastFocus && (row == m_lastFocus || row->isAncestorOf(m_lastFocus))) {
            m_editor->selectProduct(row->key());
            break;
        }
    }
    m_editor->show();
    m_editor->raise();
    m_editor->activateWindow();
}

// The rows end short of the board's right edge by the column's margin and, when it shows, the
// scroll bar. With a bar 12 wide that is 8 + 12 = 20, so the quote gets a right margin of 20 and
// the headings 20 + 6 = 26. The quote needs no row margins added, because it has them inside.
void ProductBoardView::alignCaptions()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // isVisibleTo() tells whether the bar would show inside the scroll area, so the answer is
    // right even while the board itself is hidden.
    const int barRoom = bar->isVisibleTo(m_scroll) ? bar->sizeHint().width() : 0;
    const int rightOfRows = m_column->contentsMargins().right() + barRoom;
    m_heads->setContentsMargins(rowMargins.left(), 0, rowMargins.right() + rightOfRows, 0);
    m_quoteLine->setContentsMargins(0, 0, rightOfRows, 0);
}

ProductEditor *ProductBoardView::editor() const
{
    return m_editor;
}

void ProductBoardView::watchPriceBox(NumberBox &box)
{
    box.installEventFilter(this);
}

bool ProductBoardView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->verticalScrollBar()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        alignCaptions();
    auto *row = qobject_cast<ProductRow *>(watched);
    if ((row || watched == m_quote) && event->type() == QEvent::KeyPress) {
        // Up and Down go from line to line, as in a list, the quote's line first.
        auto *key = static_cast<QKeyEvent *>(event);
        // The quote counts as line -1. Down on it gives 0, the first row, and Up on row 0 gives
        // -1, the quote again. Up on the quote (-2) or Down on the last of five rows (5) matches
        // no line: the focus stays, but the key is still consumed.
        const qsizetype at = row ? m_order.indexOf(row) : -1;
        const qsizetype next = at
            + (key->key() == Qt::Key_Up          ? -1
                    : key->key() == Qt::Key_Down ? 1
                                                 : 0);
        // Other keys leave next equal to at and pass through, as do arrows held with a modifier.
        if (key->modifiers() == Qt::NoModifier && next != at) {
            if (next == -1) {
                m_quote->setFocus(Qt::OtherFocusReason);
            } else if (next >= 0 && next < m_order.size()) {
                m_scroll->ensureWidgetVisible(m_order[next], 0, 0);
                m_order[next]->setFocus(Qt::OtherFocusReason);
            }
            return true;
        }
    }
    auto *box = qobject_cast<NumberBox *>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        // Ctrl+C on a price copies it whole, as shown, unless part of it is selected.
        auto *key = static_cast<QKeyEvent *>(event);
        // With part of the price selected the key goes on to the box, which copies just the
        // selection.
        if (key->matches(QKeySequence::Copy) && !box->hasSelectedText()) {
            copyPrice(*box);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Finds what the menu is for and offers what fits it: Copy for any price box, an alert for a
// product row or the quote, and the mini window entry for a price within a product row. A total
// therefore gets Copy alone.
void ProductBoardView::contextMenuEvent(QContextMenuEvent *event)
{
    // A price box passes its context menu on (NumberBox offers none of its own), and so does a
    // row's name or the quote's line.
    QWidget *target = event->reason() == QContextMenuEvent::Keyboard ? QApplication::focusWidget()
                                                                     : childAt(event->pos());
    auto *box = qobject_cast<NumberBox *>(target);
    ProductRow *row = nullptr;
    // Climbs from the target to the row that holds it, stopping at the board. A null target skips
    // the loop and ends in the ignored case below.
    for (QWidget *widget = target; widget && widget != this && !row;
         widget = widget->parentWidget())
        row = qobject_cast<ProductRow *>(widget);
    const bool onQuote = target && (target == m_quote || m_quote->isAncestorOf(target));
    if (box == m_weight || (!box && !row && !onQuote)) {
        event->ignore();
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (box) {
        // The menu stays open while the program runs on, and a row can be removed with its boxes
        // in that time. The guarded pointer turns null then and the entry does nothing.
        QAction *copy
            = menu->addAction(QStringLiteral("Kopyala"), this, [this, box = QPointer(box)] {
                  if (box)
                      copyPrice(*box);
              });
        copy->setEnabled(!box->text().isEmpty());
    }
    if (row || onQuote) {
        // Only the buy box means the buying side. The sell box, the product's name, the unit or
        // the line itself all give the selling side.
        const bool buy = box && box == (row ? row->buyBox() : m_quote->buyBox());
        const AlertWatch::Side side = buy ? AlertWatch::Buy : AlertWatch::Sell;
        const ProductBoard &board = m_state.products();
        // The watch is built now and captured by value, so the entry still works if the row is
        // deleted while the menu is open.
        const AlertWatch watch = row
            ? AlertWatch { AlertWatch::Product, board.product(board.rowOf(row->key())).name, side }
            : AlertWatch { AlertWatch::Quote, storeCode(StoreSymbol::GauTry), side };
        menu->addAction(QStringLiteral("Alarm kur…"), this,
            [this, watch] { AlertForm::openNew(m_state, watch, *this); });
        // The entry stands for one price of one product, so it needs both a row and a box; a click
        // on the name or on the quote does not add it.
        if (row && box)
            addMiniPickEntry(*menu, m_state,
                { MiniPick::ProductPrice, row->key(), buy ? MiniPick::Buy : MiniPick::Sell });
    }
    // popup() returns at once, which is why the menu lives on the heap and deletes itself when
    // closed.
    menu->popup(event->globalPos());
}

void ProductBoardView::copyPrice(const NumberBox &box)
{
    QGuiApplication::clipboard()->setText(box.text());
}

} // namespace kiymet
