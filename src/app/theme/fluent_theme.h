// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QString>

class QApplication;

namespace kiymet::palette {

// Every colour of the application, named by meaning. Widgets and style sheets use these names,
// never literals.
inline constexpr QRgb paneBackground = 0xFF282829; // splash, login, navigation view
inline constexpr QRgb accent = 0xFF4380B4;
inline constexpr QRgb accentRedDark = 0xFFA20B18; // the toolkit's red, darker shade
inline constexpr QRgb accentGreen = 0xFF107C10;
inline constexpr QRgb freeMarketTint = accentRedDark; // shown at 30 %
inline constexpr QRgb exchangeUsdTint = accentGreen;
inline constexpr QRgb exchangeTryTint = accent;
inline constexpr double cardTintOpacity = 0.3;
inline constexpr double paneActionOpacity = 0.6;
inline constexpr QRgb text = 0xFFFFFFFF; // text on the dark ground
inline constexpr QRgb mutedText = 0xFFB4B4B4; // secondary text on the dark ground
inline constexpr QRgb controlText = 0xFF000000; // text in light boxes, menus and bars
inline constexpr QRgb controlBackground = 0xFFFFFFFF;
inline constexpr QRgb controlBackgroundDisabled = 0xFFF0F0F0;
inline constexpr QRgb controlTextDisabled = 0xFF6E6E6E;
inline constexpr QRgb hairline = 0xFFD1D1D1;
inline constexpr QRgb boxBottomEdge = 0x72000000; // an editable box's lower edge, 45 % black
inline constexpr QRgb invalidInput = 0xFFC42B1C; // a box the formulas could not read
inline constexpr QRgb invalidInputText = 0xFFFF99A4; // what a card cannot read, on its dark ground
inline constexpr QRgb feedDown = 0xFFE81123; // the toolkit's red: refresh glyph while down
inline constexpr double staleOpacity = 0.45; // prices while the feed is down or silent
// Which way a price went: its arrow and its short tint, on the dark ground and in light boxes.
inline constexpr QRgb priceUp = 0xFF6CCB5F;
inline constexpr QRgb priceDown = 0xFFFF99A4;
inline constexpr QRgb priceUpOnLight = 0xFF0F7B0F;
inline constexpr QRgb priceDownOnLight = 0xFFC42B1C;
inline constexpr QRgb suspiciousQuote = 0xFFFFB900; // Fluent amber: a quote not to trust unseen
inline constexpr QRgb warningBackground = 0xFFFFF4CE; // Fluent warning info bar
inline constexpr QRgb warningIcon = 0xFF9D5D00;
inline constexpr QRgb warningBorder = 0x24000000; // the bar's hairline, 14 % black
inline constexpr QRgb accentHover = 0xFF4F8CC0; // the accent button under the pointer
inline constexpr QRgb accentPressed = 0xFF3A6F9D;
inline constexpr QRgb darkFieldFill = 0x0FFFFFFF; // a text box on the dark ground, 6 % white
inline constexpr QRgb darkFieldHover = 0x1AFFFFFF;
inline constexpr QRgb toggleOffOutline = 0xFFC5C5C5; // a switch that is off, on a dark card

} // namespace kiymet::palette

namespace kiymet {

// `argb` as a style sheet writes it, at `opacity` of its own alpha: "rgba(255, 255, 255, 115)".
QString styleColor(QRgb argb, double opacity = 1);

// Applies the fixed dark Fluent look: palette, font family and the application style sheet.
void applyFluentTheme(QApplication &app);

} // namespace kiymet
