// SPDX-License-Identifier: GPL-3.0-or-later

// The day's setup file: what it keeps, what makes it unreadable (such a file is set aside, never
// written over), and when it is written (at most once a second after a change, and at the end).
#include "core/model/cards/borsa_istanbul.h"
#include "session/saved/day_setup.h"
#include "support/manual_clock.h"
#include "support/saved_file_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace kiymet;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Runs loadDaySetup, saveDaySetup and DaySetupKeeper against real files in a temporary folder. The
// helpers build JSON that is readable except for the one part a row spoils, so a refusal can be
// put down to that part. init() points m_path at the test's folder, and each test then writes a
// file, loads it and compares the outcome, the setup and the bytes left on disk. The keeper tests
// move a manual clock by hand, so no test waits for the keeper's one-second delay. A load may
// itself rename the file, so the order of write, load and check matters. The fixed moment below is
// what the dated name of a file set aside is made from.
const QDateTime someMoment(QDate(2026, 12, 16), QTime(14, 5, 9));

// A free-market card as the file holds it, its FARK typed.
QJsonObject readableCard(const QString &fark = u"5"_s)
{
    // The switches must all be present, because a card lacking one makes the whole file
    // unreadable. The texts may be sparse: this card names text2 and leaves out the others.
    return { { u"cardKind"_s, 1 }, { u"isBuy"_s, true }, { u"isManual1"_s, false },
        { u"isManual2"_s, false }, { u"isManual4"_s, false }, { u"isManual5"_s, false },
        { u"isManual6"_s, false }, { u"texts"_s, QJsonObject { { u"text2"_s, fark } } } };
}

// Wraps the cards in the smallest readable file. Both keys are required, and the version must be
// the number 1: the text "1" or the number 2 is refused.
QByteArray fileOf(const QJsonArray &cards)
{
    return QJsonDocument(QJsonObject { { u"version"_s, 1 }, { u"cards"_s, cards } }).toJson();
}

// A file of `count` cards, each with `fark` in its FARK.
QByteArray fileWith(int count, const QString &fark = u"12.5"_s)
{
    // A count of 0 leaves an empty list, which is still readable, unlike a file with no list.
    QJsonArray cards;
    for (int i = 0; i < count; ++i)
        cards.append(readableCard(fark));
    return fileOf(cards);
}

// A file of one card, with `value` in place of its `key` (removed when undefined).
QByteArray fileWithCard(const QString &key, const QJsonValue &value)
{
    QJsonObject card = readableCard();
    // Undefined takes the key out, while null is stored and leaves the key present with no usable
    // value. The rows for a missing switch and for a null switch rely on this difference.
    if (value.isUndefined())
        card.remove(key);
    else
        card.insert(key, value);
    return fileOf({ card });
}

// A file of one free-market card whose mini window is `mini`.
QByteArray fileWithMini(const QJsonObject &mini)
{
    // The file holds one card, so 0 is the only card index a pick in `mini` can name.
    return QJsonDocument(QJsonObject { { u"version"_s, 1 },
                             { u"cards"_s, QJsonArray { readableCard() } }, { u"mini"_s, mini } })
        .toJson();
}

// A mini window holding `picks`, open.
QJsonObject miniWith(const QJsonArray &picks)
{
    return { { u"open"_s, true }, { u"picks"_s, picks } };
}

// Builds the setup for the round trip out of values that are easily lost: unset and empty texts, a
// text of the greatest length, two equal cards and a window with a negative position.
DaySetup richSetup()
{
    DaySetup setup;
    SavedCard exchangeTry { .cardKind = ExchangeTryCard,
        .isBuy = false,
        .switches = { .isManual1 = true, .isManual4 = true, .isManual6 = true } };
    // Slot i holds the text saved as "text" followed by i + 1, so these are text1 to text6. A
    // nullopt slot has no saved text, while the empty string in the last slot is a saved text; the
    // two compare as different and must come back as they were.
    exchangeTry.texts = { QStringLiteral("2500.1234"), std::nullopt, std::nullopt,
        QStringLiteral("-12"), std::nullopt, QStringLiteral("") };
    SavedCard freeMarket { .cardKind = FreeMarketCard };
    freeMarket.texts[1] = QStringLiteral("1,5");
    SavedCard exchangeUsd { .cardKind = ExchangeUsdCard,
        .switches = { .isManual2 = true, .isManual5 = true } };
    exchangeUsd.texts[3] = QString(maxSavedTextLength, u'9');
    // The order is part of the data, since the mini window's picks name cards by position: 2 is
    // exchangeUsd and 0 is exchangeTry. Putting a card in front would shift both. The free-market
    // card stands twice to show that equal cards are not merged.
    setup.cards = { exchangeTry, freeMarket, exchangeUsd, freeMarket };
    setup.tickPort = 64061;
    // The negative x is a legal position, as on a screen to the left of the main one, so it must
    // not be clamped or refused.
    setup.window = QRect(-1200, 30, 1024, 500);
    // The USD card's MSRF, a product's ALIŞ, the first card's computed MASRAF + ONS.
    setup.mini = { .open = true,
        .window = QRect(1500, 20, 360, 180),
        .picks = { { .kind = MiniPick::CardBox, .card = 2, .holder = 4 },
            { .kind = MiniPick::ProductPrice, .product = u"Çeyrek Altın"_s, .side = MiniPick::Buy },
            { .kind = MiniPick::CardBox, .card = 0, .holder = 5 } } };
    return setup;
}

} // namespace

// Lets a test data column carry a WindowState. The macro has to stand at global scope, outside the
// namespaces.
Q_DECLARE_METATYPE(kiymet::WindowState)

class TestDaySetup : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set by init() before each test function and each of its data rows, so no test may rely on
    // the path of an earlier one.
    QString m_path;

private slots:
    void initTestCase()
    {
        // Sends QStandardPaths to its test locations, away from the user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // A folder with leftovers would break tests here: one expects no file at all, and the
        // set-aside rows expect the dated name without a number after it, which is given only
        // while that name is free.
        const QString folder = m_dir.filePath(nameOfThisTest());
        QVERIFY(QDir().mkpath(folder));
        m_path = QDir(folder).filePath(QStringLiteral("day-setup.json"));
    }

    // Its normal geometry is kept beside the window's state, for when it is restored.
    void roundTrip_data()
    {
        QTest::addColumn<WindowState>("windowState");
        QTest::newRow("window in its normal geometry") << WindowState::Normal;
        QTest::newRow("window maximised") << WindowState::Maximized;
        QTest::newRow("window full screen") << WindowState::FullScreen;
    }

    void roundTrip()
    {
        QFETCH(WindowState, windowState);
        DaySetup setup = richSetup();
        setup.windowState = windowState;
        QVERIFY(saveDaySetup(m_path, setup));
        const DaySetupLoad load = loadDaySetup(m_path, someMoment);
        QCOMPARE(load.outcome, DaySetupLoad::Read);
        // Compares the whole setup, so a field that is saved but not read back, or the reverse,
        // fails here as long as richSetup() gives it a value other than its default.
        QVERIFY(load.setup == setup);
        // Looks at the raw bytes, so the match also depends on the single space after the colon.
        QVERIFY(readAll(m_path).contains(R"("version": 1)"));
        // The write left nothing beside the file.
        QCOMPARE(QFileInfo(m_path).dir().entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("day-setup.json") });
    }

    // A file as Kıymet has written it so far: each switch under its own key, each text under its
    // holder's. Every switch is on in a different set of cards, so no two keys can be mixed up.
    void fileAsWrittenBeforeIsRead()
    {
        // Counting cards from 1, isManual1 is on in card 1, isManual2 in 2 and 3, isManual4 in 1
        // and 2, isManual5 in 3 and isManual6 in 2. Reading one switch from another's key would
        // therefore change at least one card.
        QVERIFY(writeAll(m_path, R"({"version": 1, "cards": [
            {"cardKind": 0, "isBuy": false, "isManual1": true, "isManual2": false,
             "isManual4": true, "isManual5": false, "isManual6": false,
             "texts": {"text1": "2500.5", "text4": "-12"}},
            {"cardKind": 0, "isBuy": true, "isManual1": false, "isManual2": true,
             "isManual4": true, "isManual5": false, "isManual6": true,
             "texts": {"text2": "32,5", "text6": ""}},
            {"cardKind": 3, "isBuy": true, "isManual1": false, "isManual2": true,
             "isManual4": false, "isManual5": true, "isManual6": false,
             "texts": {"text4": "150", "text5": "2340"}},
            {"cardKind": 1, "isBuy": false, "isManual1": false, "isManual2": false,
             "isManual4": false, "isManual5": false, "isManual6": false,
             "texts": {"text2": "1,5"}}],
            "tickPort": 64061, "window": {"x": -1200, "y": 30, "width": 1024, "height": 500}})"));

        SavedCard first { .cardKind = ExchangeTryCard,
            .isBuy = false,
            .switches = { .isManual1 = true, .isManual4 = true } };
        // The keys count from 1 and the slots from 0: text1 lands in texts[0] and text4 in
        // texts[3].
        first.texts[0] = QStringLiteral("2500.5");
        first.texts[3] = QStringLiteral("-12");
        SavedCard second { .cardKind = ExchangeTryCard,
            .switches = { .isManual2 = true, .isManual4 = true, .isManual6 = true } };
        second.texts[1] = QStringLiteral("32,5");
        // The file has text6 as an empty string, so the slot must hold an empty text rather than
        // nullopt.
        second.texts[5] = u""_s;
        SavedCard third { .cardKind = ExchangeUsdCard,
            .switches = { .isManual2 = true, .isManual5 = true } };
        third.texts[3] = QStringLiteral("150");
        third.texts[4] = QStringLiteral("2340");
        SavedCard fourth { .cardKind = FreeMarketCard, .isBuy = false };
        fourth.texts[1] = QStringLiteral("1,5");

        const DaySetupLoad load = loadDaySetup(m_path, someMoment);
        QCOMPARE(load.outcome, DaySetupLoad::Read);
        // Must come before the loop, which indexes four cards; a failed QCOMPARE leaves the test
        // function at once.
        QCOMPARE(load.setup.cards.size(), 4);
        const SavedCard expected[] = { first, second, third, fourth };
        for (qsizetype i = 0; i < 4; ++i)
            QVERIFY2(load.setup.cards[i] == expected[i], qPrintable(QString::number(i + 1)));
        QCOMPARE(load.setup.tickPort, 64061);
        QCOMPARE(load.setup.window, QRect(-1200, 30, 1024, 500));
        // Written before the window's state was kept: it comes back in its normal geometry.
        QCOMPARE(load.setup.windowState, WindowState::Normal);
        // Written before the mini window: it starts closed, with no picks.
        QVERIFY(load.setup.mini == MiniWindowSetup {});
    }

    void missingFileIsAnEmptyStart()
    {
        const DaySetupLoad load = loadDaySetup(m_path, someMoment);
        QCOMPARE(load.outcome, DaySetupLoad::Missing);
        QVERIFY(load.setup == DaySetup());
        // Loading must not create the file; only a save does.
        QVERIFY(!QFileInfo::exists(m_path));
    }

    // One card or one character more is unreadable (below).
    void filesAtTheLimitsAreRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("500 cards") << fileWith(maxSavedCards);
        QTest::newRow("a text of 64 characters") << fileWith(1, QString(maxSavedTextLength, u'7'));
        QTest::newRow("an empty list of cards") << fileWith(0);
    }

    void filesAtTheLimitsAreRead()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeAll(m_path, content));
        QCOMPARE(loadDaySetup(m_path, someMoment).outcome, DaySetupLoad::Read);
    }

    // Each such file is moved aside under a dated name, and what the run writes next never
    // touches it.
    void unreadableFileIsSetAsideNeverOverwritten_data()
    {
        // Most rows differ from a readable file in one respect. Values are not converted between
        // JSON types: a number given as text, or a switch given as a number, is refused.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("broken JSON") << QByteArray(R"({"version": 1, "cards": [)");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("a list, not an object") << QByteArray(R"([1, 2])");
        QTest::newRow("unknown version") << QByteArray(R"({"version": 2, "cards": []})");
        QTest::newRow("no version") << QByteArray(R"({"cards": []})");
        QTest::newRow("version as text") << QByteArray(R"({"version": "1", "cards": []})");
        QTest::newRow("no list of cards") << QByteArray(R"({"version": 1})");
        // Kinds 0, 1 and 3 are read elsewhere in these tests, so 2 is a gap between known kinds,
        // and a check of the lowest and highest kind alone would let it pass.
        QTest::newRow("unknown card kind") << fileWithCard(u"cardKind"_s, 2);
        QTest::newRow("card kind as text") << fileWithCard(u"cardKind"_s, u"1"_s);
        QTest::newRow("side as a number") << fileWithCard(u"isBuy"_s, 1);
        QTest::newRow("a switch missing") << fileWithCard(u"isManual5"_s, QJsonValue::Undefined);
        QTest::newRow("a switch as null") << fileWithCard(u"isManual2"_s, QJsonValue::Null);
        QTest::newRow("unknown box")
            << fileWithCard(u"texts"_s, QJsonObject { { u"text7"_s, u"1"_s } });
        QTest::newRow("text as a number")
            << fileWithCard(u"texts"_s, QJsonObject { { u"text2"_s, 5 } });
        QTest::newRow("text no box lets through")
            << fileWithCard(u"texts"_s, QJsonObject { { u"text2"_s, u"5a"_s } });
        QTest::newRow("more than 500 cards") << fileWith(maxSavedCards + 1);
        QTest::newRow("a text over 64 characters")
            << fileWith(1, QString(maxSavedTextLength + 1, u'1'));
        QTest::newRow("source as text")
            << QByteArray(R"({"version": 1, "cards": [], "tickPort": "64060"})");
        QTest::newRow("window without a width") << QByteArray(
            R"({"version": 1, "cards": [], "window": {"x": 0, "y": 0, "width": 0, "height": 9}})");
        QTest::newRow("window state unknown")
            << QByteArray(R"({"version": 1, "cards": [], "windowState": "minimized"})");
        QTest::newRow("window state as a number")
            << QByteArray(R"({"version": 1, "cards": [], "windowState": 2})");
        // Names the file's single card by its index, 0. Seven copies of it make a list that is one
        // pick over the limit of six.
        const QJsonObject cardPick { { u"card"_s, 0 }, { u"box"_s, u"text3"_s } };
        QTest::newRow("mini window as a list")
            << QByteArray(R"({"version": 1, "cards": [], "mini": []})");
        // Built by hand, because miniWith() would add the open mark this row must lack.
        QTest::newRow("mini window without its open mark")
            << fileWithMini({ { u"picks"_s, QJsonArray {} } });
        QTest::newRow("mini window without a height") << fileWithMini(QJsonObject {
            { u"open"_s, false }, { u"picks"_s, QJsonArray {} },
            { u"window"_s, QJsonObject { { u"x"_s, 0 }, { u"y"_s, 0 }, { u"width"_s, 300 } } } });
        QTest::newRow("more than six mini picks") << fileWithMini(
            miniWith({ cardPick, cardPick, cardPick, cardPick, cardPick, cardPick, cardPick }));
        // Index 1 is the first one past the end, as the file has one card.
        QTest::newRow("mini pick of a card the file lacks") << fileWithMini(
            miniWith({ QJsonObject { { u"card"_s, 1 }, { u"box"_s, u"text3"_s } } }));
        // The name text6 is known, since an exchange card is read with it above, but a free-market
        // card has no such box. The check has to look at the kind of the card picked.
        QTest::newRow("mini pick of a box its card lacks") << fileWithMini(
            miniWith({ QJsonObject { { u"card"_s, 0 }, { u"box"_s, u"text6"_s } } }));
        QTest::newRow("mini pick of a product without a side")
            << fileWithMini(miniWith({ QJsonObject { { u"product"_s, u"Gram"_s } } }));
        QTest::newRow("mini pick of neither kind")
            << fileWithMini(miniWith({ QJsonObject { { u"box"_s, u"text3"_s } } }));
    }

    void unreadableFileIsSetAsideNeverOverwritten()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeAll(m_path, content));
        // someMoment, 14:05:09 on 16 December 2026, gives 2026-12-16T14-05-09. The time has
        // hyphens because Windows does not allow colons in file names.
        const QString aside = QFileInfo(m_path).dir().filePath(
            QStringLiteral("day-setup.unreadable-2026-12-16T14-05-09.json"));

        const DaySetupLoad load = loadDaySetup(m_path, someMoment);
        QCOMPARE(load.outcome, DaySetupLoad::SetAside);
        QCOMPARE(load.setAsidePath, aside);
        QVERIFY(!load.problem.isEmpty());
        QVERIFY(load.setup == DaySetup());
        QVERIFY(!QFileInfo::exists(m_path));
        // The file is moved with its bytes unchanged, so whatever it held can still be recovered
        // by hand.
        QCOMPARE(readAll(aside), content);

        // A run's keeper after that: an empty start, and its writes go to the file's own name.
        {
            // The load above has already moved the bad file away, so this keeper finds none. Its
            // clock never advances, so the change is written when the keeper is destroyed at the
            // end of the block, and the load below must come after that.
            DaySetupKeeper keeper(m_path, std::make_shared<ManualClock>());
            QVERIFY(keeper.setup() == DaySetup());
            keeper.change([](DaySetup &setup) { setup.tickPort = 64060; });
        }
        QCOMPARE(loadDaySetup(m_path, someMoment).setup.tickPort, 64060);
        QCOMPARE(readAll(aside), content);
    }

    void secondUnreadableFileInTheSameSecondGetsItsOwnName()
    {
        QVERIFY(writeAll(m_path, "first"));
        // This load frees the original name, so the next writeAll() makes a new file. Loading that
        // one with the same moment asks for a dated name already in use, and it gets "-2" instead
        // of replacing the first.
        QCOMPARE(loadDaySetup(m_path, someMoment).outcome, DaySetupLoad::SetAside);
        QVERIFY(writeAll(m_path, "second"));
        const DaySetupLoad load = loadDaySetup(m_path, someMoment);
        QCOMPARE(QFileInfo(load.setAsidePath).fileName(),
            u"day-setup.unreadable-2026-12-16T14-05-09-2.json");
        QCOMPARE(readAll(load.setAsidePath), "second");
        QCOMPARE(readAll(QFileInfo(m_path).dir().filePath(
                     QStringLiteral("day-setup.unreadable-2026-12-16T14-05-09.json"))),
            "first");
    }

    void keeperTellsOnceAboutAnUnreadableFile()
    {
        QVERIFY(writeAll(m_path, "{"));
        DaySetupKeeper keeper(m_path, std::make_shared<ManualClock>());
        // Taking the notice also clears it, so the second call below returns nothing. The keeper
        // has loaded the file by the time its constructor returns.
        const std::optional<DaySetupLoad> notice = keeper.takeUnreadableNotice();
        QVERIFY(notice);
        QCOMPARE(notice->outcome, DaySetupLoad::SetAside);
        QVERIFY(QFileInfo::exists(notice->setAsidePath));
        QVERIFY(!keeper.takeUnreadableNotice());
    }

    void fileThatCannotBeSetAsideIsLeftAlone()
    {
        QVERIFY(writeAll(m_path, "{"));
        // Declared outside the keeper's block so that the file is still held while the keeper is
        // destroyed, which is another moment when a waiting change would be written.
        const FileHeldInPlace heldInPlace(m_path);
        if (!heldInPlace.held())
            QSKIP("root renames in a read-only folder");
        {
            DaySetupKeeper keeper(m_path, std::make_shared<ManualClock>());
            QCOMPARE(keeper.takeUnreadableNotice()->outcome, DaySetupLoad::LeftInPlace);
            QSignalSpy written(&keeper, &DaySetupKeeper::written);
            keeper.change([](DaySetup &setup) { setup.tickPort = 64060; });
            keeper.flush();
            // Neither a success nor a failure is reported: with the unreadable file still under
            // its name, the keeper does not attempt the write at all.
            QCOMPARE(written.count(), 0);
        }
        QCOMPARE(readAll(m_path), "{");
    }

    void writesAreCoalescedToOneASecond()
    {
        // Shared with the keeper, so advancing it here is what makes the keeper's delay run out.
        auto clock = std::make_shared<ManualClock>();
        DaySetupKeeper keeper(m_path, clock);
        QSignalSpy written(&keeper, &DaySetupKeeper::written);

        // A dealer typing "2345.67" into a box, a character every 100 ms.
        const QString typed = QStringLiteral("2345.67");
        keeper.change(
            [](DaySetup &setup) { setup.cards.append(SavedCard { .cardKind = FreeMarketCard }); });
        // Seven characters at 100 ms each bring the clock to 700 ms, and the 300 ms after the loop
        // make it 1000 ms. The second runs from the first change; if each change started it again,
        // the write would not come before 1700 ms.
        for (qsizetype i = 1; i <= typed.size(); ++i) {
            clock->advance(100ms);
            keeper.change([&](DaySetup &setup) { setup.cards[0].texts[1] = typed.first(i); });
        }
        QCOMPARE(written.count(), 0);
        clock->advance(300ms); // one second after the first change
        QCOMPARE(written.count(), 1);
        // The signal's argument tells whether the write succeeded.
        QCOMPARE(written.at(0).at(0).toBool(), true);
        // value(0) gives a default card when the list is empty, so a bad load fails the comparison
        // instead of stopping the program.
        QCOMPARE(loadDaySetup(m_path, someMoment).setup.cards.value(0).texts[1], typed);

        // A change that changes nothing is no change.
        keeper.change([&](DaySetup &setup) { setup.cards[0].texts[1] = typed; });
        clock->advance(5s);
        QCOMPARE(written.count(), 1);

        // The end of the run writes what is still waiting.
        keeper.change([](DaySetup &setup) { setup.tickPort = 64064; });
        // Over a second has passed since the last write, yet the change still waits: a change is
        // never written on the spot, only after the delay, by flush() or at the end of the run.
        QCOMPARE(written.count(), 1);
        keeper.flush();
        QCOMPARE(written.count(), 2);
        QCOMPARE(loadDaySetup(m_path, someMoment).setup.tickPort, 64064);
        // flush() has used up the waiting change, so the delay running out afterwards must not
        // write it again.
        clock->advance(5s);
        QCOMPARE(written.count(), 2);
    }

    void theEndOfTheRunWritesWhatIsWaiting()
    {
        {
            DaySetupKeeper keeper(m_path, std::make_shared<ManualClock>());
            // Nothing calls flush() or moves the clock, so the keeper's destructor alone has to
            // write this.
            keeper.change([](DaySetup &setup) { setup.window = QRect(10, 20, 800, 400); });
        }
        QCOMPARE(loadDaySetup(m_path, someMoment).setup.window, QRect(10, 20, 800, 400));
    }

    void writingNeverMakesAFileThatCannotBeRead()
    {
        // Texts a computation may leave in a box the dealer types into, and more cards than a
        // file may hold: the file keeps what it can, and the next start reads it.
        DaySetup setup;
        // Of the three texts, "Infinity" is not one a box lets through and the 65-character one is
        // over the limit, so both come back as nullopt, while "7" survives. Of the 503 cards, 500
        // are kept.
        SavedCard card { .cardKind = ExchangeTryCard, .switches = { .isManual1 = true } };
        card.texts[0] = QStringLiteral("Infinity");
        card.texts[3] = QString(maxSavedTextLength + 1, u'5');
        card.texts[4] = QStringLiteral("7");
        for (int i = 0; i < maxSavedCards + 3; ++i)
            setup.cards.append(card);
        // Leaving out what cannot be kept does not count as a failure: the save still returns
        // true.
        QVERIFY(saveDaySetup(m_path, setup));

        const DaySetupLoad load = loadDaySetup(m_path, someMoment);
        QCOMPARE(load.outcome, DaySetupLoad::Read);
        QCOMPARE(load.setup.cards.size(), maxSavedCards);
        const SavedCard &kept = load.setup.cards.first();
        QCOMPARE(kept.texts[0], std::nullopt);
        QCOMPARE(kept.texts[3], std::nullopt);
        QCOMPARE(kept.texts[4], QStringLiteral("7"));
    }

    void folderIsMadeTheUsersAlone()
    {
#ifdef Q_OS_UNIX
        // The data folder also holds the preference store's file; whichever file makes it first
        // makes it private.
        const QString folder = QFileInfo(m_path).dir().filePath(QStringLiteral("new/kiymet"));
        // With no mask, the folder's mode is exactly what the save asks for; a strict mask could
        // hide a mode that is too open.
        const mode_t previous = ::umask(0);
        // The result is checked only after the mask is restored. The mask belongs to the whole
        // process, and a QVERIFY failing here would return with it still at 0.
        const bool saved = saveDaySetup(folder + QStringLiteral("/day-setup.json"), richSetup());
        ::umask(previous);
        QVERIFY(saved);
        struct stat status { };
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
        // Masking with 0777 drops the bits for the file type and leaves the permissions, which
        // must be read, write and enter for the owner and nothing for others.
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
#else
        QSKIP("file modes are a POSIX matter");
#endif
    }

    void failedWriteIsLoggedAndToldToWatchers()
    {
        // A regular file where the folder would have to be.
        QVERIFY(writeAll(QFileInfo(m_path).dir().filePath(QStringLiteral("blocker")), "x"));
        // A path cannot go through a regular file, so the write fails even for root, where a
        // read-only folder would not stop it.
        const QString path = QFileInfo(m_path).dir().filePath(QStringLiteral("blocker/d.json"));
        DaySetupKeeper keeper(path, std::make_shared<ManualClock>());
        QSignalSpy written(&keeper, &DaySetupKeeper::written);
        // Has to be set before the write that logs. It also makes the test fail if the warning
        // never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("day's setup could not be written"));
        keeper.change([](DaySetup &setup) { setup.tickPort = 64060; });
        keeper.flush();
        // A failed write is still reported, with false, so watchers hear of it as they do of a
        // success.
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(0).toBool(), false);
        // Still waiting: tried again at the end of the run.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("day's setup could not be written"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDaySetup)
#include "test_day_setup.moc"
