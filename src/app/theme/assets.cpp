// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/theme/assets.h"

#include <QImage>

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
    // Read as an image, not a pixmap: QPixmap's cache would keep the megabytes of the full-size
    // source for the whole run beside the small copies the screens show. Premultiplied, as a
    // pixmap holds it, so that the scaled pixels are the same.
    const QImage source = QImage(assetPath(u"images/logo.png"))
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPixmap scaled = QPixmap::fromImage(
        source.scaledToHeight(qRound(logicalHeight * devicePixelRatio), Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

} // namespace kiymet
