// SPDX-License-Identifier: GPL-3.0-or-later

// One tick through the main screen: a Harem chunk written on a local socket → the state parses it
// and recomputes 50 cards and a board of 20 products → the rebuild syncs every card view, the
// board and the header → the window's next repaint (the backing-store sync the toolkit runs on
// its own update request) ends. Run on a real display (Xvfb with QT_QPA_PLATFORM=xcb) for honest
// paint costs. board:0 shows the card column, board:1 the product board in its place,
// alerts:100 adds a dealer's 100 alert rules, and flash:0 turns off the tint of changed prices
// (on by default, as for a dealer), side by side in one run. bareWindow is the anchor: a plain
// window of labels without the app's style sheet that reads the same chunks from the same kind of
// socket and repaints as many changed numbers per chunk as the main screen changes box texts, so
// the two are compared on the same display in the same run.
//
//   bench_main_page [--chunks=N] [--idle=SECONDS] [benchmark flags]
//
// Reports the median and the 99th percentile of the per-chunk times, and per chunk how many
// widgets were painted, box texts changed, layouts were requested and widgets re-polished. Under
// `valgrind --tool=callgrind --instr-atstart=no` only the chunks are instrumented, so the total
// instruction count divided by the chunk count is the cost of one chunk. With --idle, a second
// run leaves the screen without data for that long and reports the CPU time it used.
#include "app/theme/fluent_theme.h"
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "core/feeds/feed_sources.h"
#include "core/model/products/product.h"
#include "core/view_models/main_view_model.h"
#include "hundred_rules.h"
#include "support/source_ports.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <unistd.h>
#include <valgrind/callgrind.h>
#include <vector>

using namespace kiymet;

namespace {

// Sees every event after it has been handled: the end of the window's update request is the end
// of the repaint, and the event counts show what each chunk costs the widget layer.
class BenchApp : public QApplication {
    Q_OBJECT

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
int idleSeconds = 0; // no idle run unless asked for

QByteArray haremChunk(int step)
{
    const double usd = 32.4 + (step % 100) * 0.0001;
    const double ons = 2330 + (step % 100) * 0.01;
    // Gram gold moves a kuruş a chunk, so every product's price changes as a counter sees it.
    const double gold = 2430 + (step % 100) * 0.01;
    return QStringLiteral("1;USDTRY;%1;%2;14:05:09\n2;USDKG;75,100.00;75,000.00;14:05:09\n"
                          "3;ALTIN;%5;%6;14:05:09\n4;ONS;%3;%4;14:05:09\n")
        .arg(usd + 0.006, 0, 'f', 4)
        .arg(usd, 0, 'f', 4)
        .arg(ons + 0.6, 0, 'f', 2)
        .arg(ons, 0, 'f', 2)
        .arg(gold + 7.5, 0, 'f', 2)
        .arg(gold, 0, 'f', 2)
        .toLatin1();
}

// A counter's board of 20 products: the defaults and ten more rows of the dealer's own.
QList<Product> twentyProducts()
{
    QList<Product> products = defaultProducts();
    for (const Product &product : defaultProducts()) {
        Product own = product;
        own.name += QStringLiteral(" (eski)");
        own.sellCoefficient *= 1.02;
        products.append(own);
    }
    return products;
}

double percentile(std::vector<double> sorted, double fraction)
{
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<size_t>(fraction * double(sorted.size() - 1) + 0.5);
    return sorted[index];
}

// Times each of the run's chunks from its write to the end of the repaint after it, as the run's
// manual time, and reports the median and the 99th percentile; returns the number of chunks.
// Only the chunks are instrumented under callgrind.
template<typename SendChunk> double timeChunks(benchmark::State &run, SendChunk sendChunk)
{
    std::vector<double> times;
    times.reserve(size_t(chunkCount));
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        sendChunk();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        run.SetIterationTime(took.count());
        times.push_back(took.count() * 1e6);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    run.counters["median_us"] = percentile(times, 0.5);
    run.counters["p99_us"] = percentile(times, 0.99);
    return double(times.size());
}

// The main screen with 50 cards and 20 products, fed through a local socket that stands in for the
// Harem feed; the product board shown in place of the cards when asked for.
struct Screen {
    explicit Screen(bool boardShown = false, bool alerts = false, bool flash = true)
        : page(haremAccount(account), feedOptions(server))
    {
        page.state().flash().setEnabled(flash);
        page.resize(1200, 422);
        page.show();
        const qint64 kinds[] = { FreeMarketCard, ExchangeUsdCard, ExchangeTryCard };
        for (int i = 0; i < 50; ++i)
            page.state().createCard(kinds[i % 3], i % 2 == 0);
        page.state().products().reset(twentyProducts());
        if (alerts) {
            for (const AlertRule &rule : hundredRules(page.state().products()))
                page.state().alerts().add(rule);
        }
        if (boardShown)
            page.state().selectPane(MainPageState::ProductsPane);
        QObject::connect(&server, &QTcpServer::newConnection, &loop, [this] {
            feed = server.nextPendingConnection();
            loop.quit();
        });
        loop.exec();
        app()->window = &page;
        app()->repaintDone = &loop;
        // Warm up: the first chunks fill every box and lay the cards out for good.
        for (int i = 0; i < 5; ++i)
            sendChunk();
    }
    ~Screen() { app()->repaintDone = nullptr; }

    static BenchApp *app() { return static_cast<BenchApp *>(qApp); }
    static MainViewModel &haremAccount(MainViewModel &account)
    {
        account.isTickdata = true;
        account.tickDataIsHarem = true;
        return account;
    }
    static FeedOptions feedOptions(QTcpServer &server)
    {
        server.listen(QHostAddress::LocalHost);
        FeedOptions options;
        options.tickPortOverrides = { { HaremPort, server.serverPort() } };
        return options;
    }

    // Writes the next chunk and returns once the window has been repainted.
    void sendChunk()
    {
        feed->write(haremChunk(++step));
        feed->flush();
        loop.exec();
    }

    QTcpServer server;
    MainViewModel account;
    QEventLoop loop;
    MainPage page;
    QPointer<QTcpSocket> feed;
    int step = 0;
};

void chunkToRepaint(benchmark::State &run)
{
    Screen screen(run.range(0) != 0, run.range(1) != 0, run.range(2) != 0);
    BenchApp *app = Screen::app();
    long textChanges = 0;
    for (QLineEdit *box : screen.page.findChildren<QLineEdit *>())
        QObject::connect(box, &QLineEdit::textChanged, &screen.loop, [&] { ++textChanges; });

    app->paints = app->layouts = app->polishes = 0;
    const double chunks = timeChunks(run, [&screen] { screen.sendChunk(); });
    run.counters["paints"] = double(app->paints) / chunks;
    run.counters["texts"] = double(textChanges) / chunks;
    run.counters["layouts"] = double(app->layouts) / chunks;
    run.counters["polishes"] = double(app->polishes) / chunks;
}

// The anchor: a bare Qt window (no style sheet, the app's font) of 13 labels, the box texts one
// chunk changes on the main screen, each set from the chunk's dollar price as it arrives on a
// local socket.
void bareWindow(benchmark::State &run)
{
    constexpr int numbers = 13;
    BenchApp *app = static_cast<BenchApp *>(qApp);
    const QString styleSheet = app->styleSheet();
    app->setStyleSheet(QString());
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QTcpSocket reader;
    QEventLoop loop;
    QPointer<QTcpSocket> feed;
    QObject::connect(&server, &QTcpServer::newConnection, &loop, [&] {
        feed = server.nextPendingConnection();
        loop.quit();
    });
    reader.connectToHost(QHostAddress::LocalHost, server.serverPort());
    loop.exec();

    QWidget window;
    auto *grid = new QGridLayout(&window);
    QList<QLabel *> labels;
    for (int i = 0; i < numbers; ++i) {
        labels.append(new QLabel(&window));
        grid->addWidget(labels.back(), i / 4, i % 4);
    }
    QObject::connect(&reader, &QTcpSocket::readyRead, &window, [&] {
        const QByteArray chunk = reader.readAll();
        const qsizetype start = chunk.indexOf(';', chunk.indexOf(';') + 1) + 1;
        const double usd = chunk.mid(start, chunk.indexOf(';', start) - start).toDouble();
        for (int i = 0; i < numbers; ++i)
            labels[i]->setText(QString::number(usd * (1 + i / 100.0), 'f', 4));
    });
    window.resize(1200, 422);
    window.show();
    app->window = &window;
    app->repaintDone = &loop;
    int step = 0;
    const auto sendChunk = [&] {
        feed->write(haremChunk(++step));
        feed->flush();
        loop.exec();
    };
    for (int i = 0; i < 5; ++i)
        sendChunk();

    app->paints = 0;
    const double chunks = timeChunks(run, sendChunk);
    app->repaintDone = nullptr;
    app->setStyleSheet(styleSheet);
    run.counters["paints"] = double(app->paints) / chunks;
}

// CPU time (user + system) of this process so far, as /proc/<pid>/stat counts it.
double cpuSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command name (which may hold spaces): state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong())
        / double(sysconf(_SC_CLK_TCK));
}

// The screen after a few chunks, left without data: what the process spends while nothing
// arrives, once the last prices' tint has faded (fade_cpu_ms, the second before). Within the
// silence limit (30 s by default) that should be nothing; past it the feed is stale and the age
// of the prices is shown anew once a second.
void idleScreen(benchmark::State &run)
{
    Screen screen;
    // The last prices' tint fades first: a second of frames, counted on its own.
    const double settling = cpuSeconds();
    screen.app()->repaintDone = nullptr;
    QTimer::singleShot(std::chrono::seconds(1), &screen.loop, &QEventLoop::quit);
    screen.loop.exec();
    run.counters["fade_cpu_ms"] = (cpuSeconds() - settling) * 1e3;
    for (auto _ : run) {
        const double before = cpuSeconds();
        QTimer::singleShot(std::chrono::seconds(idleSeconds), &screen.loop, &QEventLoop::quit);
        screen.app()->repaintDone = nullptr;
        screen.loop.exec();
        run.counters["cpu_ms"] = (cpuSeconds() - before) * 1e3;
        run.counters["idle_s"] = idleSeconds;
    }
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc;) {
        if (std::strncmp(argv[i], "--chunks=", 9) == 0)
            chunkCount = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--idle=", 7) == 0)
            idleSeconds = std::max(1, std::atoi(argv[i] + 7));
        else {
            ++i;
            continue;
        }
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
    }
    BenchApp app(argc, argv);
    applyFluentTheme(app);
    benchmark::RegisterBenchmark("chunkToRepaint", chunkToRepaint)
        ->ArgNames({ "board", "alerts", "flash" })
        ->Args({ 0, 0, 1 })
        ->Args({ 0, 0, 0 })
        ->Args({ 0, 100, 1 })
        ->Args({ 1, 0, 1 })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(chunkCount);
    benchmark::RegisterBenchmark("bareWindow", bareWindow)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(chunkCount);
    if (idleSeconds > 0) {
        benchmark::RegisterBenchmark("idleScreen", idleScreen)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_main_page.moc"
