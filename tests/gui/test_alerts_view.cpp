// SPDX-License-Identifier: GPL-3.0-or-later

// Alerts as the dealer meets them while ticks arrive: a rule set through the form from a quote
// line's menu, its firing told in the info bar, by the line's bell and on the desktop, quiet while
// the prices are stale or suspicious; the list by keyboard; and a desktop notification service
// that is missing or hangs, which must neither delay a tick nor swallow the in-app signal.
#include "app/views/board/customer_board.h"
#include "app/views/main/alert_form.h"
#include "app/views/main/alert_list_view.h"
#include "app/views/main/main_page.h"
#include "app/views/main/main_page_state.h"
#include "app/widgets/info_bar.h"
#include "core/view_models/main_view_model.h"
#include "session/alerts/desktop_notifier.h"
#include "session/saved/alert_day_file.h"
#include "session/saved/alerts_file.h"
#include "support/harem_chunks.h"
#include "support/manual_clock.h"
#include "support/notification_service.h"
#include "support/private_bus.h"
#include "support/source_ports.h"
#include "support/test_feed_server.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace kiymet;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// USDTRY at satış `ask`, alış a kuruş below it, in the Harem feed's order (satış first).
QByteArray dollarAt(const char *ask, const char *time = "14:05:11")
{
    const double value = QByteArray(ask).toDouble();
    return "1;USDTRY;" + QByteArray(ask) + ';' + QByteArray::number(value - 0.1, 'f', 4) + ';'
        + time + '\n';
}

} // namespace

Q_DECLARE_METATYPE(kiymet::AlertRule::Repeat)

class TestAlertsView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void aRuleSetThroughTheFormFiresOnACrossing();
    void quietWhileStaleOrSuspicious();
    void theListWorksByKeyboard();
    void aMissingOrHungServiceDelaysNothing_data();
    void aMissingOrHungServiceDelaysNothing();
    void clickingTheNotificationRaisesTheWindow();
    void theNoteStaysOffTheCustomersScreen_data();
    void theNoteStaysOffTheCustomersScreen();
    void theDayIsThereAfterARestart_data();
    void theDayIsThereAfterARestart();

private:
    // A page of its own feed and clock, keeping what `keepers` keep.
    bool makePage(MainPageKeepers keepers = {});
    bool feed(const QByteArray &chunk);
    // Types `text` into `field` one key at a time, a chunk arriving before each key.
    bool typeWhileTicking(QWidget *field, const QString &text);
    // The rule above `level` on USDTRY satış, as the book keeps it.
    void addDollarRule(double level);
    InfoBar *infoBar() const { return m_page->findChild<InfoBar *>(); }
    QLabel *dollarBell() const { return m_page->findChild<QLabel *>(u"usdTryBell"_s); }

    QTemporaryDir m_dir;
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<NotificationService> m_service;
    QDBusConnection m_notifierBus { QString() };
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<MainViewModel> m_account;
    std::unique_ptr<TestFeedServer> m_harem;
    std::shared_ptr<ManualClock> m_clock;
    std::unique_ptr<MainPage> m_page;
    int m_ticks = 0;
};

void TestAlertsView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_bus = std::make_unique<PrivateBus>(m_dir.path());
    QVERIFY(!m_bus->address.isEmpty());
    m_service = std::make_unique<NotificationService>(m_bus->address);
    m_notifierBus = QDBusConnection::connectToBus(m_bus->address, u"notifier"_s);
    QVERIFY(m_notifierBus.isConnected());
}

void TestAlertsView::init()
{
    QVERIFY(m_service->start(Answer::Normally));
    QVERIFY(makePage());
}

void TestAlertsView::cleanup()
{
    m_page.reset();
    m_notifier.reset();
    m_harem.reset();
    m_account.reset();
    m_service->stop();
}

void TestAlertsView::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(m_notifierBus.name());
    m_service.reset();
    m_bus.reset();
}

bool TestAlertsView::makePage(MainPageKeepers keepers)
{
    m_page.reset();
    m_notifier = std::make_unique<DesktopNotifier>(m_notifierBus);
    m_account = std::make_unique<MainViewModel>();
    m_account->isTickdata = true;
    m_account->tickDataIsHarem = true;
    m_harem = std::make_unique<TestFeedServer>();
    FeedOptions options;
    options.tickPortOverrides = { { HaremPort, m_harem->port() } };
    options.backoff = { 20ms, 200ms, 0.25 };
    m_clock = std::make_shared<ManualClock>();
    options.clock = m_clock;
    keepers.notifier = m_notifier.get();
    m_page = std::make_unique<MainPage>(*m_account, options, keepers);
    m_page->resize(1200, 422);
    m_page->show();
    m_page->activateWindow();
    return QTest::qWaitForWindowActive(m_page.get())
        && QTest::qWaitFor([this] { return m_harem->connectionCount() == 1; });
}

bool TestAlertsView::feed(const QByteArray &chunk)
{
    // A rebuild a click or a key has asked for goes first: the one awaited is the chunk's.
    QCoreApplication::sendPostedEvents();
    QSignalSpy rebuilt(&m_page->state(), &MainPageState::rebuild);
    return m_harem->write(chunk) && rebuilt.wait();
}

bool TestAlertsView::typeWhileTicking(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        if (!feed(m_ticks++ % 2 ? haremChunkLater : haremChunk))
            return false;
        QTest::keyClick(field, c.toLatin1());
    }
    return true;
}

void TestAlertsView::addDollarRule(double level)
{
    AlertRule rule;
    rule.watch = { AlertWatch::Quote, u"USDTRY"_s, AlertWatch::Sell };
    rule.level = level;
    rule.repeat = AlertRule::Every;
    rule.pause = 0s;
    QVERIFY(m_page->state().alerts().add(rule));
}

void TestAlertsView::aRuleSetThroughTheFormFiresOnACrossing()
{
    QVERIFY(feed(haremChunk));
    // The menu key's twin on the focused dollar line opens its menu; "Alarm kur…" the form.
    auto *line = m_page->findChild<QLabel *>(u"usdTryPrices"_s);
    line->setFocus(Qt::TabFocusReason);
    QVERIFY(line->hasFocus());
    QTest::keyClick(line, Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); }));
    QVERIFY(feed(haremChunkLater)); // ticks go on under the open menu
    QCOMPARE(menu->actions().constFirst()->text(), u"Alarm kur…"_s);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    AlertForm *form = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return form = m_page->window()->findChild<AlertForm *>(); }));
    QVERIFY(QTest::qWaitForWindowActive(form));
    auto *level = form->findChild<QLineEdit *>(u"alertLevel"_s);
    auto *watch = form->findChild<QComboBox *>(u"alertWatch"_s);
    QCOMPARE(watch->currentText(), u"USDTRY satış"_s);
    QCOMPARE(level->text(), u"32,5200"_s); // the price now
    QCOMPARE(QAccessible::queryAccessibleInterface(level)->text(QAccessible::Name), u"Seviye"_s);

    // A level the rules refuse keeps the form open and says why.
    level->setFocus();
    level->selectAll();
    QVERIFY(typeWhileTicking(level, u"0"_s));
    QTest::keyClick(level, Qt::Key_Return);
    QVERIFY(form->isVisible());
    QCOMPARE(form->findChild<QLabel *>(u"alertProblem"_s)->text(),
        u"Seviye sıfırdan büyük bir sayı olmalı."_s);
    level->selectAll();
    QVERIFY(typeWhileTicking(level, u"32,55"_s));
    QTest::keyClick(level, Qt::Key_Return);
    QTRY_VERIFY(!form->isVisible() || form->isHidden());
    // (The offscreen platform leaves no window active when a dialog closes; a desktop gives the
    // main window back its activation.)
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    const AlertBook &alerts = m_page->state().alerts();
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.rule(0).level, 32.55);
    QCOMPARE(alerts.rule(0).repeat, AlertRule::Once);

    QVERIFY(feed(dollarAt("32.5400")));
    QVERIFY(!infoBar());
    QVERIFY(feed(dollarAt("32.5600")));
    const QString summary = u"USDTRY satış 32,5500 üstüne çıktı"_s;
    QTRY_VERIFY(infoBar());
    QCOMPARE(infoBar()->title(), summary);
    QCOMPARE(infoBar()->content(), u"Fiyat 32,5600, saat 14:05:11."_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(infoBar())->role(), QAccessible::AlertMessage);
    QVERIFY(dollarBell()->isVisible());
    QCOMPARE(dollarBell()->accessibleDescription(), summary);
    QTRY_COMPARE(m_service->calls.size(), 1);
    QCOMPARE(m_service->calls.constFirst().summary, summary);
    QCOMPARE(m_service->calls.constFirst().body, infoBar()->content());
    QCOMPARE(alerts.status(0), AlertBook::Off); // "bir kez"

    // In sight of the dealer, with the window active, for as long as the bar told it.
    QVERIFY(feed(haremChunk));
    QVERIFY(dollarBell()->isVisible());
    m_clock->advance(10s);
    QTRY_VERIFY(!dollarBell()->isVisible());
}

void TestAlertsView::quietWhileStaleOrSuspicious()
{
    QVERIFY(feed(haremChunk)); // satış 32.5000
    addDollarRule(32.55);
    QVERIFY(feed(haremChunk));
    // A suspicious jump across the level neither fires nor re-arms.
    QVERIFY(feed(dollarAt("40.0000")));
    QVERIFY(!infoBar());
    QCOMPARE(m_page->state().alerts().status(0), AlertBook::Muted);
    QVERIFY(feed(haremChunk));

    // The feed goes down: muted, as the list shows.
    QTest::keyClick(m_page.get(), Qt::Key_L, Qt::ControlModifier);
    auto *rules = m_page->alertList()->findChild<QTreeWidget *>(u"alertRules"_s);
    QTRY_VERIFY(rules->isVisible());
    m_harem->latest()->disconnectFromHost();
    QTRY_VERIFY(m_page->state().isStale());
    QTRY_COMPARE(
        rules->topLevelItem(0)->text(3), u"Susturuldu: fiyat güncel değil ya da şüpheli"_s);
    QVERIFY(!infoBar());
    // Back, past the level: it fires once, and says the level was crossed while prices were stale.
    m_clock->advance(1s);
    QTRY_COMPARE(m_harem->connectionCount(), 2);
    QVERIFY(feed(dollarAt("32.6000")));
    QTRY_VERIFY(infoBar());
    QVERIFY(infoBar()->content().contains(u"fiyatlar güncel değilken"_s));
    QTRY_COMPARE(rules->topLevelItem(0)->text(3), u"Bekliyor"_s);
    auto *fired = m_page->alertList()->findChild<QTreeWidget *>(u"firedAlerts"_s);
    QCOMPARE(fired->topLevelItemCount(), 1);
    QCOMPARE(fired->topLevelItem(0)->text(1), u"USDTRY satış 32,5500 üstüne çıktı"_s);
}

void TestAlertsView::theListWorksByKeyboard()
{
    addDollarRule(33);
    addDollarRule(34);
    QTest::keyClick(m_page.get(), Qt::Key_L, Qt::ControlModifier);
    auto *rules = m_page->alertList()->findChild<QTreeWidget *>(u"alertRules"_s);
    QTRY_VERIFY(rules->hasFocus());
    QCOMPARE(rules->topLevelItemCount(), 2);
    QCOMPARE(rules->topLevelItem(0)->text(1), u"33,0000 üstüne çıkınca"_s);
    const AlertBook &alerts = m_page->state().alerts();

    // Space switches the rule off, ticks or not.
    QVERIFY(feed(haremChunk));
    QTest::keyClick(rules, Qt::Key_Space);
    QVERIFY(!alerts.rule(0).enabled);
    QVERIFY(feed(haremChunkLater));
    QCOMPARE(rules->topLevelItem(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(rules->topLevelItem(0)->text(3), u"Kapalı"_s);
    // The button does the same for assistive technology, and follows the rule.
    auto *switchButton = m_page->alertList()->findChild<QPushButton *>(u"switchAlert"_s);
    QTRY_COMPARE(switchButton->text(), u"Alarmı aç"_s);
    QAccessible::queryAccessibleInterface(switchButton)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(alerts.rule(0).enabled); // an animated click
    QVERIFY(feed(haremChunk));
    QCOMPARE(rules->topLevelItem(0)->checkState(0), Qt::Checked);
    QCOMPARE(switchButton->text(), u"Alarmı kapat"_s);
    rules->setFocus();

    // Delete asks first; the rule goes on "Sil".
    QTest::keyClick(rules, Qt::Key_Down);
    QTest::keyClick(rules, Qt::Key_Delete);
    QMessageBox *box = nullptr;
    QVERIFY(
        QTest::qWaitFor([&] { return box = m_page->findChild<QMessageBox *>(u"confirmation"_s); }));
    QVERIFY(feed(haremChunk));
    box->button(QMessageBox::Yes)->click();
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.rule(0).level, 33.0);
    QTRY_COMPARE(rules->topLevelItemCount(), 1);

    // Enter opens the rule in the form.
    rules->setFocus();
    QTest::keyClick(rules, Qt::Key_Up);
    QTest::keyClick(rules, Qt::Key_Return);
    AlertForm *form = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return form = m_page->window()->findChild<AlertForm *>(); }));
    QCOMPARE(form->findChild<QLineEdit *>(u"alertLevel"_s)->text(), u"33,0000"_s);
    form->close();
}

void TestAlertsView::aMissingOrHungServiceDelaysNothing_data()
{
    QTest::addColumn<bool>("hangs");
    QTest::newRow("no service") << false;
    QTest::newRow("a service that never answers") << true;
}

void TestAlertsView::aMissingOrHungServiceDelaysNothing()
{
    QFETCH(bool, hangs);
    m_service->stop();
    if (hangs)
        QVERIFY(m_service->start(Answer::Hangs));
    QSignalSpy unavailable(m_notifier.get(), &DesktopNotifier::unavailable);
    QVERIFY(feed(haremChunk));
    addDollarRule(32.55);
    QVERIFY(feed(haremChunk));
    QVERIFY(feed(dollarAt("32.6000")));
    // Told in the window at once, and the next chunks are handled while the bus has no answer.
    QTRY_VERIFY(infoBar());
    QVERIFY(feed(dollarAt("32.6100")));
    QVERIFY(feed(dollarAt("32.6200")));
    if (hangs) {
        QTRY_COMPARE(m_service->calls.size(), 1);
        QCOMPARE(unavailable.size(), 0); // its answer is still awaited
    }
    QTRY_COMPARE_WITH_TIMEOUT(unavailable.size(), 1, 5000);
    QVERIFY(infoBar());
}

void TestAlertsView::clickingTheNotificationRaisesTheWindow()
{
    QVERIFY(feed(haremChunk));
    addDollarRule(32.55);
    QVERIFY(feed(haremChunk));
    QVERIFY(feed(dollarAt("32.6000")));
    QTRY_COMPARE(m_service->calls.size(), 1);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The first id the service gives, clicked until its answer has reached the notifier.
    QVERIFY(QTest::qWaitFor([this] {
        m_service->click(41);
        return m_page->isActiveWindow();
    }));
}

void TestAlertsView::theNoteStaysOffTheCustomersScreen_data()
{
    QTest::addColumn<bool>("boardOpen");
    QTest::newRow("no board: the note is told") << false;
    QTest::newRow("the board on the notifications' screen: not told") << true;
}

// "Ahmet Bey'i ara" is the dealer's own: with the customers' board on the screen where
// notifications appear (here the only one), neither the bar nor the notification shows it.
void TestAlertsView::theNoteStaysOffTheCustomersScreen()
{
    QFETCH(bool, boardOpen);
    QVERIFY(feed(haremChunk));
    AlertRule rule;
    rule.watch = { AlertWatch::Quote, u"USDTRY"_s, AlertWatch::Sell };
    rule.level = 32.55;
    rule.note = u"Ahmet Bey'i ara"_s;
    QVERIFY(m_page->state().alerts().add(rule));
    if (boardOpen) {
        m_page->toggleCustomerBoard();
        QTRY_VERIFY(m_page->customerBoard()->isVisible());
    }
    QVERIFY(feed(dollarAt("32.6000")));
    QTRY_VERIFY(infoBar());
    QTRY_COMPARE(m_service->calls.size(), 1);
    const QString facts = u"Fiyat 32,6000, saat 14:05:11."_s;
    const QString told = boardOpen ? facts : facts + u"\nAhmet Bey'i ara"_s;
    QCOMPARE(infoBar()->content(), told);
    QCOMPARE(m_service->calls.constFirst().body, told);
    // The dealer's own list keeps it.
    QCOMPARE(m_page->state().alerts().firedToday().constLast().note, rule.note);
}

// The list of the day's alerts and each rule's last firing, after Kıymet was closed and started
// again.
void TestAlertsView::theDayIsThereAfterARestart_data()
{
    QTest::addColumn<AlertRule::Repeat>("repeat");
    // "Bir kez": it switches itself off as it fires, and is still the rule that fired.
    QTest::newRow("bir kez: off, and still the rule that fired") << AlertRule::Once;
    // "Her seferinde": nothing but the firing tells the day, and its minute of pause goes on.
    QTest::newRow("her seferinde: waiting out its pause") << AlertRule::Every;
}

void TestAlertsView::theDayIsThereAfterARestart()
{
    QFETCH(AlertRule::Repeat, repeat);
    const QDir folder(m_dir.filePath(u"restart-%1"_s.arg(int(repeat))));
    const auto keepersClock = std::make_shared<ManualClock>();
    const auto keep = [&] {
        return std::pair { std::make_unique<AlertsKeeper>(
                               folder.filePath(u"alerts.json"_s), keepersClock),
            std::make_unique<AlertDayKeeper>(folder.filePath(u"alert-day.json"_s), keepersClock) };
    };
    auto [rules, day] = keep();
    QVERIFY(makePage({ .alerts = rules.get(), .alertDay = day.get() }));
    QVERIFY(feed(haremChunk));
    AlertRule rule;
    rule.watch = { AlertWatch::Quote, u"USDTRY"_s, AlertWatch::Sell };
    rule.level = 32.55;
    rule.repeat = repeat;
    QVERIFY(m_page->state().alerts().add(rule));
    QVERIFY(feed(dollarAt("32.6000")));
    QTRY_VERIFY(infoBar());
    QTest::keyClick(m_page.get(), Qt::Key_L, Qt::ControlModifier);
    const auto ruleList
        = [this] { return m_page->alertList()->findChild<QTreeWidget *>(u"alertRules"_s); };
    const auto firedList
        = [this] { return m_page->alertList()->findChild<QTreeWidget *>(u"firedAlerts"_s); };
    QTRY_COMPARE(firedList()->topLevelItemCount(), 1);
    const QString lastFired = ruleList()->topLevelItem(0)->text(4); // "Son çalma"
    QVERIFY(!lastFired.isEmpty());
    const QString status = ruleList()->topLevelItem(0)->text(3);
    const QString fired
        = firedList()->topLevelItem(0)->text(0) + firedList()->topLevelItem(0)->text(1);

    m_page.reset();
    rules.reset();
    day.reset();
    std::tie(rules, day) = keep();
    QVERIFY(makePage({ .alerts = rules.get(), .alertDay = day.get() }));
    QTest::keyClick(m_page.get(), Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(ruleList()->isVisible());
    QVERIFY(feed(haremChunk));
    QCOMPARE(ruleList()->topLevelItemCount(), 1);
    QCOMPARE(ruleList()->topLevelItem(0)->text(4), lastFired);
    QCOMPARE(ruleList()->topLevelItem(0)->text(3), status);
    QCOMPARE(firedList()->topLevelItemCount(), 1);
    QCOMPARE(firedList()->topLevelItem(0)->text(0) + firedList()->topLevelItem(0)->text(1), fired);
    m_page.reset(); // before its keepers
}

QTEST_MAIN(TestAlertsView)
#include "test_alerts_view.moc"
