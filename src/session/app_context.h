// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/alerts/desktop_notifier.h"
#include "session/preferences/preference_store.h"
#include "session/saved/alerts_file.h"
#include "session/saved/day_setup.h"
#include "session/saved/price_day_file.h"
#include "session/saved/products_file.h"
#include "session/services/auth_service.h"
#include "session/settings/app_settings.h"

#include <memory>

namespace kiymet {

struct AuthViewModel;
struct MainViewModel;

// What the screens of a run share: built once by main from the run's settings and handed from
// screen to screen, so nothing below main reaches for a global. Tests build their own.
struct AppContext {
    AppContext(
        const AppSettings &settings, MainViewModel &mainViewModel, AuthViewModel &authViewModel)
        : settings(settings)
        , preferences(settings.lookupTimeout)
        , authService(settings.accountService, settings.lookupTimeout, preferences)
        , mainViewModel(mainViewModel)
        , authViewModel(authViewModel)
    {
    }

    // Reads the day's setup from `path` and keeps it there for the rest of the run, unless the
    // settings turn the restore off: then nothing is read or written. Main calls it once, after
    // it has made sure no other copy runs.
    void keepDaySetup(const QString &path, std::shared_ptr<Clock> clock)
    {
        if (settings.restoreSession)
            daySetup = std::make_unique<DaySetupKeeper>(path, std::move(clock));
    }

    // Reads the counter's products from `path` and keeps them there for the rest of the run.
    void keepProducts(const QString &path, std::shared_ptr<Clock> clock)
    {
        products = std::make_unique<ProductsKeeper>(path, std::move(clock));
    }

    // Reads the alert rules from `path` and keeps them there for the rest of the run.
    void keepAlerts(const QString &path, std::shared_ptr<Clock> clock)
    {
        alerts = std::make_unique<AlertsKeeper>(path, std::move(clock));
    }

    // Reads the header quotes' day from `path` and keeps it there for the rest of the run.
    void keepPriceDay(const QString &path, std::shared_ptr<Clock> clock)
    {
        priceDay = std::make_unique<PriceDayKeeper>(path, std::move(clock));
    }

    // The desktop's notifications, over the session bus, which is reached at the first call.
    DesktopNotifier &notifier()
    {
        if (!m_notifier)
            m_notifier = std::make_unique<DesktopNotifier>(QDBusConnection::sessionBus());
        return *m_notifier;
    }

    const AppSettings settings;
    PreferenceStore preferences;
    AuthService authService;
    MainViewModel &mainViewModel;
    AuthViewModel &authViewModel;
    // The day's setup, once keepDaySetup has read it; none while the restore is off.
    std::unique_ptr<DaySetupKeeper> daySetup;
    // The products, once keepProducts has read them; the defaults, unsaved, without.
    std::unique_ptr<ProductsKeeper> products;
    // The alert rules, once keepAlerts has read them; none, unsaved, without.
    std::unique_ptr<AlertsKeeper> alerts;
    // The header quotes' day, once keepPriceDay has read it; kept in memory only, without.
    std::unique_ptr<PriceDayKeeper> priceDay;

private:
    std::unique_ptr<DesktopNotifier> m_notifier;
};

} // namespace kiymet
