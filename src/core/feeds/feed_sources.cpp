#include "feeds/feed_sources.h"

#include "view_models/main_view_model.h"

#include <algorithm>

namespace kiymet {

namespace {

struct SourceRow {
    QStringView label;
    qint64 port;
    bool MainViewModel::*flag;
};

// In the order of the source menu; the FX row also names every port that is not a source.
constexpr SourceRow sources[] = {
    { u"FX", FxPort, &MainViewModel::isFX },
    { u"Harem", HaremPort, &MainViewModel::tickDataIsHarem },
    { u"Piyasa", PiyasaPort, &MainViewModel::tickDataIsIdeal },
    { u"Nadir", NadirPort, &MainViewModel::tickDataIsNadir },
    { u"Özbey", OzbeyPort, &MainViewModel::tickDataIsOzbey },
};

// The start prefers the dealer's own server, then Özbey before Nadir, unlike the menu.
constexpr qint64 startOrder[] = { FxPort, HaremPort, PiyasaPort, OzbeyPort, NadirPort };

const SourceRow &rowOf(qint64 port)
{
    for (const SourceRow &row : sources) {
        if (row.port == port)
            return row;
    }
    return sources[0];
}

} // namespace

QList<FeedSource> menuSources(const MainViewModel &account)
{
    QList<FeedSource> items;
    for (const SourceRow &row : sources) {
        if (account.*row.flag)
            items.append({ row.label.toString(), row.port });
    }
    return items;
}

qint64 startingTickPort(const MainViewModel &account)
{
    for (const qint64 port : startOrder) {
        if (account.*rowOf(port).flag)
            return port;
    }
    return FxPort;
}

QString sourceLabel(qint64 tickPort)
{
    return rowOf(tickPort).label.toString();
}

std::optional<quint16> readPort(QStringView text)
{
    if (text.isEmpty() || text.size() > 5
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

} // namespace kiymet
