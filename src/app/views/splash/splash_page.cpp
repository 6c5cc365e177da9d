// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/splash/splash_page.h"

#include "app/shell/app_frame.h"
#include "app/theme/assets.h"
#include "app/theme/fluent_theme.h"
#include "app/theme/text_style.h"
#include "app/views/auth/login_page.h"
#include "app/views/main/main_page.h"
#include "app/widgets/info_bar.h"
#include "core/logging.h"
#include "core/view_models/auth_view_model.h"
#include "session/app_context.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiymet {

namespace {

// Fades the logo in, looks up the stored code with the account service, and replaces itself with
// the main screen or the login page. The constructor wires the chain: m_fadeDelay starts m_fade,
// whose end calls checkUser, and that leads through checkCode to lookUp. An unreachable service
// puts a message under the logo and arms m_retryTimer, which calls lookUp again with the same
// m_code. m_leaving marks that a next screen has been chosen, so a lookup answered after that
// changes nothing.
constexpr int logoBoxHeight = 171;
constexpr int unreachableGap = 20; // between the logo's box and the message under it
constexpr int backButtonWidth = 220;
constexpr int backButtonHeight = 36;

// The parent owns the line. Word wrap makes its height depend on its width, which placeItems takes
// into account.
QLabel *messageLine(QWidget *parent, const char *name, const TextStyleArgs &style)
{
    auto *line = new QLabel(parent);
    line->setObjectName(QLatin1String(name));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    fixedTextStyle(style).applyTo(*line);
    return line;
}

} // namespace

// Members are set up in the order the header declares them: m_timings comes before the backoff and
// the timers that read it, and m_unreachable before its labels and button. The timings argument
// has been moved from by then, so later code must read m_timings.
SplashPage::SplashPage(AppContext &context, SplashTimings timings, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_signIn(context, userCheck, *this)
    , m_timings(std::move(timings))
    , m_logo(new QLabel(this))
    , m_logoOpacity(new QGraphicsOpacityEffect(m_logo))
    , m_unreachable(new QWidget(this))
    , m_unreachableTitle(messageLine(m_unreachable, "unreachableTitle",
          { .colorCode = palette::text, .fontSize = 18, .fontWeight = 600 }))
    , m_unreachableReason(messageLine(
          m_unreachable, "unreachableReason", { .colorCode = palette::text, .fontWeight = 400 }))
    , m_countdown(messageLine(m_unreachable, "retryCountdown",
          { .colorCode = palette::mutedText, .fontSize = 14, .fontWeight = 400 }))
    , m_backToLogin(new QPushButton(QStringLiteral("Girişe dön"), m_unreachable))
    , m_retryDelays(m_timings.retry)
    , m_retryTimer(m_timings.clock->createTimer())
    , m_countdownTimer(m_timings.clock->createTimer())
{
    setObjectName(QStringLiteral("splashPage"));
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setAlignment(Qt::AlignCenter);
    // Zero before the pixmap is set, or the logo would flash at full strength ahead of the first
    // step of the fade.
    m_logoOpacity->setOpacity(0.0);
    m_logo->setGraphicsEffect(m_logoOpacity);

    m_fade.setDuration(static_cast<int>(m_timings.fade.count()));
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_fade, &QVariantAnimation::valueChanged, m_logoOpacity,
        [this](const QVariant &value) { m_logoOpacity->setOpacity(value.toDouble()); });
    // The check waits for the whole fade: with the default timings it starts about 200 + 2000 =
    // 2200 ms after construction.
    connect(&m_fade, &QVariantAnimation::finished, this, &SplashPage::checkUser);

    m_fadeDelay.setSingleShot(true);
    // The logo is read only when it is about to fade in: it is not seen before, and reading it
    // would hold back the window's first frame.
    connect(&m_fadeDelay, &QTimer::timeout, &m_fade, [this] {
        m_logo->setPixmap(logoPixmap(logoBoxHeight, devicePixelRatioF()));
        m_fade.start();
    });
    m_fadeDelay.start(m_timings.fadeDelay);

    m_backToLogin->setObjectName(QStringLiteral("backToLoginButton"));
    m_backToLogin->setAccessibleName(m_backToLogin->text());
    m_backToLogin->setCursor(Qt::PointingHandCursor);
    m_backToLogin->setFixedSize(backButtonWidth, backButtonHeight);
    fixedTextStyle({ .colorCode = palette::text, .fontWeight = 600 }).applyTo(*m_backToLogin);
    connect(m_backToLogin, &QPushButton::clicked, this, &SplashPage::backToLogin);

    auto *lines = new QVBoxLayout(m_unreachable);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    lines->addWidget(m_unreachableTitle);
    lines->addWidget(m_unreachableReason);
    lines->addWidget(m_countdown);
    lines->addSpacing(12);
    lines->addWidget(m_backToLogin, 0, Qt::AlignHCenter);
    // Hidden explicitly, or it would appear together with the page. showUnreachable and placeItems
    // also read this state to tell whether the message is up.
    m_unreachable->hide();

    // The retry timer is made first, so on a clock that fires both at one instant it goes
    // before the countdown, which it stops.
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer.get(), &ClockTimer::timeout, this, [this] {
        // Stopped before the text changes, or the next tick would put a number of seconds back
        // while the lookup is under way.
        m_countdownTimer->stop();
        m_countdown->setText(QStringLiteral("Yeniden deneniyor…"));
        lookUp();
    });
    m_countdownTimer->setInterval(std::chrono::seconds(1));
    connect(m_countdownTimer.get(), &ClockTimer::timeout, this, &SplashPage::showCountdown);
}

void SplashPage::checkUser()
{
    m_context.preferences.getSharedPrefs(
        this, [this](const StoredCode &stored) { checkCode(stored); });
}

void SplashPage::checkCode(const StoredCode &stored)
{
    // An unreadable store and a missing code both end at the login page, but only the first is
    // logged.
    if (!stored.readable) {
        qCWarning(lcAccount) << "user check: the preference store cannot be read";
        openLoginPage();
        return;
    }
    // A missing code and an empty one are treated alike. The code is kept in a member because each
    // retry and the way back to the login page need it.
    m_code = stored.code.value_or(QString());
    if (m_code.isEmpty()) {
        openLoginPage();
        return;
    }
    lookUp();
}

void SplashPage::lookUp()
{
    m_signIn.start(m_code, [this](const SignInOutcome &outcome) {
        if (m_leaving)
            return; // the dealer chose the login page meanwhile
        switch (outcome.kind) {
        case SignInOutcome::SignedIn:
            // No timer needs stopping here: on a first lookup neither was started, and on a retry
            // the single-shot one has fired and has stopped the countdown.
            m_leaving = true;
            openMainScreen(m_context, *this);
            return;
        case SignInOutcome::NoAccount:
            // Over the window, so it stays while the login page fades in.
            InfoBar::showWarning(
                *this, outcome.warning.title, outcome.warning.content, m_timings.infoBar);
            openLoginPage();
            return;
        case SignInOutcome::Unreachable:
            showUnreachable(outcome.warning);
            return;
        // Leaves like NoAccount, but without a warning bar.
        case SignInOutcome::Failed:
            openLoginPage();
            return;
        }
    });
}

// Runs after each failed try: the texts, the delay and the countdown are renewed, while the layout
// and the focus are dealt with on the first failure.
void SplashPage::showUnreachable(const SignInWarning &warning)
{
    m_unreachableTitle->setText(warning.title);
    m_unreachableReason->setText(warning.content);
    // Read with the button, which has the focus: the screen's one control.
    m_backToLogin->setAccessibleDescription(warning.title + QStringLiteral(". ") + warning.content);

    // No jitter in the delays, so the chance argument plays no part.
    const std::chrono::milliseconds delay = m_retryDelays.next(0.0);
    // Kept as a moment, not as a count of seconds, so late ticks do not add up to a wrong
    // countdown.
    m_nextTry = m_timings.clock->now() + delay;
    m_retryTimer->start(delay);
    m_countdownTimer->start();
    // Called directly because the first tick comes a second later.
    showCountdown();

    if (m_unreachable->isHidden()) {
        // Shown before placeItems, which gives a hidden message no height.
        m_unreachable->show();
        placeItems();
        m_backToLogin->setFocus();
    }
}

void SplashPage::showCountdown()
{
    // Rounded up and held at 1 or more. With a 4 s delay the text starts at 4; a tick after 1.01 s
    // leaves 2.99 s and shows 3; a tick at or past the moment itself still shows 1, not 0.
    const auto left = std::chrono::ceil<std::chrono::seconds>(m_nextTry - m_timings.clock->now());
    m_countdown->setText(QStringLiteral("Yeniden deneniyor… (%1 sn)")
                             .arg(std::max(left, std::chrono::seconds(1)).count()));
}

void SplashPage::backToLogin()
{
    m_context.authViewModel.codeController.setText(m_code);
    openLoginPage();
}

void SplashPage::openLoginPage()
{
    // Set first, so the answer to a lookup still under way is dropped; stopping the timers keeps a
    // new one from starting.
    m_leaving = true;
    m_retryTimer->stop();
    m_countdownTimer->stop();
    pushTopushReplacement(
        customProgressHUD(std::make_unique<LoginPage>(m_context, m_timings.login)), *this);
}

void SplashPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(palette::paneBackground));
}

void SplashPage::resizeEvent(QResizeEvent *)
{
    // The logo and the message are in no layout of the page, so each new size has to place them by
    // hand.
    placeItems();
}

void SplashPage::placeItems()
{
    // The logo alone sits in the centre; with the message under it, the two are centred together.
    const int messageWidth = qMin(width() - 32, 560);
    // The width comes first because the wrapped lines' height follows from it: a page 500 wide
    // gives 468, one 800 wide gives 560. The gap is counted in here and taken off again for the
    // message's own geometry.
    const int messageHeight = m_unreachable->isHidden()
        ? 0
        : unreachableGap + m_unreachable->layout()->totalHeightForWidth(messageWidth);
    // On a page 600 high the logo alone starts at (600 - 171) / 2 = 214. With a message 150 high,
    // messageHeight is 170, the logo starts at 129 and the message at 129 + 171 + 20 = 320.
    const int top = (height() - logoBoxHeight - messageHeight) / 2;
    m_logo->setGeometry(0, top, width(), logoBoxHeight);
    if (messageHeight > 0)
        m_unreachable->setGeometry((width() - messageWidth) / 2,
            top + logoBoxHeight + unreachableGap, messageWidth, messageHeight - unreachableGap);
}

} // namespace kiymet
