#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kiymet {

struct MainViewModel;

// Ports of the tick-data server's market sources; 0 stands for the dealer's FX server.
enum TickPort : qint64 {
    FxPort = 0,
    HaremPort = 64060,
    PiyasaPort = 64061,
    OzbeyPort = 64064,
    NadirPort = 64067,
};

struct FeedSource {
    QString label; // "FX", "Harem", "Piyasa", "Nadir", "Özbey"
    qint64 port;
};

// The sources the account may choose, in the order of the source menu.
QList<FeedSource> menuSources(const MainViewModel &account);
// The port the main screen starts on: FX first, then Harem, Piyasa, Özbey, Nadir; else 0.
qint64 startingTickPort(const MainViewModel &account);
// The source name the header shows; "FX" for any port that is not a tick-data source.
QString sourceLabel(qint64 tickPort);
// A port written as decimal digits alone, 1 to 65535; nullopt for any other text, "" included.
std::optional<quint16> readPort(QStringView text);

} // namespace kiymet
