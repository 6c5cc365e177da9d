// SPDX-License-Identifier: GPL-3.0-or-later

// The customers' board as a shop's TV shows it, fed by a real feed and stepped by the test's
// clock: pages, the once-a-second reading, the stale and suspicious looks, the products left out,
// the ways to close it and the choice of its screen.
#include "app/theme/fluent_theme.h"
#include "app/views/board/customer_board.h"
#include "app/views/main/main_page_state.h"
#include "core/view_models/main_view_model.h"
#include "support/harem_chunks.h"
#include "support/manual_clock.h"
#include "support/source_ports.h"
#include "support/test_feed_server.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The counter's ten products and four more coins: fourteen, more than one TV page.
QList<Product> fourteenProducts()
{
    QList<Product> products = defaultProducts();
    for (const auto &[name, grams] : { std::pair { u"Reşat Altın"_s, 6.6149 },
             std::pair { u"Hamit Altın"_s, 6.6149 }, std::pair { u"İkibuçuk Altın"_s, 16.0789 },
             std::pair { u"Gram Külçe (1 g)"_s, 0.995 } })
        products.append({ name, ProductUnit::Piece, grams, grams, 100 });
    return products;
}

QString spokenName(const QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget))
        ->text(QAccessible::Name);
}

// The lightest grey of `image` within `area`: white for live text, less for dimmed text.
int brightest(const QImage &image, const QRect &area)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            most = std::max(most, qGray(image.pixel(x, y)));
    }
    return most;
}

} // namespace

class TestCustomerBoard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void tvScreenShowsTenProductsInTheBoardsOrder();
    void pagesTurnEveryEightSeconds_data();
    void pagesTurnEveryEightSeconds();
    void readsTheStateOnceASecond();
    void stalePricesAreDimmedAndSaidSo();
    void suspiciousGoldShowsNoPrice();
    void closesAndHides_data();
    void closesAndHides();
    void pointerHidesWhenStill();
    void screenChoice_data();
    void screenChoice();

private:
    // The state on a Harem feed of the test's own, and the board shown at `size`.
    bool makeBoard(const QList<Product> &products, QSize size = { 1920, 1080 });
    bool feed(const QByteArray &chunk);
    QWidget *rowArea() const { return m_board->findChild<QWidget *>(u"boardRows"_s); }
    QList<QWidget *> shownRows() const;
    // What the rows on the board read, and only their names.
    QStringList shownLines() const;
    QStringList shownNames() const;

    std::shared_ptr<ManualClock> m_clock;
    std::unique_ptr<TestFeedServer> m_harem;
    std::unique_ptr<MainViewModel> m_account;
    std::unique_ptr<MainPageState> m_state;
    std::unique_ptr<CustomerBoard> m_board;
};

void TestCustomerBoard::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    applyFluentTheme(*qApp);
}

void TestCustomerBoard::cleanup()
{
    m_board.reset();
    m_state.reset();
    m_harem.reset();
    m_account.reset();
}

bool TestCustomerBoard::makeBoard(const QList<Product> &products, QSize size)
{
    m_clock = std::make_shared<ManualClock>();
    m_clock->setLocalTime(QDateTime(QDate(2027, 1, 4), QTime(14, 5)));
    m_harem = std::make_unique<TestFeedServer>();
    m_account = std::make_unique<MainViewModel>();
    m_account->isTickdata = true;
    m_account->tickDataIsHarem = true;
    FeedOptions options;
    options.tickPortOverrides = { { HaremPort, m_harem->port() } };
    options.clock = m_clock;
    m_state = std::make_unique<MainPageState>(*m_account, options, products);
    m_state->start();
    m_board = std::make_unique<CustomerBoard>(*m_state, u"Kuyumcu Yıldız"_s);
    m_board->showOn(std::nullopt);
    m_board->resize(size);
    return QTest::qWaitForWindowExposed(m_board.get())
        && QTest::qWaitFor([this] { return m_harem->connectionCount() == 1; })
        && QTest::qWaitFor([this, size] { return rowArea()->height() > size.height() / 2; });
}

bool TestCustomerBoard::feed(const QByteArray &chunk)
{
    QSignalSpy rebuilt(m_state.get(), &MainPageState::rebuild);
    return m_harem->write(chunk) && rebuilt.wait();
}

QList<QWidget *> TestCustomerBoard::shownRows() const
{
    QList<QWidget *> rows;
    for (QWidget *row : rowArea()->findChildren<QWidget *>(u"boardRow"_s)) {
        if (row->isVisible())
            rows.append(row);
    }
    return rows;
}

QStringList TestCustomerBoard::shownLines() const
{
    QStringList lines;
    for (const QWidget *row : shownRows())
        lines << spokenName(row);
    return lines;
}

QStringList TestCustomerBoard::shownNames() const
{
    QStringList names;
    for (const QString &line : shownLines())
        names << line.section(u',', 0, 0);
    return names;
}

// Ten products fill a 1080-line TV with no scrolling; one the dealer keeps off the board is left
// out, and the rest keep the board's order.
void TestCustomerBoard::tvScreenShowsTenProductsInTheBoardsOrder()
{
    QList<Product> products = fourteenProducts().mid(0, 11);
    products[8].onCustomerBoard = false; // Gremse Altın
    QVERIFY(makeBoard(products));
    QVERIFY(feed(haremChunk));
    m_clock->advance(1s);

    QStringList expected;
    for (const Product &product : std::as_const(products)) {
        if (product.onCustomerBoard)
            expected << product.name;
    }
    QCOMPARE(shownNames(), expected);
    QVERIFY(!m_board->findChild<QLabel *>(u"pageMark"_s)->isVisible());
    QVERIFY(shownLines().contains(u"Çeyrek Altın, alış 3.907, satış 3.920"));
    QCOMPARE(m_board->findChild<QLabel *>(u"boardTitle"_s)->text(), u"Kuyumcu Yıldız");
    QCOMPARE(spokenName(m_board.get()), u"Müşteri ekranı");
    QCOMPARE(m_board->windowTitle(), u"Müşteri ekranı");
    QVERIFY(m_board->isWindow());
}

void TestCustomerBoard::pagesTurnEveryEightSeconds_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("full-hd TV") << QSize(1920, 1080);
    QTest::newRow("small window: fewer rows, none cut off") << QSize(1024, 560);
}

// Fourteen products, a page at a time, back to the first after the last; each page as many whole
// rows as the window's height holds.
void TestCustomerBoard::pagesTurnEveryEightSeconds()
{
    QFETCH(QSize, size);
    const QList<Product> products = fourteenProducts();
    QVERIFY(makeBoard(products, size));
    auto *mark = m_board->findChild<QLabel *>(u"pageMark"_s);

    const QList<QWidget *> rows = shownRows();
    const int perPage = int(rows.size());
    QVERIFY(perPage > 1 && perPage < products.size());
    if (size.height() == 1080)
        QCOMPARE(perPage, 10);
    const int room = rowArea()->height();
    const QWidget *last = rows.last();
    const int pitch = rows[1]->y() - rows[0]->y();
    QVERIFY2(last->geometry().bottom() < room, "a row is cut off");
    QVERIFY2(last->y() + pitch + last->height() > room, "a whole row more would fit");

    QStringList names;
    for (const Product &product : products)
        names << product.name;
    const int pages = int((products.size() + perPage - 1) / perPage);
    QCOMPARE(shownNames(), names.mid(0, perPage));
    QCOMPARE(mark->text(), u"1/%1"_s.arg(pages));
    QVERIFY(mark->isVisible());
    m_clock->advance(7s);
    QCOMPARE(shownNames(), names.mid(0, perPage));
    for (int page = 1; page < pages; ++page) {
        m_clock->advance(1s);
        QCOMPARE(shownNames(), names.mid(page * perPage, perPage));
        QCOMPARE(mark->text(), u"%1/%2"_s.arg(page + 1).arg(pages));
        m_clock->advance(7s);
    }
    m_clock->advance(1s);
    QCOMPARE(shownNames(), names.mid(0, perPage));
    QCOMPARE(mark->text(), u"1/%1"_s.arg(pages));
}

// Numbers hold still while customers read them: a new price, the time and the products wait for
// the board's next second.
void TestCustomerBoard::readsTheStateOnceASecond()
{
    QVERIFY(makeBoard(defaultProducts().mid(0, 5)));
    auto *time = m_board->findChild<QLabel *>(u"boardTime"_s);
    QCOMPARE(time->text(), u"4 Ocak 2027 Pazartesi  14:05");
    const QString noPrice = u"Çeyrek Altın, fiyat yok"_s;
    QCOMPARE(shownLines().last(), noPrice);

    QVERIFY(feed(haremChunk));
    QCOMPARE(shownLines().last(), noPrice);
    m_clock->advance(1s);
    QCOMPARE(shownLines().last(), u"Çeyrek Altın, alış 3.907, satış 3.920");

    QVERIFY(feed(haremChunkLater));
    m_clock->advance(999ms);
    QCOMPARE(shownLines().last(), u"Çeyrek Altın, alış 3.907, satış 3.920");
    m_clock->advance(1ms);
    QCOMPARE(shownLines().last(), u"Çeyrek Altın, alış 3.908, satış 3.921");

    // The dealer takes a product off the board.
    Product ceyrek = m_state->products().product(4);
    ceyrek.onCustomerBoard = false;
    QVERIFY(m_state->products().replace(4, ceyrek));
    QCOMPARE(shownRows().size(), 5);
    m_clock->advance(1s);
    QCOMPARE(shownRows().size(), 4);
    QCOMPARE(time->text(), u"4 Ocak 2027 Pazartesi  14:05");
    m_clock->advance(57s); // a minute since the board opened
    QCOMPARE(time->text(), u"4 Ocak 2027 Pazartesi  14:06");
}

// The feed goes: the prices stay, dimmed, under a line that says they are being updated and how
// old they are; the names stay as bright as before.
void TestCustomerBoard::stalePricesAreDimmedAndSaidSo()
{
    QVERIFY(makeBoard(defaultProducts().mid(0, 5)));
    QVERIFY(feed(haremChunk));
    m_clock->advance(1s);
    auto *staleLine = m_board->findChild<QLabel *>(u"staleLine"_s);
    QVERIFY(!staleLine->isVisible());
    QWidget *ceyrek = shownRows().last();
    const QRect names(0, 0, ceyrek->width() / 3, ceyrek->height());
    const QRect prices(ceyrek->width() / 2, 0, ceyrek->width() / 2, ceyrek->height());
    QImage live = ceyrek->grab().toImage();
    QVERIFY(brightest(live, prices) > 240);

    m_harem->latest()->disconnectFromHost();
    QTRY_VERIFY(m_state->isStale());
    QVERIFY(!staleLine->isVisible()); // until the board's next second
    m_clock->advance(1s);
    QVERIFY(staleLine->isVisible());
    QCOMPARE(staleLine->text(), u"Fiyatlar güncelleniyor (son fiyat 14:05:09)");
    QCOMPARE(spokenName(staleLine), staleLine->text());
    QCOMPARE(spokenName(ceyrek), u"Çeyrek Altın, alış 3.907, satış 3.920, eski fiyat");
    const QImage stale = ceyrek->grab().toImage();
    QVERIFY2(brightest(stale, prices) < 180, "stale prices are not dimmed");
    QCOMPARE(brightest(stale, names), brightest(live, names));
}

// Every product is priced from gram gold: while its quote is marked suspicious, no price shows,
// and they come back when the mark runs out.
void TestCustomerBoard::suspiciousGoldShowsNoPrice()
{
    QVERIFY(makeBoard(defaultProducts().mid(0, 5)));
    QVERIFY(feed(haremChunk));
    QVERIFY(feed("3;ALTIN;2,430.00;2,437.50;14:05:12\n")); // crossed
    QVERIFY(m_state->products().buyText(4).text() != u"—"); // the dealer's board still prices
    m_clock->advance(1s);
    for (const QString &line : shownLines())
        QVERIFY2(line.endsWith(u", fiyat yok"), qPrintable(line));

    QVERIFY(feed(haremChunk));
    m_clock->advance(10s);
    QTRY_VERIFY(!m_state->suspiciousMarks().mark(u"GAUTRY"));
    m_clock->advance(1s);
    QCOMPARE(shownLines().last(), u"Çeyrek Altın, alış 3.907, satış 3.920");
}

void TestCustomerBoard::closesAndHides_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : { "Escape", "double click on a row", "Ctrl+Shift+M", "close button" })
        QTest::newRow(how) << QString::fromLatin1(how);
}

// Closed, it is hidden, not destroyed, and says so.
void TestCustomerBoard::closesAndHides()
{
    QFETCH(QString, how);
    QVERIFY(makeBoard(defaultProducts()));
    m_board->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_board.get()));
    QSignalSpy closed(m_board.get(), &CustomerBoard::closed);
    const QPointer<CustomerBoard> board = m_board.get();

    if (how == u"Escape") {
        QTest::keyClick(m_board.get(), Qt::Key_Escape);
    } else if (how == u"Ctrl+Shift+M") {
        QTest::keyClick(m_board.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (how == u"close button") {
        m_board->close();
    } else {
        QWidget *row = shownRows().at(3);
        const QPoint overRow = row->mapTo(m_board.get(), row->rect().center());
        // Through the window, as the pointer's clicks come: to the widget under it.
        QTest::mouseDClick(m_board->windowHandle(), Qt::LeftButton, {}, overRow);
    }
    QTRY_COMPARE(closed.size(), 1);
    QVERIFY(board && !board->isVisible());

    // Prices that came while it was closed show the moment it opens again.
    QVERIFY(feed(haremChunk));
    m_board->showOn(std::nullopt);
    QVERIFY(m_board->isVisible());
    QVERIFY(shownLines().contains(u"Çeyrek Altın, alış 3.907, satış 3.920"));
}

// No pointer in the customers' way: it hides after three still seconds over the board, a row
// included, and comes back with the next move.
void TestCustomerBoard::pointerHidesWhenStill()
{
    QVERIFY(makeBoard(defaultProducts()));
    QWidget *row = shownRows().at(2);
    const QPoint overRow = row->mapTo(m_board.get(), row->rect().center());
    QTest::mouseMove(m_board->windowHandle(), overRow);
    QCOMPARE(m_board->cursor().shape(), Qt::ArrowCursor);
    m_clock->advance(2s);
    QTest::mouseMove(m_board->windowHandle(), overRow + QPoint(12, 4));
    m_clock->advance(2s);
    QCOMPARE(m_board->cursor().shape(), Qt::ArrowCursor);
    m_clock->advance(1s);
    QCOMPARE(m_board->cursor().shape(), Qt::BlankCursor);
    QTest::mouseMove(m_board->windowHandle(), overRow);
    QCOMPARE(m_board->cursor().shape(), Qt::ArrowCursor);
}

void TestCustomerBoard::screenChoice_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<std::optional<int>>("chosen");
    QTest::addColumn<std::optional<QRect>>("expected");

    const QRect laptop(0, 0, 1920, 1080), tv(1920, 0, 1920, 1080), side(-1280, 0, 1280, 1024);
    QTest::newRow("one screen: the dealer's own, a plain window")
        << QList { laptop } << std::optional<int>() << std::optional<QRect>();
    QTest::newRow("one screen, chosen: still a plain window")
        << QList { laptop } << std::optional(0) << std::optional<QRect>();
    QTest::newRow("two screens, no choice: the last")
        << QList { laptop, tv } << std::optional<int>() << std::optional(tv);
    QTest::newRow("chosen 0: the first")
        << QList { laptop, tv } << std::optional(0) << std::optional(laptop);
    QTest::newRow("chosen 1 of three: the middle")
        << QList { laptop, tv, side } << std::optional(1) << std::optional(tv);
    QTest::newRow("chosen out of range: the last")
        << QList { laptop, tv, side } << std::optional(3) << std::optional(side);
    QTest::newRow("chosen negative: the last")
        << QList { laptop, tv } << std::optional(-1) << std::optional(tv);
}

void TestCustomerBoard::screenChoice()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(std::optional<int>, chosen);
    QTEST(customerBoardGeometry(screens, chosen), "expected");
}

QTEST_MAIN(TestCustomerBoard)
#include "test_customer_board.moc"
