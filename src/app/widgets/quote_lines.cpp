// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/quote_lines.h"

#include "app/theme/fluent_theme.h"
#include "app/theme/marks.h"
#include "app/widgets/paint_helpers.h"
#include "app/widgets/price_flash.h"
#include "core/model/number_rules.h"
#include "core/model/price_day/price_day.h"
#include "core/model/price_model/price_model.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QStyle>

namespace kiymet {

namespace {

// Shows a quote's prices and its day move in labels that ask for a new layout only when their size
// must change. setQuote() compares mid prices for the arrow and the tint, then rebuilds name,
// tooltip and lines if the formatted text differs; setMarks() supplies the reason that describe()
// adds to the tooltip. Painting reads the tint from a PriceFlash held by reference, which must
// outlive the lines.
const QString dash = QStringLiteral("—");
constexpr qreal arrowGap = 3;

} // namespace

PriceLine::PriceLine(const QString &symbol, PriceFlash &flash, QWidget *parent)
    : QLabel(parent)
    , m_symbol(symbol)
    , m_flash(flash)
{
    // The arrow's room is reserved from the start, so the prices do not shift when the first arrow
    // appears. A font 24 px high gives an 8 px arrow and an 11 px margin.
    setContentsMargins(qCeil(arrowSide() + arrowGap), 0, 0, 0);
}

PriceLine::~PriceLine()
{
    // The flash keeps a pointer to this line and its next frame would call update() on it.
    m_flash.forget(this);
}

void PriceLine::keepOnOneLine()
{
    m_oneLine = true;
    layOut();
}

void PriceLine::setQuote(const PriceModel *quote, int decimals)
{
    QString ask = dash, bid;
    // Without a quote the line shows a dash and no bid, but keeps the last mid price and arrow, so
    // the next quote is compared with the one before the gap.
    if (quote) {
        ask = formatFixed(quote->ask, decimals);
        bid = formatFixed(quote->bid, decimals);
        const double mid = (quote->ask + quote->bid) / 2;
        // The first price has nothing to compare with. After 101 and 99 (mid 100), 102 and 99 give
        // 100.5, a rise. The repaint is requested here because a move too small for the shown
        // decimals leaves the text alone and returns below.
        if (m_mid && mid != *m_mid) {
            m_rose = mid > *m_mid;
            m_flash.start(this, *m_rose);
            update();
        }
        m_mid = mid;
    }
    if (ask == m_ask && bid == m_bid)
        return;
    m_ask = std::move(ask);
    m_bid = std::move(bid);
    QString name = m_symbol % u' ' % m_ask;
    if (!m_bid.isEmpty())
        name += u' ' % m_bid;
    setAccessibleName(name);
    describe();
    layOut();
}

void PriceLine::setMarks(const std::optional<QString> &suspiciousTime, bool stale)
{
    // A suspicious quote outranks a stale one: when both apply, only the suspicion is described.
    const QString why = suspiciousTime ? suspiciousSince(*suspiciousTime)
        : stale                        ? stalePriceText
                                       : QString();
    // A property never set reads as false, so a line that stays unmarked is not restyled.
    if (suspiciousTime.has_value() != property("suspicious").toBool())
        setStyleMark(*this, "suspicious", suspiciousTime.has_value());
    if (why == m_why)
        return;
    m_why = why;
    setAccessibleDescription(why);
    describe();
}

void PriceLine::forgetDirection()
{
    m_mid.reset();
    // This tests whether there was an arrow, not which way it pointed: an optional holding false
    // still counts as true.
    if (std::exchange(m_rose, std::nullopt))
        update();
}

QSize PriceLine::sizeHint() const
{
    // In a fixed column the width hint is 0, leaving the width to the layout; only the height
    // follows the line count.
    return { m_oneLine ? m_width : 0, fontMetrics().height() * m_lines };
}

void PriceLine::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Margin and widest width were measured in the old font. The explicit updateGeometry() is
        // needed because layOut() skips it when the line count stays, though the height has
        // changed.
        setContentsMargins(qCeil(arrowSide() + arrowGap), 0, 0, 0);
        m_width = 0;
        layOut();
        updateGeometry();
    }
}

void PriceLine::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    layOut();
}

void PriceLine::paintEvent(QPaintEvent *)
{
    // The label's own text drawing, in the colour of the tint.
    QPalette tintedPalette = palette();
    // The tint goes into a copy of the palette, so the next paint starts again from the untinted
    // colour.
    tintedPalette.setColor(
        foregroundRole(), tinted(tintedPalette.color(foregroundRole()), m_flash.tint(this), false));
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(),
        int(QStyle::visualAlignment(layoutDirection(), alignment())), tintedPalette, isEnabled(),
        text(), foregroundRole());
    if (m_rose)
        paintArrow(painter);
    paintFocusRing(painter, *this, 4);
}

void PriceLine::contextMenuEvent(QContextMenuEvent *event)
{
    // A request from the keyboard has no useful pointer position, so the menu is asked for at the
    // line's bottom-left corner.
    emit menuRequested(event->reason() == QContextMenuEvent::Keyboard
            ? mapToGlobal(QPoint(0, height()))
            : event->globalPos());
}

void PriceLine::keyPressEvent(QKeyEvent *event)
{
    // The menu key's twin on keyboards without one.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        emit menuRequested(mapToGlobal(QPoint(0, height())));
        return;
    }
    QLabel::keyPressEvent(event);
}

qreal PriceLine::arrowSide() const
{
    // 7 px at the header's type; larger type, a larger arrow.
    return qMax(7.0, fontMetrics().height() / 3.0);
}

void PriceLine::paintArrow(QPainter &painter)
{
    // A triangle pointing up or down beside the first line, dimmed as the prices are.
    const qreal side = arrowSide();
    const qreal middle = fontMetrics().height() / 2.0;
    const qreal top = middle - side / 2, bottom = middle + side / 2;
    // Y grows downwards, so a rise has its base at the bottom and its tip at the top. With a 21 px
    // font and a 7 px side the triangle spans y 7 to 14.
    const QPointF points[] = { { 0.5, *m_rose ? bottom : top },
        { 0.5 + side, *m_rose ? bottom : top }, { 0.5 + side / 2, *m_rose ? top : bottom } };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(palette().color(foregroundRole()).alphaF());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(*m_rose ? palette::priceUp : palette::priceDown));
    painter.drawPolygon(points, 3);
    painter.restore();
}

void PriceLine::layOut()
{
    const QString oneLine = m_bid.isEmpty() ? m_ask : m_ask % QStringLiteral("  ") % m_bid;
    const int oneLineWidth = fontMetrics().horizontalAdvance(oneLine);
    // The contents rectangle leaves out the arrow's margin: a 100 px line with a 10 px margin
    // wraps prices 95 px wide.
    const int lines = m_oneLine || oneLineWidth <= contentsRect().width() ? 1 : 2;
    setText(lines == 1 ? oneLine : m_ask % u'\n' % m_bid);
    // Kept on one line, it widens for wider prices and never narrows, so a tick costs no layout
    // pass.
    const int width = m_oneLine ? oneLineWidth + contentsMargins().left() : 0;
    // On one line, widths of 80 and then 76 keep the hint at 80. In a column the width here is 0,
    // so only the line count can trigger this.
    if (lines != m_lines || width > m_width) {
        m_lines = lines;
        m_width = std::max(m_width, width);
        updateGeometry();
    }
}

void PriceLine::describe()
{
    QString tip = QStringLiteral("satış ") % m_ask;
    if (!m_bid.isEmpty())
        tip += QStringLiteral(", alış ") % m_bid;
    if (!m_why.isEmpty())
        tip += u'\n' % m_why;
    setToolTip(tip);
}

DayMoveLabel::DayMoveLabel(const QString &symbol, QWidget *parent)
    : QLabel(parent)
    , m_symbol(symbol)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void DayMoveLabel::setDay(const QuoteDay *day, int decimals)
{
    const QString text = day ? dayMoveText(*day) : QString();
    if (text == this->text())
        return;
    setText(text);
    const int sign = day ? dayMoveSign(*day) : 0;
    // Both marks are visited each time, so a turn from up to down clears one as it sets the other,
    // and a move of zero clears both.
    for (auto [mark, on] : { std::pair { "up", sign > 0 }, std::pair { "down", sign < 0 } }) {
        if (property(mark).toBool() != on)
            setStyleMark(*this, mark, on);
    }
    setAccessibleName(text.isEmpty() ? QString() : m_symbol % QStringLiteral(" gün içi ") % text);
    const QString range = day ? dayRangeText(*day, decimals) : QString();
    setToolTip(range);
    setAccessibleDescription(range);
    if (const int width = fontMetrics().horizontalAdvance(text); width > m_width) {
        m_width = width;
        updateGeometry();
    }
}

void DayMoveLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Unlike setDay(), a new font may narrow the label, since the old maximum was measured in
        // the former font.
        m_width = fontMetrics().horizontalAdvance(text());
        updateGeometry();
    }
}

} // namespace kiymet
