// SPDX-License-Identifier: GPL-3.0-or-later

#include "utilities/ui_utilities.h"

#include "utilities/fluent_theme.h"
#include "widgets/progress_host.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

// Resources of a static library must be registered by name, outside any namespace.
static void registerAssets()
{
    // The linker may drop unreferenced initialisers from a static library, and paths under
    // ":/assets/" would then find nothing.
    Q_INIT_RESOURCE(kiymet);
}

namespace kiymet {

namespace {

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
    // Starting from a copy lets settings not touched here, such as italics, carry through from
    // base.
    QFont result = base;
    result.setFamilies({ QStringLiteral("Inter") });
    // 14.5 rounds to 15, while 0.2 is lifted to 1 because Qt refuses pixel sizes of zero or less.
    result.setPixelSize(qMax(1, qRound(fontSize)));
    result.setWeight(weight);
    result.setUnderline(underline);
    return result;
}

void TextStyle::applyTo(QWidget &widget) const
{
    widget.setFont(font(widget.font()));
    QPalette palette = widget.palette();
    for (auto role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText })
        palette.setColor(role, color);
    widget.setPalette(palette);
}

TextStyle fixedTextStyle(const TextStyleArgs &args)
{
    // The mask drops everything above 32 bits: 0x1FF102030 becomes 0xFF102030. fromRgba() keeps
    // the alpha byte, which QColor's plain QRgb constructor ignores.
    return { .color = QColor::fromRgba(static_cast<QRgb>(args.colorCode & 0xFFFFFFFF)),
        .fontSize = args.fontSize,
        .weight = weightFor(args.fontWeight),
        .underline = args.underline };
}

double getWidth(const QWidget &context)
{
    // A widget without a parent is its own window, so until it is placed in one this gives its own
    // width.
    return context.window()->width();
}

double getHeight(const QWidget &context)
{
    return context.window()->height();
}

std::unique_ptr<ProgressHost> customProgressHUD(std::unique_ptr<QWidget> page)
{
    return std::make_unique<ProgressHost>(std::move(page));
}

QString assetPath(QStringView relativePath)
{
    // A local static is initialised once, on the first call, even with several threads; the comma
    // expression registers the assets and yields true.
    static const bool registered = (registerAssets(), true);
    Q_UNUSED(registered);
    return u":/assets/" + relativePath;
}

QPixmap logoPixmap(int logicalHeight, qreal devicePixelRatio)
{
    const QPixmap source(assetPath(u"images/logo.png"));
    // Scales to device pixels, and the ratio set afterwards brings painting back to logical size:
    // a height of 120 at ratio 1.5 gives 180 pixels, drawn 120 high.
    QPixmap scaled
        = source.scaledToHeight(qRound(logicalHeight * devicePixelRatio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

void setStyleMark(QWidget &widget, const char *name, bool on)
{
    widget.setProperty(name, on);
    // Property selectors are matched when a widget is polished, so the new value shows only after
    // this round.
    widget.style()->unpolish(&widget);
    widget.style()->polish(&widget);
}

QString suspiciousSince(const QString &quoteTime)
{
    return suspiciousPriceText % QStringLiteral(", ") % quoteTime;
}

void paintHoverLight(QPainter &painter, const QAbstractButton &button)
{
    if (!button.underMouse() && !button.isDown())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A pressed button is lit more faintly than a hovered one, and pressed wins when both hold.
    painter.setBrush(QColor(255, 255, 255, button.isDown() ? 20 : 32));
    painter.drawRoundedRect(QRectF(button.rect()), 4, 4);
    painter.restore();
}

void useThinScrollBar(QAbstractScrollArea &area)
{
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
    // Drops the caller's transform, and the next line its opacity, so the ring follows
    // widget.rect() at full strength; restore() brings both back.
    painter.resetTransform();
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(palette::text), 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-pixel pen straddles its path, so an inset of 1 keeps the whole stroke inside the
    // widget's edge.
    painter.drawRoundedRect(QRectF(widget.rect()).adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

} // namespace kiymet
