// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/fx_message_parser.h"
#include "support/quote_text.h"

#include <QStandardPaths>
#include <QTest>

using namespace kiymet;

namespace {

// Place codes unlike the store codes, so that a mix-up of the two shows.
const FxPlaces places { "P101", "P102", "P103", "P104" }; // USDTRY, GAUUSD, GAUTRY, ONS
} // namespace

// QFETCH and addColumn need the type as a metatype. The macro specializes a Qt template and so has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FxPlaces)

class TestFxMessageParser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row pairs a message with the lines describe() makes of the store afterwards, in the
    // order of storing.
    void storesRecords_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("quotes");

        // A record reads place;ask;bid;time, and a field after the time is ignored. Commas in a
        // price are dropped, so 2,750.10 becomes 2750.1.
        QTest::newRow("type 1 with USDTRY and GAUUSD records")
            << QByteArray("<{1}P101;34.512;34.498;14:05:09;x|P102;2,750.10;2,745.00;14:05:09;x>")
            << QStringList { "USDTRY ask 34.512 bid 34.498 time 14:05:09",
                   "GAUUSD ask 2750.1 bid 2745 time 14:05:09" };
        // The character before the brace need not be "<"; here it is "#".
        QTest::newRow("type 0 carries quotes too")
            << QByteArray("#{0}P103;3050.1;3049.9;t|P104;2650;2649;t;>")
            << QStringList { "GAUTRY ask 3050.1 bid 3049.9 time t",
                   "ONS ask 2650 bid 2649 time t" };
        // The type comes from the first pair of braces, here 1, while the place starts after the
        // last closing brace of the field: "<{1}x}y}P104" gives P104.
        QTest::newRow("place read behind the last brace of field 0") << QByteArray(
            "<{1}x}y}P104;2650;2649;t;>") << QStringList { "ONS ask 2650 bid 2649 time t" };
        QTest::newRow("decimal comma read as a thousands separator") << QByteArray(
            "<{1}P101;34,51;34,49;t;>") << QStringList { "USDTRY ask 3451 bid 3449 time t" };
        // The last record has no field after its time, so the ">" sticks to it. In rows that end
        // in ";>" or ";x>" it falls into a fifth field and is lost.
        QTest::newRow("closing > stays in the time of the last record")
            << QByteArray("<{1}P101;1;2;14:05:08|P102;3;4;14:05:09>")
            << QStringList { "USDTRY ask 1 bid 2 time 14:05:08",
                   "GAUUSD ask 3 bid 4 time 14:05:09>" };
        QTest::newRow("carriage return and line feed after the message")
            << QByteArray("<{1}P101;1;2;t;>\r\n") << QStringList { "USDTRY ask 1 bid 2 time t" };
        // Five pieces lie between the bars: the bare head, P999, an empty one, P102 and "X>". The
        // four without a known place are passed over and not counted as malformed.
        QTest::newRow("unknown places and empty records skipped") << QByteArray(
            "<{1}|P999;1;2;t||P102;5;6;t|X>") << QStringList { "GAUUSD ask 5 bid 6 time t" };
        // A change of case, a leading space and a longer code that starts with P101 all fail to
        // match. The message still counts as data although it stores nothing.
        QTest::newRow("place codes compared exactly")
            << QByteArray("<{1}p101;1;2;t| P101;1;2;t|P1011;1;2;t>") << QStringList {};
        // The marker is removed with a space on both sides of it. Here a ";" follows, so the time
        // keeps its " PM".
        QTest::newRow("PM with no space after it kept") << QByteArray(
            "<{1}P101;1;2;10:15:30 PM;x>") << QStringList { "USDTRY ask 1 bid 2 time 10:15:30 PM" };
        // Both spaces go with the marker, so "10 PM 15" closes up to "1015".
        QTest::newRow("PM and AM in the middle removed with both spaces")
            << QByteArray("<{1}P101;1;2;10 PM 15;x|P102;1;2;10 AM 15;x>")
            << QStringList { "USDTRY ask 1 bid 2 time 1015", "GAUUSD ask 1 bid 2 time 1015" };
        QTest::newRow("prices are not divided")
            << QByteArray("<{1}P102;2750000;2745000;t;>")
            << QStringList { "GAUUSD ask 2750000 bid 2745000 time t" };
        // C3 96 is one letter in UTF-8. Read byte by byte it gives the two characters U+00C3 and
        // U+0096.
        QTest::newRow("bytes above 0x7F are one character each")
            << QByteArray("<{1}P101;1;2;\xc3\x96;>")
            << QStringList { QString("USDTRY ask 1 bid 2 time ") + QChar(0xC3) + QChar(0x96) };
    }

    void storesRecords()
    {
        QFETCH(QByteArray, message);
        QFETCH(QStringList, quotes);

        QuoteStore store;
        const ChunkReport report = handleFxMessage(message, places, store);
        QVERIFY(report.data);
        QCOMPARE(report.malformed, 0);
        // Holds because no row has two records for one code. A repeated code would count twice in
        // stored but leave one quote.
        QCOMPARE(report.stored, quotes.size());
        QCOMPARE(describe(store), quotes);
    }

    void ignoresMessage_data()
    {
        QTest::addColumn<QByteArray>("message");

        // Both records are good, so a message accepted by mistake would store two quotes and fail
        // the test.
        const QByteArray records = "P101;1;2;t|P102;1;2;t>";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("white space only") << QByteArray(" \r\n\t");
        QTest::newRow("type 2, the ping's") << "<{2}" + records;
        QTest::newRow("type 6") << "<{6}" + records;
        QTest::newRow("type 7") << "<{7}" + records;
        // Starts with an accepted digit, so the whole text between the braces has to be compared.
        QTest::newRow("type 10") << "<{10}" + records;
        QTest::newRow("empty type") << "<{}" + records;
        QTest::newRow("type with a space") << "<{ 1}" + records;
        // An opening brace at the very start does not count; at least one character has to come
        // before it.
        QTest::newRow("first character is the brace") << "{1}" + records;
        // Trimming comes first and puts the brace at the start again, so the line end can't serve
        // as the character before it.
        QTest::newRow("white space before the brace is trimmed") << " \r\n{1}" + records;
        QTest::newRow("no opening brace") << "<1}" + records;
        QTest::newRow("no closing brace") << "<{1" + records;
        // The first closing brace, at index 1, lies before the opening one at index 2, so there is
        // no type between them, although a proper "{1}" follows.
        QTest::newRow("closing brace before the opening one") << "<}{1}" + records;
        QTest::newRow("NUL bytes") << QByteArray(64, '\0');
    }

    void ignoresMessage()
    {
        QFETCH(QByteArray, message);

        QuoteStore store;
        const ChunkReport report = handleFxMessage(message, places, store);
        // Without data the message is told apart from one that had a known type but no usable
        // record.
        QVERIFY(!report.data);
        QCOMPARE(report.stored, 0);
        QCOMPARE(report.malformed, 0);
        QVERIFY(store.isEmpty());
    }

    // A bad record with a known place is skipped on its own; the records after it are stored.
    // The report keeps it for the log.
    void badRecordDoesNotLoseItsNeighbours_data()
    {
        QTest::addColumn<QByteArray>("badRecord");
        QTest::addColumn<QByteArray>("reason");

        QTest::newRow("known place with three fields")
            << QByteArray("P103;3050;3049") << QByteArray("fewer than four fields");
        QTest::newRow("known place alone")
            << QByteArray("P103") << QByteArray("fewer than four fields");
        QTest::newRow("ask not a number")
            << QByteArray("P103;abc;3049;t") << QByteArray("price is not a number");
        // An empty price is an error, not a zero.
        QTest::newRow("bid empty")
            << QByteArray("P103;3050;;t") << QByteArray("price is not a number");
        QTest::newRow("bid Infinity")
            << QByteArray("P103;3050;Infinity;t") << QByteArray("price is not a number");
    }

    void badRecordDoesNotLoseItsNeighbours()
    {
        QFETCH(QByteArray, badRecord);
        QFETCH(QByteArray, reason);

        QuoteStore store;
        // The bad record stands between two good ones, so the test sees both that the earlier
        // quote is kept and that the reading goes on.
        const ChunkReport report = handleFxMessage(
            QByteArray("<{1}P101;34.5;34.4;t|" + badRecord + "|P104;2650;2649;t>"), places, store);
        QVERIFY(report.data);
        QCOMPARE(report.stored, 2);
        QCOMPARE(report.malformed, 1);
        // Records are counted from 1, so the middle one of three is 2.
        QCOMPARE(report.firstMalformed.index, qsizetype(2));
        QCOMPARE(QByteArray(report.firstMalformed.reason), reason);
        QCOMPARE(report.firstMalformed.text, badRecord);
        QCOMPARE(describe(store),
            (QStringList { "USDTRY ask 34.5 bid 34.4 time t", "ONS ask 2650 bid 2649 time t>" }));
    }

    // The place is looked up before the fields are counted. "P999" alone has one field and is
    // passed over, while "P103" alone is malformed.
    void unknownPlaceWithFewFieldsIsNotMalformed()
    {
        QuoteStore store;
        const ChunkReport report = handleFxMessage("<{1}P999|P101;1;2;t>", places, store);
        QCOMPARE(report.malformed, 0);
        QCOMPARE(report.stored, 1);
    }

    void getCodeToSymbolName_data()
    {
        QTest::addColumn<FxPlaces>("accountPlaces");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("code"); // empty: no code

        QTest::newRow("USDTRY place") << places << "P101"
                                      << "USDTRY";
        QTest::newRow("GAUUSD place") << places << "P102"
                                      << "GAUUSD";
        QTest::newRow("GAUTRY place") << places << "P103"
                                      << "GAUTRY";
        QTest::newRow("ONS place") << places << "P104"
                                   << "ONS";
        QTest::newRow("unknown place") << places << "P105"
                                       << "";
        // Two settings with the same text are both a match, so the order of comparison decides:
        // GAUTRY comes before ONS, and USDTRY comes first of all.
        QTest::newRow("same text for GAUTRY and ONS gives GAUTRY")
            << FxPlaces { "P101", "P102", "P7", "P7" } << "P7"
            << "GAUTRY";
        QTest::newRow("same text for all gives USDTRY")
            << FxPlaces { "P7", "P7", "P7", "P7" } << "P7"
            << "USDTRY";
        QTest::newRow("empty place matches no empty setting")
            << FxPlaces { "", "P102", "", "" } << ""
            << "";
    }

    void getCodeToSymbolName()
    {
        QFETCH(FxPlaces, accountPlaces);
        QFETCH(QString, place);
        QFETCH(QString, code);

        // The qualified name is needed because the test slot of the same name hides the free
        // function. No code turns into an empty text, as in the table.
        const std::optional<QString> found = kiymet::getCodeToSymbolName(place, accountPlaces);
        QCOMPARE(found.value_or(QString()), code);
    }

    // A record that has no place, such as the head before a "|", is not taken for a symbol whose
    // place setting the account left empty.
    void emptyPlaceSettingStoresNothing()
    {
        QuoteStore store;
        // Field 0 of the first record is "<{1}", which leaves an empty place after the brace.
        // Compared plainly it would equal the empty USDTRY setting and store ask 1, bid 2.
        const ChunkReport report
            = handleFxMessage("<{1};1;2;t|P102;5;6;t>", FxPlaces { "", "P102", "", "" }, store);
        QCOMPARE(report.malformed, 0);
        QCOMPARE(describe(store), QStringList { "GAUUSD ask 5 bid 6 time t>" });
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("malformed");

        // Has no closing ">", so the time stays "t" even where this record comes last, and one
        // expected text serves all rows.
        const QByteArray good = "P101;34.5;34.4;t";
        QTest::newRow("a million record separators")
            << "<{1}" + QByteArray(1'000'000, '|') + good << 0;
        // The long record has a million empty fields but no place, so it is passed over and not
        // malformed.
        QTest::newRow("a million field separators")
            << "<{1}" + good + '|' + QByteArray(1'000'000, ';') << 0;
        // P102 is known, but the record has two fields, so it counts as malformed whatever the
        // length of the second.
        QTest::newRow("4 MiB record of a known place")
            << "<{1}" + good + "|P102;" + QByteArray(4 * 1024 * 1024, '9') << 1;
        // The lengths are given because the literals contain NUL bytes, at which a plain C string
        // would end. The stray bytes become part of places that match no setting.
        QTest::newRow("NUL and high bytes around the record")
            << QByteArray("<{1}\0\xff|", 7) + good + QByteArray("|\xff\0;1;2;3", 9) << 0;
    }

    void badInput()
    {
        QFETCH(QByteArray, message);
        QFETCH(int, malformed);

        QuoteStore store;
        const ChunkReport report = handleFxMessage(message, places, store);
        QVERIFY(report.data);
        QCOMPARE(report.malformed, malformed);
        QCOMPARE(describe(store), QStringList { "USDTRY ask 34.5 bid 34.4 time t" });
    }
};

QTEST_GUILESS_MAIN(TestFxMessageParser)
#include "test_fx_message_parser.moc"
