// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/paint_helpers.h"

#include "app/theme/fluent_theme.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>

namespace kiymet {

// Drawing and styling shared by controls on a dark ground. The two painters decide from the
// widget's current state whether to draw at all, so a control can call them on every paint, and
// they hand the painter back as they got it. The scroll bar helper is a one-time style set on the
// area.
void paintHoverLight(QPainter &painter, const QAbstractButton &button)
{
    if (!button.underMouse() && !button.isDown())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // White at a low alpha, fainter while pressed (20) than under the pointer (32), so a press
    // shows as a dimming.
    painter.setBrush(QColor(255, 255, 255, button.isDown() ? 20 : 32));
    painter.drawRoundedRect(QRectF(button.rect()), 4, 4);
    painter.restore();
}

void useThinScrollBar(QAbstractScrollArea &area)
{
    // The 8px width less 1px of margin on either side leaves a 6px handle, which the 3px radius
    // rounds off fully.
    area.verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70);"
        " border-radius: 3px; min-height: 24px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(255, 255, 255, 120); }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
}

void paintFocusRing(QPainter &painter, const QWidget &widget, qreal radius)
{
    // A click focuses some controls too; only a focus moved by the keyboard is shown, as the
    // platform's own controls do.
    if (!widget.hasFocus() || !widget.window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    painter.save();
    // Drops any transform or opacity left by the control's own painting, so the ring follows the
    // widget's edge at full strength.
    painter.resetTransform();
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(palette::text), 2));
    painter.setBrush(Qt::NoBrush);
    // A 2px pen reaches 1px to either side of its path. On a 100px wide widget the path runs from
    // 1 to 99 and the stroke from 0 to 100, so nothing is clipped.
    painter.drawRoundedRect(QRectF(widget.rect()).adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

} // namespace kiymet
