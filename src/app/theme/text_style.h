// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace kiymet {

// The arguments of fixedTextStyle, all optional; call it as fixedTextStyle({.fontSize = 12}).
struct TextStyleArgs {
    qint64 colorCode = 0xFF000000; // ARGB; only the low 32 bits count
    double fontSize = 15; // logical pixels
    int fontWeight = 500; // 100…800 in steps of 100; any other value means 900
    bool underline = false;
};

// A text style: family "Inter" (or the platform default when it is missing) with a colour, a
// size, a weight and an optional underline. Everything else comes from the surrounding style.
struct TextStyle {
    QColor color;
    double fontSize = 15;
    QFont::Weight weight = QFont::Medium;
    bool underline = false;

    // `base` with this style's family, size, weight and decoration.
    QFont font(const QFont &base = QFont()) const;
    // Sets the font and the text colour (foreground and placeholder) of `widget`.
    void applyTo(QWidget &widget) const;
};

TextStyle fixedTextStyle(const TextStyleArgs &args = {});

} // namespace kiymet
