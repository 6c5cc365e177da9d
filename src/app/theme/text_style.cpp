// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/theme/text_style.h"

#include <QPalette>
#include <QWidget>

namespace kiymet {

namespace {

// Turns plain style arguments into a TextStyle and applies it to fonts and widgets. Weights pass
// through weightFor, which keeps the listed hundreds and gives Black for anything else, so 650
// becomes Black.
QFont::Weight weightFor(int fontWeight)
{
    switch (fontWeight) {
    case 100:
    case 200:
    case 300:
    case 400:
    case 500:
    case 600:
    case 700:
    case 800:
        return static_cast<QFont::Weight>(fontWeight);
    default:
        return QFont::Black;
    }
}

} // namespace

QFont TextStyle::font(const QFont &base) const
{
    QFont result = base;
    result.setFamilies({ QStringLiteral("Inter") });
    // Whole pixels, and at least 1, as Qt refuses a pixel size of zero or less: 0.3 becomes 1.
    result.setPixelSize(qMax(1, qRound(fontSize)));
    result.setWeight(weight);
    result.setUnderline(underline);
    return result;
}

void TextStyle::applyTo(QWidget &widget) const
{
    widget.setFont(font(widget.font()));
    // Works on a copy of the widget's own palette, so roles not listed here keep their colours.
    QPalette palette = widget.palette();
    for (auto role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText })
        palette.setColor(role, color);
    widget.setPalette(palette);
}

TextStyle fixedTextStyle(const TextStyleArgs &args)
{
    return { .color = QColor::fromRgba(static_cast<QRgb>(args.colorCode & 0xFFFFFFFF)),
        .fontSize = args.fontSize,
        .weight = weightFor(args.fontWeight),
        .underline = args.underline };
}

} // namespace kiymet
