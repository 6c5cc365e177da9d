#pragma once

#include <QColor>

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
inline constexpr QRgb controlText = 0xFF000000; // text in light boxes, menus and bars
inline constexpr QRgb controlBackground = 0xFFFFFFFF;
inline constexpr QRgb controlBackgroundDisabled = 0xFFF0F0F0;
inline constexpr QRgb controlTextDisabled = 0xFF6E6E6E;
inline constexpr QRgb hairline = 0xFFD1D1D1;
inline constexpr QRgb invalidInput = 0xFFC42B1C; // a box the formulas could not read
inline constexpr QRgb feedDown = 0xFFE81123; // the toolkit's red: refresh glyph while down
inline constexpr double staleOpacity = 0.45; // quote lines while the feed is down or silent
inline constexpr QRgb warningBackground = 0xFFFFF4CE; // Fluent warning info bar
inline constexpr QRgb warningIcon = 0xFF9D5D00;

} // namespace kiymet::palette

namespace kiymet {

// Applies the fixed dark Fluent look: palette, font family and the application style sheet.
void applyFluentTheme(QApplication &app);

} // namespace kiymet
