// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/info_bar.h"

#include "app/theme/assets.h"
#include "app/theme/text_style.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiymet {

namespace {

constexpr int bottomMargin = 24;
constexpr int sideMargin = 16;

// An alert to screen readers (a live region), not a plain frame.
QAccessibleInterface *accessibleInfoBar(const QString &className, QObject *object)
{
    if (className == QLatin1String(InfoBar::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

InfoBar *InfoBar::showWarning(const QWidget &anchor, const QString &title, const QString &content,
    std::optional<std::chrono::milliseconds> duration)
{
    return show(anchor, title, content, Warning, duration);
}

InfoBar *InfoBar::showAlert(const QWidget &anchor, const QString &title, const QString &content,
    std::chrono::milliseconds duration)
{
    return show(anchor, title, content, Alert, duration);
}

InfoBar *InfoBar::show(const QWidget &anchor, const QString &title, const QString &content,
    Kind kind, std::optional<std::chrono::milliseconds> duration)
{
    auto *bar = new InfoBar(title, content, anchor.window(), kind);
    if (duration)
        bar->m_lifetime.start(*duration);
    bar->QWidget::show();
    bar->raise();
    // Read out as it appears, wherever the focus is.
    QAccessibleEvent announce(bar, QAccessible::Alert);
    QAccessible::updateAccessibility(&announce);
    return bar;
}

InfoBar::InfoBar(const QString &title, const QString &content, QWidget *window, Kind kind)
    : QFrame(window)
    , m_title(new QLabel(title, this))
    , m_content(new QLabel(content, this))
{
    [[maybe_unused]] static const bool accessible
        = (QAccessible::installFactory(accessibleInfoBar), true);
    setObjectName(QStringLiteral("infoBar"));
    setProperty("alert", kind == Alert); // not the warning's yellow
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setAccessibleName(title);
    setAccessibleDescription(content);

    auto *icon = new QLabel(this);
    icon->setPixmap(assetPixmap(kind == Alert ? u"bell-lit" : u"warning", 16, devicePixelRatioF()));
    icon->setFixedSize(16, 16);

    m_title->setFont(fixedTextStyle({ .fontSize = 14, .fontWeight = 600 }).font(font()));
    m_content->setFont(fixedTextStyle({ .fontSize = 13, .fontWeight = 400 }).font(font()));
    m_content->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("infoBarClose"));
    close->setIcon(assetIcon(u"close"));
    close->setIconSize(QSize(16, 16));
    close->setFixedSize(32, 32);
    close->setCursor(Qt::PointingHandCursor);
    close->setAccessibleName(QStringLiteral("Kapat"));
    connect(close, &QToolButton::clicked, this, &InfoBar::close);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_content);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    row->addWidget(icon, 0, Qt::AlignTop | Qt::AlignHCenter);
    row->addLayout(texts, 1);
    row->addSpacing(16);
    row->addWidget(close, 0, Qt::AlignTop);

    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, &InfoBar::close);

    window->installEventFilter(this);
    placeOverWindow();
}

QString InfoBar::title() const
{
    return m_title->text();
}

QString InfoBar::content() const
{
    return m_content->text();
}

bool InfoBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeOverWindow();
    return QFrame::eventFilter(watched, event);
}

void InfoBar::closeEvent(QCloseEvent *event)
{
    m_lifetime.stop();
    emit closed();
    QFrame::closeEvent(event);
}

void InfoBar::placeOverWindow()
{
    const QWidget *window = parentWidget();
    adjustSize();
    const int width = qMin(sizeHint().width(), window->width() - 2 * sideMargin);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry(
        (window->width() - width) / 2, window->height() - bottomMargin - height, width, height);
}

} // namespace kiymet
