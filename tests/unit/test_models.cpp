// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/price_model/quote_store.h"
#include "core/state/text_holder.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace kiymet;

namespace {

// Exercises the text holder and the in-memory quote store without network or window: when a text
// change is signalled, how a quote turns into JSON and text, in which order the store lists its
// quotes, and when a quote counts as suspicious. Test slots build their quotes with this helper
// and share no state, so they may run in any order or alone. The helper takes the bid before the
// ask, and its default ask of 0 serves tests that look only at codes and bids.
PriceModel quote(const QString &code, double bid, double ask = 0)
{
    PriceModel model;
    model.code = code;
    model.bid = bid;
    model.ask = ask;
    return model;
}

} // namespace

// Qt Test runs the private slots as test cases. A slot whose name ends in _data fills the rows for
// the slot of the same name without that ending, so a pair must be renamed together.
class TestModels : public QObject {
    Q_OBJECT

private slots:
    // A box writes back what it shows; only a real change may be announced.
    void textHolderAnnouncesRealChangesOnly()
    {
        TextHolder holder;
        QSignalSpy changes(&holder, &TextHolder::textChanged);
        // A new holder is already empty, so setting a null string changes nothing and must not
        // signal.
        holder.setText(QString());
        QCOMPARE(changes.count(), 0);
        holder.setText(QStringLiteral("2400.0000"));
        holder.setText(QStringLiteral("2400.0000"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toString(), "2400.0000");
        // Writing through the property system, by name, must reach the same setter: the text
        // changes and the count goes from 1 to 2.
        QVERIFY(holder.setProperty("text", QStringLiteral("32.0000")));
        QCOMPARE(holder.text(), "32.0000");
        QCOMPARE(changes.count(), 2);
    }

    void priceModelMapKeepsKeyOrder()
    {
        PriceModel model = quote(QStringLiteral("ONS"), 2330.0, 2330.25);
        model.time = QStringLiteral("12:00:01");
        // The ordered JSON type keeps keys as they were inserted; the default nlohmann type would
        // sort them and put Ask first.
        nlohmann::ordered_json map = model.toMap();
        QStringList keys;
        for (const auto &item : map.items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys, QStringList({ "Code", "Category", "Description", "Bid", "Ask", "Time" }));
        // The key comparison has to come before these lines: operator[] on a non-const JSON object
        // adds a missing key as null, so the null checks alone would pass for a key that was never
        // written.
        QVERIFY(map["Category"].is_null());
        QVERIFY(map["Description"].is_null());
        // A whole number such as 2330.0 must stay a floating-point value in the JSON and not
        // become an integer.
        QVERIFY(map["Bid"].is_number_float());
        QCOMPARE(map["Bid"].get<double>(), 2330.0);
        QCOMPARE(map["Ask"].get<double>(), 2330.25);
        QCOMPARE(QString::fromStdString(map["Code"].get<std::string>()), "ONS");

        model.category = QStringLiteral("Altın");
        QCOMPARE(QString::fromStdString(model.toMap()["Category"].get<std::string>()), "Altın");
    }

    void priceModelText_data()
    {
        QTest::addColumn<std::optional<QString>>("category");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent fields print as null")
            << std::optional<QString>()
            << "PriceModel(code: ONS, category: null, description: null, bid: 2330.0, "
               "ask: 2330.25, time: 12:00:01)";
        QTest::newRow("present category")
            << std::optional<QString>(QStringLiteral("Altın"))
            << "PriceModel(code: ONS, category: Altın, description: null, bid: 2330.0, "
               "ask: 2330.25, time: 12:00:01)";
    }

    void priceModelText()
    {
        QFETCH(std::optional<QString>, category);
        QFETCH(QString, text);
        PriceModel model = quote(QStringLiteral("ONS"), 2330.0, 2330.25);
        model.category = category;
        model.time = QStringLiteral("12:00:01");
        QCOMPARE(model.toString(), text);
    }

    void quoteStoreKeepsLatestPerCodeInStoringOrder_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("same code twice leaves the later one at the end")
            << QStringList { "USDTRY", "ONS", "USDTRY" } << QStringList { "ONS", "USDTRY" };
        QTest::newRow("ONS, USDTRY, ONS again")
            << QStringList { "ONS", "USDTRY", "ONS" } << QStringList { "USDTRY", "ONS" };
        // Storing a code again moves it to the end: after the first four, GAUUSD goes behind ONS
        // and then USDTRY behind GAUUSD, which leaves GAUTRY first.
        QTest::newRow("four codes, at most four quotes")
            << QStringList { "USDTRY", "GAUUSD", "GAUTRY", "ONS", "GAUUSD", "USDTRY" }
            << QStringList { "GAUTRY", "ONS", "GAUUSD", "USDTRY" };
        QTest::newRow("codes compare case-sensitively")
            << QStringList { "ONS", "ons" } << QStringList { "ONS", "ons" };
    }

    void quoteStoreKeepsLatestPerCodeInStoringOrder()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, order);
        // Whole quotes, and a feed's fields, which reuse the stored quote of their code.
        QuoteStore wholes;
        QuoteStore fields;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            // The bid is the position in the input, so it tells later which of several quotes of
            // one code survived.
            wholes.storeQuote(quote(stored[i], double(i)));
            fields.storeQuote(stored[i], double(i), 0, QLatin1StringView("t"));
        }
        for (const QuoteStore *store : { &wholes, &fields }) {
            QStringList codes;
            for (const PriceModel &model : store->quotes())
                codes << model.code;
            QCOMPARE(codes, order);
            for (const QString &code : order) {
                const PriceModel *found = store->findQuote(code);
                QVERIFY(found);
                QCOMPARE(found->code, code);
                // For USDTRY, ONS, USDTRY the USDTRY bid must be 2, from the last storing; 0 would
                // mean the first one was kept.
                QCOMPARE(found->bid, double(stored.lastIndexOf(code)));
            }
        }
    }

    // The store writes a feed's quote over the stored one of its code; a copy taken before keeps
    // what it had, and nothing of the older quote stays in the store.
    void storingOverAQuoteLeavesItsCopiesAlone()
    {
        QuoteStore store;
        PriceModel described = quote(QStringLiteral("ONS"), 2330, 2331);
        described.category = QStringLiteral("Altın");
        described.description = QStringLiteral("Ons");
        described.time = QStringLiteral("10:00");
        store.storeQuote(described);
        // Copied by value, since findQuote returns a pointer to the store's own quote, which the
        // next storing may overwrite.
        const PriceModel copy = *store.findQuote(u"ONS");
        store.storeQuote(QStringLiteral("ONS"), 2332, 2333, QLatin1StringView("10:01"));

        QCOMPARE(copy.toString(), described.toString());
        const PriceModel *stored = store.findQuote(u"ONS");
        // The second storing passes no category or description, so both must read null again and
        // not keep "Altın" and "Ons".
        QCOMPARE(stored->toString(),
            "PriceModel(code: ONS, category: null, description: null, bid: 2332.0, ask: 2333.0, "
            "time: 10:01)");
    }

    void emptyStoreFindsNothing()
    {
        QuoteStore store;
        QVERIFY(store.isEmpty());
        for (const char *code : { "USDTRY", "GAUUSD", "GAUTRY", "ONS", "" })
            QCOMPARE(store.findQuote(QString::fromLatin1(code)), nullptr);
        store.storeQuote(quote(QStringLiteral("ONS"), 1));
        QVERIFY(!store.isEmpty());
        QCOMPARE(store.findQuote(u"USDTRY"), nullptr);
        QCOMPARE(store.findQuote(u"ons"), nullptr);
    }

    void suspiciousQuote_data()
    {
        // Rows give the ask first and the bid second, the reverse of the order quote() takes them
        // in.
        QTest::addColumn<double>("ask");
        QTest::addColumn<double>("bid");
        QTest::addColumn<bool>("hasPrevious"); // previous ask 101, bid 99: mid 100
        QTest::addColumn<double>("jumpPercent");
        QTest::addColumn<bool>("suspicious");

        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("sane, small move") << 101.5 << 99.5 << true << 2.0 << false;
        QTest::newRow("ask equals bid") << 100.0 << 100.0 << true << 2.0 << false;
        QTest::newRow("crossed: bid above ask") << 100.0 << 100.01 << true << 2.0 << true;
        QTest::newRow("zero bid") << 100.0 << 0.0 << true << 2.0 << true;
        QTest::newRow("negative ask") << -100.0 << -101.0 << true << 2.0 << true;
        // Comparisons with NaN are false, so a plain "bid above ask" test would let this one
        // through.
        QTest::newRow("NaN ask") << nan << 99.0 << true << 2.0 << true;
        QTest::newRow("infinite ask") << inf << 99.0 << true << 2.0 << true;
        // The mid goes from 100 to (103 + 101) / 2 = 102, a move of exactly 2 %, which is still
        // allowed; only a larger one is flagged.
        QTest::newRow("up exactly the limit") << 103.0 << 101.0 << true << 2.0 << false;
        QTest::newRow("down exactly the limit") << 99.0 << 97.0 << true << 2.0 << false;
        // The mid is 102.00000005, so the move is 2.00000005 %.
        QTest::newRow("just over the limit up") << 103.0 << 101.0000001 << true << 2.0 << true;
        QTest::newRow("just over the limit down") << 98.9999999 << 97.0 << true << 2.0 << true;
        QTest::newRow("first quote of its code, far from anything")
            << 5000.0 << 4999.0 << false << 2.0 << false;
        // The mid moves by 49.5 %, but a limit of 0 switches the jump check off.
        QTest::newRow("jump check off") << 150.0 << 149.0 << true << 0.0 << false;
        QTest::newRow("crossed even with the jump check off")
            << 99.0 << 100.0 << true << 0.0 << true;
    }

    void suspiciousQuote()
    {
        QFETCH(double, ask);
        QFETCH(double, bid);
        QFETCH(bool, hasPrevious);
        QFETCH(double, jumpPercent);
        QFETCH(bool, suspicious);

        const PriceModel previous = quote(QStringLiteral("ONS"), 99, 101);
        // A null previous quote stands for the first of its code, which has nothing to be measured
        // against.
        QCOMPARE(isSuspiciousQuote(quote(QStringLiteral("ONS"), bid, ask),
                     hasPrevious ? &previous : nullptr, jumpPercent),
            suspicious);
    }

    // A suspicious quote is stored and used like any other; the flag lasts until the next sane
    // quote of its code, and a jump is measured from the quote it replaces.
    void storeFlagsSuspiciousQuotesUntilTheNextSaneOne()
    {
        QuoteStore store;
        store.storeQuote(quote(QStringLiteral("ONS"), 2330, 2331));
        store.storeQuote(quote(QStringLiteral("USDTRY"), 42.6, 42.5)); // crossed
        QVERIFY(!store.isSuspicious(u"ONS"));
        QVERIFY(store.isSuspicious(u"USDTRY"));
        QCOMPARE(store.findQuote(u"USDTRY")->bid, 42.6);

        // The mid goes from 2330.5 to 2450.5, about 5.1 %, so this relies on the store's default
        // limit being below that.
        store.storeQuote(quote(QStringLiteral("ONS"), 2450, 2451)); // +5 %
        store.storeQuote(quote(QStringLiteral("USDTRY"), 42.5, 42.6));
        QVERIFY(store.isSuspicious(u"ONS"));
        QVERIFY(!store.isSuspicious(u"USDTRY"));
        QCOMPARE(store.findQuote(u"ONS")->ask, 2451.0);

        // Measured from the last sane mid, 2330.5, this would still be a jump of about 5.2 %; from
        // the flagged quote it replaces it is under 0.1 %.
        store.storeQuote(quote(QStringLiteral("ONS"), 2452, 2453)); // sane next to 2450.5
        QVERIFY(!store.isSuspicious(u"ONS"));
        // Counts the suspicious quotes that were stored, not the codes flagged now: neither code
        // is flagged at this point, yet the crossed USDTRY and the ONS jump remain counted.
        QCOMPARE(store.suspiciousCount(), 2);

        store.setJumpPercent(0);
        // The mid falls by about 59 %, which passes only because the limit is now 0.
        store.storeQuote(quote(QStringLiteral("ONS"), 1000, 1001));
        QVERIFY(!store.isSuspicious(u"ONS"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed; a test that uses widgets or
// other GUI classes would need a different main macro.
QTEST_GUILESS_MAIN(TestModels)
#include "test_models.moc"
