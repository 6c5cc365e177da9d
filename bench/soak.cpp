// SPDX-License-Identifier: GPL-3.0-or-later

// Soak run: the real main screen on the demo market at a fast rate, for a given number of minutes.
// Prints, once a minute, the resident memory, the CPU used in that minute and how many rebuilds of
// the screen the chunks caused; at the end the memory growth since the first minute (the
// warm-up), and whether every chunk was handled: the market cuts off a client that falls 256 KiB
// behind, so one connection for the whole run means none was left unread.
//
//   soak [minutes=10] [ticks per second=50] [cards=50] [--board] [--keys]
//
// --board shows the product board in place of the cards, as a counter does all day. --keys types
// into a card's box ten times a second from another thread while the feed floods, and reports,
// per minute and at the end, the median and the 99th percentile of the input latency: from the
// moment a key is posted to the end of the repaint that shows it.
#include "app/theme/fluent_theme.h"
#include "app/views/main/card_list.h"
#include "app/views/main/card_view.h"
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "core/view_models/main_view_model.h"
#include "resident_memory.h"
#include "support/demo_market.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDevice>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace kiymet;

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[size_t(fraction * double(values.size() - 1) + 0.5)];
}

// Ends a key's latency at the end of the first repaint of the window after the box took the key.
class SoakApp : public QApplication {
    Q_OBJECT

public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool updateRequest = event->type() == QEvent::UpdateRequest && receiver == window;
        const bool handled = QApplication::notify(receiver, event);
        if (updateRequest && keyTaken) {
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - *keyTaken).count());
            keyTaken.reset();
        }
        return handled;
    }

    QObject *window = nullptr;
    std::optional<Clock::time_point> keyTaken; // when the last key was posted, until shown
    std::vector<double> latencies; // ms, this minute's
};

// Posts a digit and then a Backspace, alternately, ten times a second, as a dealer corrects a
// difference while prices arrive; the box's text stays short.
class Typist {
public:
    explicit Typist(NumberBox &box, SoakApp &app)
        : m_box(&box)
    {
        QObject::connect(&box, &QLineEdit::textEdited, &app, [this, &app] {
            std::lock_guard lock(m_mutex);
            app.keyTaken = m_postedAt;
        });
        m_thread = std::thread([this] { run(); });
    }
    ~Typist()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void run()
    {
        for (int n = 0; !m_stop; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const bool digit = n % 2 == 0;
            const int key = digit ? Qt::Key_7 : Qt::Key_Backspace;
            const QString text = digit ? QStringLiteral("7") : QString();
            {
                std::lock_guard lock(m_mutex);
                m_postedAt = Clock::now();
            }
            // postEvent is safe from any thread.
            QCoreApplication::postEvent(m_box, new QKeyEvent(QEvent::KeyPress, key, {}, text));
            QCoreApplication::postEvent(m_box, new QKeyEvent(QEvent::KeyRelease, key, {}, text));
        }
    }

    NumberBox *const m_box; // outlives the typist, which stops before the screen goes
    std::mutex m_mutex;
    Clock::time_point m_postedAt;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace

int main(int argc, char *argv[])
{
    SoakApp app(argc, argv);
    applyFluentTheme(app); // as the app runs, style sheet and all
    QStringList args = app.arguments();
    const bool board = args.removeAll(QStringLiteral("--board")) > 0;
    const bool keys = args.removeAll(QStringLiteral("--keys")) > 0;
    const int minutes = args.size() > 1 ? args[1].toInt() : 10;
    const QString rate = args.size() > 2 ? args[2] : QStringLiteral("50");
    const int cardCount = args.size() > 3 ? std::max(1, args[3].toInt()) : 50;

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
    app.window = &page;

    // Every layout, buy and sell, with a typed difference so every formula step runs.
    constexpr qint64 kinds[] = { 0, 1, 3 };
    for (int i = 0; i < cardCount; ++i) {
        page.state().createCard(kinds[i % 3], i % 2 == 0);
        BorsaIstanbul &card = page.state().card(i);
        card.text2.setText(QStringLiteral("12"));
        card.text4.setText(QStringLiteral("150"));
    }
    if (board)
        page.state().selectPane(MainPageState::ProductsPane);

    qint64 rebuilds = 0; // a rebuild takes every chunk that arrived since the last one
    QObject::connect(&page.state(), &MainPageState::rebuild, &app, [&] { ++rebuilds; });

    std::unique_ptr<Typist> typist;
    if (keys) {
        app.processEvents(); // the card views exist once the state's rebuild has run
        // The second card is a free-market one; its difference (box 2) is the dealer's to type.
        CardView *view = page.cardList()->views().value(1);
        NumberBox *box = view ? view->findChild<NumberBox *>(QStringLiteral("text2")) : nullptr;
        if (!box || box->isReadOnly()) {
            std::fprintf(stderr, "soak: no box to type into\n");
            return 1;
        }
        box->setFocus();
        QInputDevice::primaryKeyboard(); // made here: the typist's events would make it elsewhere
        typist = std::make_unique<Typist>(*box, app);
    }

    std::printf(
        "minute  rss_kib  cpu_%%  rebuilds%s\n", keys ? "  key_median_ms  key_p99_ms  keys" : "");
    long warmRss = 0, lastRss = 0;
    int minute = 0;
    double lastCpu = cpuSeconds();
    qint64 lastRebuilds = 0;
    std::vector<double> allLatencies;
    QTimer sampler;
    sampler.setInterval(60000);
    QObject::connect(&sampler, &QTimer::timeout, &app, [&] {
        ++minute;
        const double cpu = cpuSeconds();
        lastRss = residentKiB();
        if (minute == 1)
            warmRss = lastRss;
        std::printf("%6d  %7ld  %5.1f  %8lld", minute, lastRss, (cpu - lastCpu) / 60.0 * 100.0,
            static_cast<long long>(rebuilds - lastRebuilds));
        if (keys) {
            std::printf("  %13.2f  %10.2f  %4zu", percentile(app.latencies, 0.5),
                percentile(app.latencies, 0.99), app.latencies.size());
            allLatencies.insert(allLatencies.end(), app.latencies.begin(), app.latencies.end());
            app.latencies.clear();
        }
        std::printf("\n");
        std::fflush(stdout);
        lastCpu = cpu;
        lastRebuilds = rebuilds;
        if (minute >= minutes)
            app.quit();
    });
    sampler.start();
    app.exec();
    typist.reset();

    market.process().waitForReadyRead(100);
    const qsizetype connections = market.output().count(QStringLiteral("client connected"));
    const qsizetype drops = market.output().count(QStringLiteral("dropped a client"));
    const bool live = !page.state().feedDown()
        && page.state().cardOutcome(cardCount - 1).status == CalcOutcome::Computed
        && connections == 1 && drops == 0;
    std::printf("resident after warm-up %ld KiB, at the end %ld KiB: growth %.2f %%; feed %s; "
                "%lld connection(s), %lld cut off for not reading\n",
        warmRss, lastRss, warmRss > 0 ? 100.0 * double(lastRss - warmRss) / double(warmRss) : 0.0,
        live ? "live, cards computed" : "NOT live", static_cast<long long>(connections),
        static_cast<long long>(drops));
    if (keys) {
        std::printf("key latency over the run: median %.2f ms, p99 %.2f ms, %zu keys\n",
            percentile(allLatencies, 0.5), percentile(allLatencies, 0.99), allLatencies.size());
    }
    return live ? 0 : 1;
}

#include "soak.moc"
