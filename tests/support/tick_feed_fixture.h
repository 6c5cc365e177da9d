#pragma once

#include "feeds/feed_sources.h"
#include "support/test_feed_server.h"
#include "view_models/main_view_model.h"
#include "views/main/main_page_state.h"

#include <memory>

// A test server and a main screen state whose feed is dialled on it, with back-off short enough
// for tests. The account is set up by TickFeedFixture or FxFeedFixture.
struct FeedFixture {
    TestFeedServer server;
    kiymet::MainViewModel account;
    std::unique_ptr<kiymet::MainPageState> state;

    virtual ~FeedFixture() = default;

    // The ask of the stored quote of `code`; -1 while none has arrived.
    double ask(QStringView code) const
    {
        const kiymet::PriceModel *quote = state->priceListProvider.findQuote(code);
        return quote ? quote->ask : -1;
    }

protected:
    void start(kiymet::FeedOptions options)
    {
        using namespace std::chrono_literals;
        options.backoff = { 20ms, 200ms, 0.25 };
        options.refreshHighlight = 50ms;
        state = std::make_unique<kiymet::MainPageState>(account, options);
        state->start();
    }
};

// A tick-data account with one source, whose port is dialled on the test server.
struct TickFeedFixture : FeedFixture {
    explicit TickFeedFixture(qint64 source = kiymet::HaremPort, kiymet::FeedOptions options = {})
    {
        account.isTickdata = true;
        account.tickDataIsHarem = source == kiymet::HaremPort;
        account.tickDataIsIdeal = source == kiymet::PiyasaPort;
        account.tickDataIsOzbey = source == kiymet::OzbeyPort;
        account.tickDataIsNadir = source == kiymet::NadirPort;
        options.tickPortOverrides.insert(source, server.port());
        start(options);
    }
};

// A dealer FX account, account id 77, whose server is the test server; only its ONS place is
// set.
struct FxFeedFixture : FeedFixture {
    explicit FxFeedFixture(const QString &onsPlace, kiymet::FeedOptions options = {})
    {
        account.isFX = true;
        account.ip.setText(QStringLiteral("127.0.0.1"));
        account.port.setText(QString::number(server.port()));
        account.fxAccountId.setText(QStringLiteral("77"));
        account.fxOnsPlace.setText(onsPlace);
        start(options);
    }
};
