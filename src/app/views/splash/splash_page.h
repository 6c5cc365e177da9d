#pragma once

#include "services/sign_in.h"
#include "utilities/data_utilities.h"
#include "views/auth/login_page.h"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>

class QGraphicsOpacityEffect;
class QLabel;

namespace kiymet {

struct AppContext;

struct SplashTimings {
    std::chrono::milliseconds fadeDelay { 200 }; // from set-up to the start of the fade
    std::chrono::milliseconds fade { 2000 }; // the logo's fade-in
    std::chrono::milliseconds infoBar { 3000 }; // life of the warning bar of a failed check
    LoginTimings login; // of the login page this screen may open
};

// The first screen of every run: the logo fades in, then the user check decides between the
// main screen and the login page.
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
    void openLoginPage();

    AppContext &m_context;
    SignIn m_signIn;
    SplashTimings m_timings;
    QLabel *m_logo;
    QGraphicsOpacityEffect *m_logoOpacity;
    QTimer m_fadeDelay;
    QVariantAnimation m_fade;
};

} // namespace kiymet
