// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/toggle_switch.h"

#include "app/theme/fluent_theme.h"
#include "app/widgets/paint_helpers.h"

#include <QPainter>

namespace kiymet {

ToggleSwitch::ToggleSwitch(const QString &accessibleName, QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // A click flips the switch without taking the focus from the box the dealer is typing in;
    // Tab still stops on it.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(accessibleName);
    setFixedSize(sizeHint());
    m_knob.setDuration(120);
    m_knob.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_knob, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

// A change from code jumps to the new position; only a click slides the knob.

void ToggleSwitch::nextCheckState()
{
    const bool on = !isChecked();
    m_knob.stop();
    m_knob.setStartValue(on ? 0.0 : 1.0);
    m_knob.setEndValue(on ? 1.0 : 0.0);
    m_knob.start();
    setChecked(on);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    using namespace palette;
    const double position = m_knob.state() == QAbstractAnimation::Running
        ? m_knob.currentValue().toDouble()
        : (isChecked() ? 1.0 : 0.0);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);

    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = pill.height() / 2;
    const QColor accentColour = QColor::fromRgba(m_hovered ? accentHover : accent);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accentColour);
    } else {
        painter.setPen(QPen(QColor::fromRgba(toggleOffOutline), 1));
        painter.setBrush(m_hovered ? QColor::fromRgba(darkFieldHover) : Qt::transparent);
    }
    painter.drawRoundedRect(pill, radius, radius);

    // The knob grows a little under the pointer, as Fluent switches do.
    const double knob = m_hovered ? 14 : 12;
    const double travel = width() - height();
    const QPointF centre(height() / 2.0 + travel * position, height() / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        isChecked() ? QColor::fromRgba(palette::text) : QColor::fromRgba(toggleOffOutline));
    painter.drawEllipse(centre, knob / 2, knob / 2);
    paintFocusRing(painter, *this, radius);
}

void ToggleSwitch::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace kiymet
