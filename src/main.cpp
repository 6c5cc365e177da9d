// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/desktop.h"
#include "app/shell/app_frame.h"
#include "app/shell/app_window.h"
#include "app/theme/fluent_theme.h"
#include "app/views/splash/splash_page.h"
#include "core/view_models/auth_view_model.h"
#include "core/view_models/main_view_model.h"
#include "session/app_context.h"
#include "session/single_instance.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace {

// The locales the frame supports; Qt's own texts (dialogs, context menus of text boxes) follow
// the system locale when it is one of them. The screens' texts are Turkish whatever the locale.
bool isSupportedLocale(const QLocale &locale)
{
    // Chinese covers both "zh" and "zh-Hant".
    static const QStringList languages = QStringLiteral(
        "en ar be bn cs de el es fa fr he hi hu id it ja ko ku ms my nl pl pt ro ru sk sv ta th "
        "tr uk ur uz vi zh")
                                             .split(u' ');
    return languages.contains(QLocale::languageToCode(locale.language()));
}

void installQtTranslations(QApplication &app)
{
    const QLocale locale = QLocale::system();
    if (!isSupportedLocale(locale))
        return;
    auto *translator = new QTranslator(&app);
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int main(int argc, char *argv[])
{
    kiymet::reachTheStartingConsole();
    kiymet::keepMemoryPrivate();
    QCoreApplication::setApplicationName(QStringLiteral("kiymet"));

    // Settings first, before the window system is reached: --help, --version and a refused
    // setting answer on a machine without a display. Qt's own options (-platform, -style…)
    // are therefore refused too; their environment variables (QT_QPA_PLATFORM…) still work.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const kiymet::SettingsLoad load = kiymet::loadAppSettings(arguments);
    if (load.exitCode) {
        std::fputs(qPrintable(load.message + u'\n'), *load.exitCode == 0 ? stdout : stderr);
        return *load.exitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kıymet"));
    // The desktop entry's name: Wayland and task bars find the window's entry, and so its icon,
    // by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("app.kiymet.Kiymet"));

    // Before any window and before the day's setup is read: two copies would each open a feed
    // connection and write over each other's setup.
    kiymet::SingleInstance instance;
    if (!instance.claim()) {
        std::fputs("kiymet: already running; its window is brought to the front\n", stderr);
        return 0;
    }

    installQtTranslations(app);
    kiymet::loadShippedFonts();
    kiymet::applyFluentTheme(app);

    kiymet::AppContext context(load.settings, kiymet::MainViewModel::instance(),
        kiymet::AuthViewModel::instance(), kiymet::makeDesktopNotifier);
    const auto clock = std::make_shared<kiymet::SystemClock>();
    context.keepDaySetup(kiymet::daySetupFilePath(), clock);
    context.keepProducts(kiymet::productsFilePath(), clock);
    context.keepAlerts(kiymet::alertsFilePath(), clock);
    context.keepAlertDay(kiymet::alertDayFilePath(), clock);
    context.keepPriceDay(kiymet::priceDayFilePath(), clock);
    kiymet::saveWhenTheSessionEnds(context);
    kiymet::AppFrame frame; // after the context: its screens hold on to it
    kiymet::closeOnStopRequests(frame);
    QObject::connect(&instance, &kiymet::SingleInstance::raiseRequested, &frame,
        [&frame] { kiymet::bringToFront(frame); });
    frame.setFirstScreen(std::make_unique<kiymet::SplashPage>(context));
    if (kiymet::DaySetupKeeper *daySetup = context.daySetup.get()) {
        kiymet::showApplicationWindow(frame, daySetup->setup());
        kiymet::keepWindowGeometry(frame, *daySetup);
    } else {
        kiymet::showApplicationWindow(frame);
    }
    return QApplication::exec();
}
