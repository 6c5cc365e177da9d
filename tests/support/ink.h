// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/theme/fluent_theme.h"

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QWidget>

// How far two colours are apart: the sum of the differences of their channels.
inline int distance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// The pixel of `widget`, less `inset`, that stands out most from `ground` behind it, as its
// window draws it: the core of a glyph or of a text's strokes. The inset leaves a box's frame out.
inline QColor inkOf(QWidget *widget, const QColor &ground = QColor(kiymet::palette::paneBackground),
    const QMargins &inset = {})
{
    QWidget *window = widget->window();
    const QRect area = QRect(widget->mapTo(window, QPoint()), widget->size()).marginsRemoved(inset);
    const QImage image = window->grab(area).toImage();
    QColor ink = ground;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (distance(pixel, ground) > distance(ink, ground))
                ink = pixel;
        }
    }
    return ink;
}
