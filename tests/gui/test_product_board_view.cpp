// SPDX-License-Identifier: GPL-3.0-or-later

// The product board and its editor driven as a dealer drives them, with feed chunks arriving
// between key presses: live prices, the stale and suspicious looks, the scale line, copying, the
// editor's fields, and the products file behind them.
#include "app/views/main/card_list.h"
#include "app/views/main/card_menus.h"
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "app/views/main/product_board_view.h"
#include "app/views/main/product_editor.h"
#include "app/widgets/info_bar.h"
#include "core/view_models/main_view_model.h"
#include "session/saved/products_file.h"
#include "support/harem_chunks.h"
#include "support/manual_clock.h"
#include "support/source_ports.h"
#include "support/test_feed_server.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Harem's gram gold, ALTIN: bid 2430.00, ask 2437.50 (haremChunk), then 2431.00 and 2438.50.
// Çeyrek (1.6079): 2430 × 1.6079 = 3907.197 down to 3.907, 2437.5 × 1.6079 = 3919.26 up to 3.920.
const QString ceyrekRow = u"Çeyrek Altın, alış 3.907, satış 3.920"_s;

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class TestProductBoardView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void boardFollowsTheFeedAndReadsAsItShows();
    void quoteLineShowsWhatTheRowsComeFrom();
    void paneItemsAndKeysChooseTheBody();
    void staleAndSuspiciousLooks();
    void halfAScreenShowsEveryDigit();
    void fxAccountWithoutGramGoldSaysWhy();
    void scaleLineWeighsWhileTicksArrive();
    void scaleTotalsAreTheShownPriceTimesTheWeight();
    void pricesAreCopiedAsShown();
    void editorAppliesAcceptedFieldsAtOnce();
    void editorRefusesWhatCannotBeKept_data();
    void editorRefusesWhatCannotBeKept();
    void editorAddsRemovesReordersAndRestores();
    void editsReachTheFileAndComeBack();
    void unreadableFileIsToldOnceAndKept();

private:
    bool makePage(ProductsKeeper *products = nullptr);
    bool feed(const QByteArray &chunk);
    // The board shown, through its pane item, as a click chooses it.
    ProductBoardView *showBoard();
    ProductRow *row(const QString &name) const;
    ProductEditor *openEditor();
    template<typename T> T *editorField(const char *name) const
    {
        return m_page->productBoard()->editor()->findChild<T *>(QString::fromLatin1(name));
    }
    // Types `text` into `field` a key at a time, a tick between each two keys.
    bool typeWhileTicking(QWidget *field, const QString &text);
    bool answer(const QString &buttonText);

    std::unique_ptr<MainViewModel> m_account;
    std::unique_ptr<TestFeedServer> m_harem;
    std::unique_ptr<MainPage> m_page;
    std::shared_ptr<ManualClock> m_clock;
    QTemporaryDir m_dir;
    int m_ticks = 0;
};

void TestProductBoardView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestProductBoardView::init()
{
    QVERIFY(makePage());
}

void TestProductBoardView::cleanup()
{
    m_page.reset();
    m_harem.reset();
    m_account.reset();
}

bool TestProductBoardView::makePage(ProductsKeeper *products)
{
    m_page.reset();
    m_account = std::make_unique<MainViewModel>();
    m_account->isTickdata = true;
    m_account->tickDataIsHarem = true;
    m_harem = std::make_unique<TestFeedServer>();
    FeedOptions options;
    options.tickPortOverrides = { { HaremPort, m_harem->port() } };
    options.backoff = { 20ms, 200ms, 0.25 };
    m_clock = std::make_shared<ManualClock>();
    options.clock = m_clock;
    m_page
        = std::make_unique<MainPage>(*m_account, options, MainPageKeepers { .products = products });
    m_page->resize(1200, 422);
    m_page->show();
    m_page->activateWindow();
    return QTest::qWaitForWindowActive(m_page.get())
        && QTest::qWaitFor([this] { return m_harem->connectionCount() == 1; });
}

bool TestProductBoardView::feed(const QByteArray &chunk)
{
    // A rebuild a click or a key has asked for goes first: the one awaited is the chunk's.
    QCoreApplication::sendPostedEvents();
    QSignalSpy rebuilt(&m_page->state(), &MainPageState::rebuild);
    return m_harem->write(chunk) && rebuilt.wait();
}

bool TestProductBoardView::typeWhileTicking(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        if (!feed(m_ticks++ % 2 ? haremChunkLater : haremChunk))
            return false;
        QTest::keyClick(field, c.toLatin1());
    }
    return true;
}

ProductBoardView *TestProductBoardView::showBoard()
{
    auto *item = m_page->findChild<QAbstractButton *>(u"productsItem"_s);
    QTest::mouseClick(item, Qt::LeftButton);
    ProductBoardView *board = m_page->productBoard();
    return QTest::qWaitFor([board] { return board->isVisible(); }) ? board : nullptr;
}

ProductRow *TestProductBoardView::row(const QString &name) const
{
    for (ProductRow *candidate : m_page->productBoard()->rows()) {
        if (accessible(candidate)->text(QAccessible::Name).startsWith(name + u','))
            return candidate;
    }
    return nullptr;
}

ProductEditor *TestProductBoardView::openEditor()
{
    QTest::keyClick(m_page.get(), Qt::Key_E, Qt::ControlModifier);
    ProductEditor *editor = m_page->productBoard()->editor();
    return editor && QTest::qWaitForWindowActive(editor) ? editor : nullptr;
}

bool TestProductBoardView::answer(const QString &buttonText)
{
    QMessageBox *box = nullptr;
    if (!QTest::qWaitFor([&] {
            return (box = m_page->productBoard()->editor()->findChild<QMessageBox *>())
                && box->isVisible();
        }))
        return false;
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == buttonText) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

void TestProductBoardView::boardFollowsTheFeedAndReadsAsItShows()
{
    ProductBoardView *board = showBoard();
    QVERIFY(board);
    QCOMPARE(board->rows().size(), 10);
    // Before the first gram-gold quote: a dash, and the row says why.
    ProductRow *ceyrek = row(u"Çeyrek Altın"_s);
    QVERIFY(ceyrek);
    QCOMPARE(ceyrek->buyBox()->text(), u"—");
    QCOMPARE(ceyrek->toolTip(), u"Gram altın (GAUTRY) fiyatı henüz gelmedi.");

    QVERIFY(feed(haremChunk));
    QCOMPARE(accessible(ceyrek)->text(QAccessible::Name), ceyrekRow);
    QCOMPARE(ceyrek->toolTip(), QString());
    // Per gram to the kuruş, as 2430 × 0.995 and 2437.5 × 0.995 (2425.3125 up).
    ProductRow *gram = row(u"24 Ayar Gram"_s);
    QCOMPARE(gram->buyBox()->text(), u"2.417,85");
    QCOMPARE(gram->sellBox()->text(), u"2.425,32");
    // Each price reads as what it is, with its value current.
    QCOMPARE(accessible(ceyrek->sellBox())->text(QAccessible::Name), u"SATIŞ");
    QCOMPARE(accessible(ceyrek->sellBox())->textInterface()->text(0, 5), u"3.920");

    // The next chunk: 2431 × 1.6079 = 3908.80 down, 2438.5 × 1.6079 = 3920.86 up.
    QVERIFY(feed(haremChunkLater));
    QCOMPARE(accessible(ceyrek)->text(QAccessible::Name), u"Çeyrek Altın, alış 3.908, satış 3.921");
    // Every row, box and field on the board is named and takes the focus from the keyboard.
    for (QWidget *control : board->focusChain()) {
        QVERIFY2(!accessible(control)->text(QAccessible::Name).isEmpty(),
            qPrintable(control->objectName()));
        QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->objectName()));
    }
}

void TestProductBoardView::quoteLineShowsWhatTheRowsComeFrom()
{
    ProductBoardView *board = showBoard();
    QVERIFY(board);
    auto *line = board->findChild<QWidget *>(u"gauTryQuote"_s);
    auto *buy = line->findChild<NumberBox *>(u"quoteBuy"_s);
    auto *sell = line->findChild<NumberBox *>(u"quoteSell"_s);
    auto *time = line->findChild<QLabel *>(u"quoteTime"_s);
    auto *why = line->findChild<QLabel *>(u"quoteWhy"_s);
    // No quote yet: the line says so, in words and to screen readers.
    QVERIFY(why->isVisible() && !buy->isVisible() && !sell->isVisible());
    QCOMPARE(why->text(), u"Gram altın (GAUTRY) fiyatı henüz gelmedi.");
    QCOMPARE(accessible(line)->text(QAccessible::Name), u"Gram altın (GAUTRY), fiyat yok");
    QCOMPARE(accessible(line)->text(QAccessible::Description), why->text());

    // Harem's ALTIN: bid 2430, ask 2437.5, as the board writes prices.
    QVERIFY(feed(haremChunk));
    QVERIFY(buy->isVisible() && sell->isVisible() && !why->isVisible());
    QCOMPARE(buy->text(), u"2.430,00");
    QCOMPARE(sell->text(), u"2.437,50");
    QCOMPARE(time->text(), u"14:05:09");
    QCOMPARE(accessible(line)->text(QAccessible::Name),
        u"Gram altın (GAUTRY), alış 2.430,00, satış 2.437,50, saat 14:05:09");
    QCOMPARE(accessible(line)->text(QAccessible::Description), QString());
    // In the rows' columns, so a row is checked against the quote at a glance.
    ProductRow *first = board->rows().first();
    for (auto [quote, price] : { std::pair { buy, first->buyBox() }, { sell, first->sellBox() } }) {
        QCOMPARE(quote->mapTo(board, QPoint()).x(), price->mapTo(board, QPoint()).x());
        QCOMPARE(quote->width(), price->width());
    }

    // The line is a stop of its own, the first of the list that Up and Down go through.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), line);
    QVERIFY(feed(haremChunkLater));
    QCOMPARE(buy->text(), u"2.431,00");
    QCOMPARE(sell->text(), u"2.438,50");
    QCOMPARE(time->text(), u"14:05:10");
    QCOMPARE(accessible(line)->text(QAccessible::Name),
        u"Gram altın (GAUTRY), alış 2.431,00, satış 2.438,50, saat 14:05:10");
    // A new price within the same second is read too.
    QVERIFY(feed("3;ALTIN;2,439.00;2,432.00;14:05:10\n"));
    QCOMPARE(accessible(line)->text(QAccessible::Name),
        u"Gram altın (GAUTRY), alış 2.432,00, satış 2.439,00, saat 14:05:10");
    QTest::keyClick(line, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), first);

    // The feed goes: the quote dims with the rows, and says why.
    m_harem->latest()->disconnectFromHost();
    QTRY_COMPARE(buy->mark(), NumberBox::Mark::Stale);
    QCOMPARE(sell->mark(), NumberBox::Mark::Stale);
    QCOMPARE(accessible(line)->text(QAccessible::Description), u"Eski fiyat");
    QCOMPARE(buy->text(), u"2.432,00"); // the last quote, still to be read
}

void TestProductBoardView::paneItemsAndKeysChooseTheBody()
{
    auto *cardsItem = m_page->findChild<QAbstractButton *>(u"cardsItem"_s);
    auto *productsItem = m_page->findChild<QAbstractButton *>(u"productsItem"_s);
    QVERIFY(cardsItem->isChecked() && !productsItem->isChecked());
    QVERIFY(!m_page->productBoard()->isVisible());

    // The accessibility action does what a click does.
    accessible(productsItem)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(m_page->productBoard()->isVisible());
    QVERIFY(productsItem->isChecked() && !cardsItem->isChecked());
    QCOMPARE(m_page->state().selectedPaneIndexProvider(), int(MainPageState::ProductsPane));
    // A click on the selected item leaves it selected.
    QTest::mouseClick(productsItem, Qt::LeftButton);
    QVERIFY(productsItem->isChecked() && m_page->productBoard()->isVisible());

    // Ctrl+1 brings the cards back with the focus in them, Ctrl+2 the board, with ticks between.
    // Cards unseen behind the board catch up with the market when they are shown again.
    m_page->state().createCard(ExchangeTryCard, true);
    QVERIFY(feed(haremChunk));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(m_page->cardList()->isVisible());
    QVERIFY(cardsItem->isChecked());
    auto *xauTry = m_page->cardList()->findChild<NumberBox *>(u"text1"_s);
    QCOMPARE(xauTry->text(), u"2437.5000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
    QVERIFY(feed(haremChunkLater));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(m_page->cardList()->isVisible());
    QCOMPARE(xauTry->text(), u"2438.5000");
    QVERIFY(feed(haremChunkLater));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY(m_page->productBoard()->isVisible());
    QVERIFY(m_page->productBoard()->isAncestorOf(QApplication::focusWidget()));
    // Up and Down go from row to row.
    ProductRow *first = m_page->productBoard()->rows().first();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), m_page->productBoard()->rows().at(1));

    // A new card from a pane action brings the card column back.
    QTest::mouseClick(m_page->findChild<QAbstractButton *>(u"serbestAction"_s), Qt::LeftButton);
    QMenu *menu = m_page->cardMenus()->serbestMenu();
    QTRY_VERIFY(menu->isVisible());
    menu->actions().first()->trigger();
    menu->close();
    QTRY_VERIFY(m_page->cardList()->isVisible());
    QCOMPARE(m_page->state().cardViewsProvider().size(), 2);
    QVERIFY(cardsItem->isChecked());
}

void TestProductBoardView::staleAndSuspiciousLooks()
{
    ProductBoardView *board = showBoard();
    QVERIFY(board && feed(haremChunk));
    ProductRow *ceyrek = row(u"Çeyrek Altın"_s);
    auto *mark = board->findChild<QLabel *>(u"suspiciousMark"_s);
    auto *age = board->findChild<QLabel *>(u"staleAge"_s);
    QVERIFY(!mark->isVisible() && !age->isVisible());
    QCOMPARE(ceyrek->buyBox()->mark(), NumberBox::Mark::None);

    // Gold crossed: the board still shows what the quote gives, under the amber mark.
    QVERIFY(feed("3;ALTIN;2,430.00;2,437.50;14:05:12\n"));
    QTRY_VERIFY(mark->isVisible());
    QCOMPARE(mark->toolTip(), u"Şüpheli fiyat, 14:05:12");
    QCOMPARE(accessible(mark)->text(QAccessible::Description), u"Şüpheli fiyat, 14:05:12");
    // A sane quote: the mark holds 10 s more, so a dealer notices it at any tick rate.
    QVERIFY(feed(haremChunk));
    QVERIFY(mark->isVisible());
    m_clock->advance(10s);
    QTRY_VERIFY(!mark->isVisible());
    // A dollar quote alone does not mark the board.
    QVERIFY(feed("1;USDTRY;32.4000;32.5000;14:05:23\n"));
    QVERIFY(!mark->isVisible());

    // The feed goes: the prices dim and the board says how old they are.
    m_harem->latest()->disconnectFromHost();
    QTRY_VERIFY(age->isVisible());
    QCOMPARE(ceyrek->buyBox()->mark(), NumberBox::Mark::Stale);
    QCOMPARE(ceyrek->sellBox()->toolTip(), u"Eski fiyat");
    // Seen from the cards, the board catches up when it is shown again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(!board->isVisible());
    m_clock->advance(1s); // the reconnect's back-off
    QVERIFY(QTest::qWaitFor([this] { return m_harem->connectionCount() == 2; }));
    QVERIFY(feed(haremChunk));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY(board->isVisible());
    QCOMPARE(ceyrek->buyBox()->mark(), NumberBox::Mark::None);
    QVERIFY(!age->isVisible());
}

// Half a laptop screen, and gram gold a hundred times dearer: every price and total still shows
// whole, and nothing of the board lies outside the window.
void TestProductBoardView::halfAScreenShowsEveryDigit()
{
    m_page->resize(683, 740);
    ProductBoardView *board = showBoard();
    QVERIFY(board);
    QVERIFY(feed("3;ALTIN;243,750.00;243,000.00;14:05:09\n"));
    auto *weight = board->findChild<NumberBox *>(u"scaleWeight"_s);
    weight->setFocus();
    QTest::keyClicks(weight, u"1250.5"_s);
    QVERIFY(feed("3;ALTIN;243,751.00;243,001.00;14:05:10\n"));
    QCoreApplication::processEvents(); // the layout settles
    QCOMPARE(row(u"Beşli Altın"_s)->sellBox()->text(), u"7.838.496"); // 243751 × 32.1578 up
    const QRect page = m_page->rect();
    for (NumberBox *box : board->findChildren<NumberBox *>()) {
        const QByteArray what = (box->objectName() + u' ' + box->text()).toUtf8();
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) < box->contentsRect().width(),
            what.constData());
        if (box->parentWidget() == board) // the rows scroll; the scale line must fit
            QVERIFY2(page.contains(QRect(box->mapTo(m_page.get(), QPoint()), box->size())),
                what.constData());
    }
    QVERIFY(m_page->minimumSizeHint().width() <= 683);
}

void TestProductBoardView::fxAccountWithoutGramGoldSaysWhy()
{
    m_page.reset();
    m_account = std::make_unique<MainViewModel>();
    m_account->isFX = true;
    m_account->ip.setText(u"127.0.0.1"_s);
    m_account->port.setText(QString::number(m_harem->port()));
    m_account->fxAccountId.setText(u"77"_s);
    m_account->fxOnsPlace.setText(u"ONS"_s);
    FeedOptions options;
    options.clock = m_clock;
    m_page = std::make_unique<MainPage>(*m_account, options);
    m_page->show();
    ProductBoardView *board = showBoard();
    QVERIFY(board);
    for (ProductRow *product : board->rows()) {
        QCOMPARE(product->buyBox()->text(), u"—");
        QVERIFY(product->toolTip().contains(u"GAUTRY"));
        QCOMPARE(accessible(product)->text(QAccessible::Description), product->toolTip());
    }
    // The quote's line says it in so many words.
    auto *line = board->findChild<QWidget *>(u"gauTryQuote"_s);
    auto *why = line->findChild<QLabel *>(u"quoteWhy"_s);
    QVERIFY(why->isVisible());
    QCOMPARE(why->text(), board->rows().first()->toolTip());
    QCOMPARE(accessible(line)->text(QAccessible::Description), why->text());
}

void TestProductBoardView::scaleLineWeighsWhileTicksArrive()
{
    ProductBoardView *board = showBoard();
    QVERIFY(board && feed(haremChunk));
    auto *weight = board->findChild<NumberBox *>(u"scaleWeight"_s);
    auto *product = board->findChild<QComboBox *>(u"scaleProduct"_s);
    auto *buy = board->findChild<NumberBox *>(u"scaleBuyTotal"_s);
    auto *sell = board->findChild<NumberBox *>(u"scaleSellTotal"_s);
    // Only the per-gram products are weighed.
    QCOMPARE(product->count(), 4);
    QCOMPARE(product->currentText(), u"24 Ayar Gram");
    QCOMPARE(buy->text(), QString());

    // 22 ayar, chosen from the keyboard.
    product->setFocus();
    QTest::keyClick(product, Qt::Key_Down);
    QCOMPARE(product->currentText(), u"22 Ayar Bilezik");

    // Typed while the market moves; letters are kept out, as on the cards.
    weight->setFocus();
    QVERIFY(typeWhileTicking(weight, u"12a.35"_s));
    QCOMPARE(weight->text(), u"12.35");
    QVERIFY(feed(haremChunk));
    QCOMPARE(weight->text(), u"12.35"); // never rewritten under the fingers
    // 2430 × 0.916 × 12.35 = 27489.618 down, 2437.5 × 0.916 × 12.35 = 27574.4625 up.
    QCOMPARE(buy->text(), u"27.489,61");
    QCOMPARE(sell->text(), u"27.574,47");
    QVERIFY(feed(haremChunkLater)); // the totals follow the market
    // The row's 2.226,79 (2431 × 0.916 down) × 12.35 = 27500.8565, not the quote's 27500.9306.
    QCOMPARE(buy->text(), u"27.500,85");
    // Read as current values.
    QCOMPARE(accessible(buy)->textInterface()->text(0, buy->text().size()), buy->text());

    // A comma is no decimal point in the number rules: the box says so, the totals give none.
    QTest::keyClicks(weight, u",5"_s);
    QCOMPARE(weight->mark(), NumberBox::Mark::Invalid);
    QCOMPARE(buy->text(), u"—");
    QTest::keyClick(weight, Qt::Key_Backspace);
    QTest::keyClick(weight, Qt::Key_Backspace);
    QCOMPARE(weight->mark(), NumberBox::Mark::None);
    QCOMPARE(buy->text(), u"27.500,85");

    // The dealer's edits reach the drop-down: a product renamed, then sold by the piece.
    ProductBoard &products = m_page->state().products();
    Product bracelet = products.product(1);
    bracelet.name = u"22 Ayar (hurda)"_s;
    QVERIFY(products.replace(1, bracelet));
    QCOMPARE(product->currentText(), u"22 Ayar (hurda)");
    bracelet.unit = ProductUnit::Piece;
    QVERIFY(products.replace(1, bracelet));
    QCOMPARE(product->count(), 3);
    QCOMPARE(product->currentText(), u"24 Ayar Gram"); // the first per-gram product
    QCOMPARE(buy->text(), u"29.872,67"); // 2.418,84 × 12.35 = 29872.674, now as 24 ayar
}

// The customer checks a total with a calculator, from the price on the board.
void TestProductBoardView::scaleTotalsAreTheShownPriceTimesTheWeight()
{
    // 24 Ayar Gram (0.995): ask 3440.89 gives 3423.68555, shown 3.423,69; bid 3440.10 gives
    // 3422.8995, shown 3.422,89.
    const QByteArray chunk = "3;ALTIN;3,440.89;3,440.10;14:05:11\n";
    ProductBoardView *board = showBoard();
    QVERIFY(board && feed(chunk));
    auto *weight = board->findChild<NumberBox *>(u"scaleWeight"_s);
    auto *buy = board->findChild<NumberBox *>(u"scaleBuyTotal"_s);
    auto *sell = board->findChild<NumberBox *>(u"scaleSellTotal"_s);
    QCOMPARE(board->findChild<QComboBox *>(u"scaleProduct"_s)->currentText(), u"24 Ayar Gram");
    weight->setFocus();
    for (const QChar c : u"12.5"_s) {
        QVERIFY(feed(chunk));
        QTest::keyClick(weight, c.toLatin1());
    }
    QCOMPARE(row(u"24 Ayar Gram"_s)->sellBox()->text(), u"3.423,69");
    QCOMPARE(row(u"24 Ayar Gram"_s)->buyBox()->text(), u"3.422,89");
    // 3.423,69 × 12,5 = 42.796,125 up, 3.422,89 × 12,5 = 42.786,125 down; from the quote itself
    // they would be 42.796,07 and 42.786,24.
    QCOMPARE(sell->text(), u"42.796,13");
    QCOMPARE(buy->text(), u"42.786,12");
}

void TestProductBoardView::pricesAreCopiedAsShown()
{
    ProductBoardView *board = showBoard();
    QVERIFY(board && feed(haremChunk));
    QGuiApplication::clipboard()->setText(u"önceki"_s);
    NumberBox *price = row(u"24 Ayar Gram"_s)->buyBox();
    price->setFocus();
    QVERIFY(feed(haremChunkLater));
    QTest::keySequence(price, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"2.418,84"); // 2431 × 0.995, as shown

    // The menu key on the focused price: "Kopyala".
    QGuiApplication::clipboard()->setText(u"önceki"_s);
    NumberBox *sell = row(u"Çeyrek Altın"_s)->sellBox();
    sell->setFocus();
    QTest::keyClick(sell, Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = board->findChild<QMenu *>()) && menu->isVisible());
    QVERIFY(feed(haremChunk)); // a tick while the menu is open
    QCOMPARE(menu->actions().first()->text(), u"Kopyala");
    menu->actions().first()->trigger();
    menu->close();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"3.920");
}

void TestProductBoardView::editorAppliesAcceptedFieldsAtOnce()
{
    QVERIFY(showBoard() && feed(haremChunk));
    // Ctrl+E on a row edits that row's product.
    row(u"Çeyrek Altın"_s)->setFocus();
    ProductEditor *editor = openEditor();
    QVERIFY(editor);
    auto *list = editorField<QListWidget>("productList");
    QCOMPARE(list->currentRow(), 4);
    auto *name = editorField<QLineEdit>("productName");
    auto *sellField = editorField<QLineEdit>("sellCoefficient");
    QCOMPARE(name->text(), u"Çeyrek Altın");
    QCOMPARE(sellField->text(), u"1.6079");
    QCOMPARE(accessible(sellField)->text(QAccessible::Name), u"Satış katsayısı");

    // A new margin, typed while ticks arrive: the board follows each accepted step at once.
    sellField->setFocus();
    sellField->selectAll();
    QVERIFY(typeWhileTicking(sellField, u"1.65"_s));
    // 2438.5 × 1.65 = 4023.525 up (the last tick was haremChunkLater).
    QVERIFY(feed(haremChunkLater));
    QCOMPARE(row(u"Çeyrek Altın"_s)->sellBox()->text(), u"4.024");
    QCOMPARE(sellField->text(), u"1.65"); // the field is never rewritten while typed in

    // The unit and the step, from their drop-downs: to 5 lira, 4023.525 up is 4.025.
    auto *step = editorField<QComboBox>("productStep");
    step->setCurrentIndex(step->findText(u"5"_s));
    emit step->activated(step->currentIndex());
    QCOMPARE(row(u"Çeyrek Altın"_s)->sellBox()->text(), u"4.025");

    // A sell coefficient below the buy one is allowed, and marked.
    auto *buyField = editorField<QLineEdit>("buyCoefficient");
    buyField->setFocus();
    buyField->selectAll();
    QVERIFY(typeWhileTicking(buyField, u"1.7"_s));
    QVERIFY(sellField->property("warning").toBool());
    QCOMPARE(sellField->toolTip(), u"Satış katsayısı alıştan düşük");
    QCOMPARE(m_page->state().products().product(4).buyCoefficient, 1.7);

    // A value set through the accessibility bus applies as typing does.
    accessible(buyField)->setText(QAccessible::Value, u"1.6"_s);
    QCOMPARE(m_page->state().products().product(4).buyCoefficient, 1.6);
    QVERIFY(!sellField->property("warning").toBool());

    // The name, renamed: the board and the list follow.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, u"Çeyrek (yeni)"_s);
    QTRY_VERIFY(row(u"Çeyrek (yeni)"_s));
    QCOMPARE(list->item(4)->text(), u"Çeyrek (yeni)");

    // Kept off the customers' board, by the check box or its accessibility action; the dealer's
    // board still shows it.
    auto *onCustomerBoard = editorField<QCheckBox>("onCustomerBoard");
    QCOMPARE(accessible(onCustomerBoard)->text(QAccessible::Name), u"Müşteri ekranında göster");
    QVERIFY(onCustomerBoard->isChecked());
    QTest::mouseClick(onCustomerBoard, Qt::LeftButton);
    QVERIFY(!m_page->state().products().product(4).onCustomerBoard);
    accessible(onCustomerBoard)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(m_page->state().products().product(4).onCustomerBoard);
    QVERIFY(row(u"Çeyrek (yeni)"_s));
}

void TestProductBoardView::editorRefusesWhatCannotBeKept_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // over the whole field; may be taken on the way
    QTest::addColumn<QString>("last"); // the key refused; none: the field emptied with Delete
    QTest::addColumn<QString>("problemLabel");
    QTest::addColumn<QString>("problem");
    const QString nameEmpty = u"Ürün adı boş olamaz"_s;
    const QString outOfRange = u"Katsayı 0'dan büyük ve en çok 1000 olmalı"_s;
    QTest::newRow("empty name") << "productName"
                                << ""
                                << ""
                                << "nameProblem" << nameEmpty;
    QTest::newRow("blank name") << "productName"
                                << ""
                                << " "
                                << "nameProblem" << nameEmpty;
    QTest::newRow("coefficient 0") << "buyCoefficient"
                                   << ""
                                   << "0"
                                   << "buyProblem" << outOfRange;
    QTest::newRow("coefficient above 1000") << "sellCoefficient"
                                            << "1000."
                                            << "5"
                                            << "sellProblem" << outOfRange;
    QTest::newRow("coefficient with a comma") << "sellCoefficient"
                                              << "1"
                                              << ","
                                              << "sellProblem"
                                              << "Geçersiz sayı";
    QTest::newRow("no coefficient") << "buyCoefficient"
                                    << ""
                                    << ""
                                    << "buyProblem"
                                    << "Katsayı gerekli";
}

void TestProductBoardView::editorRefusesWhatCannotBeKept()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, last);
    QFETCH(QString, problemLabel);
    QFETCH(QString, problem);
    QVERIFY(showBoard() && feed(haremChunk));
    QVERIFY(openEditor());
    editorField<QListWidget>("productList")->setCurrentRow(4);

    auto *edit = editorField<QLineEdit>(qPrintable(field));
    edit->setFocus();
    edit->selectAll();
    QVERIFY(typeWhileTicking(edit, typed));
    if (typed.isEmpty() && !last.isEmpty())
        edit->selectAll(); // the refused key takes the whole field's place
    QVERIFY(feed(haremChunk));
    const QList<Product> before = m_page->state().products().products();
    const QString shown = row(u"Çeyrek Altın"_s)->sellBox()->text();

    if (last.isEmpty()) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(edit, last);
    }
    QVERIFY(feed(haremChunk));
    auto *label = editorField<QLabel>(qPrintable(problemLabel));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), problem);
    QCOMPARE(accessible(edit)->text(QAccessible::Description), problem);
    QVERIFY(edit->property("invalid").toBool());
    // Nothing else changes: the board keeps the product as it was.
    QVERIFY(m_page->state().products().products() == before);
    QCOMPARE(row(u"Çeyrek Altın"_s)->sellBox()->text(), shown);

    // Put right, the mark goes.
    edit->selectAll();
    QTest::keyClicks(edit, field == u"productName" ? u"Çeyrek"_s : u"1.6"_s);
    QVERIFY(label->isHidden());
    QVERIFY(!edit->property("invalid").toBool());
}

void TestProductBoardView::editorAddsRemovesReordersAndRestores()
{
    QVERIFY(showBoard() && feed(haremChunk));
    QVERIFY(openEditor());
    ProductBoard &products = m_page->state().products();
    auto *list = editorField<QListWidget>("productList");

    // Add: a new row at the end, its name selected for typing over.
    ProductEditor *editor = m_page->productBoard()->editor();
    editor->activateWindow(); // the offscreen platform gives the activation back to the page
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QTest::mouseClick(editorField<QPushButton>("addProduct"), Qt::LeftButton);
    QCOMPARE(products.count(), 11);
    auto *name = editorField<QLineEdit>("productName");
    QTRY_VERIFY(name->hasFocus());
    QTest::keyClicks(name, u"Çeyrek (eski)"_s);
    QCOMPARE(products.product(10).name, u"Çeyrek (eski)");
    QTRY_VERIFY(row(u"Çeyrek (eski)"_s));
    QCOMPARE(m_page->productBoard()->rows().size(), 11);

    // Reorder from the keyboard: Ctrl+Up twice, with a tick between.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    QVERIFY(feed(haremChunkLater));
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(products.product(8).name, u"Çeyrek (eski)");
    QCOMPARE(list->item(8)->text(), u"Çeyrek (eski)");
    QCOMPARE(list->currentRow(), 8);
    QTRY_COMPARE(m_page->productBoard()->rows().at(8), row(u"Çeyrek (eski)"_s));

    // Remove asks first: "Vazgeç" keeps it, "Sil" removes it.
    QTest::mouseClick(editorField<QPushButton>("removeProduct"), Qt::LeftButton);
    QVERIFY(answer(u"Vazgeç"_s));
    QCOMPARE(products.count(), 11);
    QTest::mouseClick(editorField<QPushButton>("removeProduct"), Qt::LeftButton);
    QVERIFY(feed(haremChunk)); // a tick while the question is open
    QVERIFY(answer(u"Sil"_s));
    QCOMPARE(products.count(), 10);
    QVERIFY(!row(u"Çeyrek (eski)"_s));
    QCOMPARE(m_page->productBoard()->rows().size(), 10);
    QCOMPARE(name->text(), products.product(list->currentRow()).name);

    // Restoring the defaults asks too, and brings back the table as it was.
    auto *sell = editorField<QLineEdit>("sellCoefficient");
    sell->setFocus();
    sell->selectAll();
    QTest::keyClicks(sell, u"2"_s);
    QVERIFY(products.products() != defaultProducts());
    QTest::mouseClick(editorField<QPushButton>("restoreDefaults"), Qt::LeftButton);
    QVERIFY(answer(u"Varsayılanlara dön"_s));
    QVERIFY(products.products() == defaultProducts());
    QCOMPARE(list->count(), 10);
    QTRY_VERIFY(row(u"Çeyrek Altın"_s));
    QCOMPARE(accessible(row(u"Çeyrek Altın"_s))->text(QAccessible::Name), ceyrekRow);

    // Escape closes the editor.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!m_page->productBoard()->editor());
}

void TestProductBoardView::editsReachTheFileAndComeBack()
{
    const QString path = QDir(m_dir.path()).filePath(u"edits/products.json"_s);
    const auto fileClock = std::make_shared<ManualClock>(); // the page makes a clock of its own
    {
        ProductsKeeper keeper(path, fileClock);
        QSignalSpy written(&keeper, &ProductsKeeper::written);
        QVERIFY(makePage(&keeper));
        QVERIFY(showBoard() && feed(haremChunk));
        QVERIFY(openEditor());
        auto *buy = editorField<QLineEdit>("buyCoefficient");
        buy->setFocus();
        buy->selectAll();
        QVERIFY(typeWhileTicking(buy, u"0.99"_s)); // 24 Ayar Gram, the first row
        // Written within a second of the first change, once, while the dealer types.
        QCOMPARE(written.count(), 0);
        fileClock->advance(1s);
        QCOMPARE(written.count(), 1);
        m_page.reset();
    }
    QCOMPARE(
        loadProducts(path, QDateTime::currentDateTime()).products.first().buyCoefficient, 0.99);

    // The next start shows the dealer's coefficient.
    ProductsKeeper keeper(path, fileClock);
    QVERIFY(makePage(&keeper));
    QVERIFY(showBoard() && feed(haremChunk));
    QCOMPARE(row(u"24 Ayar Gram"_s)->buyBox()->text(), u"2.405,70"); // 2430 × 0.99
}

void TestProductBoardView::unreadableFileIsToldOnceAndKept()
{
    const QString path = QDir(m_dir.path()).filePath(u"unreadable/products.json"_s);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"version": 1, "products": [{"name": "Çeyrek", "unit": "adet", "buy": 0,)");
    }
    ProductsKeeper keeper(path, std::make_shared<ManualClock>());
    QVERIFY(makePage(&keeper));
    InfoBar *bar = nullptr;
    QTRY_VERIFY((bar = m_page->findChild<InfoBar *>(u"infoBar"_s)));
    QCOMPARE(bar->title(), u"Ürünler açılamadı");
    QVERIFY2(
        QRegularExpression(u"^Dosya products\\.unreadable-\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d"
                           u"\\.json adıyla kenara alındı; varsayılan ürünler kullanılıyor\\.$"_s)
            .match(bar->content())
            .hasMatch(),
        qPrintable(bar->content()));
    QVERIFY(m_page->state().products().products() == defaultProducts());
}

QTEST_MAIN(TestProductBoardView)
#include "test_product_board_view.moc"
