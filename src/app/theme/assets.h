// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPixmap>
#include <QString>

namespace kiymet {

// The resource path of an application asset, e.g. assetPath(u"images/logo.png").
QString assetPath(QStringView relativePath);
// The logo, smoothly scaled to `logicalHeight` for a screen of `devicePixelRatio`.
QPixmap logoPixmap(int logicalHeight, qreal devicePixelRatio);

} // namespace kiymet
