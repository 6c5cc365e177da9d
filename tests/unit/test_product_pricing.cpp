// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/products/product.h"
#include "core/model/products/product_pricing.h"

#include <QStandardPaths>
#include <QTest>

#include <limits>

using namespace kiymet;
using namespace Qt::StringLiterals;

namespace {

// Checks the pricing functions for gold products: rounding a quote into a board price, totalling a
// weight, writing and reading Turkish price texts, the default products and the product check. A
// test with a _data partner is table-driven: the partner declares typed columns and adds rows, and
// Qt Test runs the test once per row, which picks up its values with QFETCH. Prices are whole
// kuruş, so 2.250,00 lira is 225000, and input that gives no price yields an empty optional, shown
// as a dash. The tests share no state, so each can run alone.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace

// Lets a Product travel in a QVariant, which the Product column of productProblems_data relies on.
// The macro has to stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(kiymet::Product)

class TestProductPricing : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. Test mode points QStandardPaths at separate
    // directories, so nothing run here can touch the user's own settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void boardPriceRounds_data();
    void boardPriceRounds();
    void groupsTurkishAtEachStep_data();
    void groupsTurkishAtEachStep();
    void buysFromTheBidAndSellsFromTheAsk();
    void scaleTotalsAreTheShownPriceTimesTheWeight_data();
    void scaleTotalsAreTheShownPriceTimesTheWeight();
    void quoteReadsAsTheBoardWritesPrices_data();
    void quoteReadsAsTheBoardWritesPrices();
    void defaultsAreTheFineGoldOfEachProduct();
    void productProblems_data();
    void productProblems();
};

// Each row streams its values in the order of the columns and with their exact types; a missing or
// mistyped value aborts the test run.
void TestProductPricing::boardPriceRounds_data()
{
    QTest::addColumn<double>("quote");
    QTest::addColumn<double>("coefficient");
    // The step is in kuruş: 1 is 0.01 lira, 100 is one lira, 1000 is ten lira.
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    const bool down = false, up = true;
    // 3000 × 0.75 = 2250 exactly, at every step and both ways.
    for (const int step : priceSteps) {
        const QByteArray name = stepText(step).toLatin1();
        // The step sets the decimals: two at 1 kuruş, one at 10, none from 100 up.
        const QString exact = step == 1 ? u"2.250,00"_s : step == 10 ? u"2.250,0"_s : u"2.250"_s;
        QTest::addRow("exact %s down", name.constData())
            << 3000.0 << 0.75 << step << down << 1.0 << exact;
        QTest::addRow("exact %s up", name.constData())
            << 3000.0 << 0.75 << step << up << 1.0 << exact;
    }
    // One kuruş either side of 2250 lira (the quote's last digit moves the price by 0.0075).
    QTest::newRow("just above, 0.01 down") << 3000.02 << 0.75 << 1 << down << 1.0 << "2.250,01";
    // 3000.02 × 0.75 is 2250.015, halfway between two kuruş: down gives 2250.01 and up 2250.02, so
    // rounding to nearest would fail one of the two rows.
    QTest::newRow("just above, 0.01 up") << 3000.02 << 0.75 << 1 << up << 1.0 << "2.250,02";
    // 2999.98 × 0.75 is 2249.985, so the two directions give 2249.98 and 2249.99.
    QTest::newRow("just below, 0.01 down") << 2999.98 << 0.75 << 1 << down << 1.0 << "2.249,98";
    QTest::newRow("just below, 0.01 up") << 2999.98 << 0.75 << 1 << up << 1.0 << "2.249,99";
    QTest::newRow("just above, 0.1 down") << 3000.02 << 0.75 << 10 << down << 1.0 << "2.250,0";
    QTest::newRow("just above, 0.1 up") << 3000.02 << 0.75 << 10 << up << 1.0 << "2.250,1";
    // From here the quote is one kuruş off 3000. 2999.99 × 0.75 is 2249.9925, which falls to 2249,
    // 2245 or 2240 as the step grows; 3000.01 × 0.75 is 2250.0075, which rises to 2251, 2255 or
    // 2260.
    QTest::newRow("just below, 1 down") << 2999.99 << 0.75 << 100 << down << 1.0 << "2.249";
    QTest::newRow("just above, 1 up") << 3000.01 << 0.75 << 100 << up << 1.0 << "2.251";
    QTest::newRow("just below, 5 down") << 2999.99 << 0.75 << 500 << down << 1.0 << "2.245";
    QTest::newRow("just above, 5 up") << 3000.01 << 0.75 << 500 << up << 1.0 << "2.255";
    QTest::newRow("just below, 10 down") << 2999.99 << 0.75 << 1000 << down << 1.0 << "2.240";
    QTest::newRow("just above, 10 up") << 3000.01 << 0.75 << 1000 << up << 1.0 << "2.260";
    // A fraction of a kuruş still takes the price up a whole step.
    QTest::newRow("below a kuruş, up") << 1000.0001 << 1.0 << 1 << up << 1.0 << "1.000,01";
    QTest::newRow("below a kuruş, down") << 1000.0001 << 1.0 << 1 << down << 1.0 << "1.000,00";

    // Regressions of binary arithmetic: 3000.04 × 0.75 is 2250.0299999999997 as doubles, and
    // 3000 × 1.6079 is 4823.700000000001; exact steps must not lose or gain one.
    QTest::newRow("binary below an exact kuruş")
        << 3000.04 << 0.75 << 1 << down << 1.0 << "2.250,03";
    QTest::newRow("binary above an exact step") << 3000.0 << 1.6079 << 10 << up << 1.0 << "4.823,7";
    // 3000.32 × 0.75 is exactly 2250.24 in decimals, so rounding up has nothing to add; a stray
    // binary digit would make it 2250.25.
    QTest::newRow("binary above an exact kuruş") << 3000.32 << 0.75 << 1 << up << 1.0 << "2.250,24";

    // The weight on the scale multiplies in exactly too.
    QTest::newRow("weight 12.35 g of 22 ayar")
        << 3000.0 << 0.916 << 1 << down << 12.35 << "33.937,80";
    // An empty scale is a valid amount and costs 0,00, while a quote of zero below means there is
    // no price.
    QTest::newRow("weight 0 g") << 3000.0 << 0.916 << 1 << up << 0.0 << "0,00";

    // Quotes that give no price.
    for (const auto &[name, quote] : { std::pair { "zero", 0.0 }, { "negative", -3000.0 },
             { "NaN", notANumber }, { "infinite", inf }, { "minus infinite", -inf } }) {
        // addRow formats the name into the row's tag, so each bad quote gets two distinct rows,
        // one per direction.
        QTest::addRow("quote %s", name) << quote << 0.75 << 1 << down << 1.0 << "—";
        QTest::addRow("quote %s up", name) << quote << 0.75 << 1 << up << 1.0 << "—";
    }
    QTest::newRow("negative weight") << 3000.0 << 0.75 << 1 << down << -1.0 << "—";
    QTest::newRow("NaN weight") << 3000.0 << 0.75 << 1 << down << notANumber << "—";
    // A step of 2 kuruş is not among the offered steps, so the price is refused rather than
    // rounded to a multiple of 2.
    QTest::newRow("step not offered") << 3000.0 << 0.75 << 2 << down << 1.0 << "—";

    // Very large quotes: whole while they fit, no price beyond a quadrillion lira.
    QTest::newRow("very large quote")
        << 1e12 << 1000.0 << 1000 << up << 1.0 << "1.000.000.000.000.000";
    // 1e13 × 1000 is 1e16 lira, or 1e18 kuruş. A qint64 could still hold that, so it is the
    // quadrillion limit that refuses it; the row before sits exactly on the limit and passes.
    QTest::newRow("too large quote") << 1e13 << 1000.0 << 1 << up << 1.0 << "—";
    QTest::newRow("far too large quote") << 1e300 << 1.0 << 1 << down << 1.0 << "—";
    // Three factors of 17 digits each are past exact arithmetic, and past anything typed.
    QTest::newRow("digits beyond exact arithmetic")
        << 3012.3456789012345 << 1.2345678901234567 << 1 << down << 12.345678901234567 << "—";

    // Coefficient edges: the smallest positive double, the largest allowed, and none at all.
    QTest::newRow("coefficient 1000") << 3000.0 << 1000.0 << 1 << up << 1.0 << "3.000.000,00";
    // The product is above zero but far below a kuruş: down gives a price of zero, and up gives
    // one full step, 0,01.
    QTest::newRow("tiny coefficient down") << 3000.0 << 5e-324 << 1 << down << 1.0 << "0,00";
    QTest::newRow("tiny coefficient up") << 3000.0 << 5e-324 << 1 << up << 1.0 << "0,01";
    QTest::newRow("coefficient 0") << 3000.0 << 0.0 << 1 << up << 1.0 << "—";
    QTest::newRow("coefficient NaN") << 3000.0 << notANumber << 1 << up << 1.0 << "—";
}

// Rounds one quote and checks the result twice: as the text on the board and as a number of kuruş.
void TestProductPricing::boardPriceRounds()
{
    QFETCH(double, quote);
    QFETCH(double, coefficient);
    QFETCH(int, step);
    QFETCH(bool, up);
    QFETCH(double, amount);
    QFETCH(QString, expected);
    const std::optional<qint64> price
        = boardPrice(quote, coefficient, step, up ? Rounding::Up : Rounding::Down, amount);
    // boardPriceText writes an empty price as a dash, so rows with and without a price go through
    // the same comparison.
    QCOMPARE(boardPriceText(price, step), expected);
    // An empty optional has no value to divide. When there is a price it must be a multiple of the
    // step, which the text alone would not show: at a step of 100 the text has no decimals, so
    // leftover kuruş could go unseen.
    if (price)
        QCOMPARE(*price % step, 0);
}

// One amount, 1234567.891 lira, is rounded both ways at each step, so the rows differ in rounding
// and decimals while the grouping dots stay put.
void TestProductPricing::groupsTurkishAtEachStep_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("up");
    QTest::newRow("0.01") << 1 << "1.234.567,89"
                          << "1.234.567,90";
    QTest::newRow("0.1") << 10 << "1.234.567,8"
                         << "1.234.567,9";
    QTest::newRow("1") << 100 << "1.234.567"
                       << "1.234.568";
    // 1234567.891 lies between the multiples of five 1234565 and 1234570. At a step of ten lira
    // the upper neighbour is the same and the lower one is 1234560.
    QTest::newRow("5") << 500 << "1.234.565"
                       << "1.234.570";
    QTest::newRow("10") << 1000 << "1.234.560"
                        << "1.234.570";
}

void TestProductPricing::groupsTurkishAtEachStep()
{
    QFETCH(int, step);
    QFETCH(QString, down);
    QFETCH(QString, up);
    // With a coefficient of 1 and the amount left at its default, the quote itself is what gets
    // rounded.
    QCOMPARE(boardPriceText(boardPrice(1234567.891, 1, step, Rounding::Down), step), down);
    QCOMPARE(boardPriceText(boardPrice(1234567.891, 1, step, Rounding::Up), step), up);
    // Short prices take no separator, nor a leading one.
    QCOMPARE(formatBoardPrice(99900, step), step >= 100 ? "999" : step >= 10 ? "999,0" : "999,00");
    // 1000 lira is the smallest amount that takes a separator, and 999 above is the largest that
    // does not.
    QCOMPARE(formatBoardPrice(100000, 100), "1.000");
    // The board reads its own texts back, to tell which way a price went.
    for (const QString &text : { down, up })
        QCOMPARE(formatBoardPrice(readBoardPrice(text).value_or(-1), step), text);
    // Reading needs no step: "999", "999,0" and "999,00" must all come back as 99900 kuruş. The
    // loop above checks the other direction, with -1 standing in for a text that could not be
    // read.
    QCOMPARE(readBoardPrice(formatBoardPrice(99900, step)), 99900);
    for (const char *other : { "—", "", "1,", "1,234", "12a", ",5" })
        QCOMPARE(readBoardPrice(QString::fromUtf8(other)), std::nullopt);
}

// The shop buys at the bid times the buying coefficient, rounded down, and sells at the ask times
// the selling coefficient, rounded up, so rounding never works against the shop.
void TestProductPricing::buysFromTheBidAndSellsFromTheAsk()
{
    // Different coefficients for buying and selling make a mix-up of the two visible; the step is
    // 100 kuruş, a whole lira.
    const Product ceyrek { QStringLiteral("Çeyrek Altın"), ProductUnit::Piece, 1.6, 1.65, 100 };
    PriceModel gauTry;
    gauTry.code = QStringLiteral("GAUTRY");
    gauTry.bid = 3000.10;
    gauTry.ask = 3010.40;
    // 4800.16 down, 4967.16 up.
    const ProductPrices prices = priceProduct(ceyrek, gauTry);
    // In kuruş: 3000.10 × 1.6 is 4800.16, down to 4800 lira; 3010.40 × 1.65 is 4967.16, up to
    // 4968. For three coins the count is multiplied in before rounding: 3 × 4967.16 is 14901.48,
    // up to 14902, where three rounded prices would add up to 14904.
    QCOMPARE(prices, (ProductPrices { 480000, 496800 }));
    // Three coins on the counter at once.
    QCOMPARE(priceProduct(ceyrek, gauTry, 3), (ProductPrices { 1440000, 1490200 }));
}

// Totals start from the price already rounded for the board, not from the quote, so a customer
// multiplying the shown price by the weight gets the same figure. They are rounded to one kuruş,
// down for buying and up for selling.
void TestProductPricing::scaleTotalsAreTheShownPriceTimesTheWeight_data()
{
    QTest::addColumn<qint64>("price"); // kuruş, as the row shows it
    QTest::addColumn<double>("weight");
    QTest::addColumn<QString>("buy"); // ALIŞ TUTARI, down
    QTest::addColumn<QString>("sell"); // SATIŞ TUTARI, up

    // The customer's calculator: 3.423,69 × 12,5 = 42.796,125.
    QTest::newRow("3.423,69 × 12.5") << qint64(342369) << 12.5 << "42.796,12"
                                     << "42.796,13";
    // A scale that weighs to the milligram: 3.423,69 × 12,345 = 42.265,45305.
    QTest::newRow("3-decimal weight") << qint64(342369) << 12.345 << "42.265,45"
                                      << "42.265,46";
    // A few thousandths of a kuruş still take SATIŞ up a kuruş: 2.225,88 × 12,35 = 27.489,618.
    QTest::newRow("down and up a kuruş apart") << qint64(222588) << 12.35 << "27.489,61"
                                               << "27.489,62";
    // Exact in decimals, whatever the binary fractions say: in kuruş, 100 × 0.07 is
    // 7.000000000000001 as doubles, and 390800 × 1.005 (3.908, a whole-lira price) is
    // 392753.99999999994.
    QTest::newRow("binary above an exact kuruş") << qint64(100) << 0.07 << "0,07"
                                                 << "0,07";
    // 390800 × 1.005 is exactly 392754 kuruş, so both directions agree. Rounding the binary
    // product down would lose a kuruş and show 3.927,53.
    QTest::newRow("binary below an exact kuruş") << qint64(390800) << 1.005 << "3.927,54"
                                                 << "3.927,54";
    QTest::newRow("nothing on the scale") << qint64(342369) << 0.0 << "0,00"
                                          << "0,00";
    // 342369 kuruş × 1e-9 is about 0.0003 kuruş: nothing when buying, a whole kuruş when selling.
    QTest::newRow("a speck") << qint64(342369) << 1e-9 << "0,00"
                             << "0,01";
    QTest::newRow("negative weight") << qint64(342369) << -1.0 << "—"
                                     << "—";
    QTest::newRow("NaN weight") << qint64(342369) << notANumber << "—"
                                << "—";
    QTest::newRow("infinite weight") << qint64(342369) << inf << "—"
                                     << "—";
    // 3423.69 × 1e13 is about 3.4e16 lira, past the same limit of a quadrillion that boardPrice
    // keeps.
    QTest::newRow("beyond a quadrillion lira") << qint64(342369) << 1e13 << "—"
                                               << "—";
}

void TestProductPricing::scaleTotalsAreTheShownPriceTimesTheWeight()
{
    QFETCH(qint64, price);
    QFETCH(double, weight);
    QFETCH(QString, buy);
    QFETCH(QString, sell);
    // The same price goes in on both sides, so any difference between the two totals comes from
    // the rounding direction.
    const ProductPrices totals = scaleTotals({ price, price }, weight);
    // Totals are written at a step of one kuruş, with two decimals, whatever step the product's
    // price was rounded to.
    QCOMPARE(boardPriceText(totals.buy, 1), buy);
    QCOMPARE(boardPriceText(totals.sell, 1), sell);
    // No price, no total, whatever the weight.
    QCOMPARE(scaleTotals({}, weight), ProductPrices {});
}

// A raw quote has no buying or selling side, so it is rounded to the nearest kuruş instead of down
// or up, and it keeps two decimals.
void TestProductPricing::quoteReadsAsTheBoardWritesPrices_data()
{
    QTest::addColumn<double>("quote");
    QTest::addColumn<QString>("expected");
    QTest::newRow("to the kuruş") << 3423.69 << "3.423,69";
    QTest::newRow("whole lira") << 2430.0 << "2.430,00";
    QTest::newRow("one decimal") << 2437.5 << "2.437,50";
    // Halves up, of the decimal the feed sent: 3423.685 is 3423.68499… as a double.
    QTest::newRow("a half, as sent") << 3423.685 << "3.423,69";
    QTest::newRow("a half below a lira, as sent") << 1.005 << "1,01"; // 1.00499… as a double
    // Guards against rounding twice: 3050.1249 taken to three decimals first would become
    // 3050.125, and then 3050.13.
    QTest::newRow("below a half") << 3050.1249 << "3.050,12";
    QTest::newRow("a million") << 1234567.891 << "1.234.567,89";
    QTest::newRow("below a lira") << 0.5 << "0,50";
    // A quote above zero is shown even when it rounds to 0,00; zero itself, in the next row,
    // counts as no quote and gets the dash.
    QTest::newRow("below half a kuruş") << 0.004 << "0,00";
    QTest::newRow("zero") << 0.0 << "—";
    QTest::newRow("negative") << -3000.0 << "—";
    QTest::newRow("NaN") << notANumber << "—";
    QTest::newRow("infinite") << inf << "—";
    QTest::newRow("far too large") << 1e300 << "—";
}

void TestProductPricing::quoteReadsAsTheBoardWritesPrices()
{
    QFETCH(double, quote);
    QFETCH(QString, expected);
    QCOMPARE(boardQuoteText(quote), expected);
}

void TestProductPricing::defaultsAreTheFineGoldOfEachProduct()
{
    // The coefficients are the weight times the fineness, to four decimals.
    struct Expected {
        const char *name;
        ProductUnit unit;
        double grams, fineness;
        int step;
    };
    // The order matters: the table is compared with defaultProducts() position by position.
    const Expected table[] = {
        { "24 Ayar Gram", ProductUnit::Gram, 1, 0.995, 1 },
        { "22 Ayar Bilezik", ProductUnit::Gram, 1, 0.916, 1 },
        { "18 Ayar", ProductUnit::Gram, 1, 0.750, 1 },
        { "14 Ayar", ProductUnit::Gram, 1, 0.585, 1 },
        { "Çeyrek Altın", ProductUnit::Piece, 1.754, 0.9167, 100 },
        { "Yarım Altın", ProductUnit::Piece, 3.508, 0.9167, 100 },
        { "Tam Altın", ProductUnit::Piece, 7.016, 0.9167, 100 },
        { "Ata Altın", ProductUnit::Piece, 7.216, 0.9167, 100 },
        { "Gremse Altın", ProductUnit::Piece, 17.540, 0.9167, 100 },
        { "Beşli Altın", ProductUnit::Piece, 35.080, 0.9167, 100 },
    };
    const QList<Product> products = defaultProducts();
    // A failed QCOMPARE returns from the test, so the loop below cannot index past the end of the
    // table. The cast gives both sides the same type, as QCOMPARE wants.
    QCOMPARE(products.size(), qsizetype(std::size(table)));
    for (qsizetype i = 0; i < products.size(); ++i) {
        const Product &product = products[i];
        const Expected &expected = table[i];
        QCOMPARE(product.name, QString::fromUtf8(expected.name));
        QCOMPARE(product.unit, expected.unit);
        QCOMPARE(product.stepKurus, expected.step);
        // With equal coefficients, the gap between a default product's buying and selling price
        // comes from the quote's bid and ask, and from the rounding.
        QCOMPARE(product.buyCoefficient, product.sellCoefficient);
        // Both sides are scaled to whole ten-thousandths, so binary noise cannot fail the
        // comparison. For the Çeyrek, 1.754 × 0.9167 is 1.6078918, which becomes 16079, matching a
        // coefficient of 1.6079.
        QCOMPARE(qRound64(product.buyCoefficient * 1e4),
            qRound64(expected.grams * expected.fineness * 1e4));
        QVERIFY(!productProblem(product));
    }
}

// Starts from one valid product and changes a single field per row, so a refused row can be blamed
// on that field.
void TestProductPricing::productProblems_data()
{
    QTest::addColumn<Product>("product");
    QTest::addColumn<bool>("keepable");
    const Product fine { QStringLiteral("Çeyrek (eski)"), ProductUnit::Piece, 1.6, 1.6, 100 };
    // Works on a copy, so a change made for one row does not leak into the next.
    const auto with = [&fine](auto change) {
        Product product = fine;
        change(product);
        return product;
    };
    QTest::newRow("fine") << fine << true;
    QTest::newRow("empty name") << with([](Product &p) { p.name.clear(); }) << false;
    // The name is not empty, but spaces alone do not count as a name.
    QTest::newRow("blank name") << with([](Product &p) { p.name = QStringLiteral("  "); }) << false;
    QTest::newRow("60 characters")
        << with([](Product &p) { p.name = QString(maxProductNameLength, u'ş'); }) << true;
    QTest::newRow("61 characters")
        << with([](Product &p) { p.name = QString(maxProductNameLength + 1, u'ş'); }) << false;
    QTest::newRow("coefficient 1000") << with([](Product &p) { p.sellCoefficient = 1000; }) << true;
    // The limit is inclusive: 1000 passes in the row before, and the smallest excess in the fourth
    // decimal is refused.
    QTest::newRow("coefficient above 1000")
        << with([](Product &p) { p.sellCoefficient = 1000.0001; }) << false;
    QTest::newRow("coefficient 0") << with([](Product &p) { p.buyCoefficient = 0; }) << false;
    QTest::newRow("negative coefficient")
        << with([](Product &p) { p.buyCoefficient = -1; }) << false;
    // NaN needs its own row because it compares false with any bound, so a check written as "too
    // small or too large" would let it through.
    QTest::newRow("coefficient NaN")
        << with([](Product &p) { p.buyCoefficient = notANumber; }) << false;
    // Selling below the buying coefficient, 1.5 against 1.6, is the user's choice and is no reason
    // to refuse the product.
    QTest::newRow("sell below buy, on purpose")
        << with([](Product &p) { p.sellCoefficient = 1.5; }) << true;
    QTest::newRow("step 2 kuruş") << with([](Product &p) { p.stepKurus = 2; }) << false;
}

// Compares whether a problem is reported, not which one, so the wording of the problems can change
// without touching this test.
void TestProductPricing::productProblems()
{
    QFETCH(Product, product);
    QFETCH(bool, keepable);
    QCOMPARE(!productProblem(product), keepable);
}

// Runs on a QCoreApplication, so the test needs no display. The include after it brings in the moc
// output, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TestProductPricing)
#include "test_product_pricing.moc"
