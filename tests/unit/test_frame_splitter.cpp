// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/feed_sources.h"
#include "core/feeds/frame_splitter.h"
#include "core/feeds/fx_message_parser.h"
#include "core/feeds/tick_data_parser.h"
#include "support/source_ports.h"

#include <QStandardPaths>
#include <QTest>

using namespace kiymet;

namespace {

// Checks that a stream cut into reads at arbitrary bytes still gives the frames and quotes of the
// uncut stream. split() feeds the pieces to a FrameSplitter and collects the frames, parse()
// passes those to the tick or FX handler with a fresh store, and splitAnywhere compares the
// outcome with that of one single read. The other tests feed a splitter directly. It holds an
// unfinished frame and a drop count between calls, so the order of the feed and take calls in them
// matters.
const FxPlaces places { "P101", "P102", "P103", "P104" };

// Lines of every kind a tick-data stream carries: quotes, unknown symbols, a malformed line.
const QByteArray tickStream = "1;USDTRY;34.5120;34.4980;14:05:09\n"
                              "2;EURTRY;37.1;37.0;14:05:09\n"
                              "3;USDKG;2,750,000.00;2,745,000.00;14:05:09 PM\n"
                              "4;ALTIN;3,050.10;3,049.90;14:05:10\n"
                              "5;ONS;n/a;2650;14:05:10\n"
                              "6;ONS;2,650.25;2,649.75;02:05:10 PM\n"
                              "7;USDTRY;34.5130;34.4990;14:05:11\n";

// Messages of an FX stream, with a ping echo and line ends between them.
const QByteArray fxStream = "<{1}P101;34.512;34.498;14:05:09|P102;2,750.10;2,745.00;14:05:09>\r\n"
                            "<{2}77|M|77>"
                            "<{0}P103;3050.1;3049.9;t|P104;bad;2649;t|P104;2650;2649;t>\r\n"
                            "<{1}P101;34.6;34.5;14:05:12>";

// The counters are sums over the frames, so stored and malformed stay the same however many frames
// the stream fell into.
struct Parsed {
    QStringList quotes;
    int stored = 0;
    int malformed = 0;
    int dataFrames = 0;
};

Parsed parse(FrameSplitter::Mode mode, const QList<QByteArray> &frames)
{
    // One store takes the whole stream, so a quote in a later frame replaces that of the same code
    // from an earlier frame.
    QuoteStore store;
    Parsed parsed;
    for (const QByteArray &frame : frames) {
        const ChunkReport report = mode == FrameSplitter::WholeLines
            ? handleTickChunk(frame, HaremPort, store)
            : handleFxMessage(frame, places, store);
        parsed.stored += report.stored;
        parsed.malformed += report.malformed;
        parsed.dataFrames += report.data;
    }
    // Seventeen significant digits tell any two doubles apart, so equal texts mean equal prices.
    // The list also keeps the order of the store.
    for (const PriceModel &quote : store.quotes()) {
        parsed.quotes << quote.code % u' ' % QString::number(quote.ask, 'g', 17) % u' '
                % QString::number(quote.bid, 'g', 17) % u' ' % quote.time;
    }
    return parsed;
}

// Feeds the stream in pieces cut at `cuts` and returns every frame, the rest included.
QList<QByteArray> split(FrameSplitter::Mode mode, const QByteArray &stream, QList<qsizetype> cuts)
{
    FrameSplitter splitter(mode);
    QList<QByteArray> frames;
    qsizetype from = 0;
    // The end of the stream is the last cut. Cuts must ascend and lie within the stream, or
    // sliced() gets a negative length.
    cuts << stream.size();
    for (const qsizetype cut : cuts) {
        frames << splitter.feed(QByteArrayView(stream).sliced(from, cut - from));
        from = cut;
    }
    // Asking first keeps an empty frame out of the list when the stream ended on a frame border.
    if (splitter.hasRest())
        frames << splitter.takeRest();
    return frames;
}

} // namespace

class TestFrameSplitter : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves the standard paths to a test location, away from the user's own settings and
    // data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void splitAnywhere_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("stream");

        QTest::newRow("tick data") << int(FrameSplitter::WholeLines) << tickStream;
        QTest::newRow("FX") << int(FrameSplitter::FxMessages) << fxStream;
    }

    // A stream cut at any byte, or at every byte, gives the frames and quotes of the whole.
    void splitAnywhere()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, stream);
        const auto splitMode = FrameSplitter::Mode(mode);

        const QList<QByteArray> whole = split(splitMode, stream, {});
        const Parsed expected = parse(splitMode, whole);
        // Guards against comparing nothing with nothing. The FX stream holds five good records:
        // two in the first message, two in the {0} one and one in the last.
        QVERIFY(expected.stored >= 4);
        // The malformed one is the ONS line with "n/a" in the tick data and the P104 record with
        // "bad" in the FX stream.
        QCOMPARE(expected.malformed, 1);

        // Cuts at 1 to size - 1, with the end added by split(), make reads of one byte each.
        QList<qsizetype> everyByte;
        for (qsizetype cut = 1; cut < stream.size(); ++cut)
            everyByte << cut;
        QList<QList<qsizetype>> cutLists { everyByte };
        // The cuts at 0 and at the full size add an empty read at the start or the end, which must
        // change nothing.
        for (qsizetype cut = 0; cut <= stream.size(); ++cut)
            cutLists << QList<qsizetype> { cut };

        for (const QList<qsizetype> &cuts : cutLists) {
            const QList<QByteArray> frames = split(splitMode, stream, cuts);
            const QString where
                = cuts.size() == 1 ? QString::number(cuts.first()) : u"every byte"_qs;
            // Joined frames equal to the stream mean that no byte was lost, doubled or moved, line
            // ends between messages included.
            QVERIFY2(frames.join() == stream, qPrintable(where));
            if (splitMode == FrameSplitter::FxMessages) {
                // One frame per message, wherever TCP cut it.
                QVERIFY2(frames == whole, qPrintable(where));
            } else {
                for (const QByteArray &frame : frames)
                    QVERIFY2(frame.endsWith('\n'), qPrintable(where));
            }
            const Parsed parsed = parse(splitMode, frames);
            QVERIFY2(parsed.quotes == expected.quotes, qPrintable(where));
            QVERIFY2(parsed.stored == expected.stored, qPrintable(where));
            QVERIFY2(parsed.malformed == expected.malformed, qPrintable(where));
        }
    }

    // A read gives one frame up to its last line end, and what follows waits: "c;" is held, "3"
    // makes it "c;3", and the line end releases "c;3\n".
    void wholeLinesGroupsLinesOfARead()
    {
        FrameSplitter splitter(FrameSplitter::WholeLines);
        QCOMPARE(splitter.feed("a;1\nb;2\nc;"), QList<QByteArray> { "a;1\nb;2\n" });
        QVERIFY(splitter.hasRest());
        QCOMPARE(splitter.feed("3"), QList<QByteArray> {});
        QCOMPARE(splitter.feed("\n"), QList<QByteArray> { "c;3\n" });
        QVERIFY(!splitter.hasRest());
    }

    // Bytes between two messages go to the front of the later one, so the line end after the first
    // ">" turns up in "\r\n<{1}b>".
    void fxMessageEndsAtEachClosingBracket()
    {
        FrameSplitter splitter(FrameSplitter::FxMessages);
        QCOMPARE(
            splitter.feed("<{1}a>\r\n<{1}b><{1"), (QList<QByteArray> { "<{1}a>", "\r\n<{1}b>" }));
        QCOMPARE(splitter.takeRest(), QByteArray("<{1"));
        QVERIFY(!splitter.hasRest());
        // What was taken is not handed over again.
        QCOMPARE(splitter.feed("}c>"), QList<QByteArray> { "}c>" });
    }

    void overlongFrameIsDropped_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("next");
        // The read that takes the frame past the limit also ends it, else a later read does.
        QTest::addColumn<bool>("endsInTheSameRead");

        for (const bool sameRead : { false, true }) {
            const char *when = sameRead ? ", ended by the read that passes the limit" : "";
            QTest::addRow("tick data%s", when)
                << int(FrameSplitter::WholeLines) << QByteArray(";USDTRY;1;2;3\n")
                << QByteArray("7;ONS;1;2;3\n") << sameRead;
            QTest::addRow("FX%s", when)
                << int(FrameSplitter::FxMessages) << QByteArray("|P101;1;2;3>")
                << QByteArray("<{1}P104;1;2;3>") << sameRead;
        }
    }

    // The tail of a cut line must not be read as a line of its own: it could name a symbol. The
    // drop is counted once, however many reads the line took, and whichever read ends it.
    void overlongFrameIsDropped()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, next);
        QFETCH(bool, endsInTheSameRead);

        FrameSplitter splitter { FrameSplitter::Mode(mode) };
        // Holds neither a line end nor a ">", so it ends no frame in either mode.
        const QByteArray read(64 * 1024, 'x');
        QList<QByteArray> frames;
        qsizetype size = 0;
        // Stops at the last read that still fits, so the next one of this size is sure to pass the
        // limit.
        for (; size + read.size() <= FrameSplitter::maxRest; size += read.size())
            frames << splitter.feed(read);
        if (endsInTheSameRead) {
            frames << splitter.feed(QByteArray(read + tail + next));
        } else {
            frames << splitter.feed(read);
            QVERIFY(!splitter.hasRest());
            // The frame was dropped by the read before, but its end has not come yet. These bytes
            // still belong to it and must not start a new rest.
            frames << splitter.feed(read);
            QVERIFY(!splitter.hasRest());
            frames << splitter.feed(QByteArray(tail + next));
        }
        // Holds the results of all feeds, so it also shows that the reads before the tail gave no
        // frame.
        QCOMPARE(frames, QList<QByteArray> { next });
        QVERIFY(!splitter.hasRest());
        // Taking the count resets it, hence 0 on the second call.
        QCOMPARE(splitter.takeDropped(), 1);
        QCOMPARE(splitter.takeDropped(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFrameSplitter)
#include "test_frame_splitter.moc"
