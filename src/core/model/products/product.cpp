// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/products/product.h"

#include <algorithm>
#include <cmath>

namespace kiymet {

QStringView unitName(ProductUnit unit)
{
    return unit == ProductUnit::Piece ? u"adet" : u"gr";
}

bool isPriceStep(int stepKurus)
{
    return std::find(priceSteps.begin(), priceSteps.end(), stepKurus) != priceSteps.end();
}

QString stepText(int stepKurus)
{
    // Steps of a lira or more are taken as whole lira: 500 gives "5".
    if (stepKurus % 100 == 0)
        return QString::number(stepKurus / 100);
    // 10 kuruş gives "0.1"; 1 is padded to two digits, "0.01", or it would read as a tenth.
    return stepKurus % 10 == 0 ? QStringLiteral("0.%1").arg(stepKurus / 10)
                               : QStringLiteral("0.%1").arg(stepKurus, 2, 10, QLatin1Char('0'));
}

bool isCoefficient(double value)
{
    return std::isfinite(value) && value > 0 && value <= maxCoefficient;
}

// Checks run in order and the first failure is the one reported, so a product with several
// problems shows them one at a time.
std::optional<QString> productProblem(const Product &product)
{
    // Trimming serves this test only: the length below counts the name as given, with its outer
    // spaces, in UTF-16 units.
    if (product.name.trimmed().isEmpty())
        return QStringLiteral("Ürün adı boş olamaz");
    if (product.name.size() > maxProductNameLength)
        return QStringLiteral("Ürün adı en çok %1 karakter olabilir").arg(maxProductNameLength);
    if (!isCoefficient(product.buyCoefficient) || !isCoefficient(product.sellCoefficient))
        return QStringLiteral("Katsayı 0'dan büyük ve en çok %1 olmalı").arg(maxCoefficient);
    if (!isPriceStep(product.stepKurus))
        return QStringLiteral("Yuvarlama adımı 0.01, 0.1, 1, 5 veya 10 olmalı");
    return std::nullopt;
}

QList<Product> defaultProducts()
{
    // Coin weights are the state mint's (ziynet), the fineness figures the trade's milyem; the
    // coefficient is their product, to four decimals.
    const auto gram = [](const char *name, double fineGold) {
        // The figure is passed twice, as buy and as sell coefficient. Gram products round to 1
        // kuruş, coins below to 100, one lira: with bid and ask both at 6000, a coefficient of
        // 1.6079 makes 9647.40, bought at 9647 and sold at 9648.
        return Product { QString::fromUtf8(name), ProductUnit::Gram, fineGold, fineGold, 1 };
    };
    const auto coin = [](const char *name, double fineGold) {
        return Product { QString::fromUtf8(name), ProductUnit::Piece, fineGold, fineGold, 100 };
    };
    return {
        gram("24 Ayar Gram", 0.9950), gram("22 Ayar Bilezik", 0.9160), gram("18 Ayar", 0.7500),
        gram("14 Ayar", 0.5850), coin("Çeyrek Altın", 1.6079), // 1.754 g × 0.9167
        coin("Yarım Altın", 3.2158), // 3.508 g
        coin("Tam Altın", 6.4316), // 7.016 g
        coin("Ata Altın", 6.6149), // 7.216 g
        coin("Gremse Altın", 16.0789), // 17.540 g
        coin("Beşli Altın", 32.1578), // 35.080 g
    };
}

} // namespace kiymet
