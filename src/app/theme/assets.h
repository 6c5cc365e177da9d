// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kiymet {

// The resource path of an application asset, e.g. assetPath(u"images/logo.png").
QString assetPath(QStringView relativePath);
// The logo, smoothly scaled to `logicalHeight` for a screen of `devicePixelRatio`.
QPixmap logoPixmap(int logicalHeight, qreal devicePixelRatio);

// Our icons (assets/icons/NAME.svg) are rendered at build time at every size a screen draws them
// at (cmake/icons.cmake); NAME picks one, e.g. u"bell".
//
// The icon with all its renderings, for widgets that take a QIcon: each screen, whatever its
// scale, is drawn from the pixels made for it. Null for a name that was never rendered.
QIcon assetIcon(QStringView name);
// The icon's pixels for a square of `logicalSize` on a screen of `devicePixelRatio`: the one
// rendering of that size, read alone, or, for a scale between those rendered, the next larger one
// scaled down. Its device pixel ratio keeps the logical size exact. Null for an unknown name.
QPixmap assetPixmap(QStringView name, int logicalSize, qreal devicePixelRatio);
// The icon for a style sheet's image property: "url(…), url(…)…" over every rendering, smallest
// (1×) first, which gives the image its logical size.
QString assetImageUrls(QStringView name);

} // namespace kiymet
