// SPDX-License-Identifier: GPL-3.0-or-later

#include "tick_sources.h"

#include <QLocale>

// Describes the tick-data sources and turns the walk's prices into their text lines. Each source
// has a name, a port offset, a time form and a list of symbols, and each symbol has an instrument,
// a scale, a number of decimals and a grouping flag. tickLines walks that list and leaves the
// number form to formatPrice. The list is static, so references to its entries stay valid for
// servers that keep them.
const QList<TickSource> &tickSources()
{
    using I = Instrument;
    // The time forms cover what a reader of these feeds meets: a 24-hour clock, and the 12-hour
    // clock with its marker before the time, after it, or after it with a trailing space.
    static const QList<TickSource> sources {
        { QStringLiteral("Harem"), 0, QStringLiteral("HH:mm:ss"),
            {
                { QStringLiteral("ONS"), I::Ons, 1, 2, true },
                { QStringLiteral("USDTRY"), I::UsdTry, 1, 4, false },
                { QStringLiteral("USDKG"), I::GauUsd, 1000, 2, true },
                { QStringLiteral("ALTIN"), I::GauTry, 1, 2, true },
                { QStringLiteral("EURTRY"), I::EurTry, 1, 4, false },
                { QStringLiteral("GBPTRY"), I::GbpTry, 1, 4, false },
            } },
        { QStringLiteral("Piyasa"), 1, QStringLiteral("hh:mm:ss AP "),
            {
                { QStringLiteral("GLD"), I::Ons, 1, 2, false },
                { QStringLiteral("USDTRY"), I::UsdTry, 1, 4, false },
                { QStringLiteral("SGLDD"), I::GauUsd, 1000, 2, false },
                { QStringLiteral("SGLD"), I::GauTry, 1, 2, false },
                { QStringLiteral("EURTRY"), I::EurTry, 1, 4, false },
            } },
        { QStringLiteral("Özbey"), 4, QStringLiteral("AP hh:mm:ss"),
            {
                { QStringLiteral("XAUUSD"), I::Ons, 1, 2, true },
                { QStringLiteral("USDTRY"), I::UsdTry, 1, 4, false },
                { QStringLiteral("KGRUSD"), I::GauUsd, 1000, 0, true },
                { QStringLiteral("KGRTRY"), I::GauTry, 1000, 0, true },
                { QStringLiteral("EURUSD"), I::EurUsd, 1, 4, false },
            } },
        // Nadir's "AltinKG/USD" is read without division, so it carries the gram price.
        { QStringLiteral("Nadir"), 7, QStringLiteral("hh:mm:ss AP"),
            {
                { QStringLiteral("Altin/ONS"), I::Ons, 1, 2, false },
                { QStringLiteral("USD/TL"), I::UsdTry, 1, 4, false },
                { QStringLiteral("AltinKG/USD"), I::GauUsd, 1, 3, false },
                { QStringLiteral("Altin/TL"), I::GauTry, 1, 2, false },
                { QStringLiteral("EUR/TL"), I::EurTry, 1, 4, false },
            } },
    };
    return sources;
}

// With two decimals 2650.5 becomes "2,650.50" when grouped and "2650.50" when not. Both locales
// are fixed, so the machine's own settings do not change the feed.
QString formatPrice(double value, int decimals, bool grouped)
{
    static const QLocale withGroups(QLocale::English, QLocale::UnitedStates);
    return (grouped ? withGroups : QLocale::c()).toString(value, 'f', decimals);
}

// Adds one line per symbol and advances the caller's sequence for each: a source with six symbols,
// starting from 0, sends 1 to 6 and then 7 to 12.
QByteArray tickLines(const TickSource &source, const PriceWalk &walk, QTime now, qint64 &sequence)
{
    // The C locale keeps the AM/PM marker in English on any machine.
    const QString time = QLocale::c().toString(now, source.timeFormat);
    QString lines;
    for (const TickSymbol &symbol : source.symbols) {
        const Quote quote = walk.quote(symbol.instrument);
        // The scale turns a gram price into a kilo price: 85.2 at scale 1000 goes out as 85200.
        // The percent change is a ratio and needs no scaling.
        lines += QString::number(++sequence) + u';' + symbol.name + u';'
            + formatPrice(quote.ask * symbol.scale, symbol.decimals, symbol.grouped) + u';'
            + formatPrice(quote.bid * symbol.scale, symbol.decimals, symbol.grouped) + u';' + time
            + u';' + QString::number(quote.changePercent, 'f', 2) + u'\n';
    }
    return lines.toUtf8();
}
