// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/cards/card_kinds.h"
#include "core/model/cards/price_formulas.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace kiymet;

namespace {

// The price of the side a card does not read; no row expects a value derived from it.
constexpr double otherSide = 50000;

// A buy card is checked against the ask and a sell card against the bid. The real price goes to
// that side and 50000 to the other, so a formula that reads the wrong side gives texts far from
// the expected ones.
void addQuote(QuoteStore &store, const QString &code, bool isBuy, double price)
{
    PriceModel quote;
    quote.code = code;
    quote.ask = isBuy ? price : otherSide;
    quote.bid = isBuy ? otherSide : price;
    quote.time = QStringLiteral("12:00:00");
    store.storeQuote(quote);
}

// Builds a card in the state a row describes. Spies are attached after this returns, so the
// signals from filling the holders are not counted in the tests.
std::unique_ptr<BorsaIstanbul> makeCard(
    qint64 kind, bool isBuy, const QStringList &manual, const QStringList &texts)
{
    auto card = std::make_unique<BorsaIstanbul>();
    card->cardKind = kind;
    card->isBuy = isBuy;
    // Each known switch is written, to true or to false. A name in `manual` that matches no flag
    // is silently ignored, so a misspelt name leaves its switch off. The raw pointer is needed
    // because unique_ptr has no ->* operator.
    for (const SwitchFlag &flag : switchFlags::all)
        card.get()->*flag.member = manual.contains(flag.name);
    // Texts are handed out in the order of textHolders, whereas textsOf reads by field name, so a
    // change in that order makes the rows fail. value() gives an empty string past the end, so a
    // short list leaves the remaining holders empty.
    for (int i = 0; TextHolder * holder : textHolders(*card))
        holder->setText(texts.value(i++));
    return card;
}

// By the fields' own names, so that holder n is textn whatever textHolders says.
QStringList textsOf(const BorsaIstanbul &card)
{
    return { card.text1.text(), card.text2.text(), card.text3.text(), card.text4.text(),
        card.text5.text(), card.text6.text() };
}

// Six null strings. QString compares null and empty as equal, so this matches rows that spell out
// "" six times.
const QStringList blank(6);

// Columns shared by the three tables, after each table's price columns.
void addCardColumns()
{
    // Row values are streamed by position and must have exactly the column's type, which is why
    // the rows write QStringList {} even for an empty list. A new shared column goes at the end
    // here and at the end of each row in the three tables.
    QTest::addColumn<QStringList>("manual");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("stopsAt"); // 0: computed; 1..6: the holder that could not be read
}

// Runs one computation of the current row's card against `quotes` and checks every text.
void checkRow(qint64 kind, bool isBuy, const QuoteStore &quotes)
{
    // QFETCH finds a column by the variable's name and type, so these four declarations must stay
    // in step with addCardColumns.
    QFETCH(QStringList, manual);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, stopsAt);

    // A failing QCOMPARE returns from this helper but not from the slot that called it. The
    // callers therefore make checkRow their last statement; code placed after it would still run
    // on a failed row.
    const auto card = makeCard(kind, isBuy, manual, before);
    const CalcOutcome outcome = calculateAll(*card, quotes);
    QCOMPARE(textsOf(*card), after);
    // `stopsAt` encodes both parts of the outcome: 0 expects Computed with holder 0, and 4 expects
    // Unreadable with holder 4.
    QCOMPARE(outcome.status, stopsAt == 0 ? CalcOutcome::Computed : CalcOutcome::Unreadable);
    QCOMPARE(outcome.holder, stopsAt);
    // A computation may rewrite texts, but the kind and the side must come out as they went in.
    QCOMPARE(card->cardKind, kind);
    QCOMPARE(card->isBuy, isBuy);
}

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name plus _data,
// calling the test once per row. Renaming one of a pair without the other leaves the test without
// its rows.
class TestPriceFormulas : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots. Test mode points the writable QStandardPaths locations at
    // separate test directories, away from the user's real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void exchangeTryCard_data()
    {
        QTest::addColumn<bool>("isBuy");
        QTest::addColumn<double>("gauTry");
        QTest::addColumn<double>("usdTry");
        QTest::addColumn<double>("ons");
        addCardColumns();

        // Trace: 2400 / 32 = 75, and the third text is 0.995 of that, 74.625. The empty MSRF
        // counts as 0 and is written out as "0". The sixth text is the fifth less the ONS price:
        // 2332.7602 - 2330 = 2.7602.
        const QStringList computed { "2400.0000", "32.0000", "74.625", "0", "2332.7602", "2.7602" };
        QTest::newRow("buy, all switches off, MSRF empty")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList {} << blank << computed << 0;
        // The expected texts equal the buy row's because the same price now sits on the bid; the
        // ask holds 50000.
        QTest::newRow("sell card reads the bid prices")
            << false << 2400.0 << 32.0 << 2330.0 << QStringList {} << blank << computed << 0;
        // The typed 2.5 asks for an ounce of 2332.5 where the live price gives 2332.7602, so the
        // first text shrinks in proportion: 2400 * 2332.5 / 2332.7602 = 2399.7323. The third and
        // fifth texts still come from the live 2400, since the derivation is the last step.
        QTest::newRow("ONS FARK typed: XAUTRY derived from it")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList { "isManual6" }
            << QStringList { "", "", "", "", "", "2.5" }
            << QStringList { "2399.7323", "32.0000", "74.625", "0", "2332.7602", "2.5" } << 0;
        // An MSRF of 10 raises the fifth text by 0.3126, from 2332.7602 to 2333.0728. With
        // isManual4 on, the typed 2.5 is overwritten by 3.0728 and the first text keeps the live
        // price.
        QTest::newRow("MSRF by hand: ONS FARK computed despite its switch")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList { "isManual4", "isManual6" }
            << QStringList { "", "", "", "10", "", "2.5" }
            << QStringList { "2400.0000", "32.0000", "74.625", "10", "2333.0728", "3.0728" } << 0;
        // The plus sign is accepted on reading and dropped on writing. 15 adds 0.4689 to the fifth
        // text.
        QTest::newRow("MSRF rewritten as a whole number")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList {}
            << QStringList { "", "", "", "+15", "", "" }
            << QStringList { "2400.0000", "32.0000", "74.625", "15", "2333.2291", "3.2291" } << 0;
        QTest::newRow("negative MSRF")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList {}
            << QStringList { "", "", "", "-7", "", "" }
            << QStringList { "2400.0000", "32.0000", "74.625", "-7", "2332.5414", "2.5414" } << 0;
        // The number is 2^53 + 1, which a double cannot hold: written back through one, it would
        // end in 992 instead of 993. The row fails if the MSRF text is ever produced from a
        // floating-point value.
        QTest::newRow("MSRF beyond 2^53 keeps every digit")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList {}
            << QStringList { "", "", "", "9007199254740993", "", "" }
            << QStringList { "2400.0000", "32.0000", "74.625", "9007199254740993",
                   "281562965139594.1250", "281562965137264.1250" }
            << 0;
        // Floating-point division by zero is not an error here: 2400 / 0 gives infinity, the
        // outcome is still Computed, and the text is spelled "Infinity". The typed "0" is not
        // reformatted to four decimals.
        QTest::newRow("USDTRY typed as 0: Infinity downstream")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList { "isManual2" }
            << QStringList { "", "0", "", "", "", "" }
            << QStringList { "2400.0000", "0", "Infinity", "0", "Infinity", "Infinity" } << 0;
        // 0 / 0 is not a number, unlike 2400 / 0 in the row above, and it carries through to each
        // text that depends on it.
        QTest::newRow("XAUTRY and USDTRY typed as 0: NaN downstream")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList { "isManual1", "isManual2" }
            << QStringList { "0", "0", "", "", "", "" }
            << QStringList { "0", "0", "NaN", "0", "NaN", "NaN" } << 0;
        // This card takes MSRF as a whole number, so 12.5 is unreadable; the exchange USD card
        // rounds a fraction instead. Texts written before the stop stay, and there is no rollback:
        // holders 1 to 3 are new while 5 and 6 are old.
        QTest::newRow("MSRF 12.5 by hand stops at MSRF, later texts keep old values")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList { "isManual4" }
            << QStringList { "", "", "", "12.5", "old 5", "old 6" }
            << QStringList { "2400.0000", "32.0000", "74.625", "12.5", "old 5", "old 6" } << 4;
        QTest::newRow("MSRF with a point stops also with its switch off")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList {}
            << QStringList { "", "", "", "12.5", "", "" }
            << QStringList { "2400.0000", "32.0000", "74.625", "12.5", "", "" } << 4;
        // The decimal separator is a point. The live XAUTRY is written before USDTRY is read, so
        // the first text is new although the computation stops at the second.
        QTest::newRow("comma in USDTRY stops at USDTRY")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList { "isManual2" }
            << QStringList { "", "32,5", "old 3", "", "", "" }
            << QStringList { "2400.0000", "32,5", "old 3", "", "", "" } << 2;
        // The stop comes after the fifth text is written but before XAUTRY is derived, so the
        // first text shows the live 2400.0000. A trailing minus is refused here, while the free
        // market card strips it from its own boxes.
        QTest::newRow("unreadable ONS FARK stops at it")
            << true << 2400.0 << 32.0 << 2330.0 << QStringList { "isManual6" }
            << QStringList { "", "", "", "", "", "2.5-" }
            << QStringList { "2400.0000", "32.0000", "74.625", "0", "2332.7602", "2.5-" } << 6;
        // The fifth text is 2332.7602, and 2332.7602 - 2332.76021 = -0.00001. Four decimals round
        // that to zero, and the minus sign is expected to survive.
        QTest::newRow("negative result rounding to zero keeps its sign")
            << true << 2400.0 << 32.0 << 2332.76021 << QStringList {} << blank
            << QStringList { "2400.0000", "32.0000", "74.625", "0", "2332.7602", "-0.0000" } << 0;
    }

    void exchangeTryCard()
    {
        QFETCH(bool, isBuy);
        QFETCH(double, gauTry);
        QFETCH(double, usdTry);
        QFETCH(double, ons);
        // Each row gets a fresh store, so no quote carries over from the row before.
        QuoteStore quotes;
        addQuote(quotes, QStringLiteral("GAUTRY"), isBuy, gauTry);
        addQuote(quotes, QStringLiteral("USDTRY"), isBuy, usdTry);
        addQuote(quotes, QStringLiteral("ONS"), isBuy, ons);
        checkRow(ExchangeTryCard, isBuy, quotes);
    }

    void freeMarketCard_data()
    {
        QTest::addColumn<bool>("isBuy");
        QTest::addColumn<double>("ons");
        addCardColumns();

        // Trace: the first text is 2330 * 31.99 = 74536.7. Adding FARK 100 gives 74636.7, dividing
        // by 31.99 gives 2333.1260, and subtracting 2330 leaves 3.1260.
        QTest::newRow("sell, switch off, FARK 100")
            << false << 2330.0 << QStringList {} << QStringList { "", "100", "", "", "", "" }
            << QStringList { "74536.7000", "100", "74636.7000", "2333.1260", "3.1260", "" } << 0;
        QTest::newRow("buy card reads the ask price")
            << true << 2330.0 << QStringList {} << QStringList { "", "100", "", "", "", "" }
            << QStringList { "74536.7000", "100", "74636.7000", "2333.1260", "3.1260", "" } << 0;
        // FARK becomes 3 * 31.99 = 95.97, but it is written after the price was computed from the
        // old 100. The fourth text therefore still says 2333.1260 and not 2333.
        QTest::newRow("switch on, ONS FARK 3: FARK derived, price still from old FARK")
            << false << 2330.0 << QStringList { "isManual2", "isManual5" }
            << QStringList { "", "100", "", "", "3", "" }
            << QStringList { "74536.7000", "95.97", "74636.7000", "2333.1260", "3", "" } << 0;
        // The minus is stripped and the cleaned text is written back to the box: 74536.7 + 5 =
        // 74541.7, and 5 / 31.99 = 0.1563.
        QTest::newRow("FARK with a trailing minus becomes 5")
            << false << 2330.0 << QStringList {} << QStringList { "", "5-", "", "", "", "" }
            << QStringList { "74536.7000", "5", "74541.7000", "2330.1563", "0.1563", "" } << 0;
        QTest::newRow("FARK between minus signs becomes 5")
            << false << 2330.0 << QStringList {} << QStringList { "", "-5-", "", "", "", "" }
            << QStringList { "74536.7000", "5", "74541.7000", "2330.1563", "0.1563", "" } << 0;
        // Two leading minus signs do not cancel out or count as one; both are dropped. Only the
        // single leading minus of the next row makes the number negative.
        QTest::newRow("FARK after two minus signs becomes 5")
            << false << 2330.0 << QStringList {} << QStringList { "", "--5", "", "", "", "" }
            << QStringList { "74536.7000", "5", "74541.7000", "2330.1563", "0.1563", "" } << 0;
        QTest::newRow("negative FARK stays")
            << false << 2330.0 << QStringList {} << QStringList { "", "-5", "", "", "", "" }
            << QStringList { "74536.7000", "-5", "74531.7000", "2329.8437", "-0.1563", "" } << 0;
        // After cleaning nothing is left, which counts as 0 in the sum. The box stays empty
        // instead of showing "0", unlike an empty MSRF on the exchange TRY card.
        QTest::newRow("lone minus in FARK becomes empty")
            << false << 2330.0 << QStringList {} << QStringList { "", "-", "", "", "", "" }
            << QStringList { "74536.7000", "", "74536.7000", "2330.0000", "0.0000", "" } << 0;
        QTest::newRow("ONS FARK with a trailing minus, switch on")
            << false << 2330.0 << QStringList { "isManual2", "isManual5" }
            << QStringList { "", "100", "", "", "3-", "" }
            << QStringList { "74536.7000", "95.97", "74636.7000", "2333.1260", "3", "" } << 0;
        QTest::newRow("comma in FARK stops at FARK")
            << false << 2330.0 << QStringList {} << QStringList { "", "1,5", "old 3", "", "", "" }
            << QStringList { "74536.7000", "1,5", "old 3", "", "", "" } << 2;
        // ONS FARK is read last, so the first four texts are already written. FARK keeps its 100
        // because the step that would derive it is not reached.
        QTest::newRow("two points in ONS FARK stop at it")
            << false << 2330.0 << QStringList { "isManual2", "isManual5" }
            << QStringList { "", "100", "", "", "1.2.3", "" }
            << QStringList { "74536.7000", "100", "74636.7000", "2333.1260", "1.2.3", "" } << 5;
        // "x,y" could not be read as a number, so a computation that looked at this holder would
        // stop at 6 instead of ending as Computed.
        QTest::newRow("sixth holder is neither read nor written")
            << false << 2330.0 << QStringList {} << QStringList { "", "100", "", "", "", "x,y" }
            << QStringList { "74536.7000", "100", "74636.7000", "2333.1260", "3.1260", "x,y" } << 0;
    }

    void freeMarketCard()
    {
        QFETCH(bool, isBuy);
        QFETCH(double, ons);
        QuoteStore quotes;
        // ONS is the only quote stored, so these rows also show that the free market card needs no
        // other.
        addQuote(quotes, QStringLiteral("ONS"), isBuy, ons);
        checkRow(FreeMarketCard, isBuy, quotes);
    }

    void exchangeUsdCard_data()
    {
        QTest::addColumn<bool>("isBuy");
        QTest::addColumn<double>("ons");
        addCardColumns();

        // Trace: 2330.25 + 2 + 4.6890 = 2336.9390, where 4.6890 is what an MSRF of 150
        // contributes.
        QTest::newRow("buy, switch off, FARK 2, MSRF 150")
            << true << 2330.25 << QStringList {} << QStringList { "", "2", "", "150", "", "" }
            << QStringList { "", "2", "2330.250", "150", "2336.9390", "" } << 0;
        QTest::newRow("sell card reads the bid price")
            << false << 2330.25 << QStringList {} << QStringList { "", "2", "", "150", "", "" }
            << QStringList { "", "2", "2330.250", "150", "2336.9390", "" } << 0;
        // The sum is solved for FARK: 2340 - 2330.25 - 4.6890 = 5.061, written with two decimals
        // as 5.06.
        QTest::newRow("switch on, MSRF+ONS 2340: FARK from the unrounded ounce")
            << true << 2330.25 << QStringList { "isManual2", "isManual5" }
            << QStringList { "", "2", "", "150", "2340", "" }
            << QStringList { "", "5.06", "2330.250", "150", "2340", "" } << 0;
        // The rounding shows in the last digit: 2330.255 + 2 + 4.68897 gives 2336.9440, while the
        // unrounded 2330.2549 would give 2336.9439.
        QTest::newRow("MSRF+ONS adds the three-decimal ONS text")
            << true << 2330.2549 << QStringList {} << QStringList { "", "2", "", "150", "", "" }
            << QStringList { "", "2", "2330.255", "150", "2336.9440", "" } << 0;
        // The opposite choice from the row above, again visible in the last digit: 2340 -
        // 2330.2463 - 4.68897 = 5.0647 gives 5.06, while the text 2330.246 would give 5.0650 and
        // round to 5.07.
        QTest::newRow("FARK subtracts the unrounded ounce, not its text")
            << true << 2330.2463 << QStringList { "isManual2", "isManual5" }
            << QStringList { "", "2", "", "150", "2340", "" }
            << QStringList { "", "5.06", "2330.246", "150", "2340", "" } << 0;
        // Halves go away from zero on both sides, and the sum uses the rewritten numbers: 2330.25
        // + 13 - 0.0938 = 2343.1562. Rounding halves to even would give 12 and -2.
        QTest::newRow("FARK 12.5 and MSRF -2.5 rewritten away from zero")
            << true << 2330.25 << QStringList {} << QStringList { "", "12.5", "", "-2.5", "", "" }
            << QStringList { "", "13", "2330.250", "-3", "2343.1562", "" } << 0;
        QTest::newRow("FARK 2.5 rewritten as 3")
            << true << 2330.25 << QStringList {} << QStringList { "", "2.5", "", "150", "", "" }
            << QStringList { "", "3", "2330.250", "150", "2337.9390", "" } << 0;
        QTest::newRow("first and sixth holders are neither read nor written")
            << true << 2330.25 << QStringList {} << QStringList { "a,b", "2", "", "150", "", "c,d" }
            << QStringList { "a,b", "2", "2330.250", "150", "2336.9390", "c,d" } << 0;
        // The third text is new although the stop is at holder 2: this card writes the live ONS
        // price before it reads FARK. Holder numbers are therefore not the order of computation.
        QTest::newRow("comma in FARK stops at FARK")
            << true << 2330.25 << QStringList {} << QStringList { "", "1,5", "", "150", "", "" }
            << QStringList { "", "1,5", "2330.250", "150", "", "" } << 2;
        QTest::newRow("unreadable MSRF stops at MSRF after FARK was rewritten")
            << true << 2330.25 << QStringList {} << QStringList { "", "2.4", "", "1..5", "", "" }
            << QStringList { "", "2", "2330.250", "1..5", "", "" } << 4;
        // The typed total is read after FARK and MSRF, and FARK is derived from it, so FARK keeps
        // its 2 when the total cannot be read.
        QTest::newRow("unreadable MSRF+ONS with the switch on stops at it")
            << true << 2330.25 << QStringList { "isManual2", "isManual5" }
            << QStringList { "", "2", "", "150", "23,40", "" }
            << QStringList { "", "2", "2330.250", "150", "23,40", "" } << 5;
    }

    void exchangeUsdCard()
    {
        QFETCH(bool, isBuy);
        QFETCH(double, ons);
        QuoteStore quotes;
        addQuote(quotes, QStringLiteral("ONS"), isBuy, ons);
        checkRow(ExchangeUsdCard, isBuy, quotes);
    }

    // While "ONS FARK" is typed, every computation first writes the live price to "XAUTRY" and
    // ends by deriving it again, so the box settles on the derived value.
    void typedOnsDifferenceRewritesXauTryEveryTime()
    {
        QuoteStore quotes;
        addQuote(quotes, QStringLiteral("GAUTRY"), true, 2400);
        addQuote(quotes, QStringLiteral("USDTRY"), true, 32);
        addQuote(quotes, QStringLiteral("ONS"), true, 2330);
        const auto card
            = makeCard(ExchangeTryCard, true, { "isManual6" }, { "", "", "", "", "", "2.5" });
        QCOMPARE(calculateAll(*card, quotes).status, CalcOutcome::Computed);
        // Attached after the first computation, so it counts the signals of the second one alone.
        QSignalSpy xauTry(&card->text1, &TextHolder::textChanged);
        QCOMPARE(calculateAll(*card, quotes).status, CalcOutcome::Computed);
        // The box held 2399.7323, so writing the live price is a change, and deriving the old
        // value again is another. Two signals per computation are expected here even though the
        // text ends where it began.
        QCOMPARE(xauTry.count(), 2);
        QCOMPARE(xauTry.at(0).at(0).toString(), "2400.0000");
        QCOMPARE(xauTry.at(1).at(0).toString(), "2399.7323");
        QCOMPARE(textsOf(*card),
            QStringList({ "2399.7323", "32.0000", "74.625", "0", "2332.7602", "2.5" }));
    }

    // While the dealer edits a box, every computation starts from the typed text, even where
    // the formulas write a different value into that box: "XAUTRY" typed by hand with "ONS FARK"
    // typed too. What they wrote is the holder's text once the edit ends.
    void editedBoxCountsWithTheTypedText()
    {
        QuoteStore quotes;
        addQuote(quotes, QStringLiteral("GAUTRY"), true, 2400);
        addQuote(quotes, QStringLiteral("USDTRY"), true, 32);
        addQuote(quotes, QStringLiteral("ONS"), true, 2330);
        const auto card = makeCard(
            ExchangeTryCard, true, { "isManual1", "isManual6" }, { "", "", "", "", "", "2.5" });
        // The edit has to be open before type(), and it stays open across both computations below.
        card->text1.beginEdit();
        card->text1.type(QStringLiteral("2400"));
        const QStringList computed { "2399.7323", "32.0000", "74.625", "0", "2332.7602", "2.5" };
        // The second run is the real check. Had it started from the 2399.7323 written by the
        // first, the third text would be 74.617 and not 74.625.
        for (int run = 0; run < 2; ++run) {
            QCOMPARE(calculateAll(*card, quotes).status, CalcOutcome::Computed);
            QCOMPARE(textsOf(*card), computed);
        }
        // From here the first holder counts with 2399.7323. Its switch is on, so no live price
        // replaces it: 2399.7323 / 32 * 0.995 = 74.617.
        card->text1.endEdit();
        QCOMPARE(calculateAll(*card, quotes).status, CalcOutcome::Computed);
        QCOMPARE(card->text3.text(), "74.617"); // now from 2399.7323
    }

    // A new "ONS FARK" reaches "PİYASA FİYATI" and "FARKLI ONS" one computation after "FARK".
    void freeMarketDerivedDifferenceArrivesOneComputationLater()
    {
        QuoteStore quotes;
        addQuote(quotes, QStringLiteral("ONS"), false, 2330);
        const auto card = makeCard(
            FreeMarketCard, false, { "isManual2", "isManual5" }, { "", "100", "", "", "3", "" });
        calculateAll(*card, quotes);
        QCOMPARE(textsOf(*card),
            QStringList({ "74536.7000", "95.97", "74636.7000", "2333.1260", "3", "" }));
        // Now the derived FARK is the input: 74536.7 + 95.97 = 74632.67, and 74632.67 / 31.99 =
        // 2333.0000, which is the quoted 2330 plus the typed 3.
        calculateAll(*card, quotes);
        QCOMPARE(textsOf(*card),
            QStringList({ "74536.7000", "95.97", "74632.6700", "2333.0000", "3", "" }));
    }

    // Same quotes, same texts: the second computation changes nothing and says nothing.
    void unchangedTextsAreNotWrittenAgain_data()
    {
        // The column is qint64, so the enumerators in the rows need the explicit cast to match its
        // type.
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<QStringList>("manual");
        QTest::addColumn<QStringList>("before");
        QTest::newRow("exchange TRY") << qint64(ExchangeTryCard) << QStringList {} << blank;
        // FARK starts at 95.97, the value that 3 * 31.99 derives, so deriving it does not change
        // the text.
        QTest::newRow("free market, switch on")
            << qint64(FreeMarketCard) << QStringList { "isManual2", "isManual5" }
            << QStringList { "", "95.97", "", "", "3", "" };
        QTest::newRow("exchange USD") << qint64(ExchangeUsdCard) << QStringList {}
                                      << QStringList { "", "2", "", "150", "", "" };
    }

    void unchangedTextsAreNotWrittenAgain()
    {
        QFETCH(qint64, kind);
        QFETCH(QStringList, manual);
        QFETCH(QStringList, before);
        QuoteStore quotes;
        addQuote(quotes, QStringLiteral("GAUTRY"), true, 2400);
        addQuote(quotes, QStringLiteral("USDTRY"), true, 32);
        addQuote(quotes, QStringLiteral("ONS"), true, 2330);
        const auto card = makeCard(kind, true, manual, before);
        // Two computations before the spies are attached, because a derived FARK reaches the free
        // market price one computation late.
        calculateAll(*card, quotes);
        calculateAll(*card, quotes);
        const QStringList settled = textsOf(*card);

        // Pointers, because a QSignalSpy is a QObject and cannot be copied into a list.
        QList<QSignalSpy *> spies;
        for (TextHolder *holder : textHolders(*card))
            spies.append(new QSignalSpy(holder, &TextHolder::textChanged));
        QCOMPARE(calculateAll(*card, quotes).status, CalcOutcome::Computed);
        QCOMPARE(textsOf(*card), settled);
        for (const QSignalSpy *spy : std::as_const(spies))
            QCOMPARE(spy->count(), 0);
        qDeleteAll(spies);
    }

    // The holders write a new text into their own buffer when nothing shares it, and into a new
    // one when a box holds a copy. Both ways give the same texts, a box's copy never changes
    // under it, and each holder announces exactly its changed texts.
    void textsWrittenInPlaceMatchTextsWrittenAnew_data()
    {
        // Shares the rows of the previous test. None of them has ONS FARK typed on the exchange
        // TRY card, whose first holder signals twice per computation and would break the
        // one-signal check below.
        unchangedTextsAreNotWrittenAgain_data();
    }

    void textsWrittenInPlaceMatchTextsWrittenAnew()
    {
        QFETCH(qint64, kind);
        QFETCH(QStringList, manual);
        QFETCH(QStringList, before);
        const auto quotesMovedBy = [](double shift) {
            QuoteStore quotes;
            addQuote(quotes, QStringLiteral("GAUTRY"), true, 2400 + shift);
            addQuote(quotes, QStringLiteral("USDTRY"), true, 32 + shift);
            addQuote(quotes, QStringLiteral("ONS"), true, 2330 + shift);
            return quotes;
        };
        // Two sets of quotes to alternate between. The shift of 0.0137 is large enough to alter
        // the written decimals, so each run has new texts to write.
        const QuoteStore ticks[] = { quotesMovedBy(0), quotesMovedBy(0.0137) };
        // Copies that share nothing with the holders, so that taking them leaves the holders'
        // buffers unshared.
        const auto ownTexts = [](const BorsaIstanbul &card) {
            // QString shares its buffer when copied. Building from the raw characters forces a
            // separate buffer, and the shared copies from textsOf are gone when this returns.
            QStringList texts;
            for (const QString &text : textsOf(card))
                texts.append(QString(text.constData(), text.size()));
            return texts;
        };
        // Two equal cards: the first has no outside copies of its texts during a computation,
        // while the second has them held by `shown`, as a box would hold them.
        const auto inPlace = makeCard(kind, true, manual, before);
        const auto shownInBoxes = makeCard(kind, true, manual, before);
        for (int run = 0; run < 4; ++run) {
            const QStringList previous = ownTexts(*inPlace);
            const QStringList shown = textsOf(*shownInBoxes);
            QList<QSignalSpy *> spies;
            for (TextHolder *holder : textHolders(*inPlace))
                spies.append(new QSignalSpy(holder, &TextHolder::textChanged));

            const QuoteStore &quotes = ticks[run % 2];
            QCOMPARE(calculateAll(*inPlace, quotes).status, CalcOutcome::Computed);
            QCOMPARE(calculateAll(*shownInBoxes, quotes).status, CalcOutcome::Computed);
            const QStringList texts = textsOf(*inPlace);
            QCOMPARE(texts, textsOf(*shownInBoxes));
            // `shown` was taken before the computation and must still read as the old texts. A
            // holder that wrote into a shared buffer would alter it here.
            QCOMPARE(shown, previous);
            // Guards the test itself: without a changed text, the comparisons above would prove
            // nothing about writing.
            QVERIFY(texts != previous);
            // Index i pairs a spy, in textHolders order, with a text, in field order, so the two
            // orders must agree.
            for (int i = 0; i < spies.size(); ++i) {
                const bool changed = texts[i] != previous[i];
                QCOMPARE(spies[i]->count(), changed ? 1 : 0);
                if (changed)
                    QCOMPARE(spies[i]->at(0).at(0).toString(), texts[i]);
            }
            qDeleteAll(spies);
        }
    }

    void missingQuoteLeavesTheCardAlone_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("exchange TRY without GAUTRY")
            << qint64(ExchangeTryCard) << QStringList { "USDTRY", "ONS" };
        QTest::newRow("exchange TRY without USDTRY")
            << qint64(ExchangeTryCard) << QStringList { "GAUTRY", "ONS" };
        QTest::newRow("exchange TRY without ONS")
            << qint64(ExchangeTryCard) << QStringList { "GAUTRY", "USDTRY" };
        // Three quotes are present, but none is ONS; the other gold quotes are not used in its
        // place.
        QTest::newRow("free market without ONS")
            << qint64(FreeMarketCard) << QStringList { "GAUTRY", "USDTRY", "GAUUSD" };
        QTest::newRow("exchange USD in an empty store")
            << qint64(ExchangeUsdCard) << QStringList {};
    }

    void missingQuoteLeavesTheCardAlone()
    {
        QFETCH(qint64, kind);
        QFETCH(QStringList, codes);
        QuoteStore quotes;
        for (const QString &code : std::as_const(codes))
            addQuote(quotes, code, true, 100);
        // Nothing is reformatted, not even "1,", so the check for missing quotes has to come
        // before the first write.
        const QStringList before { "1,", "2", "", "4", "", "6" };
        const auto card = makeCard(kind, true, {}, before);
        // The third holder is watched because each of the three kinds writes it when it computes.
        QSignalSpy changes(&card->text3, &TextHolder::textChanged);
        QCOMPARE(calculateAll(*card, quotes).status, CalcOutcome::MissingQuote);
        QCOMPARE(textsOf(*card), before);
        QCOMPARE(changes.count(), 0);
    }

    // The feeds compute every card in turn; one card without its quote does not stop the next.
    void cardsAfterASkippedCardAreStillComputed()
    {
        // GAUTRY is left out: the exchange TRY card lacks a quote, while the exchange USD card has
        // the ONS it needs.
        QuoteStore quotes;
        addQuote(quotes, QStringLiteral("USDTRY"), true, 32);
        addQuote(quotes, QStringLiteral("ONS"), true, 2330.25);
        const auto exchangeTry = makeCard(ExchangeTryCard, true, {}, blank);
        const auto exchangeUsd
            = makeCard(ExchangeUsdCard, true, {}, { "", "2", "", "150", "", "" });
        QCOMPARE(calculateAll(*exchangeTry, quotes).status, CalcOutcome::MissingQuote);
        QCOMPARE(calculateAll(*exchangeUsd, quotes).status, CalcOutcome::Computed);
        QCOMPARE(textsOf(*exchangeTry), blank);
        QCOMPARE(exchangeUsd->text5.text(), "2336.9390");
    }

    void unknownKindWritesNothing()
    {
        QuoteStore quotes;
        for (const char *code : { "GAUTRY", "USDTRY", "ONS" })
            addQuote(quotes, QString::fromLatin1(code), true, 100);
        // All three quotes are stored, so the outcome can be put down to the kind and not to a
        // missing price. The casts give the braced list a single element type.
        for (qint64 kind : { qint64(2), qint64(-1), qint64(4) }) {
            const auto card = makeCard(kind, true, {}, blank);
            QCOMPARE(calculateAll(*card, quotes).status, CalcOutcome::UnknownKind);
            QCOMPARE(textsOf(*card), blank);
        }
    }

    // Pasted text of any length or content ends in an outcome, never a crash or a hang.
    void strangeTextsEndInAnOutcome()
    {
        QuoteStore quotes;
        for (const char *code : { "GAUTRY", "USDTRY", "ONS" })
            addQuote(quotes, QString::fromLatin1(code), true, 100);
        // The first two are 1,048,576 characters long; that many nines exceed the range of both a
        // 64-bit integer and a double. The others try exponents out of range, the spellings of
        // non-finite numbers, and a text with an embedded null character.
        const QString strange[] = { QString(1 << 20, u'9'), QString(1 << 20, u'-'),
            QStringLiteral("1e99999"), QStringLiteral("-1e-99999"), QStringLiteral("NaN"),
            QStringLiteral("\u00A0\U0001F4B0\u0000"), QStringLiteral("Infinity") };
        for (qint64 kind :
            { qint64(ExchangeTryCard), qint64(FreeMarketCard), qint64(ExchangeUsdCard) }) {
            for (const QString &text : strange) {
                // The switches are on so that the typed texts are used as input instead of being
                // replaced by live prices.
                const auto card = makeCard(kind, true,
                    { "isManual1", "isManual2", "isManual4", "isManual5", "isManual6" },
                    { text, text, text, text, text, text });
                const CalcOutcome outcome = calculateAll(*card, quotes);
                // Which of the two outcomes a text gives is left open, but an unreadable one must
                // name a holder from 1 to 6. MissingQuote and UnknownKind fail, since the quotes
                // and kinds are valid.
                QVERIFY(outcome.status == CalcOutcome::Computed
                    || (outcome.status == CalcOutcome::Unreadable && outcome.holder >= 1
                        && outcome.holder <= 6));
            }
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPriceFormulas)
#include "test_price_formulas.moc"
