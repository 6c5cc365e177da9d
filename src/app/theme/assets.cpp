// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/theme/assets.h"

// Resources of a static library must be registered by name, outside any namespace.
static void registerAssets()
{
    Q_INIT_RESOURCE(kiymet);
}

namespace kiymet {

QString assetPath(QStringView relativePath)
{
    static const bool registered = (registerAssets(), true);
    Q_UNUSED(registered);
    return u":/assets/" + relativePath;
}

QPixmap logoPixmap(int logicalHeight, qreal devicePixelRatio)
{
    const QPixmap source(assetPath(u"images/logo.png"));
    QPixmap scaled
        = source.scaledToHeight(qRound(logicalHeight * devicePixelRatio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

} // namespace kiymet
