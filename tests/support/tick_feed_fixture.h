#pragma once

#include "feeds/feed_sources.h"
#include "support/test_feed_server.h"
#include "view_models/main_view_model.h"
#include "views/main/main_page_state.h"

#include <memory>

// A started main screen state on a tick-data account with one source, whose port is dialled on
// a test server; back-off short enough for tests.
struct TickFeedFixture {
    TestFeedServer server;
    kiymet::MainViewModel account;
    std::unique_ptr<kiymet::MainPageState> state;

    explicit TickFeedFixture(qint64 source = kiymet::HaremPort, kiymet::FeedOptions options = {})
    {
        using namespace std::chrono_literals;
        account.isTickdata = true;
        account.tickDataIsHarem = source == kiymet::HaremPort;
        account.tickDataIsIdeal = source == kiymet::PiyasaPort;
        account.tickDataIsOzbey = source == kiymet::OzbeyPort;
        account.tickDataIsNadir = source == kiymet::NadirPort;
        options.backoff = { 20ms, 200ms, 0.25 };
        options.refreshHighlight = 50ms;
        options.tickPortOverrides.insert(source, server.port());
        state = std::make_unique<kiymet::MainPageState>(account, options);
        state->start();
    }

    // The ask of the stored quote of `code`; -1 while none has arrived.
    double ask(QStringView code) const
    {
        const kiymet::PriceModel *quote = state->priceListProvider.findQuote(code);
        return quote ? quote->ask : -1;
    }
};
