// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "price_walk.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTime>

// One symbol as a tick-data source publishes it.
struct TickSymbol {
    QString name;
    Instrument instrument;
    double scale; // 1000 where the source quotes a kilogram instead of a gram
    int decimals;
    bool grouped; // "," between thousands
};

// A market source of the tick-data server: its port is the base port plus `portOffset`. Each
// source names the symbols its own way and writes its time in its own form.
struct TickSource {
    QString name;
    quint16 portOffset;
    QString timeFormat; // QTime format, C locale
    QList<TickSymbol> symbols;
};

inline constexpr quint16 defaultTickPortBase = 64060;

// Harem, Piyasa, Özbey, Nadir.
const QList<TickSource> &tickSources();

// A price with `decimals` places, "." as decimal point, optionally "," between thousands.
QString formatPrice(double value, int decimals, bool grouped);

// One write of a source: a line per symbol, "sequence;symbol;ask;bid;time;change%\n".
// `sequence` counts the lines the source has published.
QByteArray tickLines(const TickSource &source, const PriceWalk &walk, QTime now, qint64 &sequence);
