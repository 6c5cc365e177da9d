// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/theme/assets.h"

#include "core/logging.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QMap>

// Resources of a static library must be registered by name, outside any namespace.
static void registerAssets()
{
    Q_INIT_RESOURCE(kiymet);
}

namespace kiymet {

namespace {

// The renderings of the icon `name` by their side in device pixels, smallest first.
QMap<int, QString> renderings(QStringView name)
{
    QMap<int, QString> bySide;
    QDirIterator files(assetPath(QString(u"icons/" % name)), QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        bySide.insert(QFileInfo(path).baseName().toInt(), path);
    }
    if (bySide.isEmpty())
        qCWarning(lcUi) << "no icon rendered as" << name;
    return bySide;
}

} // namespace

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

QIcon assetIcon(QStringView name)
{
    // Pixmaps read by path go through QPixmapCache, so every icon of one name shares its pixels.
    QIcon icon;
    for (const QString &path : renderings(name))
        icon.addPixmap(QPixmap(path));
    return icon;
}

QPixmap assetPixmap(QStringView name, int logicalSize, qreal devicePixelRatio)
{
    const int side = qRound(logicalSize * devicePixelRatio);
    const QMap<int, QString> bySide = renderings(name);
    if (bySide.isEmpty())
        return {};
    auto fitting = bySide.lowerBound(side);
    if (fitting == bySide.cend())
        --fitting; // a screen beyond the largest scale: drawn from the largest rendering
    QPixmap pixmap(fitting.value());
    if (fitting.key() != side)
        pixmap = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(qreal(side) / logicalSize);
    return pixmap;
}

QString assetImageUrls(QStringView name)
{
    QStringList urls;
    for (const QString &path : renderings(name))
        urls.append(u"url(" % path % u')');
    return urls.join(u", ");
}

} // namespace kiymet
