// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/feeds/feed_sources.h"
#include "core/view_models/main_view_model.h"
#include "session/cards/card_board.h"
#include "session/feeds/quote_feed.h"
#include "support/manual_clock.h"
#include "support/source_ports.h"
#include "support/test_feed_server.h"

#include <QObject>

#include <memory>

// A test server and a feed dialled on it, the quotes it stores and the cards computed from
// them, as the main screen wires them. Time is the fixture's clock: nothing times out, pings or
// reconnects until the test advances it. The account is set up by TickFeedFixture or
// FxFeedFixture.
struct FeedFixture {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    TestFeedServer server;
    kiymet::MainViewModel account;
    kiymet::QuoteStore store;
    kiymet::CardBoard cards;
    std::unique_ptr<kiymet::QuoteFeed> feed;

    virtual ~FeedFixture() = default;

    // The ask of the stored quote of `code`; -1 while none has arrived.
    double ask(QStringView code) const
    {
        const kiymet::PriceModel *quote = store.findQuote(code);
        return quote ? quote->ask : -1;
    }

protected:
    void start(kiymet::FeedOptions options, qint64 tickPort)
    {
        using namespace std::chrono_literals;
        options.backoff = { 20ms, 200ms, 0.25 };
        options.clock = clock;
        feed = std::make_unique<kiymet::QuoteFeed>(account, store, options);
        QObject::connect(
            feed.get(), &kiymet::QuoteFeed::quotesStored, [this] { cards.recompute(store); });
        feed->open(tickPort);
    }
};

// A tick-data account with one source, whose port is dialled on the test server unless the
// options dial it elsewhere.
struct TickFeedFixture : FeedFixture {
    explicit TickFeedFixture(qint64 source = HaremPort, kiymet::FeedOptions options = {})
    {
        account.isTickdata = true;
        account.*kiymet::findSource(source)->flag = true;
        if (!options.tickPortOverrides.contains(source))
            options.tickPortOverrides.insert(source, server.port());
        start(options, source);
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
        start(options, kiymet::FxPort);
    }
};
