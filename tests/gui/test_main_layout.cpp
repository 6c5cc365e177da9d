// SPDX-License-Identifier: GPL-3.0-or-later

// The main screen at every size a dealer can give the window, and where new cards and the keyboard
// go on it: every digit of every box whole, the boxes of a narrow card wrapped rather than cut and
// back in their rows once a huge number is gone, the header scrolled rather than overlapped; typed
// values drawn as typed text; a new card seen with the focus; F6 between the pane, the cards and
// the header. Prices arrive from a real feed on 127.0.0.1 between the steps.
#include "app/shell/app_frame.h"
#include "app/theme/fluent_theme.h"
#include "app/views/main/card_list.h"
#include "app/views/main/card_menus.h"
#include "app/views/main/card_view.h"
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "app/views/main/quote_header.h"
#include "app/widgets/menu_button.h"
#include "app/widgets/toggle_switch.h"
#include "core/feeds/feed_sources.h"
#include "core/view_models/main_view_model.h"
#include "support/ink.h"
#include "support/manual_clock.h"
#include "support/source_ports.h"
#include "support/test_feed_server.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace kiymet;
using namespace std::chrono_literals;

namespace {

// Six integer digits in every quote: first in the narrowest digit, then in wide ones, so that
// ticks must widen boxes they no longer fit; the last a moment later, every text a little
// narrower. The market's way of writing them: the gold price per kilogram, grouped.
const QByteArray narrowChunk = "1;USDTRY;111111.1111;111110.1111;14:05:09\n"
                               "2;USDKG;111,111,111.10;111,110,111.10;14:05:09\n"
                               "3;ALTIN;111,111.11;111,110.11;14:05:09\n"
                               "4;ONS;111,111.11;111,110.11;14:05:09\n";
const QByteArray wideChunk = "1;USDTRY;888888.8888;888880.8888;14:05:10\n"
                             "2;USDKG;888,888,888.80;888,880,888.80;14:05:10\n"
                             "3;ALTIN;888,888.88;888,880.88;14:05:10\n"
                             "4;ONS;888,888.88;888,880.88;14:05:10\n";
const QByteArray wideChunkLater = "1;USDTRY;888887.1111;888870.1111;14:05:11\n"
                                  "2;USDKG;888,887,111.10;888,870,111.10;14:05:11\n"
                                  "3;ALTIN;888,887.11;888,870.11;14:05:11\n"
                                  "4;ONS;888,887.11;888,870.11;14:05:11\n";

struct Kind {
    qint64 cardKind;
    bool isBuy;
};
// All six layouts.
constexpr Kind everyKind[]
    = { { FreeMarketCard, true }, { FreeMarketCard, false }, { ExchangeUsdCard, true },
          { ExchangeUsdCard, false }, { ExchangeTryCard, true }, { ExchangeTryCard, false } };

// The width QLineEdit leaves a text before it scrolls it: the style's contents rectangle, less
// the text margins, its own 2 px on each side and the caret behind the text.
int textRoom(const QLineEdit &box)
{
    QStyleOptionFrame panel;
    panel.initFrom(&box);
    panel.rect = box.contentsRect();
    panel.lineWidth
        = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &box) : 0;
    panel.state |= QStyle::State_Sunken;
    if (box.isReadOnly())
        panel.state |= QStyle::State_ReadOnly;
    const QRect contents = box.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, &box)
                               .marginsRemoved(box.textMargins());
    return contents.width() - 2 * 2 - 1
        - box.style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, &box);
}

QRect rectIn(const QWidget *widget, const QWidget *ancestor)
{
    return { widget->mapTo(ancestor, QPoint()), widget->size() };
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestMainLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Every digit whole at every size the window allows
    void everyDigitWholeAtEverySize_data();
    void everyDigitWholeAtEverySize();
    void ticksThatFitCostNoLayoutPass();
    void aCardTakesItsShapeAgainOnceItsTextsShrink_data();
    void aCardTakesItsShapeAgainOnceItsTextsShrink();
    void theWindowKeepsItsScreensMinimum();

    // Boxes look as they are
    void typedValuesLookTyped_data();
    void typedValuesLookTyped();

    // A new card is seen
    void newCardIsSeenWithTheFocus_data();
    void newCardIsSeenWithTheFocus();
    void cardsMadeOtherwiseLeaveFocusAndScroll();

    // Keyboard regions
    void f6MovesBetweenRegions_data();
    void f6MovesBetweenRegions();

    // The source drop-down
    void sourceMenuOpensFromItsLabel_data();
    void sourceMenuOpensFromItsLabel();

private:
    [[nodiscard]] bool makePage();
    QList<CardView *> views() const { return m_page->cardList()->views(); }
    NumberBox *box(CardView *view, int holder) const
    {
        return view->findChild<NumberBox *>(QStringLiteral("text%1").arg(holder));
    }
    // The top of each box of `view`, in the card: its rows.
    QList<int> boxTops(const CardView *view) const
    {
        QList<int> tops;
        for (const NumberBox *box : view->findChildren<NumberBox *>())
            tops << box->y();
        return tops;
    }
    QWidget *named(const char *name) const
    {
        return m_page->findChild<QWidget *>(QString::fromLatin1(name));
    }
    [[nodiscard]] bool feed(const QByteArray &chunk);
    [[nodiscard]] bool tick() { return feed(m_ticks++ % 2 ? narrowChunk : wideChunk); }
    [[nodiscard]] bool createCards(int count);
    // What is cut, out of place or overlapping on the screen as it is; empty when nothing.
    QStringList layoutFaults() const;
    QStringList cardFaults(const CardView *view) const;
    QStringList headerFaults() const;
    bool inSight(const QWidget *widget) const;

    std::unique_ptr<MainViewModel> m_account;
    std::unique_ptr<TestFeedServer> m_harem;
    std::unique_ptr<MainPage> m_page;
    std::shared_ptr<ManualClock> m_clock;
    int m_ticks = 0;
};

void TestMainLayout::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The dealer's look: the boxes' padding and frames decide how much text they hold.
    applyFluentTheme(*qApp);
}

void TestMainLayout::init()
{
    QVERIFY(makePage());
}

void TestMainLayout::cleanup()
{
    m_page.reset();
    m_harem.reset();
    m_account.reset();
}

bool TestMainLayout::makePage()
{
    m_account = std::make_unique<MainViewModel>();
    m_account->isTickdata = true;
    m_account->tickDataIsHarem = true;
    m_harem = std::make_unique<TestFeedServer>();
    FeedOptions options;
    options.tickPortOverrides = { { HaremPort, m_harem->port() } };
    m_clock = std::make_shared<ManualClock>();
    options.clock = m_clock;
    m_page = std::make_unique<MainPage>(*m_account, options);
    m_page->resize(1200, 422);
    m_page->show();
    m_page->activateWindow();
    return QTest::qWaitForWindowActive(m_page.get())
        && QTest::qWaitFor([this] { return m_harem->connectionCount() == 1; });
}

bool TestMainLayout::feed(const QByteArray &chunk)
{
    QSignalSpy rebuilt(&m_page->state(), &MainPageState::rebuild);
    return m_harem->write(chunk) && rebuilt.wait();
}

bool TestMainLayout::createCards(int count)
{
    const qsizetype before = views().size();
    for (int i = 0; i < count; ++i)
        m_page->state().createCard(everyKind[i % 6].cardKind, everyKind[i % 6].isBuy);
    return QTest::qWaitFor([&] { return views().size() == before + count; });
}

bool TestMainLayout::inSight(const QWidget *widget) const
{
    const QWidget *viewport = m_page->cardList()->viewport();
    return viewport->rect().contains(rectIn(widget, viewport));
}

QStringList TestMainLayout::layoutFaults() const
{
    QStringList faults = headerFaults();
    for (const CardView *view : views())
        faults += cardFaults(view);
    return faults;
}

QStringList TestMainLayout::cardFaults(const CardView *view) const
{
    QStringList faults;
    const QWidget *viewport = m_page->cardList()->viewport();
    const QString card = view->accessibleName();
    const QList<QWidget *> chain = view->focusChain();
    const NumberBox *previous = nullptr;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        auto *box = qobject_cast<NumberBox *>(chain[i]);
        if (!box) {
            // A switch stands on the caption of the box after it, right beside the caption's
            // text and above that box.
            const QRect toggle = rectIn(chain[i], view);
            const QWidget *under = chain.value(i + 1);
            QRect caption;
            for (const QLabel *label : view->findChildren<QLabel *>()) {
                if (label->text() == under->accessibleName())
                    caption = QRect(label->mapTo(view, QPoint()),
                        QSize(label->fontMetrics().horizontalAdvance(label->text()),
                            label->height()));
            }
            const int gap = toggle.left() - caption.right();
            if (toggle.bottom() >= rectIn(under, view).top() || gap < 0 || gap > 16
                || qAbs(toggle.center().y() - caption.center().y()) > 2
                || toggle.right() > rectIn(under, view).right())
                faults << card % u' ' % chain[i]->objectName() % u" is not on its caption";
            continue;
        }
        const QString name = card % u' ' % box->objectName();
        const QString shown = box->text().isEmpty() ? box->placeholderText() : box->text();
        const int advance = box->fontMetrics().horizontalAdvance(shown);
        if (advance > textRoom(*box))
            faults << name % u" cuts \"" % shown % u"\": " % QString::number(advance) % u" px in "
                    % QString::number(textRoom(*box));
        const QRect where = rectIn(box, viewport);
        if (where.left() < 0 || where.right() >= viewport->width())
            faults << name % u" at " % describe(where) % u" leaves the list's width "
                    % QString::number(viewport->width());
        // Reading order: to the right on the same row, or on a row below.
        if (previous) {
            const QRect before = rectIn(previous, view), here = rectIn(box, view);
            if (!(here.top() == before.top() && here.left() > before.right())
                && here.top() <= before.bottom())
                faults << name % u" is out of reading order";
        }
        previous = box;
    }
    // Balanced rows: no row more than one box short of another.
    QMap<int, int> rows; // boxes by the top of their row
    for (const QWidget *control : chain) {
        if (qobject_cast<const NumberBox *>(control))
            ++rows[rectIn(control, view).top()];
    }
    const QList<int> counts = rows.values();
    if (*std::max_element(counts.begin(), counts.end())
            - *std::min_element(counts.begin(), counts.end())
        > 1)
        faults << card % u" wraps raggedly";
    // The marks at the top right, over nothing else.
    QRect marks = rectIn(view->findChild<QWidget *>(QStringLiteral("sideMark")), view);
    if (marks.right() < view->width() - 24 || marks.top() > 12)
        faults << card % u" has its side mark at " % describe(marks);
    for (const char *name : { "staleAge", "suspiciousMark" }) {
        const QWidget *mark = view->findChild<QWidget *>(QString::fromLatin1(name));
        if (mark->isVisible())
            marks |= rectIn(mark, view);
    }
    if (!view->rect().contains(marks))
        faults << card % u" has its marks at " % describe(marks);
    for (const QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QString name = child->objectName();
        const QRect where = name == u"staleAge" || name == u"suspiciousMark" || name == u"sideMark"
                || !child->isVisible()
            ? QRect()
            : rectIn(child, view);
        if (where.intersects(marks))
            faults << card % u" has its marks over " % name % u' '
                    % (child->accessibleName().isEmpty() ? child->property("text").toString()
                                                         : child->accessibleName());
    }
    return faults;
}

// Each line of the header within its scrolled content, none over another, every digit shown.
QStringList TestMainLayout::headerFaults() const
{
    QStringList faults;
    const auto *scroll = m_page->findChild<QScrollArea *>(QStringLiteral("headerScroll"));
    const QWidget *content = scroll->widget();
    if (content->width() > scroll->viewport()->width())
        faults << QStringLiteral("the header is wider than the pane");
    const QWidget *serbest = named("serbestAction");
    if (rectIn(scroll, m_page.get()).intersects(rectIn(serbest, m_page.get())))
        faults << QStringLiteral("the header runs over the pane actions");
    QList<const QWidget *> lines;
    for (const QWidget *widget : m_page->quoteHeader()->findChildren<QWidget *>()) {
        if (widget->isVisible() && widget->findChildren<QWidget *>().isEmpty())
            lines << widget;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRect line = rectIn(lines[i], content);
        const QString name = lines[i]->objectName().isEmpty()
            ? QStringLiteral("header line %1").arg(i)
            : lines[i]->objectName();
        if (!content->rect().contains(line))
            faults << name % u" at " % describe(line) % u" is outside the header's content "
                    % describe(content->rect());
        for (qsizetype j = 0; j < i; ++j) {
            if (line.intersects(rectIn(lines[j], content)))
                faults << name % u" overlaps " % lines[j]->objectName();
        }
        if (const auto *label = qobject_cast<const QLabel *>(lines[i])) {
            const QStringList texts = label->text().split(u'\n');
            if (label->contentsRect().height() < texts.size() * label->fontMetrics().height())
                faults << name % u" is too low for its lines";
            for (const QString &text : texts) {
                if (label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width())
                    faults << name % u" cuts \"" % text % u'"';
            }
        }
    }
    return faults;
}

void TestMainLayout::everyDigitWholeAtEverySize_data()
{
    QTest::addColumn<QSize>("size"); // a zero dimension: the window's minimum
    QTest::addColumn<bool>("wrapped"); // the exchange TRY cards take more than one row
    QTest::addColumn<bool>("headerScrolls");

    QTest::newRow("the minimum") << QSize(0, 0) << true << true;
    QTest::newRow("the minimum width, 740 high") << QSize(0, 740) << true << false;
    QTest::newRow("683 × 740: half a laptop screen") << QSize(683, 740) << true << false;
    QTest::newRow("683 × 300: lower than the header") << QSize(683, 300) << true << true;
    QTest::newRow("800 × 600") << QSize(800, 600) << true << false;
    QTest::newRow("1366 × 768: the laptop screen") << QSize(1366, 768) << false << false;
    QTest::newRow("1920 × 1080") << QSize(1920, 1080) << false << false;
}

void TestMainLayout::everyDigitWholeAtEverySize()
{
    QFETCH(QSize, size);
    QFETCH(bool, wrapped);
    QFETCH(bool, headerScrolls);

    QVERIFY(createCards(6));
    // A long text the formulas cannot read: the widest box, in its red frame.
    NumberBox *fark = box(views()[0], 2);
    fark->setFocus();
    QTest::keyClicks(fark, "12,345,678,901.234,5");
    QVERIFY(feed(narrowChunk));
    QTRY_VERIFY(fark->isInvalid());
    QTRY_COMPARE(layoutFaults().join(u'\n'), QString());

    // Resized in steps, as a dealer drags the window's edge, with prices arriving at each; the
    // widest digits come halfway.
    const QSize from = m_page->size();
    constexpr int steps = 4;
    for (int step = 1; step <= steps; ++step) {
        const QSize to = from + (size - from) * step / steps;
        m_page->resize(to);
        if (step == 1) {
            // The feed falls silent: every card shows how old its prices are beside its side
            // mark, and the header has a line more.
            m_clock->advance(34s);
            QTRY_VERIFY(named("quoteAge")->isVisible());
        } else {
            QVERIFY(feed(step == steps / 2 ? wideChunk : wideChunkLater));
        }
        // Marks come and go with the prices, and the minimum with them: asked again, the window
        // takes the size whenever the minimum allows it.
        m_page->resize(to);
        QTRY_COMPARE(m_page->size(), to.expandedTo(m_page->minimumSize()));
        QTRY_COMPARE(layoutFaults().join(u'\n'), QString());
    }
    QVERIFY(m_page->minimumSize().width() < 683); // half a laptop screen is allowed

    const QList<CardView *> tryCards { views()[4], views()[5] };
    for (CardView *view : tryCards) {
        const bool rows = box(view, 1)->y() != box(view, 6)->y();
        QCOMPARE(rows, wrapped);
    }
    const auto *scroll = m_page->findChild<QScrollArea *>(QStringLiteral("headerScroll"));
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, headerScrolls);
}

// Prices change several times a second on fifty cards: a tick whose texts fit their boxes must not
// lay a card out again; one that does not fit widens its box.
void TestMainLayout::ticksThatFitCostNoLayoutPass()
{
    QVERIFY(createCards(6));
    m_page->resize(683, 740);
    QVERIFY(feed(wideChunk));
    QTRY_COMPARE(layoutFaults().join(u'\n'), QString());

    struct Counter : QObject {
        using QObject::QObject;
        int layouts = 0;
        QWidget *list = nullptr;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()
                && list->isAncestorOf(static_cast<QWidget *>(watched)))
                ++layouts;
            return false;
        }
    } counter;
    counter.list = m_page->cardList();
    qApp->installEventFilter(&counter);
    for (int i = 0; i < 4; ++i)
        QVERIFY(feed(i % 2 ? wideChunk : wideChunkLater));
    QCoreApplication::processEvents();
    QCOMPARE(counter.layouts, 0);

    // A longer text than the box has room for widens it, and the card with it.
    NumberBox *fark = box(views()[0], 2);
    const int before = fark->width();
    fark->setFocus();
    QTest::keyClicks(fark, "12345678901234567890.12");
    QVERIFY(feed(wideChunkLater));
    QTRY_VERIFY(fark->width() > before);
    QVERIFY(counter.layouts > 0);
    qApp->removeEventFilter(&counter);
    QTRY_COMPARE(layoutFaults().join(u'\n'), QString());
}

void TestMainLayout::aCardTakesItsShapeAgainOnceItsTextsShrink_data()
{
    QTest::addColumn<qint64>("cardKind");
    QTest::addColumn<QString>("typedAfter"); // in place of the huge number

    QTest::newRow("free-market FARK deleted") << qint64(FreeMarketCard) << "";
    QTest::newRow("free-market FARK made 12") << qint64(FreeMarketCard) << "12";
    QTest::newRow("exchange USD FARK deleted") << qint64(ExchangeUsdCard) << "";
}

// A huge number typed into a card widens its boxes and stacks them; once it is gone, the card
// takes its old rows again, after a hold, with prices arriving between the keys.
void TestMainLayout::aCardTakesItsShapeAgainOnceItsTextsShrink()
{
    QFETCH(qint64, cardKind);
    QFETCH(QString, typedAfter);

    const auto restore = qScopeGuard([] { NumberBox::setWidthHold(NumberBox::widthHold); });
    NumberBox::setWidthHold(1h); // steady while the dealer types
    m_page->state().createCard(cardKind, true);
    QTRY_COMPARE(views().size(), 1);
    CardView *view = views().first();
    QVERIFY(feed(narrowChunk));
    QTRY_COMPARE(layoutFaults().join(u'\n'), QString());
    const QList<int> rows = boxTops(view);
    QVERIFY(std::all_of(rows.begin(), rows.end(), [&](int top) { return top == rows.first(); }));

    NumberBox *fark = box(view, 2);
    fark->setFocus();
    for (const QString &part : { QStringLiteral("99999999999"), QStringLiteral("999999999999") }) {
        QTest::keyClicks(fark, part);
        QVERIFY(tick());
    }
    QTRY_VERIFY(boxTops(view) != rows);
    QTRY_COMPARE(layoutFaults().join(u'\n'), QString());

    fark->selectAll();
    QTest::keyClick(fark, Qt::Key_Backspace);
    QVERIFY(tick());
    QTest::keyClicks(fark, typedAfter);
    QVERIFY(tick());
    QCOMPARE(fark->text(), typedAfter);
    QVERIFY(boxTops(view) != rows); // not at once: a flickering price would relayout every tick

    // The rows of the prices the card had them for.
    NumberBox::setWidthHold(20ms);
    QVERIFY(feed(narrowChunk));
    QTRY_COMPARE(boxTops(view), rows);
    QTRY_COMPARE(layoutFaults().join(u'\n'), QString());
    // A resize after it keeps the rows.
    m_page->resize(m_page->size() + QSize(1, 0));
    QVERIFY(feed(narrowChunk));
    QTRY_COMPARE(boxTops(view), rows);
}

// The application window is never smaller than its screen allows, and grows with it: a card
// wider than the window at its minimum, a box widened for its text.
void TestMainLayout::theWindowKeepsItsScreensMinimum()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("setMinimumSize")));
    AppFrame frame;
    frame.resize(400, 200);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // First a screen with no minimum, as the splash screen: the window has none either.
    frame.setFirstScreen(std::make_unique<QWidget>());
    QCoreApplication::processEvents();
    QCOMPARE(frame.minimumSize(), QSize(0, 0));
    MainPage *page = m_page.release();
    frame.replace(std::unique_ptr<QWidget>(page));
    QTRY_COMPARE(frame.minimumSize(), page->minimumSizeHint());
    const int empty = frame.minimumWidth();

    for (const Kind kind : everyKind)
        page->state().createCard(kind.cardKind, kind.isBuy);
    QSignalSpy rebuilt(&page->state(), &MainPageState::rebuild);
    QVERIFY(m_harem->write(wideChunk) && rebuilt.wait());
    QTRY_VERIFY(frame.minimumWidth() > empty);
    QTRY_COMPARE(frame.minimumSize(), page->minimumSizeHint());
    frame.resize(200, 100);
    QTRY_COMPARE(frame.size(), frame.minimumSize());
    QTRY_COMPARE(page->size(), frame.size());
    QVERIFY(frame.minimumWidth() < 683 && frame.minimumHeight() < 300);
}

void TestMainLayout::typedValuesLookTyped_data()
{
    QTest::addColumn<qint64>("cardKind");
    QTest::addColumn<QString>("flag"); // the switch that makes the box editable
    QTest::addColumn<int>("holder");
    QTest::addColumn<QString>("typed");

    QTest::newRow("exchange TRY USDTRY") << qint64(ExchangeTryCard) << "isManual2" << 2 << "1.5";
    QTest::newRow("exchange TRY MSRF") << qint64(ExchangeTryCard) << "isManual4" << 4 << "3";
    QTest::newRow("exchange TRY XAUTRY") << qint64(ExchangeTryCard) << "isManual1" << 1 << "2650";
    QTest::newRow("free-market ONS FARK") << qint64(FreeMarketCard) << "isManual5" << 5 << "3";
}

// A box a switch makes editable draws the dealer's value in the ink of typed text, not in the
// grey of a computed price or a placeholder; switched back, its computed price is grey again.
void TestMainLayout::typedValuesLookTyped()
{
    QFETCH(qint64, cardKind);
    QFETCH(QString, flag);
    QFETCH(int, holder);
    QFETCH(QString, typed);

    m_page->state().createCard(cardKind, true);
    QTRY_COMPARE(views().size(), 1);
    CardView *view = views().first();
    QVERIFY(feed(narrowChunk));
    NumberBox *target = box(view, holder);
    auto *toggle = view->findChild<ToggleSwitch *>(flag);
    QVERIFY(target->isReadOnly() && toggle);
    const QMargins frame(3, 3, 3, 3);
    const auto inkIs = [&](QRgb ground, QRgb ink) {
        return distance(inkOf(target, QColor(ground), frame), QColor(ink)) < 40;
    };
    m_clock->advance(1s); // the tint of the first price fades
    QTRY_VERIFY(inkIs(palette::controlBackgroundDisabled, palette::controlTextDisabled));

    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!target->isReadOnly());
    target->setFocus();
    target->selectAll();
    QTest::keyClicks(target, typed);
    QVERIFY(tick());
    named("borsaAction")->setFocus(); // the edit ends, and no caret blinks in the picture
    QVERIFY(tick());
    QCOMPARE(target->text(), typed);
    QTRY_VERIFY(inkIs(palette::controlBackground, palette::controlText));

    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(target->isReadOnly());
    QVERIFY(tick());
    m_clock->advance(1s);
    QTRY_VERIFY(inkIs(palette::controlBackgroundDisabled, palette::controlTextDisabled));
}

void TestMainLayout::newCardIsSeenWithTheFocus_data()
{
    QTest::addColumn<qint64>("cardKind");
    QTest::addColumn<bool>("isBuy");
    QTest::addColumn<QString>("focused"); // objectName of the control that takes the focus

    QTest::newRow("free-market: its FARK") << qint64(FreeMarketCard) << true << "text2";
    QTest::newRow("exchange USD: its FARK") << qint64(ExchangeUsdCard) << false << "text2";
    QTest::newRow("exchange TRY, every box read-only: the card itself")
        << qint64(ExchangeTryCard) << true << "cardView";
}

void TestMainLayout::newCardIsSeenWithTheFocus()
{
    QFETCH(qint64, cardKind);
    QFETCH(bool, isBuy);
    QFETCH(QString, focused);

    QVERIFY(createCards(12));
    QScrollBar *scroll = m_page->cardList()->verticalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(0);
    auto *action = qobject_cast<QAbstractButton *>(
        named(cardKind == FreeMarketCard ? "serbestAction" : "borsaAction"));
    // To the action with the keyboard, from the other one.
    QWidget *other = named(cardKind == FreeMarketCard ? "borsaAction" : "serbestAction");
    other->setFocus();
    QTest::keyClick(
        other, Qt::Key_Tab, cardKind == FreeMarketCard ? Qt::NoModifier : Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), action);
    QVERIFY(tick());

    // From the pane action's menu, as the dealer does, with prices arriving while it is open.
    QTest::keyClick(action, Qt::Key_Space);
    QMenu *menu = cardKind == FreeMarketCard ? m_page->cardMenus()->serbestMenu()
                                             : m_page->cardMenus()->borsaMenu();
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(tick());
    QMenu *entries = cardKind == FreeMarketCard
        ? menu
        : menu->actions().at(cardKind == ExchangeTryCard ? 0 : 1)->menu();
    entries->actions().at(isBuy ? 0 : 1)->trigger();
    menu->close();
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    QTRY_COMPARE(views().size(), 13);
    CardView *created = views().last();

    QTRY_VERIFY(inSight(created));
    QTRY_VERIFY(created->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QVERIFY(tick());
    QVERIFY(inSight(created));
    QVERIFY(created->isAncestorOf(QApplication::focusWidget()));
    if (QApplication::focusWidget() == created) {
        // Screen readers hear which card has the focus, and Tab goes on from it into its controls.
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(created);
        QCOMPARE(card->text(QAccessible::Name), QStringLiteral("KMP ALTIN- STANDART(TRY) Alış"));
        QVERIFY(card->state().focusable && card->state().focused);
        // Seen to have it: the focus ring of the keyboard round the card.
        QCOMPARE(
            created->grab().toImage().pixelColor(1, created->height() / 2), QColor(palette::text));
        QTest::keyClick(created, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), created->focusChain().first());
        QCOMPARE(created->focusPolicy(), Qt::NoFocus); // no stop of Tab from now on
    }
}

// Only the dealer's creation from a menu brings a card into sight with the focus: cards that come
// by another way (the day's cards at start) leave both where they are.
void TestMainLayout::cardsMadeOtherwiseLeaveFocusAndScroll()
{
    QVERIFY(createCards(12));
    QScrollBar *scroll = m_page->cardList()->verticalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(0);
    QWidget *action = named("borsaAction");
    action->setFocus(Qt::TabFocusReason);
    QVERIFY(tick());

    QVERIFY(createCards(1));
    QVERIFY(tick());
    QCOMPARE(scroll->value(), 0);
    QCOMPARE(QApplication::focusWidget(), action);
}

void TestMainLayout::f6MovesBetweenRegions_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QStringList>("focus"); // where the focus is after each key

    // Named places: "box" is the FARK of the third card, which the dealer typed in last; "first"
    // the first card's first control.
    const QKeyCombination f6(Qt::Key_F6), back(Qt::ShiftModifier, Qt::Key_F6);
    QTest::newRow("pane, cards, header: two keys with 20 cards")
        << 20 << "borsaAction" << QList { f6, f6 } << QStringList { "box", "refreshButton" };
    QTest::newRow("F6 goes round from the header to the pane")
        << 20 << "refreshButton" << QList { f6 } << QStringList { "borsaAction" };
    QTest::newRow("Shift+F6 goes the other way round")
        << 20 << "borsaAction" << QList { back, back, back }
        << QStringList { "refreshButton", "box", "borsaAction" };
    QTest::newRow("from a box being typed in and back")
        << 20 << "box" << QList { f6, back, back }
        << QStringList { "refreshButton", "box", "borsaAction" };
    QTest::newRow("from the other pane action")
        << 20 << "serbestAction" << QList { f6 } << QStringList { "box" };
    QTest::newRow("without cards the card column is skipped")
        << 0 << "borsaAction" << QList { f6, back }
        << QStringList { "refreshButton", "borsaAction" };
    QTest::newRow("the card last typed in removed: the first card's first control")
        << -20 << "borsaAction" << QList { f6, f6 } << QStringList { "first", "refreshButton" };
}

void TestMainLayout::f6MovesBetweenRegions()
{
    QFETCH(int, cards);
    QFETCH(QString, start);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QStringList, focus);

    // A negative count: the card with the box typed in last is removed before the keys.
    QVERIFY(createCards(qAbs(cards)));
    QPointer<QWidget> typed; // gone with its card, when that is removed
    if (cards != 0) {
        NumberBox *fark = box(views()[2], 2);
        fark->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(fark, "12");
        typed = fark;
    }
    QVERIFY(tick());
    if (cards < 0) {
        named("borsaAction")->setFocus(Qt::TabFocusReason);
        m_page->state().removeCardView(2);
        QTRY_COMPARE(views().size(), 19);
    }
    // A window too low for the header, and the list and the header scrolled away from where the
    // focus goes.
    m_page->resize(1200, 300);
    auto *header = m_page->findChild<QScrollArea *>(QStringLiteral("headerScroll"));
    QTRY_VERIFY(header->verticalScrollBar()->maximum() > 0);
    header->verticalScrollBar()->setValue(header->verticalScrollBar()->maximum());
    m_page->cardList()->verticalScrollBar()->setValue(
        m_page->cardList()->verticalScrollBar()->maximum());
    const auto place = [&](const QString &name) -> QWidget * {
        if (name == u"box")
            return typed;
        if (name == u"first")
            return views().first()->focusChain().first();
        return m_page->findChild<QWidget *>(name);
    };
    place(start)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), place(start));

    for (qsizetype i = 0; i < keys.size(); ++i) {
        QVERIFY(tick());
        QTest::keyClick(QApplication::focusWidget(), keys[i].key(), keys[i].keyboardModifiers());
        QWidget *expected = place(focus[i]);
        QTRY_VERIFY2(QApplication::focusWidget() == expected, qPrintable(focus[i]));
        if (m_page->cardList()->isAncestorOf(expected))
            QTRY_VERIFY2(inSight(expected), qPrintable(focus[i]));
        if (header->isAncestorOf(expected))
            QVERIFY(header->viewport()->rect().contains(rectIn(expected, header->viewport())));
    }
    if (typed && typed->isVisible())
        QCOMPARE(qobject_cast<NumberBox *>(typed.data())->text(), QStringLiteral("12"));
}

void TestMainLayout::sourceMenuOpensFromItsLabel_data()
{
    QTest::addColumn<QString>("target"); // objectName
    QTest::addColumn<QString>("how"); // "click", "right click", an accessibility action or keys
    QTest::addColumn<bool>("opens");

    QTest::newRow("label clicked") << "sourceLabel"
                                   << "click" << true;
    QTest::newRow("label pressed by a screen reader") << "sourceLabel"
                                                      << "Press" << true;
    QTest::newRow("label right-clicked") << "sourceLabel"
                                         << "right click" << false;
    QTest::newRow("arrow clicked") << "sourceDropDown"
                                   << "click" << true;
    QTest::newRow("arrow by Return") << "sourceDropDown"
                                     << "Return" << true;
    QTest::newRow("arrow by Space") << "sourceDropDown"
                                    << "Space" << true;
    QTest::newRow("arrow by Alt+Down") << "sourceDropDown"
                                       << "Alt+Down" << false;
}

// The source's name beside the arrow opens the arrow's menu, by a click and by assistive
// technology; the keyboard stays on the arrow. Prices arrive before and while the menu is open.
void TestMainLayout::sourceMenuOpensFromItsLabel()
{
    QFETCH(QString, target);
    QFETCH(QString, how);
    QFETCH(bool, opens);

    auto *dropDown = m_page->findChild<MenuButton *>(QStringLiteral("sourceDropDown"));
    auto *label = m_page->findChild<QLabel *>(QStringLiteral("sourceLabel"));
    QVERIFY(dropDown && label);
    QVERIFY(tick());
    QTRY_COMPARE(label->text(), QStringLiteral("Harem"));
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Harem"));
    QMenu *menu = dropDown->menu();
    QVERIFY(!menu->isVisible());

    QWidget *widget = m_page->findChild<QWidget *>(target);
    if (how == u"click") {
        QTest::mouseClick(widget, Qt::LeftButton);
    } else if (how == u"right click") {
        QTest::mouseClick(widget, Qt::RightButton);
    } else if (how == u"Press") {
        QAccessibleActionInterface *actions
            = QAccessible::queryAccessibleInterface(widget)->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(how));
        actions->doAction(how);
    } else {
        widget->setFocus(Qt::TabFocusReason);
        const QKeyCombination keys = QKeySequence::fromString(how)[0];
        QTest::keyClick(widget, keys.key(), keys.keyboardModifiers());
    }
    QVERIFY(tick());
    QCoreApplication::processEvents();
    QCOMPARE(menu->isVisible(), opens);
    if (!opens)
        return;
    // The arrow's own menu, below the arrow, with the feed going on under it.
    QCOMPARE(menu->pos(), dropDown->mapToGlobal(QPoint(0, dropDown->height())));
    QCOMPARE(menu->actions().value(0)->text(), QStringLiteral("Harem"));
    QVERIFY(tick());
    QVERIFY(menu->isVisible());
    menu->close();
}

QTEST_MAIN(TestMainLayout)
#include "test_main_layout.moc"
