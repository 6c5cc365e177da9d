// SPDX-License-Identifier: GPL-3.0-or-later

// Soak run: the real main screen with 50 cards on the demo market at a fast rate, for a given
// number of minutes. Prints, once a minute, the resident memory, the CPU used in that minute and
// how many chunks arrived; at the end the memory growth since the first minute (the warm-up).
//   soak [minutes=10] [ticks per second=50]
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "core/view_models/main_view_model.h"
#include "support/demo_market.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

using namespace kiymet;

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int minutes = args.size() > 1 ? args[1].toInt() : 10;
    const QString rate = args.size() > 2 ? args[2] : QStringLiteral("50");

    DemoMarket market(DemoMarket::freePorts + QStringList { QStringLiteral("--rate"), rate });
    QElapsedTimer startWait;
    startWait.start();
    while (!market.ready() && startWait.elapsed() < 20000)
        market.process().waitForReadyRead(200);
    if (!market.ready()) {
        std::fprintf(stderr, "soak: the demo market did not start\n");
        return 1;
    }

    MainViewModel account;
    account.isTickdata = true;
    account.tickDataIsHarem = true;
    FeedOptions options;
    options.tickPortOverrides.insert(64060, market.tickPort(QStringLiteral("Harem")));
    MainPage page(account, options);
    page.resize(1200, 422);
    page.show();

    // Every layout, buy and sell, with a typed difference so every formula step runs.
    constexpr qint64 kinds[] = { 0, 1, 3 };
    for (int i = 0; i < 50; ++i) {
        page.state().createCard(kinds[i % 3], i % 2 == 0);
        BorsaIstanbul &card = page.state().card(i);
        card.text2.setText(QStringLiteral("12"));
        card.text4.setText(QStringLiteral("150"));
    }

    qint64 chunks = 0;
    QObject::connect(&page.state(), &MainPageState::rebuild, &app, [&] { ++chunks; });

    std::printf("minute  rss_kib  cpu_%%  rebuilds\n");
    long warmRss = 0, lastRss = 0;
    int minute = 0;
    double lastCpu = cpuSeconds();
    qint64 lastChunks = 0;
    QTimer sampler;
    sampler.setInterval(60000);
    QObject::connect(&sampler, &QTimer::timeout, &app, [&] {
        ++minute;
        const double cpu = cpuSeconds();
        lastRss = residentKiB();
        if (minute == 1)
            warmRss = lastRss;
        std::printf("%6d  %7ld  %5.1f  %8lld\n", minute, lastRss, (cpu - lastCpu) / 60.0 * 100.0,
            static_cast<long long>(chunks - lastChunks));
        std::fflush(stdout);
        lastCpu = cpu;
        lastChunks = chunks;
        if (minute >= minutes)
            app.quit();
    });
    sampler.start();
    app.exec();

    const bool live
        = !page.state().feedDown() && page.state().cardOutcome(49).status == CalcOutcome::Computed;
    std::printf("resident after warm-up %ld KiB, at the end %ld KiB: growth %.2f %%; feed %s\n",
        warmRss, lastRss, warmRss > 0 ? 100.0 * double(lastRss - warmRss) / double(warmRss) : 0.0,
        live ? "live, cards computed" : "NOT live");
    return live ? 0 : 1;
}
