// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/feed_sources.h"
#include "core/feeds/tick_data_parser.h"
#include "support/quote_text.h"
#include "support/source_ports.h"

#include <QStandardPaths>
#include <QTest>

using namespace kiymet;

// Feeds chunks of semicolon-separated lines to handleTickChunk together with a port, which decides
// the symbol names that are recognised. The tests then check two results: the counts and first
// malformed line in the returned ChunkReport, and the QuoteStore contents as text from describe. A
// method ending in _data fills a table, and Qt Test runs the method of the same name once per row.
// Each test builds its own QuoteStore, so rows and tests do not depend on the order they run in.
class TestTickDataParser : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. Test mode points the QStandardPaths locations at separate test
    // directories, so code that uses them stays away from the user's real files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Rows of one good line that must give exactly one quote. Field 1 is the symbol, 2 the ask, 3
    // the bid and 4 the time; field 0 varies between sources and has no effect on the expected
    // quote.
    void storesLine_data()
    {
        QTest::addColumn<qint64>("port");
        QTest::addColumn<QByteArray>("line");
        // The expected quote in the form describe gives it, where trailing zeros of a price are
        // gone: 34.5120 becomes 34.512.
        QTest::addColumn<QString>("quote");

        QTest::newRow("Harem USDTRY")
            << qint64(HaremPort) << QByteArray("7;USDTRY;34.5120;34.4980;14:05:09")
            << "USDTRY ask 34.512 bid 34.498 time 14:05:09";
        // Commas are dropped as thousands separators, so 2,650.25 is read as 2650.25.
        QTest::newRow("Harem ONS")
            << qint64(HaremPort) << QByteArray("7;ONS;2,650.25;2,649.75;14:05")
            << "ONS ask 2650.25 bid 2649.75 time 14:05";
        // The quote is kept per gram: 2,750,000.00 / 1000 = 2750, stored under GAUUSD.
        QTest::newRow("Harem USDKG is per kilogram")
            << qint64(HaremPort) << QByteArray("7;USDKG;2,750,000.00;2,745,000.00;14:05:09")
            << "GAUUSD ask 2750 bid 2745 time 14:05:09";
        // This price is stored as it comes; dividing it like USDKG would give 3.0501.
        QTest::newRow("Harem ALTIN is not divided")
            << qint64(HaremPort) << QByteArray("7;ALTIN;3,050.10;3,049.90;14:05:09")
            << "GAUTRY ask 3050.1 bid 3049.9 time 14:05:09";
        // The time is carried as text, so even "t" is accepted and no clock format is required.
        QTest::newRow("Piyasa GLD") << qint64(PiyasaPort) << QByteArray("0;GLD;2650.5;2650;t")
                                    << "ONS ask 2650.5 bid 2650 time t";
        QTest::newRow("Piyasa USDTRY") << qint64(PiyasaPort) << QByteArray("0;USDTRY;34.5;34.4;t")
                                       << "USDTRY ask 34.5 bid 34.4 time t";
        QTest::newRow("Piyasa SGLDD is per kilogram")
            << qint64(PiyasaPort) << QByteArray("0;SGLDD;2750000;2745000;t")
            << "GAUUSD ask 2750 bid 2745 time t";
        QTest::newRow("Piyasa SGLD is not divided")
            << qint64(PiyasaPort) << QByteArray("0;SGLD;3050.1;3049.9;t")
            << "GAUTRY ask 3050.1 bid 3049.9 time t";
        QTest::newRow("Özbey XAUUSD") << qint64(OzbeyPort) << QByteArray("0;XAUUSD;2650.5;2650;t")
                                      << "ONS ask 2650.5 bid 2650 time t";
        QTest::newRow("Özbey USDTRY") << qint64(OzbeyPort) << QByteArray("0;USDTRY;34.5;34.4;t")
                                      << "USDTRY ask 34.5 bid 34.4 time t";
        QTest::newRow("Özbey KGRUSD is per kilogram")
            << qint64(OzbeyPort) << QByteArray("0;KGRUSD;2,750,000;2,745,000;t")
            << "GAUUSD ask 2750 bid 2745 time t";
        // At this port both gold symbols are divided by 1000, with USD and with TRY: 3,050,100
        // becomes 3050.1.
        QTest::newRow("Özbey KGRTRY is per kilogram")
            << qint64(OzbeyPort) << QByteArray("0;KGRTRY;3,050,100;3,049,900;t")
            << "GAUTRY ask 3050.1 bid 3049.9 time t";
        QTest::newRow("Nadir Altin/ONS")
            << qint64(NadirPort) << QByteArray("0;Altin/ONS;2650.5;2650;t")
            << "ONS ask 2650.5 bid 2650 time t";
        QTest::newRow("Nadir USD/TL") << qint64(NadirPort) << QByteArray("0;USD/TL;34.5;34.4;t")
                                      << "USDTRY ask 34.5 bid 34.4 time t";
        // The divisor belongs to the symbol's table entry and cannot be inferred from the name:
        // despite the KG in it, 2750.5 must stay 2750.5.
        QTest::newRow("Nadir AltinKG/USD is not divided")
            << qint64(NadirPort) << QByteArray("0;AltinKG/USD;2750.5;2745;t")
            << "GAUUSD ask 2750.5 bid 2745 time t";
        QTest::newRow("Nadir Altin/TL")
            << qint64(NadirPort) << QByteArray("0;Altin/TL;3050.1;3049.9;t")
            << "GAUTRY ask 3050.1 bid 3049.9 time t";

        // Five fields are a minimum, so extra ones, even an empty one, do not make the line
        // malformed.
        QTest::newRow("fields after the time are not read")
            << qint64(HaremPort) << QByteArray("7;USDTRY;34.5;34.4;14:05;x;;y")
            << "USDTRY ask 34.5 bid 34.4 time 14:05";
        // Blanks and tabs around a price are ignored, +3.45e1 is 34.5, and a negative price is
        // stored like any other.
        QTest::newRow("price with sign, exponent and spaces around it")
            << qint64(HaremPort) << QByteArray("7;USDTRY; +3.45e1 ;\t-1,000.5 ;t")
            << "USDTRY ask 34.5 bid -1000.5 time t";
        QTest::newRow("price without digits before or after the point")
            << qint64(HaremPort) << QByteArray("7;USDTRY;.5;5.;t") << "USDTRY ask 0.5 bid 5 time t";
        // The closing separator still opens a fifth field, so the line is complete and its time is
        // simply empty.
        QTest::newRow("empty time")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1;2;") << "USDTRY ask 1 bid 2 time ";
        // 0xC3 0x96 would be one character in UTF-8 and 0xFF is invalid there. Expecting three
        // characters pins a byte-by-byte conversion that cannot fail or merge bytes.
        QTest::newRow("bytes above 0x7F in the time are one character each")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1;2;\xc3\x96\xff")
            << QString("USDTRY ask 1 bid 2 time ") + QChar(0xC3) + QChar(0x96) + QChar(0xFF);

        // Time removals: " PM ", " AM ", "AM ", "PM " for every code, then "AM" and "PM" for ONS.
        QTest::newRow("PM at the end kept for USDTRY")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1;2;02:05:09 PM")
            << "USDTRY ask 1 bid 2 time 02:05:09 PM";
        // The removals need a space after PM, and here the text ends instead, so nothing matches.
        // The prices are divided as usual: 1000 becomes 1 and 2000 becomes 2.
        QTest::newRow("PM at the end kept for GAUUSD")
            << qint64(HaremPort) << QByteArray("7;USDKG;1000;2000;02:05:09 PM")
            << "GAUUSD ask 1 bid 2 time 02:05:09 PM";
        // The extra ONS removal takes the two letters alone, which is why the expected text ends
        // in a space.
        QTest::newRow("PM at the end removed for ONS, the space stays") << qint64(
            HaremPort) << QByteArray("7;ONS;1;2;02:05:09 PM") << "ONS ask 1 bid 2 time 02:05:09 ";
        // The extra removal goes by the resulting code, not by the source: XAUUSD at this port is
        // stored as ONS and gets it too.
        QTest::newRow("AM directly after the digits removed for ONS") << qint64(
            OzbeyPort) << QByteArray("7;XAUUSD;1;2;09:05AM") << "ONS ask 1 bid 2 time 09:05";
        // " PM " goes together with both of its spaces, so "15.12.2024" and "02:05" end up with
        // nothing between them.
        QTest::newRow("PM in the middle joins both sides")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1;2;15.12.2024 PM 02:05")
            << "USDTRY ask 1 bid 2 time 15.12.202402:05";
        // With no space in front, " AM " cannot match here; the shorter "AM " does.
        QTest::newRow("AM and a space at the start removed") << qint64(
            HaremPort) << QByteArray("7;ALTIN;1;2;AM 09:05") << "GAUTRY ask 1 bid 2 time 09:05";
        QTest::newRow("AM in the middle joins both sides")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1;2;10 AM 30")
            << "USDTRY ask 1 bid 2 time 1030";
    }

    // Checks the report and the stored quote for one good line.
    void storesLine()
    {
        QFETCH(qint64, port);
        QFETCH(QByteArray, line);
        QFETCH(QString, quote);

        QuoteStore store;
        const ChunkReport report = handleTickChunk(line, port, store);
        QVERIFY(report.data);
        QCOMPARE(report.stored, 1);
        QCOMPARE(report.malformed, 0);
        // isNull is stricter than isEmpty: an empty but assigned text would fail here.
        QVERIFY(report.firstMalformed.text.isNull()); // a good chunk copies nothing
        QCOMPARE(describe(store), QStringList { quote });
        // The comparison above leaves the test when it fails, so the list is known to hold one
        // quote when first() is called.
        QVERIFY(!store.quotes().first().category);
        QVERIFY(!store.quotes().first().description);
    }

    // Rows that must store nothing. The malformed column separates lines that are ignored because
    // their symbol is not known at the port (0) from lines that are broken (1).
    void skipsLine_data()
    {
        QTest::addColumn<qint64>("port");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("malformed");

        QTest::newRow("unknown symbol") << qint64(HaremPort) << QByteArray("7;EURTRY;1;2;t") << 0;
        // The symbol is judged before the number of fields: three fields are too few, yet an
        // unknown symbol still counts as 0.
        QTest::newRow("unknown symbol with too few fields")
            << qint64(HaremPort) << QByteArray("7;EURTRY;1") << 0;
        // Field 1 is "7" here, and a known name in another field does not help.
        QTest::newRow("symbol in field 0")
            << qint64(HaremPort) << QByteArray("USDTRY;7;1;2;t") << 0;
        QTest::newRow("USDTRY at Nadir") << qint64(NadirPort) << QByteArray("7;USDTRY;1;2;t") << 0;
        QTest::newRow("USD/TL at Harem") << qint64(HaremPort) << QByteArray("7;USD/TL;1;2;t") << 0;
        QTest::newRow("USD/TL at Piyasa")
            << qint64(PiyasaPort) << QByteArray("7;USD/TL;1;2;t") << 0;
        QTest::newRow("USD/TL at Özbey") << qint64(OzbeyPort) << QByteArray("7;USD/TL;1;2;t") << 0;
        QTest::newRow("ONS is Harem's name only")
            << qint64(PiyasaPort) << QByteArray("7;ONS;1;2;t") << 0;
        QTest::newRow("symbols are case-sensitive")
            << qint64(HaremPort) << QByteArray("7;usdtry;1;2;t") << 0;
        QTest::newRow("symbols are not trimmed")
            << qint64(HaremPort) << QByteArray("7; USDTRY;1;2;t") << 0;
        // The length of 15 is given because the constructor would otherwise stop at the NUL and
        // leave "7;USDTRY", a recognised line with two fields that counts as malformed.
        QTest::newRow("NUL inside the symbol")
            << qint64(HaremPort) << QByteArray("7;USDTRY\0;1;2;t", 15) << 0;
        // The same line would be stored for HaremPort; with a port that has no symbols it is
        // skipped and not counted as broken.
        QTest::newRow("port of no source") << qint64(FxPort) << QByteArray("7;USDTRY;1;2;t") << 0;
        // Field 1 exists and is empty, which makes it an unknown symbol and not a malformed line.
        // The size also exercises a line with a million and one fields.
        QTest::newRow("a million separators")
            << qint64(HaremPort) << QByteArray(1'000'000, ';') << 0;

        // Without a separator there is no field 1 to look up, so the line is malformed even though
        // its text is a known symbol.
        QTest::newRow("one field is malformed") << qint64(HaremPort) << QByteArray("USDTRY") << 1;
        // Trimming empties the chunk, but splitting an empty chunk still yields one line, and that
        // line has one field.
        QTest::newRow("only white space gives one empty line")
            << qint64(HaremPort) << QByteArray(" \r\n\t ") << 1;
        // Once the symbol is known, a missing time makes the line malformed; compare the unknown
        // symbol with three fields above.
        QTest::newRow("recognised with four fields")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1;2") << 1;
        QTest::newRow("recognised with two fields")
            << qint64(HaremPort) << QByteArray("7;USDTRY") << 1;
        QTest::newRow("ask is text") << qint64(HaremPort) << QByteArray("7;USDTRY;abc;2;t") << 1;
        // An empty price must not be taken for zero.
        QTest::newRow("bid is empty") << qint64(HaremPort) << QByteArray("7;USDTRY;1;;t") << 1;
        // Dropping the commas leaves an empty text, which is no number.
        QTest::newRow("price of commas only")
            << qint64(HaremPort) << QByteArray("7;USDTRY;,,;2;t") << 1;
        QTest::newRow("price with two points")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1.2.3;2;t") << 1;
        // Without its comma the price reads 12.3.4, which still has two points.
        QTest::newRow("price with a decimal comma and a point")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1,2.3.4;2;t") << 1;
        // Number parsers often accept the words for infinity and NaN. They are refused here in
        // three spellings so that a stored price is finite.
        QTest::newRow("price Infinity")
            << qint64(HaremPort) << QByteArray("7;USDTRY;Infinity;2;t") << 1;
        QTest::newRow("price inf") << qint64(HaremPort) << QByteArray("7;USDTRY;inf;2;t") << 1;
        QTest::newRow("price nan") << qint64(HaremPort) << QByteArray("7;USDTRY;1;nan;t") << 1;
        // C's strtod would read this as 26, so the row rules out a parser with that habit.
        QTest::newRow("price hexadecimal")
            << qint64(HaremPort) << QByteArray("7;USDTRY;0x1A;2;t") << 1;
        // The largest double is about 1.8e308; the overflow must be refused and not stored as
        // infinity.
        QTest::newRow("price beyond double range")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1e400;2;t") << 1;
        QTest::newRow("price with exponent but no digits")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1e;2;t") << 1;
        QTest::newRow("price with two signs")
            << qint64(HaremPort) << QByteArray("7;USDTRY;+-1;2;t") << 1;
        QTest::newRow("price with a space after the sign")
            << qint64(HaremPort) << QByteArray("7;USDTRY;- 1;2;t") << 1;
        // Without the explicit length the text would end at the NUL, and the row would count 1
        // merely for having too few fields, not for the price.
        QTest::newRow("price with a NUL byte")
            << qint64(HaremPort) << QByteArray("7;USDTRY;1\0;2;t", 15) << 1;
    }

    // Both kinds of skipped line leave the store empty and data false; they differ in the
    // malformed count alone.
    void skipsLine()
    {
        QFETCH(qint64, port);
        QFETCH(QByteArray, line);
        QFETCH(int, malformed);

        QuoteStore store;
        const ChunkReport report = handleTickChunk(line, port, store);
        QVERIFY(!report.data); // nothing stored: no sign of a working feed
        QCOMPARE(report.stored, 0);
        QCOMPARE(report.malformed, malformed);
        QVERIFY(store.isEmpty());
    }

    // A bad line is skipped on its own; the good lines around it, before and after, are stored.
    // The report keeps it for the log.
    void badLineDoesNotLoseItsNeighbours_data()
    {
        QTest::addColumn<QByteArray>("badLine");
        QTest::addColumn<QByteArray>("reason");

        // Two line feeds then follow each other in the chunk, and the empty line between them
        // counts as a line.
        QTest::newRow("empty line") << QByteArray("") << QByteArray("fewer than two fields");
        QTest::newRow("white space line")
            << QByteArray(" \t ") << QByteArray("fewer than two fields");
        QTest::newRow("carriage return alone")
            << QByteArray("\r") << QByteArray("fewer than two fields");
        // A known symbol with three fields gets past the two-field check and fails the five-field
        // one, hence the other reason.
        QTest::newRow("recognised line cut short")
            << QByteArray("3;ALTIN;3,050.10") << QByteArray("fewer than five fields");
        QTest::newRow("price not a number")
            << QByteArray("3;ONS;2650;n/a;14:05:09") << QByteArray("price is not a number");
        // The first byte is NUL, so without the length of 5 this would be an empty line like the
        // first row.
        QTest::newRow("garbage bytes")
            << QByteArray("\x00\x01\xfe\xff\x7f", 5) << QByteArray("fewer than two fields");
    }

    void badLineDoesNotLoseItsNeighbours()
    {
        QFETCH(QByteArray, badLine);
        QFETCH(QByteArray, reason);

        const QByteArray chunk = "1;USDTRY;34.5120;34.4980;14:05:09\n" + badLine
            + "\n2;USDKG;2,750,000.00;2,745,000.00;14:05:10";
        QuoteStore store;
        const ChunkReport report = handleTickChunk(chunk, HaremPort, store);
        QVERIFY(report.data);
        QCOMPARE(report.stored, 2);
        QCOMPARE(report.malformed, 1);
        // Lines are counted from 1.
        QCOMPARE(report.firstMalformed.index, qsizetype(2));
        QCOMPARE(QByteArray(report.firstMalformed.reason), reason);
        // The text is kept byte for byte, including blanks, a carriage return or a NUL, because
        // inner lines are not trimmed.
        QCOMPARE(report.firstMalformed.text, badLine);
        QVERIFY(!report.firstMalformed.cut);
        QCOMPARE(describe(store),
            (QStringList { "USDTRY ask 34.512 bid 34.498 time 14:05:09",
                "GAUUSD ask 2750 bid 2745 time 14:05:10" }));
    }

    // Of several malformed lines the first is kept, and of a long one only its head.
    void firstMalformedLine_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("cut");

        const QByteArray good = "1;USDTRY;34.5;34.4;10:00\n";
        QTest::newRow("the first of three, after a skipped line")
            << good + "7;EURTRY;1\ngarbage\n7;USDTRY;1\nx" << 3 << QByteArray("garbage") << false;
        // The report keeps the first 120 bytes, so a huge line does not put megabytes into the
        // log.
        QTest::newRow("4 MiB line") << good + QByteArray(4 * 1024 * 1024, 'x') + "\ngarbage" << 2
                                    << QByteArray(120, 'x') << true;
        // This row and the next pin the limit from both sides: 120 bytes are kept whole with cut
        // false, 121 lose their last byte and set cut.
        QTest::newRow("a line of 120 bytes is whole")
            << QByteArray(120, 'x') + '\n' + good << 1 << QByteArray(120, 'x') << false;
        QTest::newRow("a line of 121 bytes is cut")
            << QByteArray(121, 'x') + '\n' + good << 1 << QByteArray(120, 'x') << true;
    }

    void firstMalformedLine()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(int, index);
        QFETCH(QByteArray, text);
        QFETCH(bool, cut);

        QuoteStore store;
        const ChunkReport report = handleTickChunk(chunk, HaremPort, store);
        QCOMPARE(report.firstMalformed.index, qsizetype(index));
        QCOMPARE(report.firstMalformed.text, text);
        QCOMPARE(report.firstMalformed.cut, cut);
    }

    void chunkLines()
    {
        // Only the chunk is trimmed: inner lines keep their carriage return in the time, the last
        // line loses it with the chunk's trailing white space. Later quotes of a code replace
        // earlier ones and move to the end.
        const QByteArray chunk = "\r\n 1;ONS;2650;2649;10:00\r\n"
                                 "2;USDTRY;34.5;34.4;10:01\r\n"
                                 "3;EURTRY;37;36;10:01\r\n"
                                 "4;ONS;2651;2650;10:02\r\n\r\n";
        QuoteStore store;
        const ChunkReport report = handleTickChunk(chunk, HaremPort, store);
        // Counts stored lines, not the quotes left: ONS, USDTRY and ONS again make 3, while the
        // store ends with two quotes.
        QCOMPARE(report.stored, 3);
        // The blank lines at both ends go with the trimming; untrimmed, they would count as
        // malformed.
        QCOMPARE(report.malformed, 0);
        QCOMPARE(describe(store),
            (QStringList {
                "USDTRY ask 34.5 bid 34.4 time 10:01\r", "ONS ask 2651 bid 2650 time 10:02" }));
    }

    // Two chunks from different ports go into one store. Quotes are replaced by code, whatever the
    // source: the ONS from OzbeyPort replaces the one from HaremPort and moves to the end, while
    // USDTRY stays.
    void quotesOfAnotherSourceStay()
    {
        QuoteStore store;
        handleTickChunk("1;ONS;2650;2649;10:00\n1;USDTRY;34.5;34.4;10:00", HaremPort, store);
        handleTickChunk("1;XAUUSD;2660;2659;10:05", OzbeyPort, store);
        QCOMPARE(describe(store),
            (QStringList {
                "USDTRY ask 34.5 bid 34.4 time 10:00", "ONS ask 2660 bid 2659 time 10:05" }));
    }

    // Large or hostile-looking chunks that still hold a good line, which must survive.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<int>("malformed");

        // Has no line feed of its own, so the rows below add one wherever another line follows.
        const QByteArray good = "1;USDTRY;34.5;34.4;10:00";
        // 4 MiB of every byte value but the two separators, in lines of 4 KiB: each line is one
        // field and so malformed.
        QByteArray garbage(4 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < garbage.size(); ++i) {
            // 251 is prime and does not divide 7919, so the remainders run through 0 to 250 before
            // repeating: 0, 138, 25 and so on. The garbage is therefore the same on each run.
            const char byte = char((i * 7919) % 251);
            // Bytes 4095, 8191 and so on become line feeds, which makes 4194304 / 4096 = 1024
            // lines. The last byte is one too, so the good line added after it starts afresh.
            // Separators that turn up by chance become x and cannot split a line.
            garbage[i] = i % 4096 == 4095 ? '\n' : byte == ';' || byte == '\n' ? 'x' : byte;
        }

        // Trimming removes the leading line feeds. Then ";" and ";;;" have an empty, unknown
        // symbol and count 0, and the empty line before the good one counts 1.
        QTest::newRow("only separators") << QByteArray("\n\n;\n;;;\n\n") + good << 1;
        QTest::newRow("4 MiB of garbage lines between good lines")
            << good + '\n' + garbage + good << 1024;
        QTest::newRow("4 MiB single line before a good one")
            << QByteArray(4 * 1024 * 1024, 'x') + '\n' + good << 1;
        QTest::newRow("a million separators between good lines")
            << good + '\n' + QByteArray(1'000'000, ';') + '\n' + good << 0;
        // NUL is not white space, so trimming leaves both runs in place, and each is a malformed
        // line of one field.
        QTest::newRow("NUL bytes around a good line")
            << QByteArray(1000, '\0') + '\n' + good + '\n' + QByteArray(1000, '\0') << 2;
    }

    void badInput()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(int, malformed);

        QuoteStore store;
        const ChunkReport report = handleTickChunk(chunk, HaremPort, store);
        QVERIFY(report.data);
        QCOMPARE(report.malformed, malformed);
        // A good line that occurs twice has the same code both times, so one quote remains.
        QCOMPARE(describe(store), QStringList { "USDTRY ask 34.5 bid 34.4 time 10:00" });
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTickDataParser)
#include "test_tick_data_parser.moc"
