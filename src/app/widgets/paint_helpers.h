// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

class QAbstractButton;
class QAbstractScrollArea;
class QPainter;
class QWidget;

namespace kiymet {

// The light behind a glyph button we paint ourselves, while it is under the pointer or pressed.
void paintHoverLight(QPainter &painter, const QAbstractButton &button);
// A thin vertical scroll bar for `area` that stays out of the way on the dark ground.
void useThinScrollBar(QAbstractScrollArea &area);

// The focus ring of a control we paint ourselves, while it has the focus from the keyboard.
void paintFocusRing(QPainter &painter, const QWidget &widget, qreal radius);

} // namespace kiymet
