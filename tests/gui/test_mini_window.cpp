// SPDX-License-Identifier: GPL-3.0-or-later

// The mini window as a dealer meets it: prices picked from the cards' and the board's menus,
// leaving with their card, kept in the day's setup with the window's place; its keys from either
// window while ticks arrive; the marks of stale and suspicious prices; numbers that never get cut
// off however small the window is made; and what screen readers read. And the customers' board as
// the main window opens and closes it.
#include "app/theme/fluent_theme.h"
#include "app/views/board/customer_board.h"
#include "app/views/main/card_list.h"
#include "app/views/main/card_view.h"
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "app/views/main/product_board_view.h"
#include "app/views/mini/mini_window.h"
#include "app/widgets/quote_lines.h"
#include "core/model/cards/card_kinds.h"
#include "core/view_models/main_view_model.h"
#include "session/saved/day_setup.h"
#include "support/harem_chunks.h"
#include "support/manual_clock.h"
#include "support/source_ports.h"
#include "support/test_feed_server.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Six-digit prices in every quote: the widest a mini window has to show.
const QByteArray dearChunk = "1;USDTRY;122037.4321;122011.0000;14:05:09\n"
                             "2;USDKG;206,797,569.90;206,700,000.00;14:05:09\n"
                             "3;ALTIN;1,001,812.78;1,001,000.00;14:05:09\n"
                             "4;ONS;230,591.95;230,500.00;14:05:09\n";

// A free-market sell card and an exchange USD buy card, with what the dealer typed.
DaySetup twoCards()
{
    SavedCard freeMarket { .cardKind = FreeMarketCard, .isBuy = false };
    freeMarket.texts[1] = u"-5"_s;
    SavedCard exchangeUsd { .cardKind = ExchangeUsdCard };
    exchangeUsd.texts[1] = u"3"_s;
    DaySetup setup;
    setup.cards = { freeMarket, exchangeUsd };
    return setup;
}

QAccessibleInterface *accessible(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

class TestMiniWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void picksComeFromTheMenusAndLeaveWithTheirCard();
    void picksAndPlaceAreKeptForTheNextStart();
    void keysOpenAndCloseItFromEitherWindow();
    void staleAndSuspiciousPricesAreMarked();
    void numbersAreNeverCutOff();
    void customerBoardOpensBesideTheDealersWindow();

private:
    [[nodiscard]] bool makePage(const DaySetup &saved);
    [[nodiscard]] bool feed(const QByteArray &chunk);
    CardView *card(int index) const { return m_page->cardList()->views().at(index); }
    NumberBox *box(int view, int holder) const;
    // The context menu of `target` (a card's box, a board's price), as a right click opens it.
    QMenu *menuOf(QWidget *target);
    // Picks `target` through its menu's "Mini pencereye ekle".
    bool pick(QWidget *target);
    MiniWindow *openMini();
    // The first card's FARK, typed into ("-5" becomes "-51") with a tick after the key; nullptr
    // when it did not take the focus.
    NumberBox *startTyping();
    QList<QLabel *> pickValues() const;

    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<ManualClock> m_clock; // the keeper's and the screen's
    std::unique_ptr<MainViewModel> m_account;
    std::unique_ptr<TestFeedServer> m_harem;
    std::unique_ptr<DaySetupKeeper> m_keeper;
    std::unique_ptr<MainPage> m_page;
};

void TestMiniWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    applyFluentTheme(*qApp);
}

void TestMiniWindow::init()
{
    m_path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u".json"_s);
    m_clock = std::make_shared<ManualClock>();
    m_account = std::make_unique<MainViewModel>();
    m_account->isTickdata = true;
    m_account->tickDataIsHarem = true;
    m_harem = std::make_unique<TestFeedServer>();
    QVERIFY(makePage(twoCards()));
}

void TestMiniWindow::cleanup()
{
    m_page.reset();
    m_keeper.reset();
    m_harem.reset();
    m_account.reset();
}

bool TestMiniWindow::makePage(const DaySetup &saved)
{
    m_page.reset();
    m_keeper.reset();
    if (!saveDaySetup(m_path, saved))
        return false;
    m_keeper = std::make_unique<DaySetupKeeper>(m_path, m_clock);
    FeedOptions options;
    options.tickPortOverrides = { { HaremPort, m_harem->port() } };
    options.clock = m_clock;
    m_page = std::make_unique<MainPage>(
        *m_account, options, MainPageKeepers { .daySetup = m_keeper.get() });
    m_page->resize(1000, 600);
    m_page->show();
    // A mini window that comes back opens once the page is shown; the dealer's window stays the
    // active one.
    QCoreApplication::processEvents();
    m_page->activateWindow();
    return QTest::qWaitForWindowActive(m_page.get());
}

bool TestMiniWindow::feed(const QByteArray &chunk)
{
    if (!QTest::qWaitFor([this] { return m_harem->connectionCount() > 0; }))
        return false;
    // A rebuild still waiting from a pick would be taken for the chunk's.
    QCoreApplication::processEvents();
    QSignalSpy rebuilt(&m_page->state(), &MainPageState::rebuild);
    return m_harem->write(chunk) && rebuilt.wait();
}

NumberBox *TestMiniWindow::box(int view, int holder) const
{
    return card(view)->findChild<NumberBox *>(u"text%1"_s.arg(holder));
}

QMenu *TestMiniWindow::menuOf(QWidget *target)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->rect().center(),
        target->mapToGlobal(target->rect().center()));
    QApplication::sendEvent(target, &event);
    QMenu *menu = nullptr;
    const bool opened = QTest::qWaitFor([&menu] {
        return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
    });
    return opened ? menu : nullptr;
}

bool TestMiniWindow::pick(QWidget *target)
{
    QMenu *menu = menuOf(target);
    if (!menu)
        return false;
    const QList<QAction *> actions = menu->actions();
    const auto add = std::ranges::find(actions, u"Mini pencereye ekle"_s, &QAction::text);
    const bool picked = add != actions.end() && (*add)->isEnabled();
    if (picked)
        (*add)->trigger();
    menu->close();
    return picked;
}

MiniWindow *TestMiniWindow::openMini()
{
    QTest::keyClick(m_page.get(), Qt::Key_M, Qt::ControlModifier);
    MiniWindow *mini = m_page->miniWindow();
    return mini && QTest::qWaitFor([mini] { return mini->isVisible(); }) ? mini : nullptr;
}

NumberBox *TestMiniWindow::startTyping()
{
    NumberBox *fark = box(0, 2);
    fark->setFocus();
    if (!QTest::qWaitFor([fark] { return fark->hasFocus(); }))
        return nullptr;
    QTest::keyClick(fark, Qt::Key_End);
    QTest::keyClicks(fark, u"1"_s);
    return feed(haremChunk) ? fark : nullptr;
}

QList<QLabel *> TestMiniWindow::pickValues() const
{
    return m_page->miniWindow()->findChildren<QLabel *>(u"miniPick"_s);
}

void TestMiniWindow::picksComeFromTheMenusAndLeaveWithTheirCard()
{
    QVERIFY(feed(haremChunk));
    MiniWindow *mini = openMini();
    QVERIFY(mini);
    // Always the header's three quotes, with their prices and names for screen readers.
    const QList<PriceLine *> quotes = mini->findChildren<PriceLine *>();
    QCOMPARE(quotes.size(), 3);
    QCOMPARE(accessible(quotes[0])->text(QAccessible::Name), u"USDTRY 32.5000 32.4000");
    QVERIFY(pickValues().isEmpty());

    // PİYASA FİYATI of the free-market card, then FARK (a typed box) of the USD card.
    QVERIFY(pick(box(0, 3)));
    QVERIFY(pick(box(1, 2)));
    QVERIFY(feed(haremChunkLater));
    QList<QLabel *> values = pickValues();
    QCOMPARE(values.size(), 2);
    QCOMPARE(values[0]->text(), box(0, 3)->text());
    QVERIFY(!values[0]->text().isEmpty());
    QCOMPARE(accessible(values[0])->text(QAccessible::Name),
        u"Serbest Piyasa Satış, PİYASA FİYATI "_s + box(0, 3)->text());
    QCOMPARE(values[1]->text(), u"3");
    // Picked once: the menu now offers to take it out.
    QMenu *menu = menuOf(box(0, 3));
    QVERIFY(menu);
    QCOMPARE(menu->actions().at(1)->text(), u"Mini pencereden çıkar");
    menu->close();

    // A product's SATIŞ from the board's menu.
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    QTest::keyClick(m_page.get(), Qt::Key_2, Qt::ControlModifier);
    ProductBoardView *board = m_page->productBoard();
    QTRY_VERIFY(board->isVisible());
    ProductRow *ceyrek = nullptr;
    for (ProductRow *row : board->rows()) {
        if (accessible(row)->text(QAccessible::Name).startsWith(u"Çeyrek Altın"))
            ceyrek = row;
    }
    QVERIFY(ceyrek && pick(ceyrek->sellBox()));
    QTRY_COMPARE(pickValues().size(), 3);
    QCOMPARE(pickValues()[2]->text(), ceyrek->sellBox()->text());
    QCOMPARE(accessible(pickValues()[2])->text(QAccessible::Name),
        u"Çeyrek Altın SATIŞ "_s + ceyrek->sellBox()->text());

    // Six at most: the menu says so instead of adding a seventh.
    QVERIFY(pick(ceyrek->buyBox()));
    QVERIFY(pick(box(1, 3)));
    QVERIFY(pick(box(1, 4)));
    QVERIFY(!pick(box(0, 1)));
    QCOMPARE(m_page->state().miniPicks().picks().size(), MiniPicks::maxPicks);

    // The free-market card goes: its pick goes with it, the others stay.
    QTest::keyClick(m_page.get(), Qt::Key_1, Qt::ControlModifier);
    menu = menuOf(card(0));
    QVERIFY(menu);
    menu->actions().last()->trigger(); // "Formülü kaldır"
    menu->close();
    QTRY_COMPARE(pickValues().size(), MiniPicks::maxPicks - 1);
    QVERIFY(feed(haremChunk));
    QCOMPARE(pickValues()[0]->text(), u"3");

    // Delete on a picked price in the mini window takes it out.
    pickValues()[0]->setFocus();
    QTest::keyClick(pickValues()[0], Qt::Key_Delete);
    QTRY_COMPARE(pickValues().size(), MiniPicks::maxPicks - 2);
}

void TestMiniWindow::picksAndPlaceAreKeptForTheNextStart()
{
    QVERIFY(feed(haremChunk));
    QVERIFY(pick(box(1, 4)));
    QVERIFY(pick(box(0, 3)));
    m_page->state().addMiniPick(
        { MiniPick::ProductPrice, m_page->state().products().key(1), MiniPick::Buy });
    MiniWindow *mini = openMini();
    QVERIFY(mini);
    const QRect placed(40, 50, 420, 330);
    mini->setGeometry(placed);
    m_clock->advance(1s);

    const DaySetupLoad load = loadDaySetup(m_path, QDateTime::currentDateTime());
    QCOMPARE(load.outcome, DaySetupLoad::Read);
    const MiniWindowSetup &kept = load.setup.mini;
    QVERIFY(kept.open);
    QCOMPARE(kept.window, placed);
    QCOMPARE(kept.picks.size(), 3);
    QCOMPARE(kept.picks[0].card, 1);
    QCOMPARE(kept.picks[0].holder, 4);
    QCOMPARE(kept.picks[1].card, 0);
    QCOMPARE(kept.picks[2].kind, MiniPick::ProductPrice);
    QCOMPARE(kept.picks[2].product, m_page->state().products().product(1).name);
    QCOMPARE(kept.picks[2].side, MiniPick::Buy);

    // The next start: the window opens where it was, with the same prices in the same order.
    QVERIFY(makePage(load.setup));
    QTRY_VERIFY(m_page->miniWindow() && m_page->miniWindow()->isVisible());
    QCOMPARE(m_page->miniWindow()->geometry(), placed);
    const QList<MiniPick> &picks = m_page->state().miniPicks().picks();
    QCOMPARE(picks.size(), 3);
    QCOMPARE(picks[0], (MiniPick { MiniPick::CardBox, card(1)->key(), 4 }));
    QCOMPARE(picks[1], (MiniPick { MiniPick::CardBox, card(0)->key(), 3 }));
    QCOMPARE(picks[2].key, m_page->state().products().key(1));

    // A product renamed: its pick follows it, in the file too.
    ProductBoard &products = m_page->state().products();
    Product renamed = products.product(1);
    renamed.name = u"Bilezik (22 ayar)"_s;
    QVERIFY(products.replace(1, renamed));
    m_clock->advance(1s);
    QCOMPARE(loadDaySetup(m_path, QDateTime::currentDateTime()).setup.mini.picks[2].product,
        u"Bilezik (22 ayar)");

    // Closed by the dealer, it stays closed at the next start; a card moved, its pick follows.
    QTest::keyClick(m_page->miniWindow(), Qt::Key_Escape);
    QTRY_VERIFY(!m_page->miniWindow()->isVisible());
    m_page->state().moveCardView(1, 0);
    m_clock->advance(1s);
    const DaySetup after = loadDaySetup(m_path, QDateTime::currentDateTime()).setup;
    QVERIFY(!after.mini.open);
    QCOMPARE(after.mini.picks[0].card, 0);
    QCOMPARE(after.mini.picks[1].card, 1);
}

void TestMiniWindow::keysOpenAndCloseItFromEitherWindow()
{
    // Ctrl+M while the dealer types into a box, ticks arriving between the keys.
    NumberBox *fark = startTyping();
    QVERIFY(fark);
    QTest::keyClick(fark, Qt::Key_M, Qt::ControlModifier);
    MiniWindow *mini = m_page->miniWindow();
    QVERIFY(mini && mini->isVisible());
    auto *item = m_page->findChild<QAbstractButton *>(u"miniWindowItem"_s);
    QVERIFY(item->isChecked());
    QCOMPARE(accessible(item)->text(QAccessible::Name), u"Mini pencere");
    QVERIFY(accessible(item)->state().checked);
    // It never takes the dealer's typing away (the window system is asked to leave the dealer's
    // window active; the offscreen platform activates every window it shows).
    QVERIFY(mini->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(feed(haremChunkLater));
    QTest::keyClicks(fark, u"2"_s);
    QCOMPARE(fark->text(), u"-512");
    // It has no task-bar entry and stays above other programs.
    QVERIFY(mini->windowFlags().testFlag(Qt::Tool));
    QVERIFY(mini->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Ctrl+M in the mini window closes it; the pane item, as a click or the accessibility action
    // "Press", opens it again; Escape closes it.
    mini->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mini));
    QTest::keyClick(mini, Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY(!mini->isVisible());
    QVERIFY(!item->isChecked());
    accessible(item)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(mini->isVisible());
    QVERIFY(item->isChecked());
    mini->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mini));
    QTest::keyClick(mini, Qt::Key_Escape);
    QTRY_VERIFY(!mini->isVisible());

    // Closing the main window closes the mini window, and the run ends: the mini window is
    // never what keeps it going.
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    QTest::keyClick(m_page.get(), Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY(mini->isVisible());
    QVERIFY(!mini->testAttribute(Qt::WA_QuitOnClose));
    m_page->close();
    QVERIFY(!mini->isVisible());
    // Hidden with the main window, not closed by the dealer: it opens again at the next start.
    m_clock->advance(1s);
    QVERIFY(loadDaySetup(m_path, QDateTime::currentDateTime()).setup.mini.open);
}

void TestMiniWindow::staleAndSuspiciousPricesAreMarked()
{
    QVERIFY(feed(haremChunk));
    QVERIFY(pick(box(0, 3))); // computed from the ounce
    QVERIFY(pick(box(1, 2))); // typed by the dealer
    MiniWindow *mini = openMini();
    QVERIFY(mini);
    QLabel *computed = pickValues()[0];
    QLabel *typed = pickValues()[1];
    auto *ons = mini->findChildren<PriceLine *>().at(2);
    QVERIFY(!computed->property("stale").toBool() && !computed->property("suspicious").toBool());

    // The ounce crossed: its line and what is computed from it are suspicious, with its time.
    QVERIFY(feed("4;ONS;2,330.00;2,334.80;14:05:12\n"));
    QVERIFY(computed->property("suspicious").toBool());
    QCOMPARE(accessible(computed)->text(QAccessible::Description), u"Şüpheli fiyat, 14:05:12");
    QVERIFY(ons->property("suspicious").toBool());
    QVERIFY(!typed->property("suspicious").toBool());
    m_clock->advance(10s);
    QVERIFY(feed(haremChunk));
    QTRY_VERIFY(!computed->property("suspicious").toBool());

    // The feed goes: computed prices dim and say so; the dealer's own number does not.
    m_harem->latest()->disconnectFromHost();
    QTRY_VERIFY(computed->property("stale").toBool());
    QCOMPARE(accessible(computed)->text(QAccessible::Description), u"Eski fiyat");
    QVERIFY(ons->property("stale").toBool());
    QVERIFY(!typed->property("stale").toBool());
    QVERIFY(mini->findChild<QLabel *>(u"staleAge"_s)->isVisible());
}

void TestMiniWindow::numbersAreNeverCutOff()
{
    QVERIFY(feed(dearChunk));
    QVERIFY(pick(box(0, 1)));
    QVERIFY(pick(box(0, 3)));
    MiniWindow *mini = openMini();
    QVERIFY(mini);
    QVERIFY(feed(dearChunk));
    QCOMPARE(mini->typeSize(), MiniWindow::largestSize);
    const auto everyDigitShows = [mini] {
        for (QLabel *label : mini->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const int needed = label->fontMetrics().horizontalAdvance(label->text())
                + label->contentsMargins().left() + label->contentsMargins().right();
            if (label->width() < needed || !mini->rect().contains(label->geometry())) {
                qDebug() << label->metaObject()->className() << label->text() << label->geometry()
                         << needed << mini->rect();
                return false;
            }
        }
        return true;
    };
    QVERIFY(everyDigitShows());

    // Made smaller, the type follows; below its smallest size, the window stays large enough.
    const QSize natural = mini->size();
    mini->resize(natural.width() * 3 / 4, natural.height());
    QTRY_VERIFY(mini->typeSize() < MiniWindow::largestSize);
    QVERIFY(mini->typeSize() >= MiniWindow::smallestSize);
    QVERIFY(everyDigitShows());
    mini->resize(40, 30);
    QTRY_COMPARE(mini->typeSize(), MiniWindow::smallestSize);
    QVERIFY(mini->width() > 40 && mini->height() > 30);
    QVERIFY(everyDigitShows());
    // Wider prices at the smallest type: the window grows to them.
    QVERIFY(feed("4;ONS;2,330,591.95;2,330,500.00;14:05:10\n"));
    QVERIFY(everyDigitShows());
    // Made large again, the type comes back.
    mini->resize(natural * 2);
    QTRY_COMPARE(mini->typeSize(), MiniWindow::largestSize);
    QVERIFY(everyDigitShows());
}

void TestMiniWindow::customerBoardOpensBesideTheDealersWindow()
{
    // Ctrl+Shift+M while the dealer types, ticks arriving between the keys.
    NumberBox *fark = startTyping();
    QVERIFY(fark);
    QTest::keyClick(fark, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    CustomerBoard *board = m_page->customerBoard();
    QVERIFY(board && board->isVisible());
    auto *item = m_page->findChild<QAbstractButton *>(u"customerBoardItem"_s);
    QVERIFY(item->isChecked());
    QCOMPARE(accessible(item)->text(QAccessible::Name), u"Müşteri ekranı");
    // The board faces the customers; the window system is asked to leave the dealer's window
    // active (the offscreen platform activates every window it shows), and the typing goes on.
    QVERIFY(board->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(feed(haremChunkLater));
    QTest::keyClicks(fark, u"2"_s);
    QCOMPARE(fark->text(), u"-512");
    QVERIFY(!board->testAttribute(Qt::WA_QuitOnClose));

    // The same key closes it; the switch, as a click or "Press", opens it again.
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    QTest::keyClick(fark, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(!board->isVisible());
    QVERIFY(!item->isChecked());
    accessible(item)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(board->isVisible());
    QVERIFY(item->isChecked());
    // Closed on the board itself (a customer's double click), the switch goes off.
    QTest::mouseDClick(board, Qt::LeftButton);
    QTRY_VERIFY(!board->isVisible());
    QVERIFY(!item->isChecked());

    // The main window closing takes it along.
    QTest::mouseClick(item, Qt::LeftButton);
    QTRY_VERIFY(board->isVisible());
    m_page->close();
    QVERIFY(!board->isVisible());
}

QTEST_MAIN(TestMiniWindow)
#include "test_mini_window.moc"
