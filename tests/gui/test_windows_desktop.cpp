// SPDX-License-Identifier: GPL-3.0-or-later

// Kıymet's Windows parts through Windows's own calls, under its own platform plugin: alerts in
// the notification area, Inter shipped beside the program, and a log-off that saves every file.

#include "app/platform/desktop.h"
#include "app/platform/tray_notifier.h"
#include "app/shell/app_window.h"
#include "app/theme/text_style.h"
#include "core/view_models/auth_view_model.h"
#include "core/view_models/main_view_model.h"
#include "session/app_context.h"
#include "support/manual_clock.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <windows.h>

using namespace kiymet;

// Runs three slots in declaration order inside one application, each building the objects it
// needs. The tray slot calls the notifier directly and then emits the icon's signals itself,
// standing in for the dealer's clicks. The font slot compares what Qt really picks with what was
// asked for. The log-off slot leaves changes pending in the context's keepers, sends the two
// session messages to a real window, and reads the files back from a temporary directory.
class TestWindowsDesktop : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves the standard writable locations to separate test folders, so a run stays out
    // of the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void alertsGoToTheNotificationArea()
    {
        std::unique_ptr<Notifier> notifier = makeDesktopNotifier();
        // The cast is null if the factory chose another kind of notifier, so the check below must
        // come before any use of `tray`. `notifier` keeps ownership.
        auto *tray = qobject_cast<TrayNotifier *>(notifier.get());
        QVERIFY(tray);
        QSignalSpy unavailable(tray, &Notifier::unavailable);
        QSignalSpy activated(tray, &Notifier::activated);

        QVERIFY(!tray->trayIcon().isVisible()); // nothing in the area before an alert
        tray->notify(1, QStringLiteral("USDTRY satış 32,55 üstüne çıktı"), QStringLiteral("32,60"));
        QVERIFY(tray->trayIcon().isVisible());
        tray->notify(1, QStringLiteral("USDTRY satış 32,55 üstüne çıktı"), QStringLiteral("32,61"));
        QCOMPARE(unavailable.size(), 0);

        // A click on the message, or on the icon, brings the window forward.
        emit tray->trayIcon().messageClicked();
        emit tray->trayIcon().activated(QSystemTrayIcon::Trigger);
        emit tray->trayIcon().activated(QSystemTrayIcon::Context); // its menu, not a raise
        // One from messageClicked and one from Trigger make 2; a Context click let through would
        // make 3.
        QCOMPARE(activated.size(), 2);
    }

    void numbersAreDrawnInTheShippedInter()
    {
        loadShippedFonts();
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Inter")));
        for (const QFont::Weight weight :
            { QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold }) {
            const QFont font
                = TextStyle { .color = Qt::white, .fontSize = 16, .weight = weight }.font();
            // QFontInfo reports the font matched on this machine, while QFont would only echo the
            // request, so a substituted family or weight shows up here.
            const QFontInfo drawn(font);
            QCOMPARE(drawn.family(), QStringLiteral("Inter"));
            QCOMPARE(drawn.weight(), int(weight));
        }
    }

    // Last: Windows's end of a session quits the application, which no later test would survive.
    void aLogOffWritesEveryFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto clock = std::make_shared<ManualClock>(); // the writers' delays never run out
        MainViewModel account;
        AuthViewModel form;
        AppContext context(AppSettings {}, account, form);
        context.keepDaySetup(dir.filePath(QStringLiteral("day-setup.json")), clock);
        context.keepProducts(dir.filePath(QStringLiteral("products.json")), clock);
        context.keepAlerts(dir.filePath(QStringLiteral("alerts.json")), clock);
        context.keepAlertDay(dir.filePath(QStringLiteral("alert-day.json")), clock);
        context.keepPriceDay(dir.filePath(QStringLiteral("price-day.json")), clock);
        saveWhenTheSessionEnds(context);

        // Changes still waiting for their writers when the dealer logs off.
        context.daySetup->change([](DaySetup &setup) { setup.tickPort = 1234; });
        // An edited copy, handed back through setProducts. first() needs a non-empty list, so a
        // new context must start with at least one product.
        QList<Product> products = context.products->products();
        products.first().name = QStringLiteral("Çeyrek (oturum sonu)");
        context.products->setProducts(products);
        context.alerts->setRules({ AlertRule {} });
        AlertFiring firing;
        firing.summary = QStringLiteral("oturum sonu");
        firing.at = clock->localTime();
        context.alertDay->setDay({ {}, { firing } });
        context.priceDay->changed();
        // Had a file been written already, finding it after the log-off would prove nothing about
        // the log-off.
        for (const char *name :
            { "day-setup.json", "products.json", "alerts.json", "alert-day.json" })
            QVERIFY2(!QFile::exists(dir.filePath(QString::fromLatin1(name))), name);

        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto hwnd = reinterpret_cast<HWND>(window.winId());
        // SendMessageW returns only once the window procedure has handled the message, so the
        // files can be read straight after. A non-zero answer agrees to the session ending; TRUE
        // in the next message says it really ends.
        QVERIFY(::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
        ::SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);

        // A file that is missing or cannot be opened reads as empty, which fails each check below.
        const auto contents = [&dir](const char *name) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QVERIFY(contents("day-setup.json").contains(u"1234"));
        QVERIFY(contents("products.json").contains(u"Çeyrek (oturum sonu)"));
        QVERIFY(contents("alerts.json").contains(u"\"rules\""));
        QVERIFY(contents("alert-day.json").contains(u"oturum sonu"));
        QVERIFY(!contents("price-day.json").isEmpty());
    }
};

QTEST_MAIN(TestWindowsDesktop)
#include "test_windows_desktop.moc"
