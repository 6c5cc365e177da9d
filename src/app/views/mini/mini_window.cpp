// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/mini/mini_window.h"

#include "app/shell/app_window.h"
#include "app/theme/fluent_theme.h"
#include "app/theme/marks.h"
#include "app/theme/text_style.h"
#include "app/views/main/main_page_state.h"
#include "app/widgets/paint_helpers.h"
#include "app/widgets/quote_lines.h"
#include "app/widgets/stale_age_label.h"
#include "core/logging.h"
#include "core/model/cards/card_kinds.h"
#include "core/model/price_day/price_day.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kiymet {

namespace {

const QString dash = QStringLiteral("—");
const QString removeText = QStringLiteral("Mini pencereden çıkar");

// A picked price: a Tab stop, so that the keyboard and screen readers reach it and its menu.
class PickValue : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        paintFocusRing(painter, *this, 4);
    }
};

// What a pick shows now: its caption, the name screen readers read, its text and its marks.
struct PickReading {
    QString caption;
    QString fullName; // the tooltip: which card or product, and which price
    QString text;
    bool stale = false; // not live, or a card not computed
    std::optional<QString> suspiciousTime;
};

PickReading readPick(MainPageState &state, const MiniPick &pick)
{
    PickReading reading;
    if (pick.kind == MiniPick::ProductPrice) {
        const ProductBoard &products = state.products();
        const qsizetype row = products.rowOf(pick.key);
        const bool buy = pick.part == MiniPick::Buy;
        reading.caption = products.product(row).name % u' '
            % (buy ? QStringLiteral("ALIŞ") : QStringLiteral("SATIŞ"));
        reading.fullName = reading.caption;
        reading.text = (buy ? products.buyText(row) : products.sellText(row)).text();
        reading.stale = state.isStale();
        reading.suspiciousTime = state.suspiciousMarks().mark(storeCode(StoreSymbol::GauTry));
    } else {
        const QList<CardViewEntry> &views = state.cardViewsProvider();
        const CardViewEntry &entry = *std::ranges::find(views, pick.key, &CardViewEntry::key);
        const CardKindInfo &kind = *findCardKind(entry.cardKind);
        const CardBox &box = *std::ranges::find(kind.boxes, pick.part, &CardBox::holder);
        const BorsaIstanbul &card = state.card(entry.cardId);
        reading.caption = box.caption % u' ' % (entry.isBuy ? u'A' : u'S');
        reading.fullName
            = kind.name % u' ' % sideName(entry.isBuy) % QStringLiteral(", ") % box.caption;
        reading.text = textHolders(card)[size_t(pick.part - 1)]->text();
        // A typed value is the dealer's own; a computed one is as old as the prices, and a card
        // stopped at an unreadable box computes nothing.
        if (!isEditable(box, card)) {
            reading.stale = state.isStale()
                || state.cardOutcome(entry.cardId).status == CalcOutcome::Unreadable;
            reading.suspiciousTime = state.suspiciousMarks().newestMark(kind.quotes);
        }
    }
    if (reading.text.isEmpty())
        reading.text = dash;
    return reading;
}

} // namespace

template<typename Label, typename... Arguments>
Label *MiniWindow::label(Role role, Arguments &&...arguments)
{
    auto *made = new Label(std::forward<Arguments>(arguments)..., this);
    made->setTextInteractionFlags(Qt::NoTextInteraction);
    m_typed.append({ made, role });
    return made;
}

MiniWindow::MiniWindow(MainPageState &state, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_state(state)
    , m_grid(new QGridLayout)
    , m_time(label(Role::Time))
    , m_age(label<StaleAgeLabel>(Role::Time))
{
    setObjectName(QStringLiteral("miniWindow"));
    setWindowTitle(QStringLiteral("Mini pencere"));
    setAccessibleName(windowTitle());
    if (const QString why = cannotStayOnTop(); !why.isEmpty())
        setToolTip(why);
    // The quotes' names in the accent, as in the header; a stale mark wins over a move's colour,
    // and a suspicious one over both.
    setStyleSheet(QStringLiteral("QLabel { color: %1; } QLabel[accent=\"true\"] { color: %2; }"
                                 "QLabel[up=\"true\"] { color: %3; }"
                                 "QLabel[down=\"true\"] { color: %4; }"
                                 "QLabel[stale=\"true\"] { color: %5; }"
                                 "QLabel[suspicious=\"true\"] { color: %6; }")
                      .arg(QColor(palette::text).name(), QColor(palette::accent).name(),
                          QColor(palette::priceUp).name(), QColor(palette::priceDown).name(),
                          styleColor(palette::text, palette::staleOpacity),
                          QColor(palette::suspiciousQuote).name()));

    // The layout does not hold the window to its size: the type gives way first (fit). Room the
    // type does not take stays below.
    auto *column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(10, 6, 10, 8);
    column->addLayout(m_grid);
    column->addStretch();
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(0);
    m_grid->setColumnStretch(1, 1);
    m_time->setObjectName(QStringLiteral("miniTime"));
    m_age->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(m_time, 0, 0, 1, 2);
    m_grid->addWidget(m_age, 0, 2);
    for (const StoreSymbol symbol :
        { StoreSymbol::UsdTry, StoreSymbol::GauUsd, StoreSymbol::Ons }) {
        const QString name = quoteName(storeCode(symbol));
        QLabel *caption = label(Role::Caption);
        caption->setText(name);
        caption->setProperty("accent", true);
        auto *prices = label<PriceLine>(Role::Price, name, m_state.flash());
        prices->keepOnOneLine();
        prices->setFocusPolicy(Qt::TabFocus);
        auto *move = label<DayMoveLabel>(Role::Move, name);
        const int row = m_grid->rowCount();
        m_grid->addWidget(caption, row, 0);
        m_grid->addWidget(prices, row, 1);
        m_grid->addWidget(move, row, 2);
        m_quotes.append({ symbol, prices, move });
    }

    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this, this, &QWidget::close);
    // Polished before it is first measured: the style sheet is part of every label's size.
    ensurePolished();
    applyType(largestSize);
    sync();
    m_asked = {};
    resize(layout()->minimumSize());
}

MiniWindow::~MiniWindow() = default;

QString MiniWindow::cannotStayOnTop()
{
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        return {};
    return QStringLiteral("Bu masaüstünde pencere diğerlerinin üstünde tutulamıyor; mini pencere "
                          "normal bir pencere gibi çalışır.");
}

void MiniWindow::sync()
{
    const QuoteStore &store = m_state.priceListProvider();
    const bool stale = m_state.isStale();
    const PriceModel *ons = store.findQuote(storeCode(StoreSymbol::Ons));
    m_time->setText(ons ? ons->time : dash);
    m_age->showAge(m_state.staleAge());
    const qint64 source = m_state.tickPort();
    for (const QuoteRow &row : std::as_const(m_quotes)) {
        const QString &code = storeCode(row.symbol);
        const int decimals = quoteDecimals(code);
        row.prices->setQuote(store.findQuote(code), decimals);
        row.prices->setMarks(m_state.suspiciousMarks().mark(code), stale);
        row.move->setDay(m_state.priceDay().find(code, source), decimals);
        for (QWidget *line :
            { static_cast<QWidget *>(row.prices), static_cast<QWidget *>(row.move) })
            if (line->property("stale").toBool() != stale)
                setStyleMark(*line, "stale", stale);
    }
    if (m_time->property("stale").toBool() != stale)
        setStyleMark(*m_time, "stale", stale);
    syncPicks();
    for (const PickRow &row : std::as_const(m_picks))
        syncPick(row);
    // Wider numbers at this type: the window grows to them.
    if (const QSize need = layout()->minimumSize(); !fits(need))
        askFor(size().expandedTo(need));
}

void MiniWindow::syncPicks()
{
    const QList<MiniPick> &picks = m_state.miniPicks().picks();
    const bool same = std::ranges::equal(picks, m_picks, {}, {}, &PickRow::pick);
    if (same)
        return;
    for (const PickRow &row : std::as_const(m_picks)) {
        m_typed.removeIf([&row](const auto &typed) {
            return typed.first == row.caption || typed.first == row.value;
        });
        delete row.caption;
        delete row.value;
    }
    m_picks.clear();
    const int firstRow = 1 + int(m_quotes.size());
    for (const MiniPick &pick : picks) {
        PickRow row { pick, label(Role::Caption), label<PickValue>(Role::Price) };
        row.value->setFocusPolicy(Qt::TabFocus);
        row.value->setObjectName(QStringLiteral("miniPick"));
        const int at = firstRow + int(m_picks.size());
        m_grid->addWidget(row.caption, at, 0);
        m_grid->addWidget(row.value, at, 1, 1, 2);
        m_picks.append(row);
        syncPick(row);
    }
    applyType(m_typeSize);
    // A pick that came or went: the window takes its rows' height, at the type it has.
    const QSize need = layout()->minimumSize();
    askFor({ std::max(width(), need.width()), need.height() });
}

void MiniWindow::syncPick(const PickRow &row)
{
    const PickReading reading = readPick(m_state, row.pick);
    if (row.caption->text() != reading.caption) {
        row.caption->setText(reading.caption);
        row.caption->setToolTip(reading.fullName);
    }
    if (row.value->text() != reading.text) {
        row.value->setText(reading.text);
        row.value->setAccessibleName(reading.fullName % u' ' % reading.text);
    }
    const QString why = reading.suspiciousTime ? suspiciousSince(*reading.suspiciousTime)
        : reading.stale                        ? stalePriceText
                                               : QString();
    if (row.value->accessibleDescription() != why) {
        row.value->setAccessibleDescription(why);
        row.value->setToolTip(why.isEmpty() ? reading.fullName : reading.fullName % u'\n' % why);
    }
    for (auto [mark, on] : { std::pair { "stale", reading.stale },
             std::pair { "suspicious", reading.suspiciousTime.has_value() } }) {
        if (row.value->property(mark).toBool() != on)
            setStyleMark(*row.value, mark, on);
    }
}

void MiniWindow::applyType(qreal type)
{
    m_typeSize = type;
    for (const auto &[widget, role] : std::as_const(m_typed)) {
        const auto [scale, weight] = role == Role::Price ? std::pair { 1.0, 600 }
            : role == Role::Caption                      ? std::pair { 0.62, 700 }
                                                         : std::pair { 0.6, 600 };
        const QFont font
            = fixedTextStyle({ .fontSize = std::round(type * scale * 2) / 2, .fontWeight = weight })
                  .font();
        if (widget->font() != font)
            widget->setFont(font);
    }
    // A picked price starts where the quotes' prices do, after their arrows.
    const int indent = m_quotes.constFirst().prices->contentsMargins().left();
    for (const PickRow &row : std::as_const(m_picks))
        row.value->setContentsMargins(indent, 0, 0, 0);
    // The grid's own measure too: a label's new font reaches only the outer layout.
    m_grid->invalidate();
    layout()->invalidate();
}

bool MiniWindow::fits(const QSize &need) const
{
    return need.width() <= width() && need.height() <= height();
}

void MiniWindow::askFor(const QSize &size)
{
    if (size == this->size())
        return;
    // Grown, it stays whole on its screen: a window at the screen's edge moves in.
    const QRect placed = windowPlacement(QRect(geometry().topLeft(), size));
    // A window's new size may come back from the window system a moment later: until then,
    // the old one is not the dealer's choice to fit the type to.
    m_asked = placed.size();
    setGeometry(placed);
}

void MiniWindow::fitType()
{
    QSize need = layout()->minimumSize();
    // The largest type, in half pixels, at which the content fits the window; the content's
    // width and height follow the type's size closely.
    const qreal scale = std::min(qreal(width()) / need.width(), qreal(height()) / need.height());
    qreal type = std::clamp(std::floor(m_typeSize * scale * 2) / 2, smallestSize, largestSize);
    if (type != m_typeSize) {
        applyType(type);
        need = layout()->minimumSize();
    }
    while (!fits(need) && type > smallestSize) {
        type = std::max(smallestSize, type - 0.5);
        applyType(type);
        need = layout()->minimumSize();
    }
    // Below the smallest type, the window grows.
    if (!fits(need))
        askFor(size().expandedTo(need));
    // The window may be made as small as its content at the smallest type.
    const qreal least = smallestSize / m_typeSize;
    setMinimumSize(qCeil(need.width() * least), qCeil(need.height() * least));
}

const MiniWindow::PickRow *MiniWindow::pickRowOf(const QWidget *widget) const
{
    for (const PickRow &row : m_picks) {
        if (widget && (widget == row.caption || widget == row.value))
            return &row;
    }
    return nullptr;
}

bool MiniWindow::event(QEvent *event)
{
    // Shown for the first time, or again: the marks and prices are those of now.
    if (event->type() == QEvent::Show)
        sync();
    return QWidget::event(event);
}

void MiniWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

void MiniWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        if (const PickRow *row = pickRowOf(focusWidget())) {
            m_state.removeMiniPick(row->pick);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void MiniWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (size() != std::exchange(m_asked, QSize()))
        fitType();
    layout()->activate(); // every label at its new size now, not at the next turn of the loop
}

void MiniWindow::contextMenuEvent(QContextMenuEvent *event)
{
    const PickRow *row = pickRowOf(
        event->reason() == QContextMenuEvent::Keyboard ? focusWidget() : childAt(event->pos()));
    if (!row) {
        event->ignore();
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(removeText, this, [this, pick = row->pick] { m_state.removeMiniPick(pick); });
    menu->popup(event->globalPos());
}

void addMiniPickEntry(QMenu &menu, MainPageState &state, const MiniPick &pick)
{
    if (state.miniPicks().contains(pick)) {
        menu.addAction(removeText, &menu, [&state, pick] { state.removeMiniPick(pick); });
        return;
    }
    QAction *add = menu.addAction(
        QStringLiteral("Mini pencereye ekle"), &menu, [&state, pick] { state.addMiniPick(pick); });
    if (state.miniPicks().isFull()) {
        add->setEnabled(false);
        add->setToolTip(
            QStringLiteral("Mini pencerede en çok %1 fiyat olur").arg(MiniPicks::maxPicks));
    }
}

void MiniWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(palette::paneBackground));
}

} // namespace kiymet

#include "mini_window.moc"
