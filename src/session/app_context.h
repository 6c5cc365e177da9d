// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/alerts/notifier.h"
#include "session/preferences/preference_store.h"
#include "session/saved/alert_day_file.h"
#include "session/saved/alerts_file.h"
#include "session/saved/day_setup.h"
#include "session/saved/price_day_file.h"
#include "session/saved/products_file.h"
#include "session/services/auth_service.h"
#include "session/settings/app_settings.h"

#include <functional>
#include <memory>

namespace kiymet {

struct AuthViewModel;
struct MainViewModel;

// What the screens of a run share: built once by main from the run's settings and handed from
// screen to screen, so nothing below main reaches for a global. Tests build their own.
struct AppContext {
    // Makes the desktop's notifier; the platform's part, which main chooses.
    using NotifierFactory = std::function<std::unique_ptr<Notifier>()>;

    AppContext(const AppSettings &settings, MainViewModel &mainViewModel,
        AuthViewModel &authViewModel, NotifierFactory makeNotifier = {})
        : settings(settings)
        , preferences(settings.lookupTimeout)
        , authService(settings.accountService, settings.lookupTimeout, preferences)
        , mainViewModel(mainViewModel)
        , authViewModel(authViewModel)
        , m_makeNotifier(std::move(makeNotifier))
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

    // Reads the alerts' day from `path` and keeps it there for the rest of the run.
    void keepAlertDay(const QString &path, std::shared_ptr<Clock> clock)
    {
        alertDay = std::make_unique<AlertDayKeeper>(path, std::move(clock));
    }

    // Reads the header quotes' day from `path` and keeps it there for the rest of the run.
    void keepPriceDay(const QString &path, std::shared_ptr<Clock> clock)
    {
        priceDay = std::make_unique<PriceDayKeeper>(path, std::move(clock));
    }

    // Writes every saved file's waiting change now: the session is ending, and the process may
    // not live to unwind (Windows ends it right after telling it of a log-off or shut-down).
    void saveNow()
    {
        if (daySetup)
            daySetup->flush();
        if (products)
            products->flush();
        if (alerts)
            alerts->flush();
        if (alertDay)
            alertDay->flush();
        if (priceDay)
            priceDay->flush();
    }

    // The desktop's notifications, made at the first call (a desktop service is reached only
    // once there is an alert to tell); none when no factory was given.
    Notifier *notifier()
    {
        if (!m_notifier && m_makeNotifier)
            m_notifier = m_makeNotifier();
        return m_notifier.get();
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
    // The alerts' day, once keepAlertDay has read it; none, unsaved, without.
    std::unique_ptr<AlertDayKeeper> alertDay;
    // The header quotes' day, once keepPriceDay has read it; kept in memory only, without.
    std::unique_ptr<PriceDayKeeper> priceDay;

private:
    NotifierFactory m_makeNotifier;
    std::unique_ptr<Notifier> m_notifier;
};

} // namespace kiymet
