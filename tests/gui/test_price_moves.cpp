// SPDX-License-Identifier: GPL-3.0-or-later

// Which way prices go, as the dealer sees it against a real feed on 127.0.0.1: the header's
// arrows and the short tint of a changed price (on the header, the cards and the board), never
// in the box being typed in and with no timer left running once the market is quiet; the day's
// move, range and line, kept across a restart.
#include "app/theme/fluent_theme.h"
#include "app/views/main/card_list.h"
#include "app/views/main/card_view.h"
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "core/feeds/feed_sources.h"
#include "core/model/cards/card_kinds.h"
#include "core/view_models/main_view_model.h"
#include "session/saved/price_day_file.h"
#include "support/harem_chunks.h"
#include "support/manual_clock.h"
#include "support/source_ports.h"
#include "support/test_feed_server.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Counts the paint events of the widgets it watches.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// How many pixels of `area` of `widget`, as it paints itself, are `color`, give or take a little
// for the edges of glyphs.
int pixelsOf(QWidget *widget, const QRect &area, QRgb color)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const QColor wanted = QColor::fromRgba(color);
            count += qAbs(pixel.red() - wanted.red()) + qAbs(pixel.green() - wanted.green())
                    + qAbs(pixel.blue() - wanted.blue())
                < 24;
        }
    }
    return count;
}

} // namespace

class TestPriceMoves : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        applyFluentTheme(*qApp);
    }
    void init() { QVERIFY(makePage()); }
    void cleanup()
    {
        m_page.reset();
        m_harem.reset();
        m_account.reset();
    }

    void eachChangeShowsItsDirection_data();
    void eachChangeShowsItsDirection();
    void theBoxBeingTypedInNeverFlashes();
    void aQuietMarketRunsNoTimerAndRepaintsNothing();
    void theDayIsShownAndKeptAcrossARestart();

private:
    [[nodiscard]] bool makePage(PriceDayKeeper *priceDay = nullptr);
    [[nodiscard]] bool feed(const QByteArray &chunk)
    {
        QCoreApplication::sendPostedEvents();
        QSignalSpy rebuilt(&m_page->state(), &MainPageState::rebuild);
        return m_harem->write(chunk) && rebuilt.wait();
    }
    QLabel *label(const char *name) const
    {
        return m_page->findChild<QLabel *>(QString::fromLatin1(name));
    }
    PriceFlash &flash() const { return m_page->state().flash(); }

    std::unique_ptr<MainViewModel> m_account;
    std::unique_ptr<TestFeedServer> m_harem;
    std::unique_ptr<MainPage> m_page;
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
};

bool TestPriceMoves::makePage(PriceDayKeeper *priceDay)
{
    m_page.reset();
    m_account = std::make_unique<MainViewModel>();
    m_account->isTickdata = true;
    m_account->tickDataIsHarem = true;
    m_harem = std::make_unique<TestFeedServer>();
    FeedOptions options;
    options.tickPortOverrides = { { HaremPort, m_harem->port() } };
    options.clock = m_clock;
    MainPageKeepers keepers;
    keepers.priceDay = priceDay;
    m_page = std::make_unique<MainPage>(*m_account, options, keepers);
    m_page->resize(1200, 422);
    m_page->show();
    m_page->activateWindow();
    return QTest::qWaitForWindowActive(m_page.get())
        && QTest::qWaitFor([this] { return m_harem->connectionCount() == 1; });
}

void TestPriceMoves::eachChangeShowsItsDirection_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("rose");
    QTest::addColumn<bool>("flashOn");
    QTest::newRow("a rise") << haremChunk << haremChunkLater << true << true;
    QTest::newRow("a fall") << haremChunkLater << haremChunk << false << true;
    QTest::newRow("a rise with the flash off: the arrow still shows")
        << haremChunk << haremChunkLater << true << false;
}

void TestPriceMoves::eachChangeShowsItsDirection()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, rose);
    QFETCH(bool, flashOn);
    flash().setEnabled(flashOn);
    m_page->state().createCard(FreeMarketCard, true);
    QVERIFY(feed(before));
    // The first prices, in the header and in the new card's empty boxes, are no move.
    QVERIFY(!flash().isRunning());
    m_clock->advance(1s);
    QLabel *line = label("usdTryPrices");
    const QRect arrow(0, 0, 9, line->height());
    const QRect text = line->contentsRect();
    const QRgb way = rose ? palette::priceUp : palette::priceDown;
    const QRgb otherWay = rose ? palette::priceDown : palette::priceUp;
    QCOMPARE(
        pixelsOf(line, arrow, palette::priceUp) + pixelsOf(line, arrow, palette::priceDown), 0);
    QVERIFY(pixelsOf(line, text, palette::text) > 20);

    QVERIFY(feed(after));
    // The arrow, in the colour of the way the price went; the prices in it too, for a moment.
    QVERIFY(pixelsOf(line, arrow, way) > 5);
    QCOMPARE(pixelsOf(line, arrow, otherWay), 0);
    const PriceFlash::Tint tint = flash().tint(line);
    QCOMPARE(tint.strength, flashOn ? 1.0 : 0.0);
    QCOMPARE(flash().isRunning(), flashOn);
    QCOMPARE(pixelsOf(line, text, way) > 20, flashOn);
    // A card's price that moved with the market is tinted the same way.
    CardView *card = m_page->cardList()->views().constFirst();
    const QList<NumberBox *> boxes = card->findChildren<NumberBox *>();
    const auto tinted = [&](bool way) {
        return std::count_if(boxes.cbegin(), boxes.cend(), [&](NumberBox *box) {
            return flash().tint(box).strength > 0 && flash().tint(box).rose == way;
        });
    };
    QCOMPARE(tinted(rose) > 0, flashOn);
    QCOMPARE(tinted(!rose), 0);
    for (NumberBox *box : boxes) {
        if (flash().tint(box).strength > 0) {
            QVERIFY(pixelsOf(box, box->rect(),
                        rose ? palette::priceUpOnLight : palette::priceDownOnLight)
                > 10);
        }
    }

    m_clock->advance(PriceFlash::duration / 2);
    QCOMPARE(flash().tint(line).strength, flashOn ? 0.5 : 0.0);
    m_clock->advance(PriceFlash::duration / 2);
    // Faded: white prices again, no timer, and the arrow stays until the next move.
    QTRY_COMPARE(flash().isRunning(), false);
    QCOMPARE(flash().tint(line).strength, 0.0);
    QCOMPARE(pixelsOf(line, text, way), 0);
    QVERIFY(pixelsOf(line, text, palette::text) > 20);
    QVERIFY(pixelsOf(line, arrow, way) > 5);
}

// The dealer types into a box while prices come: the boxes the formulas fill flash, the one
// being typed in never does, nor when the edit ends.
void TestPriceMoves::theBoxBeingTypedInNeverFlashes()
{
    m_page->state().createCard(FreeMarketCard, true);
    QVERIFY(feed(haremChunk));
    CardView *card = m_page->cardList()->views().constFirst();
    NumberBox *typed = nullptr;
    for (NumberBox *box : card->findChildren<NumberBox *>()) {
        if (!box->isReadOnly() && !typed)
            typed = box;
    }
    QVERIFY(typed);
    typed->setFocus();
    QTRY_VERIFY(typed->hasFocus());
    const QList<NumberBox *> boxes = card->findChildren<NumberBox *>();
    int flashedElsewhere = 0;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(typed, Qt::Key(Qt::Key_1 + i));
        QVERIFY(feed(i % 2 ? haremChunk : haremChunkLater));
        QCOMPARE(flash().tint(typed).strength, 0.0);
        for (NumberBox *box : boxes)
            flashedElsewhere += box != typed && flash().tint(box).strength > 0;
    }
    QVERIFY(flashedElsewhere > 0);
    // The edit ends with the formulas' text for the box: no flash for it either.
    m_clock->advance(PriceFlash::duration);
    typed->clearFocus();
    QCOMPARE(flash().tint(typed).strength, 0.0);
}

void TestPriceMoves::aQuietMarketRunsNoTimerAndRepaintsNothing()
{
    m_page->state().createCard(FreeMarketCard, true);
    QVERIFY(feed(haremChunk));
    QVERIFY(feed(haremChunkLater));
    QVERIFY(flash().isRunning());
    m_clock->advance(PriceFlash::duration);
    QTRY_VERIFY(!flash().isRunning());

    PaintCounter counter;
    QList<QWidget *> watched;
    for (const char *name :
        { "usdTryPrices", "usdTryDayMove", "usdTryDayLine", "xauUsdDayLine", "onsDayLine" })
        watched << m_page->findChild<QWidget *>(QString::fromLatin1(name));
    for (QWidget *widget : watched)
        widget->installEventFilter(&counter);
    QApplication::processEvents();
    counter.paints = 0;
    // The feed repeats itself: nothing moved, nothing repaints, nothing starts.
    QVERIFY(feed(haremChunkLater));
    QApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    QVERIFY(!flash().isRunning());
    // A move repaints each line once.
    QByteArray dearer = haremChunkLater;
    dearer.replace("32.5200;32.4200", "32.6200;32.5200");
    QVERIFY(feed(dearer));
    QApplication::processEvents();
    QVERIFY(counter.paints >= 1 && counter.paints <= int(watched.size()));
}

void TestPriceMoves::theDayIsShownAndKeptAcrossARestart()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"price-day.json"_s);
    auto keeper = std::make_unique<PriceDayKeeper>(path, m_clock);
    QVERIFY(makePage(keeper.get()));
    const auto description = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };

    QVERIFY(feed(haremChunk)); // USDTRY mid 32.45
    QLabel *move = label("usdTryDayMove");
    QCOMPARE(move->text(), u"0,00 %"_s);
    QVERIFY(feed(haremChunkLater)); // 32.47
    QCOMPARE(move->text(), u"+0,06 %"_s);
    const QString range = u"Gün başı 32,4500, en yüksek 32,4700, en düşük 32,4500"_s;
    QCOMPARE(move->toolTip(), range);
    QCOMPARE(description(move), range);
    QWidget *line = m_page->findChild<QWidget *>(u"usdTryDayLine"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(line)->role(), QAccessible::Chart);
    QCOMPARE(description(line),
        u"Gün içinde 32,4500 ile 32,4700 arasında; gün başından bu yana yüzde 0,06 yükseldi, "
        "son fiyat 32,4700."_s);
    // A jump the feed cannot mean is not the day's high.
    QVERIFY(feed("1;USDTRY;40.0000;39.9000;14:05:11\n"));
    QCOMPARE(move->toolTip(), range);
    QCOMPARE(move->text(), u"+0,06 %"_s);

    // A restart at noon: the day goes on from its first price.
    m_page.reset();
    keeper.reset();
    keeper = std::make_unique<PriceDayKeeper>(path, m_clock);
    QVERIFY(makePage(keeper.get()));
    QVERIFY(feed(haremChunkLater));
    QCOMPARE(label("usdTryDayMove")->text(), u"+0,06 %"_s);
    QCOMPARE(label("usdTryDayMove")->toolTip(), range);
    m_page.reset(); // before its keeper, as the run's context outlives its screen
}

QTEST_MAIN(TestPriceMoves)
#include "test_price_moves.moc"
