#pragma once

#include "services/auth_service.h"
#include "utilities/app_settings.h"
#include "utilities/data_utilities.h"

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

    const AppSettings settings;
    PreferenceStore preferences;
    AuthService authService;
    MainViewModel &mainViewModel;
    AuthViewModel &authViewModel;
};

} // namespace kiymet
