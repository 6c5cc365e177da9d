// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/views/auth/login_page.h"
#include "core/clock.h"
#include "core/feeds/reconnect_backoff.h"
#include "session/preferences/preference_store.h"
#include "session/services/sign_in.h"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <memory>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

namespace kiymet {

struct AppContext;

struct SplashTimings {
    std::chrono::milliseconds fadeDelay { 200 }; // from set-up to the start of the fade
    std::chrono::milliseconds fade { 2000 }; // the logo's fade-in
    std::chrono::milliseconds infoBar { 3000 }; // life of the warning bar of a failed check
    LoginTimings login; // of the login page this screen may open
    // Between lookups while the account service cannot be reached: 1, 2, 4, 8, 16 s, then every
    // 30 s. No jitter: the screen says when the next try comes.
    BackoffTiming retry { std::chrono::seconds(1), std::chrono::seconds(30), 0.0 };
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>(); // of the retries
};

// The first screen of every run: the logo fades in, then the user check decides between the
// main screen and the login page. While the account service cannot be reached it says why and
// tries again by itself; "Girişe dön" leaves for the login page with the code filled in.
class SplashPage : public QWidget {
    Q_OBJECT

public:
    explicit SplashPage(AppContext &context, SplashTimings timings = {}, QWidget *parent = nullptr);

    // With a stored code that still yields account data: the main screen. Otherwise the login
    // page, with the warning bar when the service answered without account data.
    void checkUser();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void checkCode(const StoredCode &stored);
    void lookUp();
    void showUnreachable(const SignInWarning &warning);
    void showCountdown();
    void backToLogin();
    void openLoginPage();
    void placeItems();

    AppContext &m_context;
    SignIn m_signIn;
    SplashTimings m_timings;
    QString m_code; // the stored code being checked
    bool m_leaving = false; // a screen change has begun: later answers change nothing
    QLabel *m_logo;
    QGraphicsOpacityEffect *m_logoOpacity;
    QTimer m_fadeDelay;
    QVariantAnimation m_fade;

    // Shown while the service cannot be reached.
    QWidget *m_unreachable;
    QLabel *m_unreachableTitle;
    QLabel *m_unreachableReason;
    QLabel *m_countdown;
    QPushButton *m_backToLogin;
    ReconnectBackoff m_retryDelays;
    std::unique_ptr<ClockTimer> m_retryTimer;
    std::unique_ptr<ClockTimer> m_countdownTimer; // every second until the next try
    Clock::TimePoint m_nextTry {};
};

} // namespace kiymet
