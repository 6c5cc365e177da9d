// One tick through the main screen: a Harem chunk written on a local socket → the state parses it
// and recomputes 50 cards → the rebuild syncs every card view and the header → the window is
// repainted. Run on a real display (Xvfb with QT_QPA_PLATFORM=xcb) for honest paint costs.
#include "feeds/feed_sources.h"
#include "utilities/fluent_theme.h"
#include "view_models/main_view_model.h"
#include "views/main/main_page.h"
#include "views/main/main_page_state.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

using namespace kiymet;

namespace {

QByteArray haremChunk(int step)
{
    const double usd = 32.4 + (step % 100) * 0.0001;
    const double ons = 2330 + (step % 100) * 0.01;
    return QStringLiteral("1;USDTRY;%1;%2;14:05:09\n2;USDKG;75,100.00;75,000.00;14:05:09\n"
                          "3;ALTIN;2,437.50;2,430.00;14:05:09\n4;ONS;%3;%4;14:05:09\n")
        .arg(usd + 0.006, 0, 'f', 4)
        .arg(usd, 0, 'f', 4)
        .arg(ons + 0.6, 0, 'f', 2)
        .arg(ons, 0, 'f', 2)
        .toLatin1();
}

void chunkToRepaint(benchmark::State &run)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    MainViewModel account;
    account.isTickdata = true;
    account.tickDataIsHarem = true;
    FeedOptions options;
    options.tickPortOverrides = { { HaremPort, server.serverPort() } };

    MainPage page(account, options);
    page.resize(1200, 422);
    page.show();
    MainPageState &state = page.state();
    const qint64 kinds[] = { FreeMarketCard, ExchangeUsdCard, ExchangeTryCard };
    for (int i = 0; i < 50; ++i)
        state.createCard(kinds[i % 3], i % 2 == 0);

    QEventLoop loop;
    QPointer<QTcpSocket> feed;
    QObject::connect(&server, &QTcpServer::newConnection, &loop, [&] {
        feed = server.nextPendingConnection();
        loop.quit();
    });
    loop.exec();
    QObject::connect(&state, &MainPageState::rebuild, &loop, &QEventLoop::quit,
        Qt::QueuedConnection); // after the page's own rebuild slot
    int step = 0;
    for (auto _ : run) {
        feed->write(haremChunk(++step));
        feed->flush();
        loop.exec();
        page.repaint();
    }
}

} // namespace

BENCHMARK(chunkToRepaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    applyFluentTheme(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
