// SPDX-License-Identifier: GPL-3.0-or-later

// The day's setup on screen: a main screen started from a saved setup shows its cards, switches,
// typed texts and source and computes from them at the first chunk; what the dealer changes is
// written back, what the market does is not; the window comes back where it was; the setting
// turns it all off; a second start brings the window to the front.
#include "app/shell/app_frame.h"
#include "app/shell/app_window.h"
#include "app/theme/fluent_theme.h"
#include "app/views/main/card_list.h"
#include "app/views/main/card_view.h"
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "app/views/main/saved_board.h"
#include "app/widgets/info_bar.h"
#include "app/widgets/toggle_switch.h"
#include "core/feeds/feed_sources.h"
#include "core/feeds/tick_data_parser.h"
#include "core/model/cards/card_kinds.h"
#include "core/model/cards/price_formulas.h"
#include "core/view_models/auth_view_model.h"
#include "core/view_models/main_view_model.h"
#include "session/app_context.h"
#include "session/saved/day_setup.h"
#include "support/harem_chunks.h"
#include "support/manual_clock.h"
#include "support/source_ports.h"
#include "support/test_feed_server.h"
#include "support/test_names.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened reads the same as an empty one. settingTurnsTheRestoreOff counts on
// this in its row without a file, where the expected bytes are empty too.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A morning's board: an exchange TRY sell card whose XAUTRY and MSRF the dealer types (and a
// stray XAUUSD text that is no typed text), a free-market buy card with its FARK, an exchange
// USD buy card with FARK and MSRF.
DaySetup morningBoard()
{
    // Texts are indexed from 0 while the boxes on screen are numbered from 1, so texts[0] is the
    // text of box "text1" and texts[3] that of "text4". The two switches set here have the numbers
    // of the two boxes the dealer types into.
    SavedCard exchangeTry { .cardKind = ExchangeTryCard,
        .isBuy = false,
        .switches = { .isManual1 = true, .isManual4 = true } };
    exchangeTry.texts[0] = QStringLiteral("2500.5");
    // The stray text belongs to box 3, whose switch stays off. It is in the file so the test can
    // show that a computed box stays blank until the first chunk.
    exchangeTry.texts[2] = QStringLiteral("999");
    exchangeTry.texts[3] = QStringLiteral("12");
    SavedCard freeMarket { .cardKind = FreeMarketCard };
    // The FARK boxes take typed text with no switch set, so this card and the next need only
    // texts.
    freeMarket.texts[1] = QStringLiteral("10");
    SavedCard exchangeUsd { .cardKind = ExchangeUsdCard };
    exchangeUsd.texts[1] = QStringLiteral("3");
    exchangeUsd.texts[3] = QStringLiteral("-15");
    DaySetup setup;
    setup.cards = { exchangeTry, freeMarket, exchangeUsd };
    return setup;
}

// One value for each data row of dealerChangesAreWrittenOnceTicksNever; its switch turns the value
// into an action on the page.
enum class Change { CreateCard, MoveCard, RemoveCard, FlipSwitch, TypeText, ChooseSource };

} // namespace

// QTest passes column values as QVariant, so each type used in addColumn and QFETCH has to be
// known to the meta-type system. The macro must stand at global scope, outside the unnamed
// namespace that holds Change.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(WindowState)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestRestore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest calls init and cleanup around every data row as well as every plain test, so no page,
    // keeper or server carries over from one row to the next.
    void init();
    void cleanup();

    void cardsComeBackAndComputeFromTypedTexts();
    void sourceComesBackWhenStillOffered_data();
    void sourceComesBackWhenStillOffered();
    void dealerChangesAreWrittenOnceTicksNever_data();
    void dealerChangesAreWrittenOnceTicksNever();
    void unreadableSetupIsToldOnce();
    void settingTurnsTheRestoreOff_data();
    void settingTurnsTheRestoreOff();

    void windowPlacement_data();
    void windowPlacement();
    void windowComesBackAndIsFollowed();
    void windowStateComesBackAndIsFollowed_data();
    void windowStateComesBackAndIsFollowed();
    void secondStartBringsTheWindowToTheFront();

private:
    // The helpers return bool instead of using QVERIFY inside, because a failing QVERIFY only
    // returns from the function it stands in. The caller has to wrap the call in QVERIFY for the
    // test to stop.
    [[nodiscard]] bool makePage(const std::optional<DaySetup> &saved = std::nullopt);
    [[nodiscard]] bool feed(const QByteArray &chunk);
    QList<CardView *> views() const { return m_page->cardList()->views(); }
    NumberBox *box(int view, int holder) const;
    ToggleSwitch *toggle(int view, const char *flag) const;

    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<ManualClock> m_clock; // the keeper's: writes wait for the test to move it
    std::unique_ptr<MainViewModel> m_account;
    std::unique_ptr<TestFeedServer> m_harem, m_piyasa;
    std::unique_ptr<DaySetupKeeper> m_keeper;
    std::unique_ptr<MainPage> m_page;
};

void TestRestore::initTestCase()
{
    // Sends the standard locations to Qt's test directories, so a run does not touch the user's
    // own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    applyFluentTheme(*qApp);
}

void TestRestore::init()
{
    // m_dir is shared by the whole run and keeps the files of earlier tests, so the name of the
    // test keeps their setups apart.
    m_path = m_dir.filePath(nameOfThisTest() + QStringLiteral(".json"));
    m_clock = std::make_shared<ManualClock>();
    m_account = std::make_unique<MainViewModel>();
    // With these flags the tests expect the Harem and Piyasa sources to be offered, Ozbey and the
    // FX server not, and Harem to be the usual one when nothing usable is saved.
    m_account->isTickdata = true;
    m_account->tickDataIsHarem = true;
    m_account->tickDataIsIdeal = true;
    m_harem = std::make_unique<TestFeedServer>();
    m_piyasa = std::make_unique<TestFeedServer>();
}

void TestRestore::cleanup()
{
    // The page goes first because it was given a plain pointer to the keeper and a reference to
    // the account; the servers go once nothing is left to dial them.
    m_page.reset();
    m_keeper.reset();
    m_harem.reset();
    m_piyasa.reset();
    m_account.reset();
}

// Builds the keeper and the page on m_path, then waits until the window is active. Without a saved
// setup the file is left as it is, so a test can put its own bytes there first, as
// unreadableSetupIsToldOnce does.
bool TestRestore::makePage(const std::optional<DaySetup> &saved)
{
    if (saved && !saveDaySetup(m_path, *saved))
        return false;
    // The setup has to be on disk by now: the keeper is given only the path, and its setup can be
    // asked for as soon as it is built.
    m_keeper = std::make_unique<DaySetupKeeper>(m_path, m_clock);
    FeedOptions options;
    // The sources keep their own port numbers as identity, so tickPort() still answers HaremPort
    // or PiyasaPort, while the connections go to the ports of the local servers.
    options.tickPortOverrides
        = { { HaremPort, m_harem->port() }, { PiyasaPort, m_piyasa->port() } };
    // This is a separate clock from m_clock, so moving time on by seconds to let a write fall due
    // does not age the feed as well.
    options.clock = std::make_shared<ManualClock>(); // the feed's: it never times out here
    m_page = std::make_unique<MainPage>(
        *m_account, options, MainPageKeepers { .daySetup = m_keeper.get() });
    m_page->resize(1200, 600);
    m_page->show();
    // Typing into a box needs keyboard focus, which a widget gets only in an active window.
    m_page->activateWindow();
    return QTest::qWaitForWindowActive(m_page.get());
}

// Sends a chunk to the server of the source now in use and waits until the page has rebuilt from
// it. When it returns true, the computed boxes can be checked without further waiting. It returns
// false if nobody connects, the write fails or no rebuild comes in time.
bool TestRestore::feed(const QByteArray &chunk)
{
    TestFeedServer &server = m_page->state().tickPort() == PiyasaPort ? *m_piyasa : *m_harem;
    // The page connects from the event loop, so right after makePage or a change of source there
    // may be no one to write to yet.
    if (!QTest::qWaitFor([&server] { return server.connectionCount() > 0; }))
        return false;
    // The spy is set up before the write so that it is already listening when the rebuild comes.
    QSignalSpy rebuilt(&m_page->state(), &MainPageState::rebuild);
    return server.write(chunk) && rebuilt.wait();
}

// Both arguments count differently: view is the card's position from 0, holder the number of the
// box from 1. The result is null if the card has no such box, and callers use it unchecked.
NumberBox *TestRestore::box(int view, int holder) const
{
    return views().at(view)->findChild<NumberBox *>(QStringLiteral("text%1").arg(holder));
}

// Switches are found by an object name that equals the name of their CardSwitches field, so
// renaming one without the other makes this return null.
ToggleSwitch *TestRestore::toggle(int view, const char *flag) const
{
    return views().at(view)->findChild<ToggleSwitch *>(QString::fromLatin1(flag));
}

void TestRestore::cardsComeBackAndComputeFromTypedTexts()
{
    const DaySetup saved = morningBoard();
    QVERIFY(makePage(saved));

    // Checked before any indexing, since a missing card would make views()[2] run past the end of
    // the list.
    QCOMPARE(views().size(), 3);
    // Satış is the sell side and Alış the buy side. Only the first saved card sets isBuy, to
    // false; the other two show that a card left at the default is a buy card.
    QCOMPARE(views()[0]->accessibleName(), u"KMP ALTIN- STANDART(TRY) Satış");
    QCOMPARE(views()[1]->accessibleName(), u"Serbest Piyasa Alış");
    QCOMPARE(views()[2]->accessibleName(), u"KMP ALTIN- STANDART(USD) Alış");
    QVERIFY(toggle(0, "isManual1")->isChecked());
    QVERIFY(!toggle(0, "isManual2")->isChecked());
    QVERIFY(toggle(0, "isManual4")->isChecked());
    QVERIFY(!toggle(0, "isManual6")->isChecked());
    QVERIFY(!toggle(1, "isManual5")->isChecked());
    // The typed texts, in editable boxes; nothing computed shows before the first chunk, not
    // even a text the file holds for a computed box.
    QCOMPARE(box(0, 1)->text(), u"2500.5");
    QCOMPARE(box(0, 4)->text(), u"12");
    QVERIFY(!box(0, 1)->isReadOnly() && !box(0, 4)->isReadOnly());
    QCOMPARE(box(0, 3)->text(), QString());
    QCOMPARE(box(1, 2)->text(), u"10");
    QCOMPARE(box(1, 1)->text(), QString());
    QCOMPARE(box(2, 2)->text(), u"3");
    QCOMPARE(box(2, 4)->text(), u"-15");

    // The first chunk computes from them, as it would for cards the dealer had just typed in.
    QVERIFY(feed(haremChunk));
    // Works out the expected prices without the page: the same chunk is parsed into a fresh store,
    // and each saved card is rebuilt by hand and calculated from it.
    QuoteStore quotes;
    handleTickChunk(haremChunk, HaremPort, quotes);
    for (int i = 0; i < 3; ++i) {
        const SavedCard &card = saved.cards[i];
        BorsaIstanbul expected;
        expected.cardKind = card.cardKind;
        expected.isBuy = card.isBuy;
        // Copies only the switch part of the card, through its base class. It comes before
        // dealerHolders is called, so that the answer is for the card with its kind, side and
        // switches in place.
        static_cast<CardSwitches &>(expected) = card.switches;
        // Only the boxes the dealer types into are filled from the file; calculateAll has to
        // supply the rest.
        for (const int number : dealerHolders(expected))
            textHolders(expected)[number - 1]->setText(card.texts[number - 1].value_or(QString()));
        QCOMPARE(calculateAll(expected, quotes).status, CalcOutcome::Computed);
        QCOMPARE(m_page->state().cardOutcome(views()[i]->cardId()).status, CalcOutcome::Computed);
        for (NumberBox *shown : views()[i]->findChildren<NumberBox *>()) {
            // The box number is what follows the four letters of "text": "text3" gives 3, which is
            // textHolders(expected)[2].
            const int number = shown->objectName().sliced(4).toInt();
            // Without this check, a box left blank on both sides would compare equal and pass.
            QVERIFY2(!shown->text().isEmpty(), qPrintable(shown->objectName()));
            QCOMPARE(shown->text(), textHolders(expected)[number - 1]->text());
        }
    }
}

void TestRestore::sourceComesBackWhenStillOffered_data()
{
    QTest::addColumn<std::optional<qint64>>("saved");
    QTest::addColumn<qint64>("startsOn");
    QTest::newRow("a source the account offers")
        << std::optional<qint64>(PiyasaPort) << qint64(PiyasaPort);
    QTest::newRow("a source the account no longer offers: its usual one")
        << std::optional<qint64>(OzbeyPort) << qint64(HaremPort);
    QTest::newRow("the FX server of an account without one: its usual one")
        << std::optional<qint64>(FxPort) << qint64(HaremPort);
    QTest::newRow("none saved") << std::optional<qint64>() << qint64(HaremPort);
}

void TestRestore::sourceComesBackWhenStillOffered()
{
    QFETCH(std::optional<qint64>, saved);
    QFETCH(qint64, startsOn);
    DaySetup setup;
    setup.tickPort = saved;
    QVERIFY(makePage(setup));
    QCOMPARE(m_page->state().tickPort(), startsOn);
    // In the rows that fall back to the usual source, the connection must arrive at the Harem
    // server.
    TestFeedServer &dialled = startsOn == PiyasaPort ? *m_piyasa : *m_harem;
    QTRY_COMPARE(dialled.connectionCount(), 1);
    // Together with the line above, a sum of 1 means the other server was not dialled, not even
    // briefly before the saved source was applied.
    QCOMPARE(m_harem->connectionCount() + m_piyasa->connectionCount(), 1);
}

void TestRestore::dealerChangesAreWrittenOnceTicksNever_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("a card made") << Change::CreateCard;
    QTest::newRow("a card moved") << Change::MoveCard;
    QTest::newRow("a card removed") << Change::RemoveCard;
    QTest::newRow("a switch flipped") << Change::FlipSwitch;
    QTest::newRow("a price typed between ticks") << Change::TypeText;
    QTest::newRow("a source chosen") << Change::ChooseSource;
}

// Each row makes one kind of change between ticks and moves the keeper's clock by hand. Nothing
// may be written before the delay is over, exactly one write must follow, and the file must then
// match the board.
void TestRestore::dealerChangesAreWrittenOnceTicksNever()
{
    QFETCH(Change, change);
    DaySetup saved;
    SavedCard first { .cardKind = FreeMarketCard };
    first.texts[1] = QStringLiteral("1");
    SavedCard second { .cardKind = ExchangeUsdCard, .isBuy = false };
    saved.cards = { first, second };
    saved.tickPort = HaremPort;
    QVERIFY(makePage(saved));
    MainPageState &state = m_page->state();
    QSignalSpy written(m_keeper.get(), &DaySetupKeeper::written);

    // Starting from the file and ticks, which change every computed box, write nothing.
    QVERIFY(feed(haremChunk));
    // Two seconds is longer than the one second that lets a write out further down, so a write
    // wrongly started by the ticks would show up in the count.
    m_clock->advance(2s);
    QVERIFY(feed(haremChunkLater));
    m_clock->advance(2s);
    QCOMPARE(written.count(), 0);

    switch (change) {
    case Change::CreateCard:
        state.createCard(ExchangeTryCard, true);
        break;
    case Change::MoveCard:
        // With two cards, 2 is the place after the last one: the free-market card goes to the end
        // and the USD card becomes first, as checked below.
        state.moveCardView(0, 2);
        break;
    case Change::RemoveCard:
        state.removeCardView(0);
        break;
    case Change::FlipSwitch:
        QTest::mouseClick(toggle(0, "isManual5"), Qt::LeftButton);
        break;
    case Change::TypeText: {
        NumberBox *fark = box(0, 2);
        fark->setFocus();
        QTRY_VERIFY(fark->hasFocus());
        // The box holds the saved "1". End puts the caret behind it, so typing 2.5 gives 12.5
        // rather than 2.51 or a replaced text.
        QTest::keyClick(fark, Qt::Key_End);
        for (const QChar key : QStringLiteral("2.5")) {
            QTest::keyClicks(fark, QString(key));
            // A tick after every key rebuilds the page in the middle of typing; the half-typed
            // text and the caret have to survive it. The three steps of 200 ms add up to 600 ms,
            // still short of the second after which a write is due.
            QVERIFY(feed(key == u'.' ? haremChunk : haremChunkLater));
            m_clock->advance(200ms);
        }
        break;
    }
    case Change::ChooseSource:
        // The second entry of the menu is Piyasa for this account, as the check on the saved port
        // below shows. From here on feed writes to the Piyasa server.
        state.sourceMenuItems().at(1).choose();
        break;
    }
    // The change alone writes nothing; the write waits for the clock, which lets several quick
    // changes, such as three keys, end up in one write.
    QCOMPARE(written.count(), 0);
    m_clock->advance(1s);
    QCOMPARE(written.count(), 1);
    QVERIFY(written.at(0).at(0).toBool());

    // The file holds the screen as it is now.
    DaySetup expected;
    // The expected setup is read from the live page. Its window fields stay at their defaults,
    // which matches the file because this test never calls keepWindowGeometry.
    captureBoard(state, expected);
    const DaySetupLoad load = loadDaySetup(m_path, QDateTime::currentDateTime());
    QCOMPARE(load.outcome, DaySetupLoad::Read);
    QVERIFY(load.setup == expected);
    // The computed prices are not kept: the free-market card's SPOT ONS, whatever the change.
    for (const SavedCard &card : load.setup.cards) {
        // The text must be absent from the file, not merely empty.
        if (card.cardKind == FreeMarketCard)
            QCOMPARE(card.texts[0], std::nullopt);
    }
    QCOMPARE(load.setup.cards.size(),
        change == Change::CreateCard       ? 3
            : change == Change::RemoveCard ? 1
                                           : 2);
    if (change == Change::MoveCard)
        QCOMPARE(load.setup.cards.first().cardKind, ExchangeUsdCard);
    if (change == Change::FlipSwitch)
        QVERIFY(load.setup.cards.first().switches.isManual5);
    if (change == Change::TypeText)
        QCOMPARE(load.setup.cards.first().texts[1], u"12.5");
    if (change == Change::ChooseSource)
        QCOMPARE(load.setup.tickPort, PiyasaPort);

    // And the market goes on moving without a write.
    QVERIFY(feed(haremChunk));
    QVERIFY(feed(haremChunkLater));
    m_clock->advance(5s);
    QCOMPARE(written.count(), 1);
}

void TestRestore::unreadableSetupIsToldOnce()
{
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // This is well-formed JSON, so it is the version number the loader has to turn down.
        file.write(R"({"version": 7, "cards": []})");
    }
    QVERIFY(makePage());
    QVERIFY(views().isEmpty());
    InfoBar *bar = nullptr;
    // The bar may come up only after the page is shown, so the search is repeated until it finds
    // one. The inner parentheses mark the assignment as meant.
    QTRY_VERIFY((bar = m_page->findChild<InfoBar *>(QStringLiteral("infoBar"))));
    QCOMPARE(bar->title(), u"Önceki düzen açılamadı");
    // The message has to name the file set aside: the base name, then "unreadable" and a time with
    // dashes throughout, for example name.unreadable-2024-05-06T07-08-09.json.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^Dosya %1\\.unreadable-\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d"
                                "\\.json adıyla kenara alındı\\.$")
                     .arg(QFileInfo(m_path).completeBaseName()))
                 .match(bar->content())
                 .hasMatch(),
        qPrintable(bar->content()));

    // A later main screen of the same run says nothing.
    FeedOptions options;
    options.tickPortOverrides = { { HaremPort, m_harem->port() } };
    options.clock = std::make_shared<ManualClock>();
    // Uses the same keeper as the first page, so it is the keeper's state across pages that has to
    // stop the second message.
    MainPage later(*m_account, options, MainPageKeepers { .daySetup = m_keeper.get() });
    later.show();
    // A bar that was merely queued would not be found yet; running the pending events first gives
    // the check for its absence some meaning.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(later.findChild<InfoBar *>(), nullptr);
}

void TestRestore::settingTurnsTheRestoreOff_data()
{
    QTest::addColumn<bool>("restoreSession");
    QTest::addColumn<QByteArray>("file"); // empty: none
    // Takes the bytes of a real saved file; the directory is gone when the lambda returns. If
    // saving failed, the result would be empty and the "on" row would fail for want of its three
    // cards.
    const QByteArray readable = [] {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.json"));
        return saveDaySetup(path, morningBoard()) ? readAll(path) : QByteArray();
    }();
    QTest::newRow("on") << true << readable;
    QTest::newRow("off, with a file") << false << readable;
    QTest::newRow("off, with an unreadable file") << false << QByteArray("{");
    QTest::newRow("off, without a file") << false << QByteArray();
}

void TestRestore::settingTurnsTheRestoreOff()
{
    QFETCH(bool, restoreSession);
    QFETCH(QByteArray, file);
    if (!file.isEmpty()) {
        QFile out(m_path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }

    // As main builds the run: the settings, the context, the day's setup kept by it.
    AppSettings settings;
    settings.restoreSession = restoreSession;
    settings.tickPorts = { { HaremPort, m_harem->port() }, { PiyasaPort, m_piyasa->port() } };
    AuthViewModel authViewModel;
    {
        AppContext context(settings, *m_account, authViewModel);
        // Makes a keeper only when the setting is on. With it off, daySetup stays null and the
        // page has to work without one.
        context.keepDaySetup(m_path, m_clock);
        QCOMPARE(context.daySetup != nullptr, restoreSession);
        {
            MainPage page(context);
            QCOMPARE(page.cardList()->views().size(), restoreSession ? 3 : 0);
            // A change that would be written if a keeper existed: with the setting on, the three
            // restored cards become four in the file; with it off, the file must stay byte for
            // byte the same.
            page.state().createCard(FreeMarketCard, true);
            m_clock->advance(2s);
        }
    } // the end of the run

    // The trailing wildcard also catches a file set aside under a longer name. With the setting
    // off, the unreadable file must be neither renamed nor joined by another.
    const QStringList files = QFileInfo(m_path).dir().entryList(
        { QFileInfo(m_path).completeBaseName() + u'*' }, QDir::Files);
    if (restoreSession) {
        QCOMPARE(loadDaySetup(m_path, QDateTime::currentDateTime()).setup.cards.size(), 4);
    } else {
        QCOMPARE(readAll(m_path), file);
        QCOMPARE(files.size(), file.isEmpty() ? 0 : 1);
    }
}

void TestRestore::windowPlacement_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("placed");
    // Two screens side by side, the primary on the left, both with a 30 px panel at the top.
    QTest::newRow("where it was, on the primary screen")
        << QRect(100, 200, 800, 400) << QRect(100, 200, 800, 400);
    QTest::newRow("where it was, on the second screen")
        << QRect(2000, 100, 700, 500) << QRect(2000, 100, 700, 500);
    // Centred in the area below the panel: x = (1920 - 800) / 2 = 560 and y = 30 + (1050 - 400) /
    // 2 = 355.
    QTest::newRow("its screen unplugged: centred on the primary")
        << QRect(4000, 100, 800, 400) << QRect(560, 355, 800, 400);
    QTest::newRow("its screen unplugged and larger than the primary")
        << QRect(4000, 0, 2500, 1200) << QRect(0, 30, 1920, 1050);
    // Each side is cut to the screen's free area, 1400 to 1280 and 1000 to 994, and the top moves
    // from 0 to 30.
    QTest::newRow("larger than its screen: shrunk onto it")
        << QRect(1920, 0, 1400, 1000) << QRect(1920, 30, 1280, 994);
    // The window reaches from 1500 to 2300, with 420 px on the primary screen and 380 px on the
    // second. It goes to the primary, with its right edge pulled back to 1920: x = 1920 - 800 =
    // 1120.
    QTest::newRow("half over the edge: moved onto its screen")
        << QRect(1500, 500, 800, 400) << QRect(1120, 500, 800, 400);
    QTest::newRow("under the panel: moved below it")
        << QRect(100, 0, 800, 400) << QRect(100, 30, 800, 400);
}

void TestRestore::windowPlacement()
{
    QFETCH(QRect, saved);
    QFETCH(QRect, placed);
    const QRect primary(0, 30, 1920, 1050), second(1920, 30, 1280, 994);
    // The namespace is needed because inside the class the plain name means this test slot.
    QCOMPARE(kiymet::windowPlacement(saved, { primary, second }, primary), placed);
}

void TestRestore::windowComesBackAndIsFollowed()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Measured from the free area of whatever screen the test runs on, so the window is not placed
    // under a panel.
    const QRect saved(available.topLeft() + QPoint(40, 30), QSize(500, 300));
    {
        DaySetup setup;
        setup.window = saved;
        QVERIFY(saveDaySetup(m_path, setup));
    }
    DaySetupKeeper keeper(m_path, m_clock);
    AppFrame window;
    showApplicationWindow(window, keeper.setup());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), saved);

    keepWindowGeometry(window, keeper);
    QSignalSpy written(&keeper, &DaySetupKeeper::written);
    // move works on the frame's position while geometry() leaves the frame out; shifting by an
    // offset moves both alike, whatever the frame's size.
    window.move(window.pos() + QPoint(20, 10));
    window.resize(520, 310);
    // The window system may apply the new size late, so the geometry is read only after it has
    // arrived.
    QTRY_COMPARE(window.size(), QSize(520, 310));
    const QRect moved = window.geometry();
    QCOMPARE(moved.topLeft(), saved.topLeft() + QPoint(20, 10));
    QTRY_COMPARE(keeper.setup().window.value_or(QRect()), moved);
    m_clock->advance(1s);
    // The move and the resize fall within one delay and so make a single write.
    QCOMPARE(written.count(), 1);
    QCOMPARE(
        loadDaySetup(m_path, QDateTime::currentDateTime()).setup.window.value_or(QRect()), moved);
}

void TestRestore::windowStateComesBackAndIsFollowed_data()
{
    QTest::addColumn<WindowState>("saved");
    QTest::addColumn<Qt::WindowState>("shown");
    QTest::newRow("maximised") << WindowState::Maximized << Qt::WindowMaximized;
    QTest::newRow("full screen") << WindowState::FullScreen << Qt::WindowFullScreen;
}

// A window closed maximised comes back so, its normal geometry kept for when the dealer restores
// it; the state the dealer gives it later is kept too.
void TestRestore::windowStateComesBackAndIsFollowed()
{
    QFETCH(WindowState, saved);
    QFETCH(Qt::WindowState, shown);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal(available.topLeft() + QPoint(40, 30), QSize(500, 300));
    {
        DaySetup setup;
        setup.window = normal;
        setup.windowState = saved;
        QVERIFY(saveDaySetup(m_path, setup));
    }
    DaySetupKeeper keeper(m_path, m_clock);
    AppFrame window;
    showApplicationWindow(window, keeper.setup());
    keepWindowGeometry(window, keeper);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The active flag depends on focus, so it is masked out before comparing.
    QTRY_COMPARE(window.windowState() & ~Qt::WindowActive, shown);
    // The window fills the screen while normalGeometry() still holds the saved rectangle, the one
    // it returns to when restored.
    QVERIFY(window.geometry() != normal);
    QCOMPARE(window.normalGeometry(), normal);

    window.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(window.geometry(), normal);
    QTRY_COMPARE(keeper.setup().windowState, WindowState::Normal);

    window.setWindowState(shown);
    QTRY_COMPARE(keeper.setup().windowState, saved);
    // The screen-filling rectangle must not replace the normal one in the setup, or a later
    // restore would have no smaller size to go back to.
    QCOMPARE(keeper.setup().window.value_or(QRect()), normal);
    m_clock->advance(1s);
    const DaySetup written = loadDaySetup(m_path, QDateTime::currentDateTime()).setup;
    QCOMPARE(written.windowState, saved);
    QCOMPARE(written.window.value_or(QRect()), normal);
}

void TestRestore::secondStartBringsTheWindowToTheFront()
{
    AppFrame window;
    showApplicationWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window is put out of reach in two ways, minimised and behind another active window, so
    // bringToFront has to undo both. Waiting for the other window to be active makes sure the
    // final check sees a real change.
    window.setWindowState(Qt::WindowMinimized);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    bringToFront(window);
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Creates the QApplication and runs the test slots. The class is declared in a .cpp file, so its
// moc output has to be included below it.
QTEST_MAIN(TestRestore)
#include "test_restore.moc"
