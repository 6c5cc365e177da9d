// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/theme/fluent_theme.h"

#include "app/theme/assets.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace kiymet {

namespace {

// The dark ground with light controls: boxes, menus and bars are light with black text.
QPalette fluentPalette()
{
    using namespace palette;
    // A setColor without a group writes the colour for the active, inactive and disabled groups
    // alike, so the exceptions for disabled controls have to come last; set earlier, they would be
    // overwritten. The colours come from the same constants as the style sheet's, so a change to
    // one of them reaches both.
    QPalette p;
    // fromRgba keeps the alpha of the constant, whereas building a QColor straight from a QRgb
    // would drop it and make the colour opaque.
    p.setColor(QPalette::Window, QColor::fromRgba(paneBackground));
    p.setColor(QPalette::WindowText, QColor::fromRgba(text));
    p.setColor(QPalette::Base, QColor::fromRgba(controlBackground));
    p.setColor(QPalette::AlternateBase, QColor::fromRgba(controlBackgroundDisabled));
    // Text belongs on Base and ButtonText on Button, both light, while WindowText belongs on the
    // dark Window. Swapping a text role between these grounds would cost the contrast.
    p.setColor(QPalette::Text, QColor::fromRgba(controlText));
    // Placeholders share the colour of disabled text, here and in the disabled group below.
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(controlTextDisabled));
    p.setColor(QPalette::Button, QColor::fromRgba(controlBackground));
    p.setColor(QPalette::ButtonText, QColor::fromRgba(controlText));
    p.setColor(QPalette::BrightText, QColor::fromRgba(text));
    p.setColor(QPalette::Highlight, QColor::fromRgba(accent));
    p.setColor(QPalette::HighlightedText, QColor::fromRgba(text));
    p.setColor(QPalette::Link, QColor::fromRgba(accent));
    p.setColor(QPalette::ToolTipBase, QColor::fromRgba(controlBackground));
    p.setColor(QPalette::ToolTipText, QColor::fromRgba(controlText));
    // WindowText has no disabled colour of its own, so a label on the dark ground looks the same
    // when disabled.
    for (auto role : { QPalette::Base, QPalette::Button })
        p.setColor(QPalette::Disabled, role, QColor::fromRgba(controlBackgroundDisabled));
    for (auto role : { QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, QColor::fromRgba(controlTextDisabled));
    return p;
}

// Each arg() call fills the lowest-numbered markers still left, not those matching an argument's
// position: the first takes %1 to %9, the second %10 to %16. If the last use of a number vanished
// from the text, every later colour would slip by one marker, so numbers must stay without gaps.
// Focused fields trade padding for border to keep their text still: 1px border and 4px padding
// become 2px and 3px, both 5px, and in the code field 1 + 0 becomes 2 - 1.
QString fluentStyleSheet()
{
    using namespace palette;
    // Text colours stay in the palette so that fixedTextStyle can set them per widget.
    return QStringLiteral(R"(
QLineEdit {
    background: %1;
    border: 1px solid %2;
    border-bottom: 1px solid %3;
    border-radius: 4px;
    padding: 4px 10px;
    selection-background-color: %4;
}
QLineEdit:focus { border-bottom: 2px solid %4; padding-bottom: 3px; }
QLineEdit:read-only, QLineEdit:disabled { background: %5; border-color: %2; color: %14; }
QLineEdit:read-only:focus { border: 1px solid %4; padding: 4px 10px; }
QMenu {
    background: %1;
    border: 1px solid %2;
    border-radius: 8px;
    padding: 4px;
}
QMenu::item { color: %6; padding: 6px 28px 6px 12px; border-radius: 4px; }
QMenu::item:selected { background: %5; }
QMenu::separator { height: 1px; background: %2; margin: 4px 0; }
QToolTip { background: %1; color: %6; border: 1px solid %2; border-radius: 4px; padding: 4px; }
QLineEdit#codeField {
    background: %12;
    border: 1px solid %4;
    padding: 0 14px;
}
QLineEdit#codeField:hover { background: %13; }
QLineEdit#codeField:focus { border-bottom: 2px solid %4; padding-bottom: -1px; }
QPushButton#signInButton, QPushButton#backToLoginButton, QPushButton[accent="true"] {
    background: %4;
    color: %7;
    border: none;
    border-radius: 4px;
}
QPushButton[accent="true"] { padding: 6px 14px; }
QPushButton#signInButton:hover, QPushButton#backToLoginButton:hover,
QPushButton[accent="true"]:hover { background: %8; }
QPushButton#signInButton:pressed, QPushButton#backToLoginButton:pressed,
QPushButton[accent="true"]:pressed { background: %9; }
QPushButton#signInButton:focus, QPushButton#backToLoginButton:focus,
QPushButton[accent="true"]:focus { border: 1px solid %7; }
QDialog QPushButton, QComboBox {
    background: %1;
    color: %6;
    border: 1px solid %2;
    border-radius: 4px;
    padding: 5px 12px;
}
QDialog QPushButton:hover, QComboBox:hover { background: %5; }
QDialog QPushButton:focus, QComboBox:focus { border: 1px solid %4; }
QDialog QPushButton:disabled, QComboBox:disabled { color: %14; background: %5; }
QComboBox::drop-down { border: none; width: 24px; }
QComboBox::down-arrow { image: %15; width: 14px; height: 14px; }
QComboBox QAbstractItemView {
    background: %1;
    color: %6;
    border: 1px solid %2;
    selection-background-color: %4;
    selection-color: %7;
}
QListWidget, QTreeWidget {
    background: %1;
    color: %6;
    border: 1px solid %2;
    border-radius: 4px;
    padding: 4px;
}
QListWidget::item { padding: 5px 6px; border-radius: 4px; }
QTreeWidget::item { padding: 4px 2px; }
QListWidget::item:selected, QTreeWidget::item:selected { background: %4; color: %7; }
QListWidget:focus, QTreeWidget:focus { border: 1px solid %4; }
QListWidget, QTreeWidget { outline: 0; }
QTreeWidget QHeaderView::section {
    background: %1;
    color: %14;
    border: none;
    border-bottom: 1px solid %2;
    padding: 4px 6px;
    font-weight: 600;
}
QTreeWidget::indicator {
    width: 14px;
    height: 14px;
    border: 1px solid %14;
    border-radius: 3px;
    background: %1;
}
QTreeWidget::indicator:checked { background: %4; border-color: %4; image: %16; }
#infoBar[alert="true"] { background: %1; }
#infoBar {
    background: %10;
    border: 1px solid %11;
    border-radius: 4px;
}
#infoBar QLabel { color: %6; background: transparent; }
#infoBar QToolButton { background: transparent; border: none; border-radius: 4px; }
#infoBar QToolButton:hover { background: %11; }
#infoBar QPushButton {
    color: %6;
    background: %1;
    border: 1px solid %2;
    border-radius: 4px;
    padding: 4px 12px;
}
#infoBar QPushButton:hover { background: %5; }
#infoBar QPushButton:focus { border: 1px solid %4; }
)")
        .arg(styleColor(controlBackground), styleColor(hairline), styleColor(boxBottomEdge),
            styleColor(accent), styleColor(controlBackgroundDisabled), styleColor(controlText),
            styleColor(text), styleColor(accentHover), styleColor(accentPressed))
        .arg(styleColor(warningBackground), styleColor(warningBorder), styleColor(darkFieldFill),
            styleColor(darkFieldHover), styleColor(controlTextDisabled),
            assetImageUrls(u"chevron-dark"), assetImageUrls(u"check"));
}

} // namespace

// Writes a colour in style sheet form with its alpha scaled by `opacity`; a value from 0 to 1
// keeps the result within 0 to 255. For 0xFF102030 at 0.5 the alpha is 255 * 0.5 = 127.5, rounded
// to 128, which gives "rgba(16, 32, 48, 128)".
QString styleColor(QRgb argb, double opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(argb))
        .arg(qGreen(argb))
        .arg(qBlue(argb))
        .arg(qRound(qAlpha(argb) * opacity));
}

void applyFluentTheme(QApplication &app)
{
    // Fusion draws every control from the palette and the style sheet, the same on every platform.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Set after the style, because switching the application's style can put the palette back to
    // default colours.
    QApplication::setPalette(fluentPalette());
    // Starts from a copy of the current font, so whatever is not set below, such as the weight,
    // stays as the platform has it.
    QFont font = QApplication::font();
    font.setFamilies({ QStringLiteral("Inter") }); // the platform default stands in when missing
    // A size in pixels does not follow the platform's font resolution as one in points would, so
    // text keeps its proportion to the pixel paddings and heights in the style sheet.
    font.setPixelSize(14);
    QApplication::setFont(font);
    // Building the sheet looks up its icons through assetPath, which registers the resources on
    // first use, so the image urls resolve without any earlier setup.
    app.setStyleSheet(fluentStyleSheet());
}

} // namespace kiymet
