// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QWidget;

namespace kiymet {

// Sets the style-sheet property `name` that marks `widget` (an unreadable box, a stale price, a
// suspicious quote) and restyles it.
void setStyleMark(QWidget &widget, const char *name, bool on);

// The marks of prices a dealer should not quote from unseen; screen readers read them as the
// descriptions of the marked items.
inline const QString suspiciousPriceText = QStringLiteral("Şüpheli fiyat");
inline const QString stalePriceText = QStringLiteral("Eski fiyat");
inline const QString staleAgeName = QStringLiteral("Fiyatların yaşı");
inline const QString invalidNumberText = QStringLiteral("Geçersiz sayı");
inline const QString notComputedText = QStringLiteral("Hesaplanmıyor: geçersiz sayı");
// The mark of a suspicious quote with the quote's own time: "Şüpheli fiyat, 14:05:09".
QString suspiciousSince(const QString &quoteTime);

} // namespace kiymet
