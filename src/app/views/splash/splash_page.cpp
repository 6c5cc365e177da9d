#include "views/splash/splash_page.h"

#include "app_context.h"
#include "logging.h"
#include "utilities/fluent_theme.h"
#include "utilities/ui_functions.h"
#include "utilities/ui_utilities.h"
#include "views/auth/login_page.h"
#include "views/main/main_page.h"
#include "widgets/info_bar.h"
#include "widgets/progress_host.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>

namespace kiymet {

namespace {

constexpr int logoBoxHeight = 171;

} // namespace

SplashPage::SplashPage(AppContext &context, SplashTimings timings, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_signIn(context, userCheck, *this)
    , m_timings(timings)
    , m_logo(new QLabel(this))
    , m_logoOpacity(new QGraphicsOpacityEffect(m_logo))
{
    setObjectName(QStringLiteral("splashPage"));
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setPixmap(logoPixmap(logoBoxHeight, devicePixelRatioF()));
    m_logoOpacity->setOpacity(0.0);
    m_logo->setGraphicsEffect(m_logoOpacity);

    m_fade.setDuration(static_cast<int>(m_timings.fade.count()));
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_fade, &QVariantAnimation::valueChanged, m_logoOpacity,
        [this](const QVariant &value) { m_logoOpacity->setOpacity(value.toDouble()); });
    connect(&m_fade, &QVariantAnimation::finished, this, &SplashPage::checkUser);

    m_fadeDelay.setSingleShot(true);
    connect(&m_fadeDelay, &QTimer::timeout, &m_fade, [this] { m_fade.start(); });
    m_fadeDelay.start(m_timings.fadeDelay);
}

void SplashPage::checkUser()
{
    m_context.preferences.getSharedPrefs(
        this, [this](const StoredCode &stored) { checkCode(stored); });
}

void SplashPage::checkCode(const StoredCode &stored)
{
    if (!stored.readable) {
        qCWarning(lcAccount) << "user check: the preference store cannot be read";
        openLoginPage();
        return;
    }
    const QString code = stored.code.value_or(QString());
    if (code.isEmpty()) {
        openLoginPage();
        return;
    }
    m_signIn.start(code, [this](const SignInOutcome &outcome) {
        switch (outcome.kind) {
        case SignInOutcome::SignedIn:
            openMainScreen(m_context, *this);
            return;
        case SignInOutcome::NoAccount:
            // Over the window, so it stays while the login page fades in.
            InfoBar::showWarning(
                *this, outcome.warningTitle, outcome.warningContent, m_timings.infoBar);
            break;
        case SignInOutcome::Failed:
            break;
        }
        openLoginPage();
    });
}

void SplashPage::openLoginPage()
{
    pushTopushReplacement(
        customProgressHUD(std::make_unique<LoginPage>(m_context, m_timings.login)), *this);
}

void SplashPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(palette::paneBackground));
}

void SplashPage::resizeEvent(QResizeEvent *)
{
    const QSize box(width(), logoBoxHeight);
    m_logo->setGeometry(QRect(QPoint(0, (height() - box.height()) / 2), box));
}

} // namespace kiymet
