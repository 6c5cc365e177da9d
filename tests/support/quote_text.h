// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/price_model/quote_store.h"

#include <QLocale>
#include <QStringList>

// One quote as a comparable text; the shortest form shows every digit that differs.
inline QString describe(const kiymet::PriceModel &quote)
{
    const auto number
        = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
    return quote.code % u" ask " % number(quote.ask) % u" bid " % number(quote.bid) % u" time "
        % quote.time;
}

// The whole store, least recently stored first.
inline QStringList describe(const kiymet::QuoteStore &store)
{
    QStringList quotes;
    for (const kiymet::PriceModel &quote : store.quotes())
        quotes << describe(quote);
    return quotes;
}
