// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/day_line.h"

#include "app/theme/fluent_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace kiymet {

namespace {

constexpr qreal dotRadius = 2.5;
constexpr int smallestDrawn = 6; // lower than this a band says nothing; the header needs the room

// A chart to screen readers, not a plain pane.
QAccessibleInterface *accessibleDayLine(const QString &className, QObject *object)
{
    if (className == QLatin1String(DayLine::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Chart);
    return nullptr;
}

} // namespace

DayLine::DayLine(QWidget *parent)
    : QWidget(parent)
{
    [[maybe_unused]] static const bool accessible
        = (QAccessible::installFactory(accessibleDayLine), true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void DayLine::setDay(const QuoteDay *day, int decimals, bool stale)
{
    const bool same = day ? m_day && *m_day == *day : !m_day;
    if (same && stale == m_stale)
        return;
    // Most chunks move only the latest price within its column: the band stays as drawn.
    const bool bandMoved = !same
        && !(m_day && day && m_day->columns == day->columns && m_day->first == day->first
            && m_day->high == day->high && m_day->low == day->low);
    if (!same) {
        m_day = day ? std::optional(*day) : std::nullopt;
        setAccessibleDescription(day ? dayLineText(*day, decimals) : QString());
    }
    const int row = dotRow();
    if (bandMoved || stale != m_stale)
        m_band = QPixmap();
    if (bandMoved || stale != m_stale || row != m_dotRow)
        update();
    m_stale = stale;
    m_dotRow = row;
}

void DayLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_band = QPixmap();
    m_dotRow = dotRow();
}

qreal DayLine::yOf(double price) const
{
    // A pixel of room above and below, for the dot and the band's edge.
    const qreal top = dotRadius;
    const qreal room = QWidget::height() - 2 * dotRadius;
    const double span = m_day->high - m_day->low;
    if (span <= 0)
        return top + room / 2;
    return top + room * (m_day->high - price) / span;
}

int DayLine::dotRow() const
{
    return m_day && m_day->lastColumn >= 0 ? qRound(yOf(m_day->last)) : -1;
}

void DayLine::paintEvent(QPaintEvent *)
{
    if (!m_day || m_day->lastColumn < 0 || QWidget::height() < smallestDrawn)
        return;
    // Most chunks move only the dot: the band is drawn once for as long as it stays.
    if (m_band.isNull() || m_band.devicePixelRatio() != devicePixelRatioF()) {
        m_band = QPixmap(size() * devicePixelRatioF());
        m_band.setDevicePixelRatio(devicePixelRatioF());
        m_band.fill(Qt::transparent);
        QPainter band(&m_band);
        paintBand(band);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_band);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_stale)
        painter.setOpacity(palette::staleOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(palette::text));
    const qreal columnWidth = qreal(width()) / QuoteDay::columnCount;
    painter.drawEllipse(
        QPointF((m_day->lastColumn + 0.5) * columnWidth, yOf(m_day->last)), dotRadius, dotRadius);
}

void DayLine::paintBand(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_stale)
        painter.setOpacity(palette::staleOpacity);
    const qreal columnWidth = qreal(width()) / QuoteDay::columnCount;
    const auto xOf = [columnWidth](int column) { return (column + 0.5) * columnWidth; };

    painter.setPen(QPen(QColor::fromRgba(palette::mutedText), 1, Qt::DotLine));
    painter.drawLine(QPointF(0, yOf(m_day->first)), QPointF(width(), yOf(m_day->first)));

    // One closed band per run of columns with prices: along the highs, back along the lows. A
    // gap in the feed stays a gap.
    QPainterPath band;
    const auto &columns = m_day->columns;
    for (int start = 0; start < QuoteDay::columnCount;) {
        if (columns[start].isEmpty()) {
            ++start;
            continue;
        }
        int end = start;
        while (end + 1 < QuoteDay::columnCount && !columns[end + 1].isEmpty())
            ++end;
        band.moveTo(xOf(start) - columnWidth / 2, yOf(columns[start].high));
        for (int c = start; c <= end; ++c)
            band.lineTo(xOf(c), yOf(columns[c].high));
        band.lineTo(xOf(end) + columnWidth / 2, yOf(columns[end].high));
        band.lineTo(xOf(end) + columnWidth / 2, yOf(columns[end].low));
        for (int c = end; c >= start; --c)
            band.lineTo(xOf(c), yOf(columns[c].low));
        band.lineTo(xOf(start) - columnWidth / 2, yOf(columns[start].low));
        band.closeSubpath();
        start = end + 1;
    }
    QColor fill = QColor::fromRgba(palette::accent);
    fill.setAlphaF(0.45);
    painter.setPen(QPen(QColor::fromRgba(palette::accent), 1));
    painter.setBrush(fill);
    painter.drawPath(band);
}

} // namespace kiymet
