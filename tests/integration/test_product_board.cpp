// SPDX-License-Identifier: GPL-3.0-or-later

// The counter's product board: prices that follow the gram-gold quote and every edit at once,
// edits the rules refuse, rows that keep their key and price holders as they move, and the scale
// line that prices a typed weight of one per-gram product.
#include "session/products/product_board.h"
#include "support/product_text.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace kiymet;
using namespace Qt::StringLiterals;

namespace {

// Sets only the code and the two prices and leaves the rest of the model at its defaults. Products
// are bought at bid × buyCoefficient and sold at ask × sellCoefficient, so a bid and ask that
// differ expose a mix-up of the two.
PriceModel gauTry(double bid, double ask)
{
    PriceModel quote;
    quote.code = u"GAUTRY"_s;
    quote.bid = bid;
    quote.ask = ask;
    return quote;
}

// One row of each step that shows differently, per gram and per piece, with a per-piece row
// first so that "the first per-gram row" is not the first row.
const Product ceyrek { u"Çeyrek Altın"_s, ProductUnit::Piece, 1.6079, 1.65, 100 };
// The first per-gram row, at index 1. A board whose scale product was never set prices the scale
// by this row.
const Product bilezik { u"22 Ayar Bilezik"_s, ProductUnit::Gram, 0.916, 0.93, 1 };
// The second per-gram row. The scale lands here only when it is chosen or when no other per-gram
// row is left, so it tells "kept the chosen product" apart from "fell back to the first".
const Product ayar18 { u"18 Ayar"_s, ProductUnit::Gram, 0.75, 0.76, 10 };
// Its step of 500 kuruş rounds to whole multiples of 5 lira, which gives a rounding error large
// enough to show the direction.
const Product tam { u"Tam Altın"_s, ProductUnit::Piece, 6.4316, 6.6, 500 };
// Tests address these rows by index: 0 and 3 are per piece, 1 and 2 per gram. A change of order or
// numbers also changes the expected texts below and the row numbers in the data tables.
const QList<Product> counter { ceyrek, bilezik, ayar18, tam };

// The prices of `counter` at bid 3000 and ask 3010, worked out by hand.
const QStringList buyAt3000 { u"4.823"_s, u"2.748,00"_s, u"2.250,0"_s, u"19.290"_s };
// Buy prices round down to the step and sell prices round up. Tam Altın buys at 6.4316 × 3000 =
// 19294.8, shown as 19.290, and sells at 6.6 × 3010 = 19866, shown as 19.870. The step also sets
// the decimals: two for 1 kuruş, one for 10, none for 100 and 500.
const QStringList sellAt3010 { u"4.967"_s, u"2.799,30"_s, u"2.287,6"_s, u"19.870"_s };

// 12.35 g on the scale at bid 3000 and ask 3010: the prices as shown times the weight, to the
// kuruş whatever the step (18 Ayar's 2.287,6 × 12.35 = 28251.86, not the step's 28.251,9).
const QString bilezikBuy = u"33.937,80"_s, bilezikSell = u"34.571,36"_s;
// Sell totals that fall between two kuruş go up: 2.799,30 × 12.35 = 34571.355 gives the 34.571,36
// above.
const QString ayar18Buy = u"27.787,50"_s, ayar18Sell = u"28.251,86"_s;

// Takes the product by value, so the shared constants stay untouched and each case differs from a
// valid product in just the fields it changes.
Product with(Product product, const std::function<void(Product &)> &change)
{
    change(product);
    return product;
}

// A board filled exactly to the limit. Names and buy coefficients differ from row to row, so
// comparing lists also catches a lost or swapped row. All rows are per piece, so such a board
// offers the scale no product.
QList<Product> fullList()
{
    QList<Product> products;
    for (int i = 0; i < maxProducts; ++i)
        products.append({ u"Ürün %1"_s.arg(i + 1), ProductUnit::Piece, 1 + i / 100.0, 1.5, 100 });
    return products;
}

QStringList buyTexts(const ProductBoard &board)
{
    QStringList texts;
    for (qsizetype row = 0; row < board.count(); ++row)
        texts << board.buyText(row).text();
    return texts;
}

QStringList sellTexts(const ProductBoard &board)
{
    QStringList texts;
    for (qsizetype row = 0; row < board.count(); ++row)
        texts << board.sellText(row).text();
    return texts;
}

// Everything an edit could change, to compare before and after.
struct Snapshot {
    QList<Product> products;
    // Row order matters here: entry n is the key of row n, which lets the move and remove tests
    // look up where a row was before.
    QList<quint64> keys;
    // Two entries per row, buy at 2 × row and sell at 2 × row + 1. Only the addresses are
    // compared, so it does no harm if a holder has been deleted since.
    QList<const TextHolder *> holders;
    // All buy texts first, then all sell texts, unlike the alternating order of the holders.
    QStringList texts;
    quint64 scaleProduct;
    QStringList scale;

    // Reads the board once and keeps copies, so later edits can't alter the snapshot. Keys and
    // holders are filled in the body because they need a walk over the rows.
    explicit Snapshot(ProductBoard &board)
        : products(board.products())
        , texts(buyTexts(board) + sellTexts(board))
        , scaleProduct(board.scaleProduct())
        , scale { board.scaleBuyTotal().text(), board.scaleSellTotal().text() }
    {
        for (qsizetype row = 0; row < board.count(); ++row) {
            keys << board.key(row);
            holders << &board.buyText(row) << &board.sellText(row);
        }
    }
    // Compares member by member, so a new field is included in the check without further code.
    bool operator==(const Snapshot &) const = default;
};

// Goes through the key rather than a row number, since rows move. With no product on the scale the
// key is 0, rowOf gives -1, and the name comes back empty, which the data tables use to mean
// "none".
QString scaleProductName(const ProductBoard &board)
{
    const qsizetype row = board.rowOf(board.scaleProduct());
    return row < 0 ? QString() : board.product(row).name;
}

// The board with `counter`, priced at bid 3000 and ask 3010, 12.35 g of 18 Ayar on the scale.
struct ScaleFixture {
    ProductBoard board { counter };
    ScaleFixture()
    {
        // Chooses row 2 explicitly, because the board would otherwise take 22 Ayar Bilezik, the
        // first per-gram row.
        board.setScaleProduct(board.key(2));
        board.scaleWeight().type(u"12.35"_s);
        // This quote is gone once the constructor returns, yet tests edit the board afterwards and
        // expect prices from it. The board therefore can't depend on the pointer staying valid
        // after recompute.
        const PriceModel quote = gauTry(3000, 3010);
        board.recompute(&quote);
    }
};

using Edit = std::function<bool(ProductBoard &)>;

} // namespace

// The macro specialises a template of Qt's global namespace, so it has to stand outside the
// namespaces above. It lets these types travel through the test data columns.
Q_DECLARE_METATYPE(kiymet::Product)
Q_DECLARE_METATYPE(Edit)

class TestProductBoard : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test and points the standard paths at test locations, so that
    // nothing here reads or writes the user's real files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pricesFollowTheQuoteAndEveryEdit()
    {
        ProductBoard board(counter);
        // One dash per row: a board that has not yet seen a quote shows no price, rather than
        // zero.
        const QStringList dashes(counter.size(), noBoardPriceText);
        QCOMPARE(buyTexts(board), dashes);
        QCOMPARE(sellTexts(board), dashes);

        const PriceModel first = gauTry(3000, 3010);
        board.recompute(&first);
        QCOMPARE(buyTexts(board), buyAt3000);
        QCOMPARE(sellTexts(board), sellAt3010);
        // The numeric prices are in kuruş: 274800 is the 2.748,00 shown for the same row.
        QCOMPARE(board.prices(1), (ProductPrices { 274800, 279930 }));

        const PriceModel second = gauTry(3100, 3110);
        board.recompute(&second);
        QCOMPARE(buyTexts(board),
            (QStringList { u"4.984"_s, u"2.839,60"_s, u"2.325,0"_s, u"19.935"_s }));
        QCOMPARE(sellTexts(board),
            (QStringList { u"5.132"_s, u"2.892,30"_s, u"2.363,6"_s, u"20.530"_s }));

        // An edit is priced from the last quote at once; the other rows' holders stay quiet.
        board.recompute(&first);
        // Both spies are made after the return to the first quote, so they count only what the
        // edit causes.
        QSignalSpy otherRow(&board.sellText(0), &TextHolder::textChanged);
        QSignalSpy edited(&board.sellText(1), &TextHolder::textChanged);
        // Changes only the sell side: 0.95 × 3010 = 2859.50. The buy text is expected to stay as
        // it was.
        QVERIFY(board.replace(1, with(bilezik, [](Product &p) { p.sellCoefficient = 0.95; })));
        QCOMPARE(board.sellText(1).text(), u"2.859,50");
        QCOMPARE(board.buyText(1).text(), u"2.748,00");
        QCOMPARE(edited.count(), 1);
        QCOMPARE(otherRow.count(), 0);

        // A new product goes to the end, here row 4, and has its prices without another recompute:
        // 3.2158 × 3000 = 9647.4, rounded down to 9.647.
        QVERIFY(board.add({ u"Yarım Altın"_s, ProductUnit::Piece, 3.2158, 3.3, 100 }));
        QCOMPARE(board.buyText(4).text(), u"9.647");
        QCOMPARE(board.sellText(4).text(), u"9.933");
    }

    void withoutAQuoteEveryPriceIsADash()
    {
        ProductBoard board(counter);
        // The weight is typed before any quote arrives, so the totals must be a dash now and
        // appear by themselves once recompute runs.
        board.scaleWeight().type(u"12.35"_s);
        QCOMPARE(board.scaleBuyTotal().text(), noBoardPriceText);
        QCOMPARE(board.scaleSellTotal().text(), noBoardPriceText);

        const PriceModel quote = gauTry(3000, 3010);
        board.recompute(&quote);
        QCOMPARE(board.scaleBuyTotal().text(), bilezikBuy);
        // The quote went (the feed lost it): no row keeps a price it no longer has.
        board.recompute(nullptr);
        const QStringList dashes(counter.size(), noBoardPriceText);
        QCOMPARE(buyTexts(board), dashes);
        QCOMPARE(sellTexts(board), dashes);
        // The numeric prices have to be cleared along with the texts, or a caller reading them
        // would still get the old quote.
        QCOMPARE(board.prices(0), ProductPrices {});
        QCOMPARE(board.scaleBuyTotal().text(), noBoardPriceText);
        QCOMPARE(board.scaleSellTotal().text(), noBoardPriceText);
        // A missing quote is not the weight's fault: 12.35 still reads as a number, so the box
        // must not be marked.
        QVERIFY(!board.scaleWeightUnreadable());
    }

    void refusedEditsChangeNothing_data()
    {
        QTest::addColumn<QList<Product>>("start");
        QTest::addColumn<Edit>("edit");
        // The closures capture by value, since the products below are locals of this function and
        // the edits run later, in the test itself.
        const auto add = [](const Product &product) {
            return Edit([product](ProductBoard &board) { return board.add(product); });
        };
        const auto replace = [](qsizetype row, const Product &product) {
            return Edit([=](ProductBoard &board) { return board.replace(row, product); });
        };
        const auto remove = [](qsizetype row) {
            return Edit([=](ProductBoard &board) { return board.remove(row); });
        };
        const auto move = [](qsizetype from, qsizetype to) {
            return Edit([=](ProductBoard &board) { return board.move(from, to); });
        };
        const Product emptyName = with(bilezik, [](Product &p) { p.name.clear(); });
        const Product blankName = with(bilezik, [](Product &p) { p.name = u"  "_s; });
        // One character over the limit. The letter takes two bytes in UTF-8 but counts as one in a
        // QString, so the limit is measured in characters, not bytes.
        const Product longName
            = with(bilezik, [](Product &p) { p.name = QString(maxProductNameLength + 1, u'ş'); });
        const Product zero = with(bilezik, [](Product &p) { p.buyCoefficient = 0; });
        // Just over the limit of 1000, to pin the boundary closely.
        const Product aboveMax = with(bilezik, [](Product &p) { p.sellCoefficient = 1000.0001; });
        const Product oddStep = with(bilezik, [](Product &p) { p.stepKurus = 2; });

        QTest::newRow("add with an empty name") << counter << add(emptyName);
        QTest::newRow("add with a blank name") << counter << add(blankName);
        QTest::newRow("add with a name over 60 characters") << counter << add(longName);
        QTest::newRow("add with coefficient 0") << counter << add(zero);
        QTest::newRow("add with coefficient above 1000") << counter << add(aboveMax);
        QTest::newRow("add with a step not offered") << counter << add(oddStep);
        // The product itself is valid, so only the full board can be the reason for the refusal.
        QTest::newRow("add a 201st product") << fullList() << add(bilezik);
        QTest::newRow("replace with an empty name") << counter << replace(1, emptyName);
        QTest::newRow("replace with coefficient 0") << counter << replace(1, zero);
        QTest::newRow("replace with coefficient above 1000") << counter << replace(2, aboveMax);
        QTest::newRow("replace with a step not offered") << counter << replace(0, oddStep);
        // The board has rows 0 to 3, so 4 is the first index past the end.
        QTest::newRow("replace past the end") << counter << replace(4, bilezik);
        QTest::newRow("replace before the start") << counter << replace(-1, bilezik);
        QTest::newRow("remove past the end") << counter << remove(4);
        QTest::newRow("remove before the start") << counter << remove(-1);
        QTest::newRow("remove from an empty board") << QList<Product>() << remove(0);
        QTest::newRow("move from past the end") << counter << move(4, 0);
        QTest::newRow("move to past the end") << counter << move(0, 4);
        QTest::newRow("move before the start") << counter << move(1, -1);
    }

    void refusedEditsChangeNothing()
    {
        QFETCH(QList<Product>, start);
        QFETCH(Edit, edit);
        ProductBoard board(start);
        // Puts a weight on the scale so that the snapshot also covers its totals. On the full and
        // the empty board there is no per-gram row.
        board.scaleWeight().type(u"2"_s);
        const PriceModel quote = gauTry(3000, 3010);
        board.recompute(&quote);
        // Taken after the quote and before the spies, so the comparison holds priced rows and the
        // counts below belong to the edit alone.
        const Snapshot before(board);
        QSignalSpy changed(&board, &ProductBoard::productsChanged);
        QSignalSpy removed(&board, &ProductBoard::rowAboutToBeRemoved);

        // A refusal is reported by the return value alone: no signal is sent, and keys, holders,
        // texts and the scale stay equal.
        QVERIFY(!edit(board));
        QVERIFY(Snapshot(board) == before);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(removed.count(), 0);
    }

    // The positions of the rows after the move, by where each was before it.
    void moveKeepsEachRowWithItsKeyAndHolders_data()
    {
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("to");
        QTest::addColumn<QList<int>>("order");
        // The casts are needed because a value streamed into a row must have exactly the type of
        // its column, and a plain 0 is an int. The order reads by new position: after moving 0 to
        // 3, row 0 holds the old row 1 and row 3 the old row 0.
        QTest::newRow("first to last") << qsizetype(0) << qsizetype(3) << QList<int> { 1, 2, 3, 0 };
        QTest::newRow("last to first") << qsizetype(3) << qsizetype(0) << QList<int> { 3, 0, 1, 2 };
        QTest::newRow("one down") << qsizetype(1) << qsizetype(2) << QList<int> { 0, 2, 1, 3 };
        QTest::newRow("one up") << qsizetype(2) << qsizetype(1) << QList<int> { 0, 2, 1, 3 };
        QTest::newRow("to where it is")
            << qsizetype(2) << qsizetype(2) << QList<int> { 0, 1, 2, 3 };
    }

    void moveKeepsEachRowWithItsKeyAndHolders()
    {
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, to);
        QFETCH(QList<int>, order);
        ScaleFixture fixture;
        ProductBoard &board = fixture.board;
        const Snapshot before(board);
        QSignalSpy changed(&board, &ProductBoard::productsChanged);
        QSignalSpy removed(&board, &ProductBoard::rowAboutToBeRemoved);
        // Attached through the old index before the move. It stays with the holder object, not
        // with the index, which is what the last check relies on.
        QSignalSpy movedRowText(&board.buyText(from), &TextHolder::textChanged);

        QVERIFY(board.move(from, to));
        QCOMPARE(board.count(), before.keys.size());
        for (qsizetype row = 0; row < board.count(); ++row) {
            // The old position of the row that now stands here, used to index everything recorded
            // before the move.
            const int was = order[row];
            QCOMPARE(board.key(row), before.keys[was]);
            QCOMPARE(board.rowOf(board.key(row)), row);
            QCOMPARE(&board.buyText(row), before.holders[2 * was]);
            QCOMPARE(&board.sellText(row), before.holders[2 * was + 1]);
            QCOMPARE(board.product(row), before.products[was]);
            QCOMPARE(board.buyText(row).text(), buyAt3000[was]);
            QCOMPARE(board.sellText(row).text(), sellAt3010[was]);
        }
        // A move onto itself succeeds but announces nothing, as the list is unchanged.
        QCOMPARE(changed.count(), from == to ? 0 : 1);
        // A move must not be done as a remove and an add: listeners would let go of a row that
        // still exists.
        QCOMPARE(removed.count(), 0);
        QCOMPARE(board.scaleProduct(), before.scaleProduct);
        QCOMPARE(board.scaleBuyTotal().text(), ayar18Buy);

        // What is bound to the moved row's holder still follows that row.
        QVERIFY(
            board.replace(to, with(board.product(to), [](Product &p) { p.buyCoefficient *= 2; })));
        // Exactly one change covers two things: the move itself left the text alone, and the edit
        // at the new index reached the same holder.
        QCOMPARE(movedRowText.count(), 1);
    }

    void removedRowIsAnnouncedWhileItIsStillThere()
    {
        ScaleFixture fixture;
        ProductBoard &board = fixture.board;
        const Snapshot before(board);
        const quint64 goes = board.key(1);
        // A QPointer turns null when its object is deleted, so it can show both that the holder is
        // alive during the signal and that it is gone afterwards.
        QPointer<TextHolder> goneBuy = &board.buyText(1);
        QPointer<TextHolder> goneSell = &board.sellText(1);

        QStringList heard;
        // Called directly inside remove, as both objects live in one thread, so it sees the board
        // in mid-removal. A failing check returns only from the lambda, but the test is still
        // marked as failed.
        connect(&board, &ProductBoard::rowAboutToBeRemoved, this, [&](quint64 key) {
            heard << u"about to remove"_s;
            QCOMPARE(key, goes);
            QCOMPARE(board.count(), 4);
            const qsizetype row = board.rowOf(key);
            QCOMPARE(row, 1);
            // Whatever is bound to the holders can still read them and let go.
            QVERIFY(goneBuy && goneSell);
            QCOMPARE(&board.buyText(row), goneBuy.data());
            QCOMPARE(goneBuy->text(), buyAt3000[1]);
            QCOMPARE(goneSell->text(), sellAt3010[1]);
        });
        connect(
            &board, &ProductBoard::productsChanged, this, [&] { heard << u"products changed"_s; });

        QVERIFY(board.remove(1));
        // The order matters to listeners: first they let go of the row, then they read the new
        // list.
        QCOMPARE(heard, (QStringList { u"about to remove"_s, u"products changed"_s }));
        // By the time remove returns, both holders are deleted, so a pointer kept past the
        // announcement would dangle.
        QVERIFY(!goneBuy && !goneSell);
        QCOMPARE(board.rowOf(goes), -1);
        // The rows after it move up with their keys and holders.
        const int stay[] = { 0, 2, 3 };
        QCOMPARE(board.count(), qsizetype(std::size(stay)));
        for (qsizetype row = 0; row < board.count(); ++row) {
            QCOMPARE(board.key(row), before.keys[stay[row]]);
            QCOMPARE(&board.buyText(row), before.holders[2 * stay[row]]);
            QCOMPARE(board.buyText(row).text(), buyAt3000[stay[row]]);
        }
    }

    void resetAnnouncesEveryRowAndKeepsWhatTheRulesTake()
    {
        ProductBoard board(counter);
        const Snapshot before(board);
        QList<quint64> announced;
        connect(&board, &ProductBoard::rowAboutToBeRemoved, this, [&](quint64 key) {
            // The row must still be found at the moment its own key is announced.
            QVERIFY(board.rowOf(key) >= 0);
            announced << key;
        });
        QSignalSpy changed(&board, &ProductBoard::productsChanged);

        // A refused product first, then more than the board holds.
        QList<Product> products = fullList();
        // The refused product is skipped without ending the reset and without using up a place. If
        // it counted towards the limit, the last product of the full list would be missing.
        products.prepend(with(bilezik, [](Product &p) { p.name.clear(); }));
        products.append(bilezik);
        board.reset(products);

        // Every old row is announced once, in row order, while the change of the list is signalled
        // only once for the whole reset.
        QCOMPARE(announced, before.keys);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(board.products(), fullList());
        // New rows get new keys, so a key remembered from before can't silently point at a
        // different product.
        for (qsizetype row = 0; row < board.count(); ++row)
            QVERIFY(!before.keys.contains(board.key(row)));
    }

    void scaleTotals_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("buy");
        QTest::addColumn<QString>("sell");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("12.35 g") << u"12.35"_s << bilezikBuy << bilezikSell << false;
        QTest::newRow("half a gram") << u".5"_s << u"1.374,00"_s << u"1.399,65"_s << false;
        // An empty box gives empty totals, not dashes: there is nothing to price, and nothing is
        // wrong.
        QTest::newRow("nothing on the scale") << QString() << QString() << QString() << false;
        // Zero is a valid weight with a real total of 0,00, unlike an empty box.
        QTest::newRow("zero") << u"0"_s << u"0,00"_s << u"0,00"_s << false;
        QTest::newRow("a comma, which the number rules refuse")
            << u"1,5"_s << noBoardPriceText << noBoardPriceText << true;
        QTest::newRow("a unit typed along")
            << u"12g"_s << noBoardPriceText << noBoardPriceText << true;
        QTest::newRow("a negative weight, read but no price")
            << u"-2"_s << noBoardPriceText << noBoardPriceText << false;
    }

    void scaleTotals()
    {
        QFETCH(QString, weight);
        QFETCH(QString, buy);
        QFETCH(QString, sell);
        QFETCH(bool, unreadable);
        ProductBoard board(counter);
        const PriceModel quote = gauTry(3000, 3010);
        board.recompute(&quote);
        // No scale product was set, so this is the board's own choice: the first per-gram row, not
        // row 0.
        QCOMPARE(scaleProductName(board), bilezik.name);

        // Typed over a weight already priced, so that nothing is left from before.
        board.scaleWeight().type(u"7"_s);
        QCOMPARE(board.scaleBuyTotal().text(), u"19.236,00"); // 3000 × 0.916 × 7
        board.scaleWeight().type(weight);
        QCOMPARE(board.scaleBuyTotal().text(), buy);
        QCOMPARE(board.scaleSellTotal().text(), sell);
        QCOMPARE(board.scaleWeightUnreadable(), unreadable);
        // The box shows what was typed, readable or not.
        QCOMPARE(board.scaleWeight().text(), weight);

        // The next weight is priced as if nothing came before it.
        board.scaleWeight().type(u"12.35"_s);
        QCOMPARE(board.scaleBuyTotal().text(), bilezikBuy);
        QCOMPARE(board.scaleSellTotal().text(), bilezikSell);
        QVERIFY(!board.scaleWeightUnreadable());
    }

    void scaleFollowsTheQuoteAndItsProduct()
    {
        ScaleFixture fixture;
        ProductBoard &board = fixture.board;
        QCOMPARE(board.scaleBuyTotal().text(), ayar18Buy);
        QCOMPARE(board.scaleSellTotal().text(), ayar18Sell);

        // Only the quote changes, and the weight is not typed again: the total has to follow by
        // itself.
        const PriceModel later = gauTry(3100, 3110);
        board.recompute(&later);
        QCOMPARE(board.scaleBuyTotal().text(), u"28.713,75"); // 2.325,0 × 12.35
        // Goes back to the first quote so that the totals worked out at the top apply again.
        const PriceModel quote = gauTry(3000, 3010);
        board.recompute(&quote);

        // A per-piece product is not sold by weight; a key of no row is no product.
        const quint64 chosen = board.scaleProduct();
        // Row 0 is sold per piece. The call is ignored and the earlier choice stays, rather than
        // the scale being left without a product.
        board.setScaleProduct(board.key(0));
        QCOMPARE(board.scaleProduct(), chosen);
        board.setScaleProduct(987654);
        QCOMPARE(board.scaleProduct(), chosen);
        QCOMPARE(board.scaleBuyTotal().text(), ayar18Buy);

        board.setScaleProduct(board.key(1));
        QCOMPARE(board.scaleBuyTotal().text(), bilezikBuy);
        QCOMPARE(board.scaleSellTotal().text(), bilezikSell);
    }

    // With 12.35 g of 18 Ayar on the scale, an edit to the board: which product the scale is
    // priced as after it, and its totals.
    void scaleProductAfterAnEdit_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("product"); // empty: none
        QTest::addColumn<QString>("buy");
        QTest::addColumn<QString>("sell");
        // When the chosen row goes, the scale falls back to the first per-gram row and prices the
        // same weight with it.
        QTest::newRow("its row removed") << Edit([](ProductBoard &b) { return b.remove(2); })
                                         << bilezik.name << bilezikBuy << bilezikSell;
        QTest::newRow("turned into a per-piece product") << Edit([](ProductBoard &b) {
            return b.replace(2, with(ayar18, [](Product &p) { p.unit = ProductUnit::Piece; }));
        }) << bilezik.name << bilezikBuy << bilezikSell;
        // The sell price becomes 0.8 × 3010 = 2.408,0, and × 12.35 that is 29.738,80. The buy
        // total keeps its value.
        QTest::newRow("its coefficient edited") << Edit([](ProductBoard &b) {
            return b.replace(2, with(ayar18, [](Product &p) { p.sellCoefficient = 0.8; }));
        }) << ayar18.name << ayar18Buy << u"29.738,80"_s;
        // The choice is held by key, so the product stays on the scale although its row number
        // changes from 2 to 0.
        QTest::newRow("moved to the top") << Edit([](ProductBoard &b) { return b.move(2, 0); })
                                          << ayar18.name << ayar18Buy << ayar18Sell;
        QTest::newRow("another per-gram row removed")
            << Edit([](ProductBoard &b) { return b.remove(1); }) << ayar18.name << ayar18Buy
            << ayar18Sell;
        // Row 2 goes first, because removing row 1 would shift 18 Ayar up to index 1. The && also
        // makes the edit fail if either removal is refused.
        QTest::newRow("every per-gram row removed")
            << Edit([](ProductBoard &b) { return b.remove(2) && b.remove(1); }) << QString()
            << noBoardPriceText << noBoardPriceText;
        // Regression: the scale took the new row but kept the dashes of the board without one.
        QTest::newRow("a per-gram row added to a board without one")
            << Edit([](ProductBoard &b) { return b.remove(2) && b.remove(1) && b.add(bilezik); })
            << bilezik.name << bilezikBuy << bilezikSell;
        // The edit returns true itself so that it fits the common signature. All old keys are
        // gone, so the scale takes a per-gram row of the defaults: 2.985,00 × 12.35 = 36.864,75.
        QTest::newRow("back to the defaults") << Edit([](ProductBoard &b) {
            b.reset(defaultProducts());
            return true;
        }) << u"24 Ayar Gram"_s << u"36.864,75"_s
                                              << u"36.987,64"_s;
    }

    void scaleProductAfterAnEdit()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, product);
        QFETCH(QString, buy);
        QFETCH(QString, sell);
        ScaleFixture fixture;
        ProductBoard &board = fixture.board;
        // Confirms the starting point, so that a fallback seen later comes from the edit and not
        // from the setup.
        QCOMPARE(scaleProductName(board), ayar18.name);

        QVERIFY(edit(board));
        QCOMPARE(scaleProductName(board), product);
        // Key 0 stands for "no product", so the key and the name have to agree on whether the
        // scale has one.
        QCOMPARE(board.scaleProduct() == 0, product.isEmpty());
        QCOMPARE(board.scaleBuyTotal().text(), buy);
        QCOMPARE(board.scaleSellTotal().text(), sell);
    }
};

// Starts a core application without a GUI, so the tests run without a display. The include after
// it is needed because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestProductBoard)
#include "test_product_board.moc"
