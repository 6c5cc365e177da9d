// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/theme/marks.h"

#include <QStringBuilder>
#include <QStyle>
#include <QWidget>

namespace kiymet {

// Marks a widget through a dynamic property, re-polishing because style-sheet property selectors
// are not re-evaluated on their own, and builds the suspicious-quote text.
void setStyleMark(QWidget &widget, const char *name, bool on)
{
    widget.setProperty(name, on);
    widget.style()->unpolish(&widget);
    widget.style()->polish(&widget);
}

QString suspiciousSince(const QString &quoteTime)
{
    return suspiciousPriceText % QStringLiteral(", ") % quoteTime;
}

} // namespace kiymet
