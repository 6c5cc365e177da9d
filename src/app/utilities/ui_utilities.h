// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QAbstractButton;
class QAbstractScrollArea;
class QLabel;
class QPainter;
class QWidget;

namespace kiymet {

class ProgressHost;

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

// The logical width and height of the window `context` is shown in, read at each call.
double getWidth(const QWidget &context);
double getHeight(const QWidget &context);

// `page` inside a progress-overlay host; the overlay stays hidden until the page asks for it.
std::unique_ptr<ProgressHost> customProgressHUD(std::unique_ptr<QWidget> page);

// The resource path of an application asset, e.g. assetPath(u"images/logo.png").
QString assetPath(QStringView relativePath);
// The logo, smoothly scaled to `logicalHeight` for a screen of `devicePixelRatio`.
QPixmap logoPixmap(int logicalHeight, qreal devicePixelRatio);

// Sets the style-sheet property `name` that marks `widget` (an unreadable box, a stale price, a
// suspicious quote) and restyles it.
void setStyleMark(QWidget &widget, const char *name, bool on);

// The marks of prices a dealer should not quote from unseen; screen readers read them as the
// descriptions of the marked items.
inline const QString suspiciousPriceText = QStringLiteral("Şüpheli fiyat");
inline const QString stalePriceText = QStringLiteral("Eski fiyat");
inline const QString staleAgeName = QStringLiteral("Fiyatların yaşı");
inline const QString invalidNumberText = QStringLiteral("Geçersiz sayı");
inline const QString notComputedText = QStringLiteral("Hesaplanmıyor: geçersiz sayı");
// The mark of a suspicious quote with the quote's own time: "Şüpheli fiyat, 14:05:09".
QString suspiciousSince(const QString &quoteTime);

// The light behind a glyph button we paint ourselves, while it is under the pointer or pressed.
void paintHoverLight(QPainter &painter, const QAbstractButton &button);
// A thin vertical scroll bar for `area` that stays out of the way on the dark ground.
void useThinScrollBar(QAbstractScrollArea &area);

// The focus ring of a control we paint ourselves, while it has the focus from the keyboard.
void paintFocusRing(QPainter &painter, const QWidget &widget, qreal radius);

} // namespace kiymet
