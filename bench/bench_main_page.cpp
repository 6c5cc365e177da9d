// One tick through the main screen: a Harem chunk written on a local socket → the state parses it
// and recomputes 50 cards → the rebuild syncs every card view and the header → the window's next
// repaint (the backing-store sync the toolkit runs on its own update request) ends. Run on a real
// display (Xvfb with QT_QPA_PLATFORM=xcb) for honest paint costs.
//
//   bench_main_page [--chunks=N] [benchmark flags]
//
// Reports the median and the 99th percentile of the per-chunk times, and per chunk how many
// widgets were painted, box texts changed, layouts were requested and widgets re-polished. Under
// `valgrind --tool=callgrind --instr-atstart=no` only the chunks are instrumented, so the total
// instruction count divided by the chunk count is the cost of one chunk.
#include "feeds/feed_sources.h"
#include "utilities/fluent_theme.h"
#include "view_models/main_view_model.h"
#include "views/main/main_page.h"
#include "views/main/main_page_state.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <valgrind/callgrind.h>
#include <vector>

using namespace kiymet;

namespace {

// Sees every event after it has been handled: the end of the window's update request is the end
// of the repaint, and the event counts show what each chunk costs the widget layer.
class BenchApp : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool handled = QApplication::notify(receiver, event);
        switch (type) {
        case QEvent::Paint:
            ++paints;
            break;
        case QEvent::LayoutRequest:
            ++layouts;
            break;
        case QEvent::Polish:
        case QEvent::StyleChange:
            ++polishes;
            break;
        case QEvent::UpdateRequest:
            if (receiver == window && repaintDone)
                repaintDone->quit();
            break;
        default:
            break;
        }
        return handled;
    }

    QObject *window = nullptr;
    QEventLoop *repaintDone = nullptr;
    long paints = 0;
    long layouts = 0;
    long polishes = 0;
};

int chunkCount = 1000;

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

double percentile(std::vector<double> sorted, double fraction)
{
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<size_t>(fraction * double(sorted.size() - 1) + 0.5);
    return sorted[index];
}

void chunkToRepaint(benchmark::State &run)
{
    auto *app = static_cast<BenchApp *>(qApp);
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

    long textChanges = 0;
    for (QLineEdit *box : page.findChildren<QLineEdit *>())
        QObject::connect(box, &QLineEdit::textChanged, &loop, [&] { ++textChanges; });

    app->window = &page;
    app->repaintDone = &loop;
    int step = 0;
    auto oneChunk = [&] {
        feed->write(haremChunk(++step));
        feed->flush();
        loop.exec();
    };
    // Warm up: the first chunks fill every box and lay the cards out for good.
    for (int i = 0; i < 5; ++i)
        oneChunk();

    app->paints = app->layouts = app->polishes = textChanges = 0;
    std::vector<double> times;
    times.reserve(size_t(chunkCount));
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        oneChunk();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        run.SetIterationTime(took.count());
        times.push_back(took.count() * 1e6);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    app->repaintDone = nullptr;

    const double chunks = double(times.size());
    run.counters["median_us"] = percentile(times, 0.5);
    run.counters["p99_us"] = percentile(times, 0.99);
    run.counters["paints"] = double(app->paints) / chunks;
    run.counters["texts"] = double(textChanges) / chunks;
    run.counters["layouts"] = double(app->layouts) / chunks;
    run.counters["polishes"] = double(app->polishes) / chunks;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--chunks=", 9) == 0) {
            chunkCount = std::max(1, std::atoi(argv[i] + 9));
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    BenchApp app(argc, argv);
    applyFluentTheme(app);
    benchmark::RegisterBenchmark("chunkToRepaint", chunkToRepaint)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(chunkCount);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
