// SPDX-License-Identifier: GPL-3.0-or-later

// The main screen's widgets driven as a dealer drives them: creation menus, card boxes and their
// filters, switches, reordering and removal, the quote header against a real feed on 127.0.0.1.
#include "app/theme/fluent_theme.h"
#include "app/theme/marks.h"
#include "app/views/main/card_list.h"
#include "app/views/main/card_menus.h"
#include "app/views/main/card_view.h"
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "app/views/main/quote_header.h"
#include "app/widgets/info_bar.h"
#include "app/widgets/menu_button.h"
#include "app/widgets/price_flash.h"
#include "app/widgets/toggle_switch.h"
#include "core/feeds/feed_sources.h"
#include "core/model/cards/card_kinds.h"
#include "core/model/cards/price_formulas.h"
#include "core/state/text_holder.h"
#include "core/view_models/auth_view_model.h"
#include "core/view_models/main_view_model.h"
#include "session/app_context.h"
#include "session/settings/app_settings.h"
#include "support/harem_chunks.h"
#include "support/ink.h"
#include "support/manual_clock.h"
#include "support/source_ports.h"
#include "support/test_feed_server.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;

namespace {

// Prices of up to six integer digits: USDTRY 142.5125/142.4980, XAUUSD 2750/2745, ONS
// 12650.55/12640.55.
const QByteArray bigNumbersChunk
    = "1;USDTRY;142.5125;142.4980;14:05:11\n2;USDKG;2,750,000.00;2,745,000.00;14:05:11\n"
      "3;ALTIN;2,437.50;2,430.00;14:05:11\n4;ONS;12,650.55;12,640.55;14:05:11\n";

// Holder numbers run from 1 to 6, as in the "text1" to "text6" object names, while textHolders()
// is indexed from 0: number 3 reads index 2. Number 0 would turn into a huge index in the cast to
// size_t, so callers must start at 1. The result refers to the card's own holder, so a setText()
// through it reaches the record, and it is valid only as long as the card is.
TextHolder &holderOf(BorsaIstanbul &card, int number)
{
    return *textHolders(card)[size_t(number - 1)];
}

// What a test asks create() for: the kind of card and its side, false being the sell side. It is
// an aggregate, so calls read create({ ExchangeTryCard, false }).
struct Kind {
    qint64 cardKind;
    bool isBuy;
};

// The interface stays in Qt's own cache: callers keep the plain pointer and never delete it. It
// goes away with the object it describes, so it must not be used after the widget is destroyed.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
    Q_OBJECT

public:
    // Registers itself as the widget's event filter, with no parent, so a counter on the stack
    // counts from here to the end of its scope; Qt drops the filter when the counter is destroyed.
    // Only events sent after this point are counted, so it has to be made before the step under
    // test.
    EventCounter(QWidget &widget, QEvent::Type type, int &count)
        : m_type(type)
        , m_count(count)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++m_count;
        // Returning false passes the event on to the widget, so counting does not change what the
        // widget does with it.
        return false;
    }

private:
    QEvent::Type m_type;
    // A reference to the caller's number, which can then be polled by QTRY_COMPARE without asking
    // the counter. That number has to be declared before the counter, so that it is destroyed
    // after it.
    int &m_count;
};

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so each row
// starts with a new account, two new servers, a new page and a new clock: card ids count from 0
// and the Harem server has seen one connection. A slot whose name ends in _data fills the table
// that the slot of the same name reads with QFETCH. Only m_ticks carries over from one row to the
// next.
class TestMainPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menusCreateEachLayout_data();
    void menusCreateEachLayout();
    void menuPlacement_data();
    void menuPlacement();
    void pairedSwitchTurnsBothFlags_data();
    void pairedSwitchTurnsBothFlags();
    void exchangeTrySwitchesAreIndependent();
    void filtersKeepMatchingRuns_data();
    void filtersKeepMatchingRuns();
    void pasteIsFilteredAndCursorStays();
    void dealerInputIsFiltered_data();
    void dealerInputIsFiltered();
    void formulaTextShownAsWritten();
    void dealerTypesOnAfterAFormulaText();
    void dealerChangesShowWithoutAChunk_data();
    void dealerChangesShowWithoutAChunk();
    void typingIsNeverChangedByTicks_data();
    void typingIsNeverChangedByTicks();
    void clicksLeaveTheTypedBoxAlone_data();
    void clicksLeaveTheTypedBoxAlone();
    void longNumbersShowWhole();
    void computedPricesLookAsTheLineEditDrawsThem_data();
    void computedPricesLookAsTheLineEditDrawsThem();
    void selectionSurvivesTicks_data();
    void selectionSurvivesTicks();
    void stalePricesShowTheirAge();
    void suspiciousQuotesAreFlagged();
    void headerShowsEveryDigit();
    void dragReordersViewsOnly_data();
    void dragReordersViewsOnly();
    void removeKeepsRecordComputed();
    void unreadableBoxMarkedUntilReadAgain();
    void rebuildKeepsViewsAndFocus();
    void cardsOutOfSightCatchUpWhenSeen();
    void headerShowsQuotesAndDashes();
    void sourceSelectorPerAccount_data();
    void sourceSelectorPerAccount();
    void dropDownChoiceReconnects();
    void staleFeedLook_data();
    void staleFeedLook();
    void silenceLimitFromTheCommandLine();
    void refreshHighlightsAndReconnects();
    void supportLongPressRequestsTheReset();

    // Keyboard and assistive technology
    void switchActionsFlipLikeAClick_data();
    void switchActionsFlipLikeAClick();
    void menuButtonsOpenTheirMenus_data();
    void menuButtonsOpenTheirMenus();
    void everyControlIsNamedAndTakesTheFocus();
    void textFromAssistiveTechnologyReachesTheHolder_data();
    void textFromAssistiveTechnologyReachesTheHolder();
    void assistiveTechnologyReadsCurrentValuesOutOfSight();
    void feedStateIsDescribed();
    void cardMenuCopiesABox_data();
    void cardMenuCopiesABox();
    void tabFollowsTheScreen();
    void keysMoveAndLeaveCards_data();
    void keysMoveAndLeaveCards();
    void menuKeyRemovesTheFocusedCard();
    void emptyListSaysWhatToDo();
    void removalIsUndone_data();
    void removalIsUndone();

private:
    [[nodiscard]] bool makePage(bool isTickdata = true);
    CardView *create(Kind kind);
    // Twelve free-market cards, more than the window shows: the list scrolls.
    bool createMoreCardsThanFit();
    // The views in screen order from the top. It matches the order of the records only until a
    // card is moved or removed, so a test that needs a view's record goes through cardId(), not
    // through the position. The list is a copy: one taken before a drag still has the old order
    // afterwards.
    QList<CardView *> views() const { return m_page->cardList()->views(); }
    // Null when the card's layout has no such holder: an exchange USD card, for example, has
    // holders 2 to 5 but neither 1 nor 6.
    NumberBox *box(CardView *view, int holder) const;
    ToggleSwitch *toggle(CardView *view, const char *flag) const;
    [[nodiscard]] bool feed(const QByteArray &chunk);
    // A chunk that moves the market, alternating between two price levels.
    [[nodiscard]] bool tick() { return feed(m_ticks++ % 2 ? haremChunk : haremChunkLater); }
    void drag(CardView *view, CardView *target, bool below);

    // Members are destroyed from the last to the first, so the page goes before the servers it is
    // connected to and before the account it was built from. Keep the page declared after them.
    std::unique_ptr<MainViewModel> m_account;
    std::unique_ptr<TestFeedServer> m_harem, m_piyasa;
    std::unique_ptr<MainPage> m_page;
    // Counted on for the whole run, not reset between rows, so which of the two chunks the next
    // tick() sends depends on the tests before it. An even count sends haremChunkLater, an odd one
    // haremChunk. A test that compares with exact prices must therefore call feed() with a chunk
    // of its choice.
    int m_ticks = 0;
    std::shared_ptr<ManualClock> m_clock; // the state's time: it moves when a test moves it
};

void TestMainPage::initTestCase()
{
    // Points QStandardPaths at separate test locations before any page is made, so a run neither
    // reads nor writes the settings and data of the user who starts it.
    QStandardPaths::setTestModeEnabled(true);
}

void TestMainPage::init()
{
    // When this check fails, Qt Test does not run the test function itself, so the tests can count
    // on m_page being active and connected.
    QVERIFY(makePage());
}

void TestMainPage::cleanup()
{
    // The page first: it holds connections to the servers and was built from the account, and its
    // destruction may still reach both.
    m_page.reset();
    m_harem.reset();
    m_piyasa.reset();
    m_account.reset();
}

// Builds the account, two local feed servers, a manual clock and the page shown on them. It may be
// called again within a test to replace everything made by init(). It gives false when the window
// does not become active or, for a tick-data account, when the Harem server does not see exactly
// one connection in time; an FX-only account is not waited for.
bool TestMainPage::makePage(bool isTickdata)
{
    // On a second call the old page has to go before the next line replaces the account and the
    // servers under it.
    m_page.reset();
    m_account = std::make_unique<MainViewModel>();
    m_account->isTickdata = isTickdata;
    m_account->tickDataIsHarem = true;
    m_account->tickDataIsIdeal = true;
    m_harem = std::make_unique<TestFeedServer>();
    m_piyasa = std::make_unique<TestFeedServer>();
    FeedOptions options;
    // The real port numbers stay the names of the sources and only the connection goes elsewhere:
    // after choosing Piyasa the state's tickPort() is still PiyasaPort, while the connection
    // arrives at m_piyasa. The servers are made first because their ports are needed here.
    options.tickPortOverrides
        = { { HaremPort, m_harem->port() }, { PiyasaPort, m_piyasa->port() } };
    // Both durations are well below the 1 s by which the reconnection tests advance the clock, so
    // that a single step lets the back-off run out.
    options.backoff = { 20ms, 200ms, 0.25 };
    // Time stands still unless a test calls advance(). However slow the machine, no silence limit,
    // highlight or suspicious mark runs out by itself, and tests can check both sides of a limit
    // to the millisecond.
    m_clock = std::make_shared<ManualClock>();
    options.clock = m_clock;
    m_page = std::make_unique<MainPage>(*m_account, options);
    // Tests depend on this size: at this height twelve cards do not fit, which
    // createMoreCardsThanFit() needs, and headerShowsEveryDigit() checks that the header fits at
    // this width.
    m_page->resize(1200, 422);
    m_page->show();
    // Active, as the dealer's window is: the keyboard focus and shortcuts need it.
    m_page->activateWindow();
    // Tests of reconnection count from here: with one connection already seen, a second one can
    // only come from the step being tested.
    return QTest::qWaitForWindowActive(m_page.get())
        && (!isTickdata || QTest::qWaitFor([this] { return m_harem->connectionCount() == 1; }));
}

// Makes a card the way a dealer does, through the pane button and its menu, and returns its view,
// or null as soon as one step does not happen in time. For { ExchangeTryCard, false } it clicks
// "borsaAction", takes submenu 0 and triggers entry 1. The new view is expected at the end of the
// list, which is why the last one is returned.
CardView *TestMainPage::create(Kind kind)
{
    const qsizetype before = views().size();
    const bool exchange = kind.cardKind != FreeMarketCard;
    auto *action = m_page->findChild<QAbstractButton *>(
        exchange ? QStringLiteral("borsaAction") : QStringLiteral("serbestAction"));
    if (!action)
        return nullptr;
    QTest::mouseClick(action, Qt::LeftButton);
    QMenu *menu = exchange ? m_page->cardMenus()->borsaMenu() : m_page->cardMenus()->serbestMenu();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return nullptr;
    // The two menus differ in depth. The exchange menu holds a submenu for each currency, TRY at 0
    // and USD at 1, and the sides are inside them; the free-market menu holds the sides directly.
    // In both, buy is entry 0 and sell is entry 1.
    QMenu *entries
        = exchange ? menu->actions().at(kind.cardKind == ExchangeTryCard ? 0 : 1)->menu() : menu;
    // trigger() runs the entry without a mouse press, so the popup does not close by itself as it
    // would under a real click.
    entries->actions().at(kind.isBuy ? 0 : 1)->trigger();
    menu->close(); // as a choice closes it
    // The offscreen platform leaves the closed menu the active window.
    m_page->activateWindow();
    if (!QTest::qWaitForWindowActive(m_page.get()))
        return nullptr;
    // Waits for exactly one view more than before the click. A choice that made no card, or two,
    // runs into the timeout and gives null.
    if (!QTest::qWaitFor([&] { return views().size() == before + 1; }))
        return nullptr;
    return views().last();
}

// Asks the state for the cards directly and skips the menus, which keeps twelve cards quick to
// make. The wait ends only when the scroll bar has a range, so callers know that the first and the
// last card cannot both be in view.
bool TestMainPage::createMoreCardsThanFit()
{
    for (int i = 0; i < 12; ++i)
        m_page->state().createCard(FreeMarketCard, true);
    return QTest::qWaitFor([this] {
        return views().size() == 12 && m_page->cardList()->verticalScrollBar()->maximum() > 0;
    });
}

// Found by object name, "text" and the holder's number. menusCreateEachLayout() reads the number
// back out of the same name, so the naming is part of what the tests rely on.
NumberBox *TestMainPage::box(CardView *view, int holder) const
{
    return view->findChild<NumberBox *>(QStringLiteral("text%1").arg(holder));
}

// A switch's object name is the name of the flag it turns, such as "isManual5". A switch that
// turns two flags carries the name of one of them only.
ToggleSwitch *TestMainPage::toggle(CardView *view, const char *flag) const
{
    return view->findChild<ToggleSwitch *>(QString::fromLatin1(flag));
}

// Sends a chunk over the Harem connection and returns after the state has announced a rebuild, so
// the caller can read the new prices at once. The spy is set up before the write so that the
// announcement cannot slip past. False means that the write failed, in which case nothing is
// waited for, or that no rebuild came within the spy's time limit.
bool TestMainPage::feed(const QByteArray &chunk)
{
    QSignalSpy rebuilt(&m_page->state(), &MainPageState::rebuild);
    return m_harem->write(chunk) && rebuilt.wait();
}

// One row for each of the three kinds on each side. The two sides differ only in the mark, so a
// layout that depended on the side would fail one row of a pair.
void TestMainPage::menusCreateEachLayout_data()
{
    QTest::addColumn<qint64>("cardKind");
    QTest::addColumn<bool>("isBuy");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<QList<int>>("shown"); // holders, left to right
    QTest::addColumn<QStringList>("captions"); // left to right
    QTest::addColumn<QStringList>("placeholders"); // left to right
    QTest::addColumn<QList<int>>("editable");
    QTest::addColumn<QStringList>("switches");

    // The numbers are holders, not positions. An exchange USD card shows holder 3 first and holder
    // 2 second, so its captions "ONS" and "FARK" belong to holders 3 and 2. The caption and
    // placeholder lists below follow this screen order.
    const QList<int> freeShown { 1, 2, 3, 4, 5 }, usdShown { 3, 2, 4, 5 },
        tryShown { 1, 2, 3, 4, 5, 6 };
    const QStringList freeCaptions { "SPOT ONS * 31.99", "FARK", "PİYASA FİYATI", "FARKLI ONS",
        "ONS FARK" },
        freePlaceholders { "SPOT ONS", "FARK", "FARKLI XAUUSD", "FARKLI ONS", "ONS FARK" },
        usdCaptions { "ONS", "FARK", "MSRF", "MSRF+ONS" },
        usdPlaceholders { "ONS", "FARK", "MSRF", "MSRF + ONS" },
        tryCaptions { "XAUTRY", "USDTRY", "XAUUSD", "MSRF", "MASRAF + ONS", "ONS FARK" };
    // In alphabetical order, since the test sorts the names it finds. Free-market and exchange USD
    // cards have one switch, which turns holders 2 and 5 together; the exchange TRY card has one
    // for each box that can be opened.
    const QStringList freeSwitches { "isManual5" },
        trySwitches { "isManual1", "isManual2", "isManual4", "isManual6" };
    for (const bool isBuy : { true, false }) {
        const char *side = isBuy ? "buy" : "sell";
        const QString mark = isBuy ? QStringLiteral("A") : QStringLiteral("S");
        QTest::addRow("free-market %s", side)
            << qint64(FreeMarketCard) << isBuy << mark << QColor(palette::freeMarketTint)
            << freeShown << freeCaptions << freePlaceholders << QList<int> { 2 } << freeSwitches;
        QTest::addRow("exchange USD %s", side)
            << qint64(ExchangeUsdCard) << isBuy << mark << QColor(palette::exchangeUsdTint)
            << usdShown << usdCaptions << usdPlaceholders << QList<int> { 2, 4 } << freeSwitches;
        QTest::addRow("exchange TRY %s", side)
            << qint64(ExchangeTryCard) << isBuy << mark << QColor(palette::exchangeTryTint)
            << tryShown << tryCaptions << tryCaptions << QList<int> {} << trySwitches;
    }
}

// Makes the card through the menus, then compares its record, mark, tint, boxes, captions and
// switches with the row. No chunk is fed, so the boxes must be empty and the switches off: this is
// the card as it looks before any market data.
void TestMainPage::menusCreateEachLayout()
{
    QFETCH(qint64, cardKind);
    QFETCH(bool, isBuy);
    QFETCH(QString, mark);
    QFETCH(QColor, tint);
    QFETCH(QList<int>, shown);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, placeholders);
    QFETCH(QList<int>, editable);
    QFETCH(QStringList, switches);

    create({ FreeMarketCard, true }); // so the new card is not the first record
    CardView *view = create({ cardKind, isBuy });
    QVERIFY(view);
    MainPageState &state = m_page->state();
    QCOMPARE(state.cardCounter(), 2);
    QCOMPARE(state.cards().count(), 2);
    QCOMPARE(state.cards()[1].cardKind, cardKind);
    QCOMPARE(state.cards()[1].isBuy, isBuy);
    QCOMPARE(view->cardId(), 1);

    auto *sideMark = view->findChild<QLabel *>(QStringLiteral("sideMark"));
    QCOMPARE(sideMark->text(), mark);
    QCOMPARE(sideMark->toolTip(), isBuy ? QStringLiteral("Alış") : QStringLiteral("Satış"));
    // The panel alone, without its boxes, on black: its tint tells the kind.
    QImage panel(view->size(), QImage::Format_ARGB32_Premultiplied);
    panel.fill(Qt::black);
    view->render(&panel, QPoint(), QRegion(), QWidget::RenderFlags());
    // The expected colour is painted, not computed: the same tint at the same opacity over the
    // same black, in the same pixel format. Both sides go through QPainter's rounding, so they can
    // be compared exactly.
    QImage tinted(1, 1, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::black);
    tint.setAlphaF(palette::cardTintOpacity);
    QPainter(&tinted).fillRect(tinted.rect(), tint);
    QCOMPARE(panel.pixelColor(panel.rect().center()), tinted.pixelColor(0, 0));
    QList<NumberBox *> boxes = view->findChildren<NumberBox *>();
    // findChildren() gives the boxes in the order of the object tree, which says nothing of the
    // screen. Sorting by x makes the holders, names and placeholders collected below comparable
    // with the left-to-right lists of the row.
    std::sort(boxes.begin(), boxes.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QList<int> holders, enabled;
    QStringList boxNames, hints;
    for (NumberBox *b : boxes) {
        // Skips the four letters of "text": "text3" gives 3.
        holders << b->objectName().mid(4).toInt();
        if (!b->isReadOnly())
            enabled << holders.last();
        QVERIFY(b->text().isEmpty()); // nothing computed before the next chunk
        boxNames << b->accessibleName();
        hints << b->placeholderText();
    }
    QCOMPARE(holders, shown);
    QCOMPARE(boxNames, captions); // a box is named by its caption
    QCOMPARE(hints, placeholders);
    QStringList labels;
    for (const QLabel *label : view->findChildren<QLabel *>())
        labels << label->text();
    // Only asks that each caption is among the labels, because the card has labels which are not
    // captions, the side mark for one.
    for (const QString &caption : std::as_const(captions))
        QVERIFY2(labels.contains(caption), qPrintable(caption));
    std::sort(enabled.begin(), enabled.end());
    QCOMPARE(enabled, editable);
    QStringList names;
    for (ToggleSwitch *s : view->findChildren<ToggleSwitch *>()) {
        names << s->objectName();
        QVERIFY(!s->isChecked());
    }
    names.sort();
    QCOMPARE(names, switches);
}

// The menu is centred over its button, 4 pixels above it. For the button at 200,300 of 128×52 and
// the menu of 100×60: x is 200 + (128 − 100) / 2 = 214 and y is 300 − 60 − 4 = 236. The function
// gets the sizes and the screen as arguments, so no menu has to be opened.
void TestMainPage::menuPlacement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QPoint>("expected");
    // Screen 0,0 1000×800; menu 100×60.
    QTest::newRow("room above: above and centred") << QRect(200, 300, 128, 52) << QPoint(214, 236);
    // Above would mean y = 20 − 60 − 4 = −44, off the screen, so the menu goes 4 pixels under the
    // button: 20 + 52 + 4 = 76.
    QTest::newRow("no room above: below") << QRect(200, 20, 128, 52) << QPoint(214, 76);
    // Centring gives x = 0 + (40 − 100) / 2 = −30, which is moved to the screen's edge at 0.
    QTest::newRow("at the left edge: kept on screen") << QRect(0, 300, 40, 52) << QPoint(0, 236);
    // Centring gives x = 960 − 30 = 930, and 930 + 100 would pass the right edge at 1000, so x
    // becomes 1000 − 100 = 900.
    QTest::newRow("at the right edge: kept on screen")
        << QRect(960, 300, 40, 52) << QPoint(900, 236);
}

void TestMainPage::menuPlacement()
{
    QFETCH(QRect, anchor);
    QFETCH(QPoint, expected);
    QCOMPARE(CardMenus::placement({ 100, 60 }, anchor, QRect(0, 0, 1000, 800)), expected);
}

// The switch trades box 2 for box 5: one of the two is the dealer's and the other is computed.
// Holder 4 of the exchange USD card is editable in both positions and must not be touched by it.
void TestMainPage::pairedSwitchTurnsBothFlags_data()
{
    QTest::addColumn<qint64>("cardKind");
    QTest::addColumn<QList<int>>("editableOff");
    QTest::addColumn<QList<int>>("editableOn");
    QTest::newRow("free-market") << qint64(FreeMarketCard) << QList<int> { 2 } << QList<int> { 5 };
    QTest::newRow("exchange USD") << qint64(ExchangeUsdCard) << QList<int> { 2, 4 }
                                  << QList<int> { 4, 5 };
}

// Flips the switch on and off again and checks after each flip that the flags isManual2 and
// isManual5 agree and that the right boxes are editable. The texts put into both holders at the
// start must survive the round trip: a flip changes who owns a box, not what is in it. No chunk is
// fed here.
void TestMainPage::pairedSwitchTurnsBothFlags()
{
    QFETCH(qint64, cardKind);
    QFETCH(QList<int>, editableOff);
    QFETCH(QList<int>, editableOn);

    CardView *view = create({ cardKind, false });
    QVERIFY(view);
    BorsaIstanbul &card = m_page->state().card(view->cardId());
    card.text2.setText(QStringLiteral("12"));
    card.text5.setText(QStringLiteral("3.5"));
    // Asks for all six numbers and skips those without a box, so the same helper serves both
    // layouts.
    auto editable = [&] {
        QList<int> result;
        for (int holder = 1; holder <= 6; ++holder) {
            if (NumberBox *b = box(view, holder); b && !b->isReadOnly())
                result << holder;
        }
        return result;
    };
    QCOMPARE(editable(), editableOff);
    QTest::mouseClick(toggle(view, "isManual5"), Qt::LeftButton);
    QVERIFY(card.isManual2 && card.isManual5);
    QVERIFY(toggle(view, "isManual5")->isChecked());
    QCOMPARE(editable(), editableOn);
    QTest::mouseClick(toggle(view, "isManual5"), Qt::LeftButton);
    QVERIFY(!card.isManual2 && !card.isManual5);
    QCOMPARE(editable(), editableOff);
    QCOMPARE(card.text2.text(), QStringLiteral("12"));
    QCOMPARE(card.text5.text(), QStringLiteral("3.5"));
}

// Unlike the paired switch of the other kinds, each switch here opens its own box and turns its
// own flag. The test also tells apart two sizes of update: isManual2 changes the card alone,
// isManual1 makes the state announce a rebuild as well, in both directions.
void TestMainPage::exchangeTrySwitchesAreIndependent()
{
    CardView *view = create({ ExchangeTryCard, true });
    QVERIFY(view);
    BorsaIstanbul &card = m_page->state().card(view->cardId());
    QCoreApplication::processEvents(); // let the creation's rebuild pass
    QSignalSpy rebuilt(&m_page->state(), &MainPageState::rebuild);

    QTest::mouseClick(toggle(view, "isManual2"), Qt::LeftButton);
    QVERIFY(card.isManual2);
    QVERIFY(!card.isManual1 && !card.isManual4 && !card.isManual6);
    for (int holder : { 1, 3, 4, 5, 6 })
        QVERIFY2(box(view, holder)->isReadOnly(), qPrintable(QString::number(holder)));
    QVERIFY(!box(view, 2)->isReadOnly());
    // A rebuild posted to the event loop would be delivered here, so the zero below also covers
    // one that was only scheduled by the click.
    QCoreApplication::processEvents();
    QCOMPARE(rebuilt.size(), 0); // only the card itself was rebuilt

    for (const char *flag : { "isManual4", "isManual6" })
        QTest::mouseClick(toggle(view, flag), Qt::LeftButton);
    QVERIFY(card.isManual4 && card.isManual6 && !box(view, 4)->isReadOnly()
        && !box(view, 6)->isReadOnly());
    QVERIFY(box(view, 5)->isReadOnly()); // "MASRAF + ONS" never takes input
    QVERIFY(box(view, 3)->isReadOnly());

    QTest::mouseClick(toggle(view, "isManual1"), Qt::LeftButton);
    QVERIFY(card.isManual1 && !box(view, 1)->isReadOnly());
    // wait() counts only signals that arrive while it runs. The rebuild therefore has to come from
    // the event loop after the click has returned, not from inside it.
    QVERIFY(rebuilt.wait()); // "XAUTRY" rebuilds the whole screen as well
    QTest::mouseClick(toggle(view, "isManual1"), Qt::LeftButton);
    QVERIFY(!card.isManual1 && box(view, 1)->isReadOnly());
    QVERIFY(rebuilt.wait());
}

// The pattern of a box decides about single characters, not about whether the result is a number:
// "-1a2.5,x" loses the two letters and keeps "-12.5," with its trailing comma. Whether the minus
// stays depends on the box, and the rows cover both cases.
void TestMainPage::filtersKeepMatchingRuns_data()
{
    QTest::addColumn<qint64>("cardKind");
    QTest::addColumn<bool>("pairedOn");
    QTest::addColumn<int>("holder");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("free-market FARK keeps the minus")
        << qint64(FreeMarketCard) << false << 2 << "-1a2.5,x"
        << "-12.5,";
    QTest::newRow("free-market ONS FARK keeps the minus")
        << qint64(FreeMarketCard) << true << 5 << "x-0.75"
        << "-0.75";
    QTest::newRow("exchange USD FARK drops the minus")
        << qint64(ExchangeUsdCard) << false << 2 << "-12 TL"
        << "12";
    QTest::newRow("exchange USD MSRF keeps the minus")
        << qint64(ExchangeUsdCard) << false << 4 << "-5e3"
        << "-53";
    QTest::newRow("exchange USD MSRF+ONS drops the minus")
        << qint64(ExchangeUsdCard) << true << 5 << "-2,3"
        << "2,3";
}

void TestMainPage::filtersKeepMatchingRuns()
{
    QFETCH(qint64, cardKind);
    QFETCH(bool, pairedOn);
    QFETCH(int, holder);
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    CardView *view = create({ cardKind, true });
    QVERIFY(view);
    // Box 5 is read-only until the paired switch is on, so its rows have to turn it first;
    // otherwise the keys would be ignored.
    if (pairedOn)
        QTest::mouseClick(toggle(view, "isManual5"), Qt::LeftButton);
    NumberBox *b = box(view, holder);
    QVERIFY(!b->isReadOnly());
    b->setFocus();
    QTest::keyClicks(b, typed);
    QCOMPARE(b->text(), kept);
    const BorsaIstanbul &card = m_page->state().card(view->cardId());
    // Box and record must agree: characters that were filtered out must not reach the holder
    // either.
    QCOMPARE(textHolders(card)[size_t(holder - 1)]->text(), kept);
}

// With the caret after the 1 of "15", the paste keeps "2.5" of its text and gives "1" + "2.5" +
// "5" = "12.55", the caret at 1 + 3 = 4. Then "a" is dropped without moving the caret and "0" goes
// in at 4, which gives "12.505" and caret 5. A filter that set the whole text again would send the
// caret to the end.
void TestMainPage::pasteIsFilteredAndCursorStays()
{
    CardView *view = create({ FreeMarketCard, true });
    QVERIFY(view);
    NumberBox *fark = box(view, 2);
    fark->setFocus();
    QTest::keyClicks(fark, "15");
    fark->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("fark: 2.5 TL"));
    QTest::keyClick(fark, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fark->text(), QStringLiteral("12.55"));
    QCOMPARE(fark->cursorPosition(), 4); // right after the pasted digits
    QTest::keyClicks(fark, "a0");
    QCOMPARE(fark->text(), QStringLiteral("12.505"));
    QCOMPARE(fark->cursorPosition(), 5);
    QCOMPARE(m_page->state().card(view->cardId()).text2.text(), QStringLiteral("12.505"));
}

// Every row ends in "12.5", whichever way the pieces arrive. For the typed one: "-1a" leaves "1"
// since this box takes no minus, "x2." leaves "2." and "5 TL" leaves "5". The pieces are split so
// that a chunk arrives in the middle of a number.
void TestMainPage::dealerInputIsFiltered_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("inputs"); // given in turn, a chunk arriving between two

    QTest::newRow("typed") << "type" << QStringList { "-1a", "x2.", "5 TL" };
    QTest::newRow("pasted with Ctrl+V") << "Ctrl+V" << QStringList { "fark: -1", "2.5 TL" };
    QTest::newRow("pasted with Shift+Insert") << "Shift+Insert" << QStringList { "-1 TL", "x2.5" };
    QTest::newRow("committed by an input method") << "commit" << QStringList { "-1a", "x2.5" };
    QTest::newRow("dropped") << "drop" << QStringList { "kur: -1", "2.5 TL" };
}

// What the dealer gives a box loses the characters outside the box's pattern before the box
// takes it, whichever way it comes, and stays the dealer's own to undo; the formulas' texts are
// shown as written.
void TestMainPage::dealerInputIsFiltered()
{
    QFETCH(QString, how);
    QFETCH(QStringList, inputs);

    CardView *view = create({ ExchangeTryCard, true });
    QVERIFY(view);
    // USDTRY as the dealer's own: "[0-9.,]+", no minus, and no formula writes it back.
    QTest::mouseClick(toggle(view, "isManual2"), Qt::LeftButton);
    // Quotes have to be in the store before the input starts, so that the card is really computed
    // with each piece instead of standing idle.
    QVERIFY(tick());
    NumberBox *fark = box(view, 2);
    TextHolder &holder = m_page->state().card(view->cardId()).text2;
    m_page->activateWindow();
    fark->setFocus();
    QTRY_VERIFY(fark->hasFocus());
    // Cleared with keys, not with setText(), so that the clearing is a dealer's edit like the ones
    // that follow it.
    QTest::keyClick(fark, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(fark, Qt::Key_Delete);

    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (i > 0) {
            const QString before = fark->text();
            QVERIFY(tick());
            QCOMPARE(fark->text(), before);
        }
        if (how == u"type") {
            QTest::keyClicks(fark, inputs[i]);
        } else if (how == u"commit") {
            // A commit string arrives as an input-method event with no key press at all, so a
            // filter that looked only at keys would let "-1a" through.
            QInputMethodEvent commit;
            commit.setCommitString(inputs[i]);
            QApplication::sendEvent(fark, &commit);
        } else if (how == u"drop") {
            QMimeData dragged;
            dragged.setText(inputs[i]);
            // A drop goes in where the pointer is, not at the caret. Near the right edge it is
            // added after the existing text, as the other ways of input do, so all rows can share
            // the same expected result.
            const QPoint end(fark->width() - 4, fark->height() / 2); // past the text
            QDragEnterEvent enter(end, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(fark, &enter);
            QDropEvent drop(end, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(fark, &drop);
            QVERIFY(drop.isAccepted());
        } else {
            QGuiApplication::clipboard()->setText(inputs[i]);
            if (how == u"Ctrl+V")
                QTest::keyClick(fark, Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(fark, Qt::Key_Insert, Qt::ShiftModifier);
        }
        QCOMPARE(fark->cursorPosition(), fark->text().size()); // after the last kept character
    }
    const QString kept = QStringLiteral("12.5");
    QCOMPARE(fark->text(), kept);
    QCOMPARE(holder.text(), kept);

    // How much one undo takes back differs between typing, pasting and dropping, so only a change
    // is asked for. The holder has to follow the box on undo and redo as it does on input, or the
    // card would go on computing from a text that is no longer shown.
    QTest::keyClick(fark, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(fark->text() != kept);
    QCOMPARE(holder.text(), fark->text());
    QTest::keyClick(fark, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fark->text(), kept);
    QCOMPARE(holder.text(), kept);

    // The edit must be over first: a focused box keeps the dealer's text and does not take what is
    // written to its holder. The minus is then shown although the box's pattern has none, because
    // the pattern applies to input and not to results.
    fark->clearFocus();
    QTRY_VERIFY(!fark->hasFocus());
    holder.setText(QStringLiteral("-12.5")); // as the formulas write it
    QCOMPARE(fark->text(), QStringLiteral("-12.5"));
    QCOMPARE(holder.text(), QStringLiteral("-12.5"));
}

// Writes to the holders and compares at once, without running the event loop: a box that is not
// being edited must follow its holder's setText() directly.
void TestMainPage::formulaTextShownAsWritten()
{
    CardView *view = create({ FreeMarketCard, true });
    QVERIFY(view);
    BorsaIstanbul &card = m_page->state().card(view->cardId());
    // "[0-9.,]+" boxes show a negative or infinite result as the formulas wrote it.
    card.text4.setText(QStringLiteral("-12.50"));
    QCOMPARE(box(view, 4)->text(), QStringLiteral("-12.50"));
    card.text3.setText(QStringLiteral("Infinity"));
    QCOMPARE(box(view, 3)->text(), QStringLiteral("Infinity"));
}

// A computed text outside the box's pattern, the dealer's box once its switch is flipped, keeps
// what it had: only what the dealer adds is filtered.
void TestMainPage::dealerTypesOnAfterAFormulaText()
{
    CardView *view = create({ ExchangeTryCard, true });
    QVERIFY(view);
    BorsaIstanbul &card = m_page->state().card(view->cardId());
    // Written while the box is still computed, so the text is in place when the flip hands the box
    // to the dealer. Its minus could never be typed here.
    card.text6.setText(QStringLiteral("-3.12")); // "ONS FARK", "[0-9.,]+", as the formulas wrote it
    QTest::mouseClick(toggle(view, "isManual6"), Qt::LeftButton);
    NumberBox *onsFark = box(view, 6);
    QVERIFY(!onsFark->isReadOnly());
    onsFark->setFocus();
    QTRY_VERIFY(onsFark->hasFocus());
    // From "-3.12" the text grows at its end: "5" gives "-3.125", then "x-0" adds only the 0 for
    // "-3.1250" with the caret at 7, and the paste of "-9 TL" adds only the 9 for "-3.12509". The
    // leading minus must outlast each step, which it would not if the filter went over the whole
    // text.
    QTest::keyClick(onsFark, Qt::Key_End);
    QTest::keyClicks(onsFark, "5");
    QVERIFY(tick());
    QTest::keyClicks(onsFark, "x-0");
    QCOMPARE(onsFark->text(), QStringLiteral("-3.1250"));
    QCOMPARE(onsFark->cursorPosition(), 7);
    QVERIFY(tick());
    QGuiApplication::clipboard()->setText(QStringLiteral("-9 TL"));
    QTest::keyClick(onsFark, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(onsFark->text(), QStringLiteral("-3.12509"));
    QCOMPARE(card.text6.text(), QStringLiteral("-3.12509"));
}

// The rows come from the card kinds' own table: one for typing and one for each box with a switch
// action. A switch added to that table gets its row without a change here.
void TestMainPage::dealerChangesShowWithoutAChunk_data()
{
    QTest::addColumn<qint64>("cardKind");
    QTest::addColumn<QString>("flag"); // the switch to flip on and off again; none: type only
    for (const auto &[cardKind, name] : { std::pair { qint64(FreeMarketCard), "free-market" },
             std::pair { qint64(ExchangeUsdCard), "exchange USD" },
             std::pair { qint64(ExchangeTryCard), "exchange TRY" } }) {
        QTest::addRow("%s, typed", name) << cardKind << QString();
        for (const CardBox &row : findCardKind(cardKind)->boxes) {
            if (row.switchAction != SwitchAction::None)
                QTest::addRow("%s, %s", name, row.flag.name.data())
                    << cardKind << QString::fromLatin1(row.flag.name);
        }
    }
}

// Every change the dealer makes shows at once, computed from the quotes in the store: no chunk
// comes between the key or the flip and the check. A quiet market may send none for minutes.
void TestMainPage::dealerChangesShowWithoutAChunk()
{
    QFETCH(qint64, cardKind);
    QFETCH(QString, flag);

    // The one chunk of this test. It comes before the card is made, so from then on each price
    // shown has to be computed from the stored quotes.
    QVERIFY(feed(haremChunk));
    CardView *view = create({ cardKind, true });
    QVERIFY(view);
    BorsaIstanbul &card = m_page->state().card(view->cardId());
    const QuoteStore &quotes = m_page->state().priceListProvider();
    PriceFlash &flash = m_page->state().flash();
    // What a computation from the quotes in the store makes of the card's texts and switches now.
    const auto checkCurrent = [&](const char *after) {
        // A card built from the same kind, side, switches and texts is computed again with
        // calculateAll(). If the shown card is already up to date, this second computation changes
        // nothing; a text that was left behind shows up as a difference. The six texts are copied
        // one by one because the holders are QObjects and cannot be copied.
        BorsaIstanbul fresh;
        fresh.cardKind = card.cardKind;
        fresh.isBuy = card.isBuy;
        // Copies just the part of the card that holds the switches.
        static_cast<CardSwitches &>(fresh) = card;
        for (int number = 1; number <= 6; ++number)
            holderOf(fresh, number).setText(holderOf(card, number).text());
        QCOMPARE(calculateAll(fresh, quotes).status, CalcOutcome::Computed);
        QCoreApplication::processEvents(); // the screen's rebuild, not a chunk
        for (const CardBox &row : findCardKind(cardKind)->boxes) {
            NumberBox *shown = box(view, row.holder);
            if (shown->hasFocus())
                continue; // the box being typed in shows what is typed
            QVERIFY2(shown->text() == holderOf(fresh, row.holder).text(),
                qPrintable(QStringLiteral("after %1, %2 shows %3, not %4")
                               .arg(QLatin1String(after), shown->accessibleName(), shown->text(),
                                   holderOf(fresh, row.holder).text())));
            // The dealer's own change is no move of the market.
            QVERIFY2(flash.tint(shown).strength == 0, after);
        }
    };
    // selectAll() makes the first key replace the old text, so the box ends up with exactly the
    // given text whatever was in it.
    const auto typeInto = [&](int number, const char *text) {
        NumberBox *typed = box(view, number);
        typed->setFocus();
        typed->selectAll();
        QTest::keyClicks(typed, QString::fromLatin1(text));
    };

    checkCurrent("the card was made");
    if (flag.isEmpty()) {
        for (const int number : dealerHolders(card)) {
            typeInto(number, "100");
            checkCurrent("a typed text");
            // Turns "100" into "10": a value that is shorter but still readable, so the formulas
            // have a number to compute with after the deletion too.
            QTest::keyClick(box(view, number), Qt::Key_Backspace);
            checkCurrent("a deleted character");
            QTest::keyClick(box(view, number), Qt::Key_Return);
            checkCurrent("Enter");
        }
    } else {
        ToggleSwitch *flip = toggle(view, qPrintable(flag));
        QVERIFY(flip);
        // Two rounds turn the switch on and back off. With a paired switch the first flip opens
        // box 5 and the second opens box 2, and each gets a "7". The second flip therefore also
        // hands a box with the dealer's own value back to the formulas.
        for (int round = 0; round < 2; ++round) {
            // Taken before the click: the boxes the flip opened are those in the list after it
            // that are not in this one.
            const QList<int> before = dealerHolders(card);
            QTest::mouseClick(flip, Qt::LeftButton);
            checkCurrent("a flip");
            // A value of the dealer's own in a box the flip opened, then the flip back.
            for (const int number : dealerHolders(card)) {
                if (!before.contains(number)) {
                    typeInto(number, "7");
                    checkCurrent("a value typed after a flip");
                }
            }
        }
    }
}

void TestMainPage::typingIsNeverChangedByTicks_data()
{
    QTest::addColumn<qint64>("cardKind");
    QTest::addColumn<QString>("flag"); // the switch that makes the box editable, or none
    QTest::addColumn<int>("holder");
    QTest::addColumn<QStringList>("keys"); // typed in turn, a chunk arriving between two
    QTest::addColumn<QString>("typed"); // the box while it has the focus
    QTest::addColumn<bool>("byEnter"); // the edit ends with Enter, else by leaving the box
    QTest::addColumn<QString>("settled"); // the box once the edit has ended

    // Every box that the formulas both read and write.
    struct Box {
        const char *name;
        qint64 cardKind;
        const char *flag;
        int holder;
        bool takesMinus;
        bool rewrittenWhole; // the formulas write it back as a whole number
    };
    const Box boxes[] = {
        { "free-market FARK", FreeMarketCard, "", 2, true, false },
        { "free-market ONS FARK", FreeMarketCard, "isManual5", 5, true, false },
        { "exchange USD FARK", ExchangeUsdCard, "", 2, false, true },
        { "exchange USD MSRF", ExchangeUsdCard, "", 4, true, true },
        { "exchange USD MSRF+ONS", ExchangeUsdCard, "isManual5", 5, false, false },
        { "exchange TRY MSRF", ExchangeTryCard, "isManual4", 4, true, false },
    };
    for (const Box &b : boxes) {
        // Starts a row with the columns shared by all scripts and returns it, so that each script
        // adds the last four: keys, text while typing, how the edit ends and the text after it.
        auto row = [&b](const char *script) -> QTestData & {
            return QTest::addRow("%s: %s", b.name, script)
                << b.cardKind << QString::fromLatin1(b.flag) << b.holder;
        };
        // A "-" alone is not yet a number. If the chunk in between rewrote the box, the 8 would
        // land behind something else, or the minus would be lost.
        if (b.takesMinus) {
            row("minus, chunk, 8 stays negative")
                << QStringList { "-", "8" } << "-8" << false << "-8";
        }
        // After the clearing the box is empty when the chunk arrives. A box refilled with a 0 at
        // that moment would make the next keys give another number than 30.
        row("select all, delete, chunk, 30 is not 300")
            << QStringList { "12", "<clear>", "30" } << "30" << false << "30";
        // If the chunk turned "1." into "1", the 5 would make "15". The typed text has to stay
        // "1.5" until Enter; only then may a box that is written back as a whole number show "2".
        row("1., chunk, 5 is not 15")
            << QStringList { "1.", "5" } << "1.5" << true << (b.rewrittenWhole ? "2" : "1.5");
        // The undo and redo rows end with "1.2" and "1." in the box. A box that is written back
        // whole shows "1" for either once the edit ends; the others keep what was typed, which is
        // what the empty string stands for below.
        const QString rewritten = b.rewrittenWhole ? QStringLiteral("1") : QString();
        row("undo after a chunk undoes the last key")
            << QStringList { "1.2", "<backspace>", "<undo>" } << "1.2" << false
            << (rewritten.isEmpty() ? QStringLiteral("1.2") : rewritten);
        row("redo after a chunk") << QStringList { "1.2", "<backspace>", "<undo>", "<redo>" }
                                  << "1." << false
                                  << (rewritten.isEmpty() ? QStringLiteral("1.") : rewritten);
    }
}

// While a box has the focus, keys and chunks recompute the card from what is typed in it but
// never write into it: its text, caret and undo history are the dealer's alone. The card computes
// exactly as a twin card does whose box is given the same texts at the same moments without the
// focus, and what the formulas made of the text shows once the edit ends.
void TestMainPage::typingIsNeverChangedByTicks()
{
    // Drives two cards of the same kind with the same switch. The dealer types into the first,
    // while the second gets each text through its holder without having the focus. If having the
    // focus changed the computation in any way, the six texts of the two records would drift
    // apart.
    QFETCH(qint64, cardKind);
    QFETCH(QString, flag);
    QFETCH(int, holder);
    QFETCH(QStringList, keys);
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, settled);

    CardView *view = create({ cardKind, true });
    CardView *twin = create({ cardKind, true });
    QVERIFY(view && twin);
    if (!flag.isEmpty()) {
        for (CardView *card : { view, twin })
            QTest::mouseClick(toggle(card, qPrintable(flag)), Qt::LeftButton);
    }
    QVERIFY(tick());
    BorsaIstanbul &card = m_page->state().card(view->cardId());
    BorsaIstanbul &twinCard = m_page->state().card(twin->cardId());

    NumberBox *edit = box(view, holder);
    QVERIFY(!edit->isReadOnly());
    m_page->activateWindow();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Each key's text reaches the twin's box as it reaches the card's.
    connect(&holderOf(card, holder), &TextHolder::typed, twin,
        [&, edit] { holderOf(twinCard, holder).type(edit->text()); });
    // Runs after the connection above is made, so the clearing reaches the twin too and both start
    // from an empty box.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);

    for (qsizetype i = 0; i < keys.size(); ++i) {
        // No chunk before the first input; between any two the box must keep both its text and its
        // caret.
        if (i > 0) {
            const QString before = edit->text();
            const int caret = edit->cursorPosition();
            QVERIFY(tick());
            QCOMPARE(edit->text(), before);
            QCOMPARE(edit->cursorPosition(), caret);
        }
        if (keys[i] == u"<clear>") {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
        } else if (keys[i] == u"<backspace>") {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (keys[i] == u"<undo>") {
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        } else if (keys[i] == u"<redo>") {
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            QTest::keyClicks(edit, keys[i]);
        }
        // Also holds after undo and redo: a caret left elsewhere would put the next keys in the
        // middle of the number.
        QCOMPARE(edit->cursorPosition(), edit->text().size()); // right after the last key
    }
    QCOMPARE(edit->text(), typed);

    QVERIFY(tick());
    QCOMPARE(edit->text(), typed);
    for (int number = 1; number <= 6; ++number) {
        // Checked along with each comparison because the two cards need only agree while the edit
        // goes on. If the focus had been lost, the first card would already have taken its settled
        // text.
        QVERIFY(edit->hasFocus());
        QCOMPARE(holderOf(card, number).text(), holderOf(twinCard, number).text());
    }

    // Two ways to end an edit. Enter settles the text while the box keeps the focus; the other way
    // moves the focus to the same box of the twin, which is editable since its switch was turned
    // as well.
    if (byEnter) {
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(edit->hasFocus());
    } else {
        box(twin, holder)->setFocus();
        QTRY_VERIFY(!edit->hasFocus());
    }
    QCOMPARE(edit->text(), settled);
    QCOMPARE(holderOf(card, holder).text(), settled);
}

// Three kinds of control: one that opens a popup, one that changes another card and one that
// reconnects the feed. Each has its own check that the click really worked, so that a click that
// does nothing cannot pass.
void TestMainPage::clicksLeaveTheTypedBoxAlone_data()
{
    QTest::addColumn<QString>("control"); // clicked while the dealer types in a box
    QTest::newRow("pane action") << "borsaAction";
    QTest::newRow("switch of another card") << "isManual5";
    QTest::newRow("refresh") << "refreshButton";
}

// A click on a control keeps the focus in the box the dealer is typing in, with its text and
// caret: leaving the box would end the edit and show what the formulas make of the text.
void TestMainPage::clicksLeaveTheTypedBoxAlone()
{
    QFETCH(QString, control);

    // The typing goes into an exchange USD card because its "FARK" shows an ended edit plainly:
    // "1.5" would become "2". The second card is there for its switch, so that a click on it
    // changes a record other than the one being edited.
    CardView *view = create({ ExchangeUsdCard, true });
    CardView *other = create({ FreeMarketCard, true });
    QVERIFY(view && other);
    QVERIFY(tick());
    NumberBox *fark = box(view, 2); // written back as a whole number once the edit ends
    fark->setFocus();
    QTRY_VERIFY(fark->hasFocus());
    QTest::keyClick(fark, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(fark, Qt::Key_Delete);
    // Builds "1.5" across a chunk and then steps left, which puts the caret at 2, between the
    // point and the 5. A caret in the middle tells an untouched box from one that was filled again
    // with the same text.
    QTest::keyClicks(fark, "1.");
    QVERIFY(tick());
    QTest::keyClicks(fark, "5");
    QTest::keyClick(fark, Qt::Key_Left);
    QVERIFY(tick());

    QWidget *target = control == u"isManual5" ? toggle(other, "isManual5")
                                              : m_page->findChild<QWidget *>(control);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    if (control == u"borsaAction") {
        QMenu *menu = m_page->cardMenus()->borsaMenu();
        QTRY_VERIFY(menu->isVisible());
        // A chunk arrives while the popup is open as well, the moment when the window itself may
        // not be active.
        QVERIFY(tick());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        // The offscreen platform leaves the closed menu the active window.
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    } else if (control == u"isManual5") {
        QVERIFY(m_page->state().card(other->cardId()).isManual5);
    } else {
        QTRY_COMPARE(m_harem->connectionCount(), 2);
    }
    QVERIFY(tick());

    QCOMPARE(QApplication::focusWidget(), fark);
    QCOMPARE(fark->text(), QStringLiteral("1.5"));
    QCOMPARE(fark->cursorPosition(), 2);
    // With the caret still at 2 the new digit goes in before the 5: "1." + "0" + "5".
    QTest::keyClicks(fark, "0"); // typing goes on where it stopped
    QCOMPARE(fark->text(), QStringLiteral("1.05"));
}

// Puts numbers much longer than usual into a computed box and into a typed one and checks that no
// digit is scrolled out of sight. Both are polled, since the room for a longer text may come only
// with a later layout.
void TestMainPage::longNumbersShowWhole()
{
    CardView *view = create({ FreeMarketCard, true });
    QVERIFY(view);
    BorsaIstanbul &card = m_page->state().card(view->cardId());
    // Nothing scrolled out of sight: the first digit at the box's left, the last before its right.
    const auto whole = [](NumberBox *b) {
        // Asks the box which text position lies under its left and right inner edges. Position 0
        // at the left and the text's length at the right mean that both ends are inside.
        b->repaint(); // where the text is scrolled to is settled when it is painted
        const QRect inside = b->contentsRect();
        return b->cursorPositionAt(QPoint(inside.left() + 1, inside.center().y())) == 0
            && b->cursorPositionAt(QPoint(inside.right() - 1, inside.center().y()))
            == b->text().size();
    };

    NumberBox *spot = box(view, 1);
    card.text1.setText(QStringLiteral("-123456789012345678901234.5678")); // wider than the box was
    QTRY_VERIFY(whole(spot));

    NumberBox *fark = box(view, 2);
    m_page->activateWindow();
    fark->setFocus();
    QTRY_VERIFY(fark->hasFocus());
    QTest::keyClicks(fark, "987654321098765432109876543.21");
    // Home moves the view of the text to its start, so the box is left in another scroll position
    // than the one typing ended in. It must be settled again once the focus has gone.
    QTest::keyClick(fark, Qt::Key_Home);
    box(view, 5)->setFocus(); // read-only: the focus goes elsewhere
    fark->clearFocus();
    QTRY_VERIFY(!fark->hasFocus());
    QTRY_VERIFY(whole(fark));
}

// Covers what changes the look of a price: alignment in both directions, the flat style, the stale
// mark and a font other than the box's own. The last row's "Infinity" has letters, and the rows
// with a comma or a minus have marks that go below or beside the digits.
void TestMainPage::computedPricesLookAsTheLineEditDrawsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<int>("pointSize"); // 0: the box's own

    const int left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("card price") << QStringLiteral("42,6012") << left << false << false << 0;
    QTest::newRow("stale card price") << QStringLiteral("42,6012") << left << false << true << 0;
    QTest::newRow("board price") << QStringLiteral("6.123,45") << right << true << false << 20;
    QTest::newRow("stale board price") << QStringLiteral("6.123,45") << right << true << true << 20;
    QTest::newRow("centred at the top")
        << QStringLiteral("-0.5") << int(Qt::AlignHCenter | Qt::AlignTop) << false << false << 0;
    QTest::newRow("a formula's word at the bottom")
        << QStringLiteral("Infinity") << int(Qt::AlignLeft | Qt::AlignBottom) << false << false
        << 15;
}

// A computed box that the dealer is not in draws its own text: pixel for pixel where and how
// QLineEdit draws it.
void TestMainPage::computedPricesLookAsTheLineEditDrawsThem()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(bool, flat);
    QFETCH(bool, stale);
    QFETCH(int, pointSize);
    QWidget host;
    host.setStyleSheet(NumberBox::hostStyleSheet());
    host.resize(240, 80);
    TextHolder holder;
    NumberBox box(holder, QStringLiteral("[0-9.,]+"), &host);
    QLineEdit lineEdit(&host);
    // Both edits get the same font, alignment, geometry and style sheet host, so a difference in
    // the pictures can only come from how the text is drawn. Without a focus policy neither can
    // show a caret or a focus frame.
    for (QLineEdit *edit : { static_cast<QLineEdit *>(&box), &lineEdit }) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::Alignment(alignment));
        if (pointSize) {
            QFont font = edit->font();
            font.setPointSize(pointSize);
            edit->setFont(font);
        }
        edit->setGeometry(10, 10, 200, 56);
    }
    // The box sets its look through its own calls; the plain line edit gets the same named style
    // marks by hand so that the same style rules apply to it.
    box.setFlat(flat);
    setStyleMark(lineEdit, "flat", flat);
    box.setMark(stale ? NumberBox::Mark::Stale : NumberBox::Mark::None);
    setStyleMark(lineEdit, "stale", stale);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // Serves twice: as the ground on which the line edit is drawn for the expected picture, and
    // later as the reference that tells the pixels of the text from those of the panel.
    const QImage panel = box.grab().toImage(); // with no text yet
    QImage expected = panel;
    lineEdit.setText(text);
    lineEdit.render(&expected, QPoint(), QRegion(), QWidget::RenderFlags());
    // Another text is shown and painted first. If the box kept anything from it, a position or a
    // cached drawing, the next picture would differ from the line edit's.
    holder.setText(QStringLiteral("1")); // shown first, elsewhere when aligned to the right
    box.grab();
    holder.setText(text);
    QCOMPARE(box.text(), text);
    const QImage shown = box.grab().toImage();
    QCOMPARE(shown, expected);

    // A click finds the character under it: before the first glyph is the start of the text,
    // after the last one its end.
    int first = shown.width(), last = -1;
    // Finds the leftmost and rightmost columns in which the text changed the empty panel. The
    // start values, the full width and −1, lie outside the picture, so the first differing pixel
    // replaces both.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != panel.pixel(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    const int middle = box.height() / 2;
    // The drawing and the line edit's hit testing have to agree. If the box drew its text a few
    // pixels away from where QLineEdit believes it to be, a click on the first or last glyph would
    // land between other characters.
    QCOMPARE(box.cursorPositionAt(QPoint(first, middle)), 0);
    QCOMPARE(box.cursorPositionAt(QPoint(last, middle)), int(text.size()));
}

void TestMainPage::selectionSurvivesTicks_data()
{
    QTest::addColumn<bool>("whole"); // else the first five digits
    QTest::addColumn<bool>("backwards"); // selected from the end, the cursor at the start

    QTest::newRow("whole price") << true << false;
    QTest::newRow("whole price, backwards") << true << true;
    QTest::newRow("integer digits") << false << false;
    QTest::newRow("integer digits, backwards") << false << true;
}

// A dealer selects a computed price to copy it while ticks change it several times a second:
// the selection stays, the whole new price when the whole price was selected.
void TestMainPage::selectionSurvivesTicks()
{
    QFETCH(bool, whole);
    QFETCH(bool, backwards);
    CardView *view = create({ FreeMarketCard, true });
    QVERIFY(view && feed(haremChunk));
    NumberBox *spot = box(view, 1); // read-only, computed on every tick
    QVERIFY(spot->isReadOnly());
    QTest::mouseClick(spot, Qt::LeftButton);
    QTRY_VERIFY(spot->hasFocus());
    // Five covers the integer digits of this price: the box is ONS × 31.99, and 2332.80 × 31.99 is
    // about 74626.
    const int length = whole ? int(spot->text().size()) : 5;
    // A negative length selects towards the left and leaves the caret at the start. The direction
    // matters because Shift with an arrow key goes on from the caret's end.
    if (backwards)
        spot->setSelection(length, -length);
    else
        spot->setSelection(0, length);

    // Starts with haremChunkLater because haremChunk is already in the store. The two then
    // alternate, so each round really changes the price and the wait for another text cannot hang.
    for (int i = 0; i < 3; ++i) {
        const QString before = spot->text();
        QVERIFY(feed(i % 2 ? haremChunk : haremChunkLater));
        QTRY_VERIFY(spot->text() != before);
        // A whole selection grows or shrinks with the price; a partial one stays on the first five
        // characters, whatever they are now.
        QCOMPARE(spot->selectedText(), whole ? spot->text() : spot->text().left(length));
        QCOMPARE(spot->cursorPosition(), backwards ? 0 : int(spot->selectedText().size()));
    }
    // Copying gives the price as it stands now, not the one that was on screen when the selection
    // was made.
    QTest::keyClick(spot, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), spot->selectedText());
}

void TestMainPage::stalePricesShowTheirAge()
{
    CardView *view = create({ FreeMarketCard, true });
    QVERIFY(view);
    QVERIFY(feed(haremChunk));
    auto *age = view->findChild<QLabel *>(QStringLiteral("staleAge"));
    auto *headerAge = m_page->findChild<QLabel *>(QStringLiteral("quoteAge"));
    QVERIFY(age && headerAge);
    // Lists the boxes that carry the "stale" mark, by holder number. It reads the property that
    // the style sheet works with, so it also tells which boxes are dimmed.
    const auto staleBoxes = [&] {
        QList<int> result;
        for (int holder = 1; holder <= 5; ++holder) {
            if (box(view, holder)->property("stale").toBool())
                result << holder;
        }
        return result;
    };
    QVERIFY(!age->isVisible() && !headerAge->isVisible());
    QCOMPARE(staleBoxes(), QList<int> {});

    // The chunk was taken at the clock's current time, so the prices are now 34 s old, past the 30
    // s silence limit.
    m_clock->advance(34s);
    m_harem->latest()->disconnectFromHost();
    // The loss itself, not only the silence the 34 s already made: its back-off starts here.
    QTRY_VERIFY(m_page->state().feedDown());
    QTRY_VERIFY(age->isVisible());
    QCOMPARE(age->text(), QStringLiteral("34 sn"));
    QVERIFY(headerAge->isVisible());
    QCOMPARE(headerAge->text(), QStringLiteral("34 sn"));
    QCOMPARE(staleBoxes(), (QList<int> { 1, 3, 4, 5 })); // the dealer's own "FARK" is no price
    const auto description = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    QCOMPARE(description(box(view, 3)), QStringLiteral("Eski fiyat"));
    QVERIFY(description(box(view, 2)) != QStringLiteral("Eski fiyat"));
    for (QLabel *label : { age, headerAge }) {
        QCOMPARE(description(label), QStringLiteral("Eski fiyat"));
        QCOMPARE(name(label), QStringLiteral("Fiyatların yaşı: 34 sn"));
    }
    for (const char *line : { "quoteTime", "usdTryPrices", "xauUsdPrices", "onsPrices" })
        QCOMPARE(description(m_page->findChild<QLabel *>(QString::fromLatin1(line))),
            QStringLiteral("Eski fiyat"));

    // Screen readers hear the age move on in steps of 10 s, not every second.
    m_clock->advance(1s); // the back-off runs out
    // The connection is back but no data has come, so the prices are still the old ones and their
    // age must go on counting.
    QTRY_COMPARE(m_harem->connectionCount(), 2);
    QTRY_VERIFY(m_harem->latest() && m_harem->latest()->state() == QAbstractSocket::ConnectedState);
    // 34 + 1 + 8 = 43 s. The label counts each second, while the accessible name still says 34,
    // because only 9 s have passed since it was last set.
    m_clock->advance(8s);
    QTRY_COMPARE(age->text(), QStringLiteral("43 sn"));
    QCOMPARE(name(age), QStringLiteral("Fiyatların yaşı: 34 sn"));
    // At 44 s the 10 s step from 34 is full, so the name catches up with the label.
    m_clock->advance(1s);
    QTRY_COMPARE(age->text(), QStringLiteral("44 sn"));
    QCOMPARE(name(age), QStringLiteral("Fiyatların yaşı: 44 sn"));
    QCOMPARE(name(headerAge), QStringLiteral("Fiyatların yaşı: 44 sn"));
    // 44 + 51 = 95 s: the age stays in seconds beyond a minute.
    m_clock->advance(51s);
    QTRY_COMPARE(age->text(), QStringLiteral("95 sn"));
    QCOMPARE(headerAge->text(), QStringLiteral("95 sn"));
    QCOMPARE(name(headerAge), QStringLiteral("Fiyatların yaşı: 95 sn"));
    // Only data ends the stale state. The label, the dimming and the descriptions all have to go
    // with the first chunk.
    QVERIFY(feed(haremChunk));
    QTRY_VERIFY(!age->isVisible());
    QVERIFY(!headerAge->isVisible());
    QCOMPARE(staleBoxes(), QList<int> {});
    QVERIFY(description(box(view, 3)) != QStringLiteral("Eski fiyat"));
    QVERIFY(m_page->findChild<QLabel *>(QStringLiteral("usdTryPrices"))
                ->accessibleDescription()
                .isEmpty());
}

// A suspicious quote is marked on its header line and on every card computed from it, with the
// quote's time, and stays marked for 10 s after it was last seen: a sane quote a moment later
// must not wipe the mark before the dealer can see it.
void TestMainPage::suspiciousQuotesAreFlagged()
{
    // The two kinds read different quotes: the free-market card follows the ounce but not the
    // dollar, the exchange TRY card reads both. That is how the test sees a mark appear only on
    // the cards concerned.
    CardView *freeMarket = create({ FreeMarketCard, true });
    CardView *exchangeTry = create({ ExchangeTryCard, true });
    QVERIFY(freeMarket && exchangeTry);
    QVERIFY(feed(haremChunk));
    const auto mark = [](CardView *view) {
        auto *label = view->findChild<QLabel *>(QStringLiteral("suspiciousMark"));
        return label->isVisible() ? label->toolTip() : QString();
    };
    // A line shows its mark by a style property and by its description. This returns the
    // description only if both agree, and "mismatch" if one is set without the other, so each
    // comparison below checks the two together.
    const auto lineMark = [this](const char *name) {
        auto *line = m_page->findChild<QLabel *>(QString::fromLatin1(name));
        const QString description = line->accessibleDescription();
        return line->property("suspicious").toBool() == !description.isEmpty()
            ? description
            : QStringLiteral("mismatch");
    };
    QCOMPARE(mark(freeMarket), QString());
    QCOMPARE(mark(exchangeTry), QString());

    // The dollar crossed: only the card that reads the dollar is marked.
    QVERIFY(feed("1;USDTRY;32.4000;32.5000;14:05:12\n"));
    // The mark carries the time in the quote itself, not the moment when it arrived. The first
    // price of the line, 32.4000, is the selling one and lies under the buying one of 32.5000.
    const QString dollarMark = QStringLiteral("Şüpheli fiyat, 14:05:12");
    QCOMPARE(lineMark("usdTryPrices"), dollarMark);
    QVERIFY(m_page->findChild<QLabel *>(QStringLiteral("usdTryPrices"))
                ->toolTip()
                .endsWith(u'\n' + dollarMark));
    QCOMPARE(lineMark("onsPrices"), QString());
    QCOMPARE(mark(exchangeTry), dollarMark);
    QCOMPARE(mark(freeMarket), QString());
    // A suspicious quote is marked, not refused: the card is computed with the crossed dollar.
    QCOMPARE(m_page->state().card(exchangeTry->cardId()).text2.text(), QStringLiteral("32.4000"));

    // A sane dollar at once, and the ounce jumps 5 % a few seconds later: the dollar's mark holds
    // until 10 s after its quote; the ounce's marks the free-market card too.
    QVERIFY(feed("1;USDTRY;32.5000;32.4000;14:05:13\n"));
    QCOMPARE(lineMark("usdTryPrices"), dollarMark);
    QCOMPARE(mark(exchangeTry), dollarMark);
    // The clock stands 4 s after the crossed dollar. The ounce goes from 2332.80 to 2449.40, about
    // 5 % up, and starts a mark of its own that will run until second 14.
    m_clock->advance(4s);
    QVERIFY(feed("4;ONS;2,449.40;2,448.50;14:05:17\n"));
    const QString ounceMark = QStringLiteral("Şüpheli fiyat, 14:05:17");
    QCOMPARE(lineMark("onsPrices"), ounceMark);
    QCOMPARE(mark(freeMarket), ounceMark);
    QCOMPARE(mark(exchangeTry), ounceMark); // the newer of its two
    // Close to the previous ounce and therefore no new suspicion. Had it been marked, the time in
    // the mark would change from 14:05:17 to 14:05:18.
    QVERIFY(feed("4;ONS;2,450.40;2,449.50;14:05:18\n"));

    // No tick needed: the marks go when their time is up.
    m_clock->advance(5900ms);
    QCOMPARE(lineMark("usdTryPrices"), dollarMark);
    m_clock->advance(100ms); // 10 s after the suspicious dollar's chunk
    QTRY_COMPARE(lineMark("usdTryPrices"), QString());
    QCOMPARE(mark(exchangeTry), ounceMark);
    QCOMPARE(lineMark("onsPrices"), ounceMark);
    // Second 14, which is 10 s after the ounce's jump. Nothing is left to mark on either card.
    m_clock->advance(4s);
    QTRY_COMPARE(lineMark("onsPrices"), QString());
    QCOMPARE(mark(freeMarket), QString());
    QCOMPARE(mark(exchangeTry), QString());
}

// At the default window size the header shows every digit of six-integer-digit prices, even
// while the age of stale prices takes a line of its own.
void TestMainPage::headerShowsEveryDigit()
{
    // The lost connection alone makes the age line appear; the clock does not move. That gives the
    // header its fullest state: wide prices and one more line to place.
    QVERIFY(feed(bigNumbersChunk));
    m_harem->latest()->disconnectFromHost();
    QTRY_VERIFY(m_page->findChild<QLabel *>(QStringLiteral("quoteAge"))->isVisible());
    QCoreApplication::processEvents(); // the layout settles

    const QRect page = m_page->rect();
    const QWidget *serbest = m_page->findChild<QWidget *>(QStringLiteral("serbestAction"));
    // The bottom edge of the pane's button. Header lines have to start below it, or they would
    // cover the control.
    const int paneTop = serbest->mapTo(m_page.get(), serbest->rect().bottomLeft()).y();
    QStringList shown;
    for (const char *name : { "quoteTime", "quoteAge", "usdTryPrices", "xauUsdPrices", "onsPrices",
             "usdTryDayMove", "xauUsdDayMove", "onsDayMove", "supportLabel" }) {
        auto *line = m_page->findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY2(line && line->isVisible(), name);
        const QRect where(line->mapTo(m_page.get(), QPoint()), line->size());
        QVERIFY2(page.contains(where), name);
        QVERIFY2(where.top() > paneTop, name);
        const QStringList texts = line->text().split(u'\n');
        // Compares the room inside each label with what its lines need in its font. A label may
        // lie within the page and still cut off its own text, which the position check above would
        // not notice.
        QVERIFY2(
            line->contentsRect().height() >= texts.size() * line->fontMetrics().height(), name);
        for (const QString &text : texts) {
            QVERIFY2(line->fontMetrics().horizontalAdvance(text) <= line->contentsRect().width(),
                qPrintable(text));
            shown << text;
        }
    }
    // The prices as the header writes them: four decimals for the dollar and the gold price per
    // unit, two for the ounce. The USDKG line of 2,750,000.00 appears divided by 1000, as
    // 2750.0000.
    for (const char *price :
        { "142.5125", "142.4980", "2750.0000", "2745.0000", "12650.55", "12640.55" })
        QVERIFY2(shown.join(u' ').contains(QLatin1String(price)), price);
    // The day's lines give way to the digits, yet stay tall enough to show a band.
    for (const char *name : { "usdTryDayLine", "xauUsdDayLine", "onsDayLine" }) {
        auto *line = m_page->findChild<QWidget *>(QString::fromLatin1(name));
        const QRect where(line->mapTo(m_page.get(), QPoint()), line->size());
        QVERIFY2(line->isVisible() && page.contains(where) && where.top() > paneTop, name);
        // A lower limit, so that a line squeezed to almost nothing by the tall digits fails even
        // though it counts as visible.
        QVERIFY2(line->height() >= 8, name);
    }
}

// Card ids equal the starting positions, so the order reads as a permutation: moving card 0 below
// card 2 turns 0, 1, 2 into 1, 2, 0.
void TestMainPage::dragReordersViewsOnly_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("onto");
    QTest::addColumn<bool>("below");
    QTest::addColumn<QList<qint64>>("order"); // cardIds of the views after the drop

    QTest::newRow("first to the end lands last") << 0 << 2 << true << QList<qint64> { 1, 2, 0 };
    QTest::newRow("last to the top lands first") << 2 << 0 << false << QList<qint64> { 2, 0, 1 };
    QTest::newRow("first below the second") << 0 << 1 << true << QList<qint64> { 1, 0, 2 };
    QTest::newRow("dropped on itself stays") << 1 << 1 << true << QList<qint64> { 0, 1, 2 };
}

// Plays a drag as three events sent straight to the dragged card: press, one long move and
// release. Move and release go to the same view with coordinates relative to it, even where the
// pointer is over the target, as a widget that has grabbed the mouse gets them.
void TestMainPage::drag(CardView *view, CardView *target, bool below)
{
    // Pressed on the card's own ground (its top margin), not on a box.
    const QPoint start(view->width() / 3, 3);
    const QPoint startGlobal = view->mapToGlobal(start);
    // Two pixels inside the target's lower or upper edge, which leaves no doubt on which half of
    // the target the card is dropped.
    const QPoint endGlobal
        = target->mapToGlobal(QPoint(target->width() / 3, below ? target->height() - 2 : 2));
    QMouseEvent press(QEvent::MouseButtonPress, start, startGlobal, Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    const QPoint endLocal = view->mapFromGlobal(endGlobal);
    // A move has no button of its own, so the pressed one appears only in the set of held buttons.
    // In the release it is the other way round.
    QMouseEvent move(
        QEvent::MouseMove, endLocal, endGlobal, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, endLocal, endGlobal, Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
}

void TestMainPage::dragReordersViewsOnly()
{
    QFETCH(int, from);
    QFETCH(int, onto);
    QFETCH(bool, below);
    QFETCH(QList<qint64>, order);

    for (int i = 0; i < 3; ++i)
        QVERIFY(create({ FreeMarketCard, true }));
    const QList<CardView *> before = views();
    drag(before[from], before[onto], below);
    QTRY_COMPARE(views().size(), 3);
    QList<qint64> ids;
    // The lambda is called anew at each poll, so it empties the list first; otherwise the ids of
    // earlier polls would pile up and never match.
    QTRY_VERIFY([&] {
        ids.clear();
        for (CardView *v : views())
            ids << v->cardId();
        return ids == order;
    }());
    // The same view objects must come back in another order. A view made again would lose the
    // focus, the caret and the undo history of its boxes.
    for (CardView *v : views())
        QVERIFY(before.contains(v)); // moved, never remade
    const MainPageState &state = m_page->state();
    // The records keep their order and their ids; only the views move. That is why a record is
    // looked up by card id and never by the position on screen.
    for (qint64 i = 0; i < state.cards().count(); ++i)
        QCOMPARE(state.cards()[i].cardId, qint64(i));

    // Each view still edits its own record.
    NumberBox *fark = box(views().first(), 2);
    // The top view after the drag has the id order.first(), and a key typed there must arrive in
    // that record and not in record 0.
    fark->setFocus();
    QTest::keyClicks(fark, "7");
    QCOMPARE(m_page->state().card(order.first()).text2.text(), QStringLiteral("7"));
    QTRY_VERIFY(views()[0]->y() < views()[1]->y() && views()[1]->y() < views()[2]->y());
}

// Takes the middle card off the screen and checks that its record stays where it is: three
// records, two views, and the ids of the others unchanged. If the record were erased, the ids of
// the later cards would point to their neighbours.
void TestMainPage::removeKeepsRecordComputed()
{
    for (Kind kind : { Kind { FreeMarketCard, true }, Kind { ExchangeUsdCard, true },
             Kind { FreeMarketCard, false } })
        QVERIFY(create(kind));
    // A QPointer turns null when the view is destroyed, so the test can see that the view is
    // really deleted and not just taken out of the list.
    QPointer<CardView> second = views()[1];
    QContextMenuEvent menuEvent(
        QContextMenuEvent::Mouse, QPoint(5, 3), second->mapToGlobal(QPoint(5, 3)));
    QApplication::sendEvent(second, &menuEvent);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    // Two entries, not three: the click is beside the boxes and the focus is in another card, so
    // no box is in hand for the mini window.
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().last()->text(), QStringLiteral("Formülü kaldır"));
    menu->actions().last()->trigger();
    menu->close();

    QTRY_COMPARE(views().size(), 2);
    QTRY_VERIFY(second.isNull());
    MainPageState &state = m_page->state();
    QCOMPARE(state.cards().count(), 3);
    QCOMPARE(views()[0]->cardId(), 0);
    QCOMPARE(views()[1]->cardId(), 2);

    QVERIFY(feed(haremChunk));
    QVERIFY(!state.cards()[1].text3.text().isEmpty()); // the unseen card is still computed
    CardView *next = create({ ExchangeTryCard, true });
    QVERIFY(next);
    // The removed card's id is not given out again: the fourth card made gets id 3 although only
    // two were on screen.
    QCOMPARE(next->cardId(), 3);
    QCOMPARE(state.cardCounter(), 4);
}

// "1,5" passes the box's filter, which allows a comma, but cannot be read as a number. The test
// follows the problem through the places where it is shown: the frame, the text on the card, the
// tooltip and the descriptions. It then watches everything clear as soon as the number is
// readable.
void TestMainPage::unreadableBoxMarkedUntilReadAgain()
{
    CardView *other = create({ ExchangeUsdCard, true });
    CardView *view = create({ FreeMarketCard, true });
    QVERIFY(view && other);
    NumberBox *fark = box(view, 2);
    fark->setFocus();
    // The comma goes in with the other keys and only the computation finds fault with it, so a
    // chunk is fed before the mark is looked for.
    QTest::keyClicks(fark, "1,5");
    QVERIFY(feed(haremChunk));
    QTRY_VERIFY(fark->isInvalid());
    QCOMPARE(fark->property("invalid").toBool(), true);
    // The frame as drawn: two pixels of red at the top, whatever the focus.
    const auto frameTop
        = [fark] { return fark->grab().toImage().pixelColor(fark->width() / 2, 1); };
    QCOMPARE(frameTop(), QColor(palette::invalidInput));
    // In sight on the card, not only on hover: which box, and how to write it.
    const QString why = QStringLiteral("FARK okunamıyor: ondalık için nokta kullanın");
    auto *problem = view->findChild<QLabel *>(QStringLiteral("cardProblem"));
    QVERIFY(problem);
    QTRY_VERIFY(problem->isVisible());
    QCOMPARE(problem->text(), why);
    QCOMPARE(fark->toolTip(), why);
    QCOMPARE(QAccessible::queryAccessibleInterface(fark)->text(QAccessible::Description), why);
    // An alert to screen readers, read out as it is shown: shown anew as the focus leaves the box.
    QCOMPARE(accessible(problem)->role(), QAccessible::AlertMessage);
    QCOMPARE(accessible(problem)->text(QAccessible::Name), why);
    int shown = 0;
    // Counts from here on, so that the first showing is left out. The label must be shown again
    // exactly once when the focus leaves, since an alert that simply stays visible gives a screen
    // reader no new event.
    EventCounter counter(*problem, QEvent::Show, shown);
    box(other, 2)->setFocus();
    QTRY_COMPARE(shown, 1);
    QVERIFY(problem->isVisible());
    fark->setFocus();
    // The card's computed boxes stopped following the market: they are dimmed and say why,
    // however live the feed; other cards keep working.
    const auto halted = [&](CardView *card, int holder) {
        NumberBox *b = box(card, holder);
        return b->property("stale").toBool() && !b->isInvalid()
            && b->toolTip() == QStringLiteral("Hesaplanmıyor: geçersiz sayı")
            && QAccessible::queryAccessibleInterface(b)->text(QAccessible::Description)
            == QStringLiteral("Hesaplanmıyor: geçersiz sayı");
    };
    for (int holder : { 1, 3, 4, 5 })
        QVERIFY2(halted(view, holder), qPrintable(QString::number(holder)));
    QVERIFY(!box(other, 3)->text().isEmpty());
    // One unreadable number halts its own card only. The other card has been computed from the
    // same chunk and must not be dimmed.
    QVERIFY(!halted(other, 3) && !box(other, 3)->property("stale").toBool());
    QVERIFY(tick()); // the market moves on, the halted card does not
    for (int holder : { 1, 3, 4, 5 })
        QVERIFY(halted(view, holder));

    // Replaces the whole text. Neither a chunk nor a rebuild is waited for: reading the box again
    // has to follow from the keys alone.
    fark->selectAll();
    QTest::keyClicks(fark, "1.5");
    QTRY_VERIFY(!fark->isInvalid()); // read as it is typed, no chunk needed
    QVERIFY(fark->toolTip().isEmpty());
    QTRY_VERIFY(!problem->isVisible());
    QCOMPARE(frameTop(), QColor(palette::controlBackground)); // a one-pixel frame again
    for (int holder : { 1, 3, 4, 5 }) {
        QVERIFY(!box(view, holder)->property("stale").toBool());
        QVERIFY(box(view, holder)->toolTip().isEmpty());
    }
}

// Three things that lead to a rebuild happen while the dealer is in the middle of a number:
// chunks, a new card from the state and a direct setAllState(). The view, the box, the focus and
// the caret must all be the same ones afterwards.
void TestMainPage::rebuildKeepsViewsAndFocus()
{
    CardView *first = create({ FreeMarketCard, true });
    QVERIFY(first);
    QPointer<CardView> kept = first;
    NumberBox *fark = box(first, 2);
    fark->setFocus();
    QTest::keyClicks(fark, "123");
    // A caret away from the end shows whether the text was set again: setText() would move it to
    // 3.
    fark->setCursorPosition(1);
    QVERIFY(fark->hasFocus());

    QVERIFY(feed(haremChunk));
    m_page->state().createCard(ExchangeTryCard, false);
    QVERIFY(feed(haremChunk));
    QCOMPARE(views().size(), 2);
    m_page->state().setAllState();
    QCoreApplication::processEvents();

    QVERIFY(!kept.isNull());
    QCOMPARE(views().first(), first);
    QCOMPARE(box(first, 2), fark);
    QCOMPARE(fark->text(), QStringLiteral("123"));
    QCOMPARE(QApplication::focusWidget(), fark);
    QCOMPARE(fark->cursorPosition(), 1);
}

void TestMainPage::cardsOutOfSightCatchUpWhenSeen()
{
    MainPageState &state = m_page->state();
    QVERIFY(createMoreCardsThanFit());
    QScrollBar *scroll = m_page->cardList()->verticalScrollBar();
    CardView *first = views().first();
    CardView *last = views().last();
    // Asks for a text that is not empty, because a box that was never filled would otherwise agree
    // with an empty record. The array covers holders 1 to 4 only.
    const auto showsRecord = [&](CardView *view, int holder) {
        const BorsaIstanbul &card = state.card(view->cardId());
        const std::array holders { &card.text1, &card.text2, &card.text3, &card.text4 };
        const QString text = holders[size_t(holder - 1)]->text();
        return !text.isEmpty() && box(view, holder)->text() == text;
    };
    QByteArray dearer = haremChunk;
    dearer.replace("32.5000;32.4000", "33.5000;33.4000");

    QVERIFY(feed(haremChunk));
    QVERIFY(showsRecord(first, 3));
    // The last card was below the visible part when the chunk came. Scrolled into view, it has to
    // show its record's prices without another chunk.
    scroll->setValue(scroll->maximum());
    QTRY_VERIFY(showsRecord(last, 3));

    QVERIFY(feed(dearer));
    // A card in view is up to date as soon as feed() returns, hence no polling. The first card is
    // out of view now and may lag behind until the larger window brings it into sight.
    QVERIFY(showsRecord(last, 3));
    m_page->resize(1200, 1600); // tall enough for every card
    QTRY_VERIFY(showsRecord(first, 3));

    // A box that takes focus out of sight starts from its holder's text.
    m_page->resize(1200, 422);
    scroll->setValue(0);
    QTRY_COMPARE(scroll->value(), 0);
    // Changes the record while its box is below the visible part. A dealer who reaches the box
    // with the keyboard must begin with this text and not with the one last painted.
    state.card(last->cardId()).text2.setText(QStringLiteral("7"));
    box(last, 2)->setFocus();
    QTRY_VERIFY(showsRecord(last, 2));
}

void TestMainPage::headerShowsQuotesAndDashes()
{
    auto *time = m_page->findChild<QLabel *>(QStringLiteral("quoteTime"));
    auto *usdTry = m_page->findChild<QLabel *>(QStringLiteral("usdTryPrices"));
    auto *xauUsd = m_page->findChild<QLabel *>(QStringLiteral("xauUsdPrices"));
    auto *ons = m_page->findChild<QLabel *>(QStringLiteral("onsPrices"));
    auto *support = m_page->findChild<QLabel *>(QStringLiteral("supportLabel"));
    QVERIFY(time && usdTry && xauUsd && ons && support);
    QVERIFY(!time->isVisible() && !support->isVisible()); // empty store: no header at all

    QVERIFY(feed("1;USDTRY;32.5;32.45678;14:05:09\n"));
    QTRY_VERIFY(usdTry->isVisible());
    // Both prices are written with four decimals: 32.5 is filled up to 32.5000 and 32.45678 is
    // rounded to 32.4568. Symbols without a quote show a dash.
    QCOMPARE(usdTry->text(), QStringLiteral("32.5000  32.4568"));
    QCOMPARE(xauUsd->text(), QStringLiteral("—"));
    QCOMPARE(ons->text(), QStringLiteral("—"));
    // The dollar's line has a time of its own, yet the header's time stays a dash until the
    // complete chunk has come.
    QCOMPARE(time->text(), QStringLiteral("—"));
    const auto name = [](QWidget *line) {
        return QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name);
    };
    QCOMPARE(name(usdTry), QStringLiteral("USDTRY 32.5000 32.4568")); // symbol and both prices
    QCOMPARE(name(xauUsd), QStringLiteral("XAUUSD —"));

    QVERIFY(feed(haremChunk));
    QTRY_COMPARE(ons->text(), QStringLiteral("2332.80  2331.90"));
    QCOMPARE(usdTry->text(), QStringLiteral("32.5000  32.4000"));
    QCOMPARE(xauUsd->text(), QStringLiteral("75.0000  74.9000"));
    QCOMPARE(name(xauUsd), QStringLiteral("XAUUSD 75.0000 74.9000"));
    QCOMPARE(name(ons), QStringLiteral("ONS 2332.80 2331.90"));
    // The tooltip says which price is which, in the order shown.
    QCOMPARE(ons->toolTip(), QStringLiteral("satış 2332.80, alış 2331.90"));
    QCOMPARE(time->text(), QStringLiteral("14:05:09"));
    QVERIFY(support->isVisible());
}

// Both rows build their own page, because the account's rights are read when the page is made and
// init() made one for a tick-data account.
void TestMainPage::sourceSelectorPerAccount_data()
{
    QTest::addColumn<bool>("isTickdata");
    QTest::newRow("tick-data account sees the selector") << true;
    QTest::newRow("FX-only account sees neither") << false;
}

void TestMainPage::sourceSelectorPerAccount()
{
    QFETCH(bool, isTickdata);
    QVERIFY(makePage(isTickdata));
    auto *dropDown = m_page->findChild<MenuButton *>(QStringLiteral("sourceDropDown"));
    auto *label = m_page->findChild<QLabel *>(QStringLiteral("sourceLabel"));
    QVERIFY(dropDown && label);
    QTRY_COMPARE(dropDown->isVisible(), isTickdata);
    QCOMPARE(label->isVisible(), isTickdata);
    // The label and the menu of a hidden selector are not looked at further.
    if (!isTickdata)
        return;
    QCOMPARE(label->text(), QStringLiteral("Harem"));
    QStringList items;
    for (QAction *action : dropDown->menu()->actions())
        items << action->text();
    QCOMPARE(items, (QStringList { "Harem", "Piyasa" }));
    // The label names any port that is not a tick-data source "FX".
    m_page->state().setState([this] { m_page->state().setStartingSource(0); });
    QTRY_COMPARE(label->text(), QStringLiteral("FX"));
}

void TestMainPage::dropDownChoiceReconnects()
{
    auto *dropDown = m_page->findChild<MenuButton *>(QStringLiteral("sourceDropDown"));
    auto *label = m_page->findChild<QLabel *>(QStringLiteral("sourceLabel"));
    QMenu *menu = dropDown->menu();
    // Set up before the click, so the keys are waiting when the menu opens and arrive whether the
    // click returns first or only once the menu is closed.
    QTimer::singleShot(0, menu, [menu] {
        // The menu opens below its button; choose "Piyasa" as a dealer would.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(dropDown, Qt::LeftButton);
    // The new connection has to reach the other server, which has seen none so far. That proves
    // the choice took effect in the feed and not only in the label.
    QTRY_COMPARE(m_piyasa->connectionCount(), 1);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(m_page->state().tickPort(), qint64(PiyasaPort));
    QTRY_COMPARE(label->text(), QStringLiteral("Piyasa"));
}

void TestMainPage::staleFeedLook_data()
{
    QTest::addColumn<bool>("down"); // the server drops the connection, else it falls silent
    QTest::newRow("down") << true;
    QTest::newRow("silent") << false;
}

// Stale prices as the dealer sees them: the quote lines faded and the refresh glyph red, until
// data comes again.
void TestMainPage::staleFeedLook()
{
    QFETCH(bool, down);
    auto *refresh = m_page->findChild<QWidget *>(QStringLiteral("refreshButton"));
    QList<QWidget *> prices;
    for (const char *name : { "usdTryPrices", "xauUsdPrices", "onsPrices" })
        prices << m_page->findChild<QWidget *>(QString::fromLatin1(name));
    QVERIFY(refresh && !prices.contains(nullptr));
    const QColor ground(palette::paneBackground);
    // Measures how far the ink of each quote line is from the pane's background, so fading can be
    // judged without naming the colours used for it.
    const auto contrasts = [&] {
        QList<int> result;
        for (QWidget *line : std::as_const(prices))
            result << distance(inkOf(line), ground);
        return result;
    };
    // Faint: well under the contrast of live prices.
    const auto faint = [&](const QList<int> &live) {
        const QList<int> now = contrasts();
        // A line counts as faint at two thirds of its live contrast or less: with 300 live, 200
        // passes and 201 does not. Whole numbers on both sides avoid a division.
        for (qsizetype i = 0; i < now.size(); ++i) {
            if (now[i] * 3 > live[i] * 2)
                return false;
        }
        return true;
    };
    // Allows a small distance, because the glyph's ink is read from painted pixels and not from
    // the colour that was set.
    const auto glyphIs
        = [refresh](const QColor &color) { return distance(inkOf(refresh), color) < 24; };

    QVERIFY(feed(haremChunk));
    const QList<int> live = contrasts();
    QVERIFY(glyphIs(Qt::white));

    // Two ways to the same look: a lost connection shows at once, a silent one only when the 30 s
    // are over.
    if (down)
        m_harem->latest()->disconnectFromHost();
    else
        m_clock->advance(30s); // the silence limit
    QTRY_VERIFY(faint(live));
    QVERIFY(glyphIs(palette::feedDown));

    // After a loss the feed has to be connected again before a chunk can be sent. In the silent
    // case the old connection is still open, so this step is left out.
    if (down) {
        m_clock->advance(1s); // the back-off runs out
        QTRY_COMPARE(m_harem->connectionCount(), 2);
        QTRY_VERIFY(
            m_harem->latest() && m_harem->latest()->state() == QAbstractSocket::ConnectedState);
    }
    QVERIFY(feed(haremChunk));
    // The lines must be back at exactly the contrast measured before, with no trace of the fading.
    QTRY_COMPARE(contrasts(), live);
    QVERIFY(glyphIs(Qt::white));
}

// The run's screen keeps the silence limit its command line gives: it goes stale after that
// time, far sooner than after the default limit. The screen runs on the system clock.
void TestMainPage::silenceLimitFromTheCommandLine()
{
    TestFeedServer server;
    QStringList ports;
    // Sends every tick-data source to the same local server, so whichever one the page starts with
    // arrives here.
    for (qsizetype i = 0; i < tickDataSources().size(); ++i)
        ports << QString::number(server.port());
    QTemporaryFile config; // empty: the settings of whoever runs the suite stay out
    QVERIFY(config.open());
    const SettingsLoad load = loadAppSettings({ QStringLiteral("kiymet"),
        QStringLiteral("--config=") + config.fileName(), QStringLiteral("--feed-silence-ms=300"),
        QStringLiteral("--tick-ports=") + ports.join(u',') });
    QVERIFY2(!load.exitCode, qPrintable(load.message));
    AuthViewModel form;
    AppContext context(load.settings, *m_account, form);
    // Declared last, so it is destroyed before the context, the form and the server that it works
    // with. The page from init() is still there with its own servers and does not touch this one.
    MainPage page(context);
    page.show();

    QTRY_COMPARE(server.connectionCount(), 1);
    QVERIFY(server.write(haremChunk));
    QTRY_VERIFY(page.state().priceListProvider().findQuote(u"ONS"));
    QAccessibleInterface *refresh
        = accessible(page.findChild<QWidget *>(QStringLiteral("refreshButton")));
    // The 10 s allowed are well above the 300 ms asked for on the command line and well below the
    // 30 s that apply without it, so an ignored option runs into the timeout.
    QTRY_COMPARE_WITH_TIMEOUT(
        refresh->text(QAccessible::Description), QStringLiteral("veri gelmiyor"), 10000);
}

void TestMainPage::refreshHighlightsAndReconnects()
{
    auto *refresh = m_page->findChild<RefreshButton *>(QStringLiteral("refreshButton"));
    QVERIFY(refresh);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(refresh->glyphColor(), QColor(palette::accent));
    QTRY_COMPARE(m_harem->connectionCount(), 2);
    // One millisecond before the second is over the glyph is still highlighted; the next one ends
    // it. The colour is compared right after advance(), without polling, so the highlight has to
    // end within that call.
    m_clock->advance(1s - 1ms);
    QCOMPARE(refresh->glyphColor(), QColor(palette::accent));
    m_clock->advance(1ms);
    QCOMPARE(refresh->glyphColor(), QColor(Qt::white));
}

void TestMainPage::supportLongPressRequestsTheReset()
{
    QVERIFY(feed(haremChunk));
    auto *support = m_page->findChild<LongPressLabel *>(QStringLiteral("supportLabel"));
    QVERIFY(support && support->isVisible());
    QSignalSpy resets(m_page->quoteHeader(), &QuoteHeader::resetRequested);
    // With an hour as the limit a click cannot count as a long press, however slow the machine.
    // With 0 ms below the same click always does, and it must ask for exactly one reset.
    support->setInterval(std::chrono::hours(1));
    QTest::mouseClick(support, Qt::LeftButton); // a short tap does nothing
    QCOMPARE(resets.size(), 0);
    m_page->quoteHeader()->setLongPressInterval(0ms);
    QTest::mouseClick(support, Qt::LeftButton);
    QCOMPARE(resets.size(), 1);
}

// Keyboard and assistive technology: every control driven through its accessibility interface
// and from the keyboard, with ticks arriving in between.

namespace {

// Turns a flag's name from a test row into a member pointer, to be read as card.*flagNamed(name).
// A name that is not in the table gives a null member pointer, which must not be dereferenced;
// there is no entry for "isManual3".
bool BorsaIstanbul::*flagNamed(const QString &name)
{
    static const QHash<QString, bool BorsaIstanbul::*> flags { { "isManual1",
                                                                   &BorsaIstanbul::isManual1 },
        { "isManual2", &BorsaIstanbul::isManual2 }, { "isManual4", &BorsaIstanbul::isManual4 },
        { "isManual5", &BorsaIstanbul::isManual5 }, { "isManual6", &BorsaIstanbul::isManual6 } };
    return flags.value(name);
}

} // namespace

void TestMainPage::switchActionsFlipLikeAClick_data()
{
    QTest::addColumn<qint64>("cardKind");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("editableWhenOn"); // a box the switch makes editable

    QTest::newRow("free-market pair by the Toggle action") << qint64(FreeMarketCard) << "isManual5"
                                                           << "Toggle" << 5;
    QTest::newRow("free-market pair by Space") << qint64(FreeMarketCard) << "isManual5"
                                               << "Space" << 5;
    QTest::newRow("free-market pair by a click") << qint64(FreeMarketCard) << "isManual5"
                                                 << "click" << 5;
    QTest::newRow("exchange USD pair by the Toggle action")
        << qint64(ExchangeUsdCard) << "isManual5"
        << "Toggle" << 5;
    QTest::newRow("exchange TRY XAUTRY by the Toggle action")
        << qint64(ExchangeTryCard) << "isManual1"
        << "Toggle" << 1;
    QTest::newRow("exchange TRY MSRF by Space") << qint64(ExchangeTryCard) << "isManual4"
                                                << "Space" << 4;
}

// Turns the switch on and off again in one of three ways. After each flip the record, the switch,
// the state reported to assistive technology and the box the switch opens must all agree. A tick
// before each flip makes sure that none of them is reset by the market.
void TestMainPage::switchActionsFlipLikeAClick()
{
    QFETCH(qint64, cardKind);
    QFETCH(QString, flag);
    QFETCH(QString, how);
    QFETCH(int, editableWhenOn);

    CardView *view = create({ cardKind, true });
    QVERIFY(view);
    ToggleSwitch *flip = toggle(view, qPrintable(flag));
    QVERIFY(flip);
    QAccessibleInterface *iface = accessible(flip);
    QVERIFY(iface->actionInterface()->actionNames().contains(QStringLiteral("Toggle")));
    const BorsaIstanbul &card = m_page->state().card(view->cardId());
    for (const bool on : { true, false }) {
        QVERIFY(tick());
        if (how == "Toggle")
            iface->actionInterface()->doAction(QStringLiteral("Toggle"));
        else if (how == "Space")
            QTest::keyClick(flip, Qt::Key_Space);
        else
            QTest::mouseClick(flip, Qt::LeftButton);
        QTRY_COMPARE(card.*flagNamed(flag), on);
        QCOMPARE(flip->isChecked(), on);
        QCOMPARE(bool(iface->state().checked), on);
        QCOMPARE(!box(view, editableWhenOn)->isReadOnly(), on);
        if (flag == "isManual5")
            QCOMPARE(card.isManual2, on); // the pair turns together
    }
}

// "ShowMenu" and "Press" are names of accessibility actions; "Space" and "Return" are sent as
// keys. All four must open the same menu.
void TestMainPage::menuButtonsOpenTheirMenus_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("subMenus"); // their objectNames

    const QStringList borsa { "KMP ALTIN- STANDART(TRY)", "KMP ALTIN- STANDART(USD)" },
        borsaSubMenus { "borsaTryMenu", "borsaUsdMenu" }, serbest { "Alış", "Satış" },
        sources { "Harem", "Piyasa" };
    for (const char *how : { "ShowMenu", "Press", "Space", "Return" }) {
        QTest::addRow("Borsa Istanbul by %s", how)
            << "borsaAction" << how << borsa << borsaSubMenus;
        QTest::addRow("source drop-down by %s", how)
            << "sourceDropDown" << how << sources << QStringList {};
    }
    QTest::newRow("Serbest Piyasa by ShowMenu") << "serbestAction"
                                                << "ShowMenu" << serbest << QStringList {};
}

void TestMainPage::menuButtonsOpenTheirMenus()
{
    QFETCH(QString, button);
    QFETCH(QString, how);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, subMenus);

    auto *target = m_page->findChild<MenuButton *>(button);
    QVERIFY(target);
    QAccessibleInterface *iface = accessible(target);
    QCOMPARE(iface->role(), QAccessible::ButtonMenu);
    QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    // The menu is in the tree with its entries before it is opened.
    QCOMPARE(iface->childCount(), 1);
    QAccessibleInterface *menu = iface->child(0);
    QVERIFY(menu);
    QCOMPARE(menu->object(), target->menu());
    QCOMPARE(iface->indexOfChild(menu), 0);
    QCOMPARE(menu->role(), QAccessible::PopupMenu);
    QStringList names;
    for (int i = 0; i < menu->childCount(); ++i)
        names << menu->child(i)->text(QAccessible::Name);
    QCOMPARE(names, entries);
    QStringList subMenuNames;
    // The accessible names do not tell a submenu from a plain entry, so the submenus are collected
    // separately, by the object names of their menus.
    for (const QAction *entry : target->menu()->actions()) {
        if (entry->menu())
            subMenuNames << entry->menu()->objectName();
    }
    QCOMPARE(subMenuNames, subMenus);

    QVERIFY(feed(haremChunk));
    if (how == "Space" || how == "Return")
        QTest::keyClick(target, how == "Space" ? Qt::Key_Space : Qt::Key_Return);
    else
        iface->actionInterface()->doAction(how);
    QTRY_VERIFY(target->menu()->isVisible());
    QVERIFY(!menu->state().invisible);
    QVERIFY(tick()); // a tick while the menu is open leaves it open
    QVERIFY(target->menu()->isVisible());
    // Leaves no popup open for cleanup() and checks that Escape closes the menu however it was
    // opened.
    QTest::keyClick(target->menu(), Qt::Key_Escape);
    QTRY_VERIFY(!target->menu()->isVisible());
}

// Makes one card of each kind, gives the focus in turn to each visible widget that can have it,
// using only its accessibility interface, and asks for a name. A tick before each step would show
// a focus that a rebuild takes away.
void TestMainPage::everyControlIsNamedAndTakesTheFocus()
{
    for (Kind kind : { Kind { FreeMarketCard, true }, Kind { ExchangeUsdCard, false },
             Kind { ExchangeTryCard, true } })
        QVERIFY(create(kind));
    QVERIFY(feed(haremChunk));
    QCOMPARE(accessible(views()[1])->text(QAccessible::Name),
        QStringLiteral("KMP ALTIN- STANDART(USD) Satış"));

    // Comes to 33 in the end. The exact total catches a control that has silently lost its focus
    // policy, since the loop would just skip it; a new control on the page has to be added to the
    // sum.
    int focusable = 0;
    for (QWidget *widget : m_page->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus)
            continue;
        ++focusable;
        const QByteArray name = widget->objectName().toUtf8();
        const char *what = name.constData();
        QAccessibleInterface *iface = accessible(widget);
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), what);
        QVERIFY2(iface->actionInterface()->actionNames().contains(
                     QAccessibleActionInterface::setFocusAction()),
            what);
        QVERIFY(tick());
        iface->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QVERIFY2(QTest::qWaitFor([widget] { return widget->hasFocus(); }), what);
        QVERIFY2(iface->state().focused, what);
    }
    // Pane actions, the windows' switches and the items, 5 + 4 + 6 boxes, 1 + 1 + 4 switches,
    // refresh, drop-down, quote lines.
    QCOMPARE(focusable, 2 + 2 + 3 + 15 + 6 + 2 + 3);
}

// Each script begins with "12" in the box. "insert 2 5" puts a 5 at position 2 for "125", "delete
// 0 1" removes the first character for "2", "replace 0 2 -7" swaps both for "-7", and "value 3x4"
// loses its letter for "34".
void TestMainPage::textFromAssistiveTechnologyReachesTheHolder_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QString>("expected");

    for (const bool focused : { false, true }) {
        const char *where = focused ? "in the focused box" : "in a box without focus";
        QTest::addRow("value set %s", where) << "value 15" << focused << "15";
        QTest::addRow("text inserted %s", where) << "insert 2 5" << focused << "125";
        QTest::addRow("text deleted %s", where) << "delete 0 1" << focused << "2";
        QTest::addRow("text replaced %s", where) << "replace 0 2 -7" << focused << "-7";
        QTest::addRow("letters filtered out %s", where) << "value 3x4" << focused << "34";
        QTest::addRow("text set in code %s", where) << "code 33" << focused << "33";
    }
}

void TestMainPage::textFromAssistiveTechnologyReachesTheHolder()
{
    QFETCH(QString, how);
    QFETCH(bool, focused);
    QFETCH(QString, expected);

    CardView *view = create({ FreeMarketCard, true });
    QVERIFY(view);
    m_page->cardList()->setFocus(); // a new card takes the focus; the rows choose their own
    NumberBox *fark = box(view, 2);
    TextHolder &holder = m_page->state().card(view->cardId()).text2;
    holder.setText(QStringLiteral("12"));
    QCOMPARE(fark->text(), QStringLiteral("12"));
    QVERIFY(feed(haremChunk));
    if (focused) {
        fark->setFocus();
        // Having the focus is enough to make the holder count as edited; no key is needed.
        QVERIFY(holder.isEdited());
    }

    QAccessibleInterface *iface = accessible(fark);
    QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
    QVERIFY(editable);
    QSignalSpy announced(&holder, &TextHolder::textChanged);
    // Kept as it is before the change. The box being edited goes into this price, so a different
    // value afterwards proves that the card was computed anew without a chunk.
    const QString marketPrice = m_page->state().card(view->cardId()).text3.text();
    const QStringList words = how.split(u' ');
    if (words[0] == "value")
        iface->setText(QAccessible::Value, words[1]);
    else if (words[0] == "insert")
        editable->insertText(words[1].toInt(), words[2]);
    else if (words[0] == "delete")
        editable->deleteText(words[1].toInt(), words[2].toInt());
    else if (words[0] == "replace")
        editable->replaceText(words[1].toInt(), words[2].toInt(), words[3]);
    else
        fark->setText(words[1]);

    QCOMPARE(fark->text(), expected);
    QCOMPARE(holder.text(), expected);
    QCOMPARE(announced.size(), 1); // the text shown from the holder does not come back
    QCOMPARE(iface->text(QAccessible::Value), expected);
    // The card computes from the new text at once; the next tick changes neither the box nor
    // its caret.
    QVERIFY(m_page->state().card(view->cardId()).text3.text() != marketPrice);
    // Moves the caret away from where the change left it, so that a tick that set the text again
    // would be noticed.
    if (focused)
        fark->setCursorPosition(1);
    QVERIFY(tick());
    QCOMPARE(fark->text(), expected);
    if (focused)
        QCOMPARE(fark->cursorPosition(), 1);
}

// A card out of sight may put off updating its boxes, but a screen reader can read them at any
// time. While assistive technology is active, the value it is given has to be the record's own.
void TestMainPage::assistiveTechnologyReadsCurrentValuesOutOfSight()
{
    MainPageState &state = m_page->state();
    QVERIFY(createMoreCardsThanFit());
    QScrollBar *scroll = m_page->cardList()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    CardView *first = views().first();
    const TextHolder &marketPrice = state.card(first->cardId()).text3;
    const auto readValue = [&] { return accessible(box(first, 3))->text(QAccessible::Value); };
    QVERIFY(tick());
    QVERIFY(!marketPrice.text().isEmpty());

    // A screen reader starts listening while the first card is out of sight.
    QAccessible::setActive(true);
    // Switches the mode off again however the test ends, including the early return of a failed
    // check, so that later tests run without it.
    const auto quiet = qScopeGuard([] { QAccessible::setActive(false); });
    QCOMPARE(readValue(), marketPrice.text());
    for (int i = 0; i < 3; ++i) {
        QVERIFY(tick());
        QCOMPARE(readValue(), marketPrice.text());
    }
    // The marks of a card out of sight are current as well.
    QVERIFY(feed("1;USDTRY;32.5000;32.4000;14:05:12\n4;ONS;2,449.40;2,448.50;14:05:12\n"));
    // isHidden() asks whether the mark itself was hidden. isVisible() would also depend on its
    // parents and is not the question for a card that is out of view.
    QVERIFY(!first->findChild<QLabel *>(QStringLiteral("suspiciousMark"))->isHidden());
}

void TestMainPage::feedStateIsDescribed()
{
    QAccessibleInterface *refresh
        = accessible(m_page->findChild<QWidget *>(QStringLiteral("refreshButton")));
    // Checked before any chunk is fed, although makePage() has already seen the connection arrive
    // at the server.
    QCOMPARE(refresh->text(QAccessible::Description), QStringLiteral("bağlantı yok"));
    QVERIFY(feed(haremChunk));
    QCOMPARE(refresh->text(QAccessible::Description), QStringLiteral("bağlı"));
    // Open but quiet: the silence limit passes without data.
    m_clock->advance(30s);
    QTRY_COMPARE(refresh->text(QAccessible::Description), QStringLiteral("veri gelmiyor"));
    // The feed is already silent here, and the lost connection has to take over from that
    // description.
    m_harem->latest()->disconnectFromHost();
    QTRY_COMPARE(refresh->text(QAccessible::Description), QStringLiteral("bağlantı yok"));
}

// A box the menu is asked for on wins over the focused one: a right click on box 3 copies box 3
// while box 2 has the focus. Beside the boxes the focused one is used, and with none focused there
// is nothing to copy.
void TestMainPage::cardMenuCopiesABox_data()
{
    QTest::addColumn<int>("target"); // the box the menu is asked for on; 0: the panel beside
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("focused"); // the box with the focus; 0: none in the card
    QTest::addColumn<int>("copied"); // the box whose text is copied; 0: nothing to copy

    QTest::newRow("right click on a computed box") << 3 << "mouse" << 2 << 3;
    QTest::newRow("right click on the box being typed in") << 2 << "mouse" << 2 << 2;
    QTest::newRow("menu key in the focused computed box") << 3 << "menu key" << 3 << 3;
    QTest::newRow("Shift+F10 in the focused box") << 2 << "Shift+F10" << 2 << 2;
    QTest::newRow("right click beside the boxes copies the focused box") << 0 << "mouse" << 2 << 2;
    QTest::newRow("right click beside the boxes, none focused") << 0 << "mouse" << 0 << 0;
}

void TestMainPage::cardMenuCopiesABox()
{
    QFETCH(int, target);
    QFETCH(QString, how);
    QFETCH(int, focused);
    QFETCH(int, copied);

    CardView *view = create({ FreeMarketCard, true });
    QVERIFY(view);
    NumberBox *fark = box(view, 2);
    fark->setFocus();
    QTest::keyClicks(fark, "12");
    QVERIFY(feed(haremChunk));
    if (focused)
        box(view, focused)->setFocus();
    else
        m_page->cardList()->setFocus();
    // A marker text: if it is still there at the end, nothing was copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("önceki"));
    QWidget *on = target ? static_cast<QWidget *>(box(view, target)) : view;
    // The point 5,3 is in the margin of the card, outside its boxes.
    const QPoint at = target ? on->rect().center() : QPoint(5, 3);
    if (how == "mouse") {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, on->mapToGlobal(at));
        QApplication::sendEvent(on, &event);
    } else if (how == "menu key") {
        // What the platform makes of the menu key: a context-menu event for the focused widget.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, on->mapToGlobal(at));
        QApplication::sendEvent(on, &event);
    } else {
        QTest::keyClick(on, Qt::Key_F10, Qt::ShiftModifier);
    }
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << action->text();
    // The card's own menu; a box in hand can go to the mini window.
    const QStringList expected = copied
        ? QStringList { "Kopyala", "Mini pencereye ekle", "Formülü kaldır" }
        : QStringList { "Kopyala", "Formülü kaldır" };
    QCOMPARE(entries, expected);
    QVERIFY(tick()); // a tick while the menu is open
    QAction *copy = menu->actions().first();
    // Without a box to copy, the entry stays in the menu and is disabled, so the menu keeps its
    // familiar order.
    QCOMPARE(copy->isEnabled(), copied != 0);
    if (copied)
        copy->trigger();
    menu->close();
    QCOMPARE(QGuiApplication::clipboard()->text(),
        copied ? box(view, copied)->text() : QStringLiteral("önceki"));
    // The removal entry is in the same menu, so the test makes sure that the card is still there.
    QCOMPARE(views().size(), 1);

    // Ctrl+C copies a selected computed price too.
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    NumberBox *price = box(view, 3);
    QVERIFY(price->isReadOnly());
    price->setFocus();
    price->selectAll();
    QTest::keySequence(price, QKeySequence::Copy);
    QVERIFY(!price->text().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), price->text());
}

void TestMainPage::tabFollowsTheScreen()
{
    CardView *freeMarket = create({ FreeMarketCard, true });
    CardView *exchangeTry = create({ ExchangeTryCard, true });
    QVERIFY(freeMarket && exchangeTry);
    const QStringList pane { "borsaAction", "serbestAction", "cardsItem", "productsItem",
        "alertsItem", "miniWindowItem", "customerBoardItem" };
    // A switch comes just before the box it opens. "isManual5" also turns box 2 and still stands
    // only before box 5, as on the screen.
    const QStringList freeMarketChain { "text1", "text2", "text3", "text4", "isManual5", "text5" };
    const QStringList exchangeTryChain { "isManual1", "text1", "isManual2", "text2", "text3",
        "isManual4", "text4", "text5", "isManual6", "text6" };
    const QStringList foot { "refreshButton", "sourceDropDown", "usdTryPrices", "xauUsdPrices",
        "onsPrices" };
    const auto tabRound = [this] {
        auto *start = m_page->findChild<QWidget *>(QStringLiteral("borsaAction"));
        start->setFocus(Qt::TabFocusReason);
        QStringList seen;
        // Goes round until the focus is back at the starting button; the empty list lets the first
        // step through, when the focus is still there. A full round has 7 + 6 + 10 + 5 = 28 stops,
        // so the limit of 40 only ends a round that never returns.
        for (int i = 0; i < 40 && (seen.isEmpty() || QApplication::focusWidget() != start); ++i) {
            seen << QApplication::focusWidget()->objectName();
            // The lambda returns a list, so QVERIFY cannot be used in it. A list that matches no
            // expected order makes the comparison fail and names the reason.
            if (!tick())
                return QStringList { "(no tick)" };
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return seen;
    };
    QCOMPARE(tabRound(), pane + freeMarketChain + exchangeTryChain + foot);

    // Moved up with Ctrl+Up, the exchange card is also first on the way of Tab.
    box(exchangeTry, 3)->setFocus();
    // Moving a view changes its place on the screen, but the Tab order is kept separately by Qt
    // and has to be updated with it.
    QTest::keyClick(box(exchangeTry, 3), Qt::Key_Up, Qt::ControlModifier);
    QTRY_COMPARE(views().first(), exchangeTry);
    QCOMPARE(tabRound(), pane + exchangeTryChain + freeMarketChain + foot);
}

// Ids equal the starting positions. The keys move a card by one place and do nothing at either
// end: the top card does not wrap round to the bottom.
void TestMainPage::keysMoveAndLeaveCards_data()
{
    QTest::addColumn<int>("focused"); // position of the card whose box has the focus
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QList<int>>("order"); // card ids from the top, afterwards

    const auto up = QKeyCombination(Qt::ControlModifier, Qt::Key_Up);
    const auto down = QKeyCombination(Qt::ControlModifier, Qt::Key_Down);
    QTest::newRow("middle card up") << 1 << up << QList<int> { 1, 0, 2 };
    QTest::newRow("middle card down") << 1 << down << QList<int> { 0, 2, 1 };
    QTest::newRow("top card down") << 0 << down << QList<int> { 1, 0, 2 };
    QTest::newRow("bottom card up") << 2 << up << QList<int> { 0, 2, 1 };
    QTest::newRow("top card up stays") << 0 << up << QList<int> { 0, 1, 2 };
    QTest::newRow("bottom card down stays") << 2 << down << QList<int> { 0, 1, 2 };
    QTest::newRow("Escape leaves the box for the list")
        << 1 << QKeyCombination(Qt::Key_Escape) << QList<int> { 0, 1, 2 };
}

void TestMainPage::keysMoveAndLeaveCards()
{
    QFETCH(int, focused);
    QFETCH(QKeyCombination, key);
    QFETCH(QList<int>, order);

    for (int i = 0; i < 3; ++i)
        QVERIFY(create({ FreeMarketCard, true }));
    NumberBox *fark = box(views()[focused], 2);
    fark->setFocus();
    QTest::keyClicks(fark, "7");
    // Looked up before the key is sent, because afterwards another card may stand at this
    // position.
    const TextHolder &holder = m_page->state().card(views()[focused]->cardId()).text2;
    QVERIFY(holder.isEdited());
    QVERIFY(tick());
    QTest::keyClick(fark, key.key(), key.keyboardModifiers());
    // A tick after the move as well, so that a rebuild cannot put the cards back or take the
    // focus.
    QVERIFY(tick());
    QList<int> ids;
    for (CardView *view : views())
        ids << int(view->cardId());
    QCOMPARE(ids, order);
    if (key.key() == Qt::Key_Escape) {
        QCOMPARE(QApplication::focusWidget(), m_page->cardList());
        QVERIFY(!holder.isEdited()); // the box shows what the formulas make of it again
    } else {
        QCOMPARE(QApplication::focusWidget(), fark); // the card moves with its focus and text
        QCOMPARE(fark->text(), QStringLiteral("7"));
    }
    // F5 refreshes wherever the focus is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QTRY_COMPARE(m_harem->connectionCount(), 2);
}

// Removes the middle card with the keyboard only. The focus must not vanish with the card: it goes
// to the list, from where Ctrl+Z can bring the card back.
void TestMainPage::menuKeyRemovesTheFocusedCard()
{
    for (int i = 0; i < 3; ++i)
        QVERIFY(create({ FreeMarketCard, true }));
    NumberBox *price = box(views()[1], 3);
    price->setFocus();
    QTest::keyClick(price, Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QVERIFY(tick());
    QTest::keyClick(menu, Qt::Key_Up); // from the top: up wraps to the last entry
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(views().size(), 2);
    QCOMPARE(views()[0]->cardId(), 0);
    QCOMPARE(views()[1]->cardId(), 2);
    QCOMPARE(QApplication::focusWidget(), m_page->cardList());
}

// The hint depends on the views and not on the records: it returns after the last view is removed,
// although the record is kept.
void TestMainPage::emptyListSaysWhatToDo()
{
    auto *hint = m_page->findChild<QLabel *>(QStringLiteral("emptyCardsHint"));
    QVERIFY(hint);
    QTRY_VERIFY(hint->isVisible());
    QVERIFY(hint->text().contains(QStringLiteral("“Serbest Piyasa”"))
        && hint->text().contains(QStringLiteral("“Borsa İstanbul”")));
    QCOMPARE(accessible(hint)->text(QAccessible::Name), hint->text());
    QVERIFY(tick());
    QVERIFY(create({ FreeMarketCard, true }));
    QTRY_VERIFY(!hint->isVisible());
    m_page->state().removeCardView(0);
    QTRY_VERIFY(hint->isVisible());
}

void TestMainPage::removalIsUndone_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Geri al") << "click";
    QTest::newRow("Ctrl+Z in the list") << "Ctrl+Z";
    QTest::newRow("accessibility press") << "press";
}

// "Formülü kaldır" sits right under "Mini pencereye ekle": a card taken off by mistake comes back
// at its place, as the dealer set it up, while ticks go on.
void TestMainPage::removalIsUndone()
{
    QFETCH(QString, how);
    for (int i = 0; i < 3; ++i)
        QVERIFY(create({ FreeMarketCard, true }));
    QVERIFY(tick());
    CardView *second = views()[1];
    // Noted now because the view itself is destroyed by the removal. The card that comes back has
    // a new view to be recognised by this key.
    const quint64 key = second->key();
    QTest::mouseClick(toggle(second, "isManual5"), Qt::LeftButton);
    box(second, 5)->setFocus();
    box(second, 5)->selectAll();
    QTest::keyClicks(box(second, 5), "2.5");
    MainPageState &state = m_page->state();
    // Picks a box of each card for the mini window, the removed one in the middle. Removal has to
    // take out just that pick, leaving two, and the undo has to put it back at its old place,
    // since the whole lists are compared.
    QVERIFY(state.addMiniPick({ MiniPick::CardBox, views()[0]->key(), 3 }));
    QVERIFY(state.addMiniPick({ MiniPick::CardBox, key, 3 }));
    QVERIFY(state.addMiniPick({ MiniPick::CardBox, views()[2]->key(), 3 }));
    const QList<MiniPick> picks = state.miniPicks().picks();

    QTest::keyClick(box(second, 5), Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(views().size(), 2);
    QCOMPARE(state.miniPicks().picks().size(), 2);
    // The offscreen platform leaves the closed menu the active window.
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));

    InfoBar *bar = nullptr;
    QTRY_VERIFY((bar = m_page->findChild<InfoBar *>(QStringLiteral("infoBar"))));
    QCOMPARE(bar->title(), QStringLiteral("Kart kaldırıldı"));
    QCOMPARE(bar->content(), QStringLiteral("Serbest Piyasa Alış"));
    // The bar takes its room above the cards, never over a box.
    QTRY_VERIFY(bar->isVisible());
    // Both rectangles are brought into the page's coordinates, as bar and boxes have different
    // parents.
    const QRect barRect(bar->mapTo(m_page.get(), QPoint()), bar->size());
    for (const NumberBox *each : m_page->findChildren<NumberBox *>()) {
        if (each->isVisible())
            QVERIFY2(!QRect(each->mapTo(m_page.get(), QPoint()), each->size()).intersects(barRect),
                qPrintable(each->accessibleName()));
    }
    // The offer to undo has to outlast a tick, which rebuilds the screen behind it.
    QVERIFY(tick());

    auto *undo = bar->findChild<QAbstractButton *>(QStringLiteral("infoBarAction"));
    QVERIFY(undo);
    QCOMPARE(undo->accessibleName(), QStringLiteral("Geri al (Ctrl+Z)"));
    if (how == "click") {
        QTest::mouseClick(undo, Qt::LeftButton);
    } else if (how == "Ctrl+Z") {
        // The shortcut works without another click because the removal left the focus in the list.
        QCOMPARE(QApplication::focusWidget(), m_page->cardList());
        QTest::keyClick(m_page->cardList(), Qt::Key_Z, Qt::ControlModifier);
    } else {
        accessible(undo)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    QTRY_COMPARE(views().size(), 3);
    // Same key, same id and same position: it is the old card, with its switch and its typed
    // "2.5", and not a new one of the same kind.
    QCOMPARE(views()[1]->key(), key);
    QCOMPARE(views()[1]->cardId(), 1);
    QVERIFY(state.card(1).isManual5);
    QCOMPARE(box(views()[1], 5)->text(), QStringLiteral("2.5"));
    QVERIFY(!box(views()[1], 5)->isReadOnly());
    QCOMPARE(state.miniPicks().picks(), picks);
    QTRY_VERIFY(!m_page->findChild<InfoBar *>(QStringLiteral("infoBar")));
    // One more tick after the return: the restored box is the dealer's again, so the market must
    // not write over it.
    QVERIFY(tick());
    QCOMPARE(box(views()[1], 5)->text(), QStringLiteral("2.5"));
}

// Supplies main() with an application object and runs the slots of the class. The moc output is
// included after it because the classes with Q_OBJECT are defined in this source file and have no
// header from which it could be compiled separately.
QTEST_MAIN(TestMainPage)
#include "test_main_page.moc"
