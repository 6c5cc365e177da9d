// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/icon_mark.h"

#include "app/theme/assets.h"

namespace kiymet {

IconMark::IconMark(QStringView icon, const QString &name, QWidget *parent)
    : QLabel(parent)
{
    setPixmap(assetPixmap(icon, 14, devicePixelRatioF()));
    setAccessibleName(name);
    hide();
}

void IconMark::setMark(const std::optional<QString> &why)
{
    // Set on a change only: marks are synced on every tick.
    if (why && toolTip() != *why) {
        setToolTip(*why);
        setAccessibleDescription(*why);
    }
    setVisible(why.has_value());
}

} // namespace kiymet
