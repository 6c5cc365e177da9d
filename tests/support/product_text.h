// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/products/product.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace kiymet {

// A product as a failed comparison prints it, with every digit of its coefficients; found by
// Qt Test through the argument's namespace.
inline char *toString(const Product &product)
{
    const auto number
        = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
    const QString text = u'"' % product.name % u"\" " % unitName(product.unit) % u" buy "
        % number(product.buyCoefficient) % u" sell " % number(product.sellCoefficient) % u" step "
        % stepText(product.stepKurus);
    return qstrdup(text.toUtf8().constData());
}

} // namespace kiymet
