#include "views/splash/splash_page.h"

#include "app_context.h"
#include "logging.h"
#include "services/account_data.h"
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
    m_context.authService.checkCodeWithData(code, this, [this](const LookupResult &result) {
        switch (result.kind) {
        case LookupResult::Nothing:
            InfoBar::showWarning(*this, QStringLiteral("Lütfen geliştirici ile iletişime geçiniz."),
                m_context.settings.developerUrl.toString(), m_timings.infoBar);
            openLoginPage();
            return;
        case LookupResult::Failed:
            qCWarning(lcAccount) << "user check failed:" << result.error;
            openLoginPage();
            return;
        case LookupResult::AccountData:
            if (const auto stoppedAt
                = applyAccountData(result.data, m_context.mainViewModel, AccountIdForm::TextForm)) {
                qCWarning(lcAccount) << "user check: account data unusable at key" << *stoppedAt;
                openLoginPage();
                return;
            }
            openMainScreen(m_context, *this);
            return;
        }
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
