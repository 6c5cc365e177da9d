// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/suspicious_mark.h"

#include "app/theme/assets.h"
#include "app/theme/marks.h"

#include <QIcon>

namespace kiymet {

SuspiciousMark::SuspiciousMark(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("suspiciousMark"));
    setPixmap(QIcon(assetPath(u"icons/suspicious.svg")).pixmap(QSize(14, 14), devicePixelRatioF()));
    setAccessibleName(suspiciousPriceText);
    hide();
}

void SuspiciousMark::showMark(const std::optional<QString> &quoteTime)
{
    if (quoteTime) {
        const QString why = suspiciousSince(*quoteTime);
        if (toolTip() != why) {
            setToolTip(why);
            setAccessibleDescription(why);
        }
    }
    setVisible(quoteTime.has_value());
}

} // namespace kiymet
