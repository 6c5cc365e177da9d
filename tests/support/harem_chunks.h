// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

// Harem's way of writing the four symbols: USDTRY 32.5/32.4, GAUUSD 75/74.9, GAUTRY 2437.5/2430,
// ONS 2332.8/2331.9.
inline const QByteArray haremChunk
    = "1;USDTRY;32.5000;32.4000;14:05:09\n2;USDKG;75,000.00;74,900.00;14:05:09\n"
      "3;ALTIN;2,437.50;2,430.00;14:05:09\n4;ONS;2,332.80;2,331.90;14:05:09\n";

// The same a moment later, every price a little higher: a chunk that changes what the cards show.
inline const QByteArray haremChunkLater
    = "1;USDTRY;32.5200;32.4200;14:05:10\n2;USDKG;75,020.00;74,920.00;14:05:10\n"
      "3;ALTIN;2,438.50;2,431.00;14:05:10\n4;ONS;2,334.10;2,333.20;14:05:10\n";
