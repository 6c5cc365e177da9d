// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/auth/login_page.h"

#include "app/shell/app_window.h"
#include "app/theme/assets.h"
#include "app/theme/fluent_theme.h"
#include "app/theme/text_style.h"
#include "app/views/main/main_page.h"
#include "app/widgets/info_bar.h"
#include "core/view_models/auth_view_model.h"
#include "session/app_context.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

namespace kiymet {

namespace {

constexpr int topMargin = 40;
constexpr int logoHeight = 120;
constexpr int logoGap = 28;
constexpr int controlHeight = 44;
constexpr int controlGap = 14;
constexpr int entranceRise = 40; // how far below its place an item starts

} // namespace

LoginPage::LoginPage(AppContext &context, LoginTimings timings, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_signIn(context, loginSignIn, *this)
    , m_timings(timings)
    , m_logo(new QLabel(this))
    , m_codeField(new QLineEdit(this))
    , m_signInButton(new QPushButton(QStringLiteral("Giriş Yap"), this))
{
    setObjectName(QStringLiteral("loginPage"));

    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setPixmap(logoPixmap(logoHeight, devicePixelRatioF()));

    // One line, any characters, in clear, unfiltered and untrimmed; Enter starts nothing.
    m_codeField->setObjectName(QStringLiteral("codeField"));
    m_codeField->setPlaceholderText(QStringLiteral("Giriş Kodu"));
    m_codeField->setAccessibleName(QStringLiteral("Giriş Kodu"));
    fixedTextStyle({ .colorCode = palette::text }).applyTo(*m_codeField);
    TextHolder &code = m_context.authViewModel.codeController;
    m_codeField->setText(code.text());
    // Any change reaches the holder, a text set by assistive technology included; the holder
    // announces real changes only, so the text shown from it does not come back.
    connect(m_codeField, &QLineEdit::textChanged, &code, &TextHolder::setText);
    connect(&code, &TextHolder::textChanged, m_codeField, [this](const QString &text) {
        if (m_codeField->text() != text)
            m_codeField->setText(text);
    });

    m_signInButton->setObjectName(QStringLiteral("signInButton"));
    m_signInButton->setCursor(Qt::PointingHandCursor);
    m_signInButton->setFocusPolicy(Qt::TabFocus); // a click leaves no focus frame behind
    fixedTextStyle({ .colorCode = palette::text, .fontWeight = 600 }).applyTo(*m_signInButton);
    connect(m_signInButton, &QPushButton::clicked, this, &LoginPage::signIn);

    startEntrance(m_entrances[0], m_logo, m_timings.logoEntrance);
    startEntrance(m_entrances[1], m_codeField, m_timings.fieldEntrance);
    startEntrance(m_entrances[2], m_signInButton, m_timings.buttonEntrance);
}

void LoginPage::signIn()
{
    if (m_unreachableBar)
        m_unreachableBar->close();
    // Told over the window, as the main screen is open by the time a keyring gives up.
    const auto codeNotStored = [window = QPointer<QWidget>(window())](
                                   const SignInWarning &warning) {
        if (window)
            InfoBar::showWarning(*window, warning.title, warning.content, InfoBar::untilClosed);
    };
    m_signIn.start(
        m_context.authViewModel.codeController.text(),
        [this](const SignInOutcome &outcome) {
            switch (outcome.kind) {
            case SignInOutcome::SignedIn:
                openMainScreen(m_context, *this);
                return;
            case SignInOutcome::NoAccount:
                InfoBar::showWarning(
                    *this, outcome.warning.title, outcome.warning.content, m_timings.infoBar);
                return;
            case SignInOutcome::Unreachable:
                // One bar for the latest reason, however many taps were on their way.
                if (m_unreachableBar)
                    m_unreachableBar->close();
                m_unreachableBar = InfoBar::showWarning(
                    *this, outcome.warning.title, outcome.warning.content, InfoBar::untilClosed);
                return;
            case SignInOutcome::Failed:
                return; // the page stays as it is; another tap tries again
            }
        },
        codeNotStored);
}

void LoginPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(palette::paneBackground));
}

void LoginPage::resizeEvent(QResizeEvent *)
{
    placeItems();
}

void LoginPage::mousePressEvent(QMouseEvent *event)
{
    // A tap on the page outside the controls ends the typing.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void LoginPage::showEvent(QShowEvent *event)
{
    // The page is there for the code to be typed. Coming back from the task bar (a spontaneous
    // show) leaves the focus where the dealer left it.
    if (!event->spontaneous())
        m_codeField->setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

void LoginPage::startEntrance(Entrance &entrance, QWidget *item, std::chrono::milliseconds duration)
{
    auto *opacity = new QGraphicsOpacityEffect(item);
    opacity->setOpacity(0.0);
    item->setGraphicsEffect(opacity);

    entrance.item = item;
    entrance.progress = new QVariantAnimation(this);
    entrance.progress->setDuration(static_cast<int>(duration.count()));
    entrance.progress->setStartValue(0.0);
    entrance.progress->setEndValue(1.0);
    entrance.progress->setEasingCurve(QEasingCurve::OutCubic);
    connect(entrance.progress, &QVariantAnimation::valueChanged, this,
        [this, opacity](const QVariant &value) {
            opacity->setOpacity(value.toDouble());
            placeItems();
        });
    // In place and opaque, the item draws faster without the effect.
    connect(entrance.progress, &QVariantAnimation::finished, item,
        [item] { item->setGraphicsEffect(nullptr); });
    entrance.progress->start();
}

void LoginPage::placeItems()
{
    const int width = qRound(getWidth(*this) / 2);
    const int left = (this->width() - width) / 2;
    const auto rise = [this](int index) {
        const auto *progress = m_entrances[static_cast<size_t>(index)].progress;
        const double done = progress ? progress->currentValue().toDouble() : 1.0;
        return qRound((1.0 - done) * entranceRise);
    };
    int y = topMargin;
    m_logo->setGeometry(0, y + rise(0), this->width(), logoHeight);
    y += logoHeight + logoGap;
    m_codeField->setGeometry(left, y + rise(1), width, controlHeight);
    y += controlHeight + controlGap;
    m_signInButton->setGeometry(left, y + rise(2), width, controlHeight);
}

} // namespace kiymet
