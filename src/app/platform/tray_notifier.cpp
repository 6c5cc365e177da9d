// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/tray_notifier.h"

#include "core/logging.h"

namespace kiymet {

// Alerts leave through a single tray icon that lives as long as the notifier, and a click on its
// message or on the icon itself comes back as the same signal, activated(). The icon first becomes
// visible with the first alert that finds a notification area.
TrayNotifier::TrayNotifier(const QIcon &icon, QObject *parent)
    : Notifier(parent)
    , m_tray(icon)
{
    m_tray.setToolTip(QStringLiteral("Kıymet"));
    connect(&m_tray, &QSystemTrayIcon::messageClicked, this, &Notifier::activated);
    connect(&m_tray, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                emit activated();
        });
}

void TrayNotifier::notify(quint64, const QString &summary, const QString &body)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // The exchange sets the flag and returns its old value, so the warning and unavailable()
        // come once per notifier, while the area is looked for again at each alert.
        if (!std::exchange(m_gaveUp, true)) {
            const QString why = QStringLiteral("this desktop has no notification area");
            qCWarning(lcAlert).noquote() << "desktop notifications cannot be shown:" << why;
            emit unavailable(why);
        }
        return;
    }
    m_tray.show();
    m_tray.showMessage(summary, body, m_tray.icon(), messageMilliseconds);
}

} // namespace kiymet
