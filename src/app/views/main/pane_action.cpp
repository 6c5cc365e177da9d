// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/pane_action.h"

#include "app/theme/assets.h"
#include "app/theme/fluent_theme.h"
#include "app/theme/text_style.h"
#include "app/views/main/card_menus.h"
#include "app/widgets/paint_helpers.h"

#include <QPainter>
#include <QScreen>

namespace kiymet {

// Paints two custom buttons on translucent rounded tiles, one that opens a menu and one that stays
// selected. Both constructors set text, font and least height once; after that each paint reads
// the live state (hover, press, checked, focus) and draws in layers, with the tile first, its
// lightening next, then the content and the focus ring on top. The menu button also works out in
// global coordinates where its menu goes, leaving the choice of spot to CardMenus::placement().
PaneAction::PaneAction(const QString &text, QRgb tint, QWidget *parent)
    : MenuButton(parent)
    , m_tint(tint)
{
    setText(text);
    // The label is broken over two lines for the eye only: "A\nB" gets the accessible name "A B",
    // while the painted text keeps its break.
    setAccessibleName(QString(text).replace(u'\n', u' '));
    setFont(fixedTextStyle({ .fontSize = 13, .fontWeight = 600 }).font());
    setMinimumHeight(sizeHint().height());
}

QPoint PaneAction::menuPosition(const QSize &menuSize) const
{
    const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
    const QScreen *screen = this->screen();
    // With no screen to ask, the button's own rectangle stands in for the available area, so
    // placement() still gets a valid one.
    return CardMenus::placement(menuSize, anchor, screen ? screen->availableGeometry() : anchor);
}

void PaneAction::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint(m_tint);
    tint.setAlphaF(palette::paneActionOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    if (underMouse() || isDown()) {
        // A press lightens less (16) than hovering does (28), so a button pressed under the
        // pointer visibly darkens. isDown() is tested as well because a press from the keyboard
        // needs no pointer over the button.
        painter.setBrush(QColor(255, 255, 255, isDown() ? 16 : 28));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    constexpr int mark = 16;
    // At the hinted width of 128 the text spans 10 to 96 and the mark 102 to 118, so the two never
    // overlap and both ends keep a margin of 10.
    const QRect text = rect().adjusted(10, 0, -(mark + 16), 0);
    painter.setPen(QColor(palette::text));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, this->text());
    painter.drawPixmap(QPointF(width() - 10 - mark, (height() - mark) / 2.0),
        assetPixmap(u"add", mark, devicePixelRatioF()));
    paintFocusRing(painter, *this, 4);
}

PaneItem::PaneItem(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    // Checkable, for screen readers to hear which is selected; not auto-exclusive, so that both
    // are stops of Tab. The screen keeps exactly one checked.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(fixedTextStyle({ .fontSize = 12, .fontWeight = 600 }).font());
    setMinimumHeight(sizeHint().height());
}

void PaneItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The two alphas add up, so a checked item under the pointer is painted at 38, and the
    // difference shows in either state.
    const int light = isChecked() ? 24 : 0;
    const int hover = underMouse() || isDown() ? 14 : 0;
    if (light + hover > 0) {
        painter.setBrush(QColor(255, 255, 255, light + hover));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    if (isChecked()) {
        // Fluent's selection mark of a horizontal item: a short accent bar under its text.
        painter.setBrush(QColor(palette::accent));
        painter.drawRoundedRect(QRectF(width() / 2.0 - 8, height() - 4, 16, 3), 1.5, 1.5);
    }
    // Two pixels less at the bottom shift the centred content up by one, away from the accent bar,
    // which starts 4 pixels above the lower edge.
    const QRect inside = rect().adjusted(2, 0, -2, -2);
    if (icon().isNull()) {
        painter.setPen(QColor(isChecked() ? palette::text : palette::mutedText));
        painter.drawText(inside, Qt::AlignCenter, text());
    } else {
        // An icon cannot take the muted text colour, so fading it marks the unselected state
        // instead. The opacity is set back to 1 afterwards, or the focus ring would be faded too.
        painter.setOpacity(isChecked() ? 1 : 0.7);
        icon().paint(&painter,
            QRect(QPoint(), iconSize())
                .translated(
                    inside.center() - QPoint(iconSize().width() / 2, iconSize().height() / 2)));
        painter.setOpacity(1);
    }
    paintFocusRing(painter, *this, 4);
}

} // namespace kiymet
