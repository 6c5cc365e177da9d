// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/alerts/notifier.h"

#include <QSystemTrayIcon>

namespace kiymet {

// Alerts as the notification area's messages, as Windows shows them. The area holds one message
// of ours at a time, so a rule that fires again replaces its own message, as any later firing
// does; showing one returns at once. The icon stays in the area while alerts may fire, so a
// click on it, or on its message, brings Kıymet to the front.
class TrayNotifier : public Notifier {
    Q_OBJECT

public:
    // How long a message stays, unless the dealer closes it.
    static constexpr int messageMilliseconds = 10'000;

    explicit TrayNotifier(const QIcon &icon, QObject *parent = nullptr);

    void notify(quint64 tag, const QString &summary, const QString &body) override;

    // The icon in the notification area, for tests.
    QSystemTrayIcon &trayIcon() { return m_tray; }

private:
    QSystemTrayIcon m_tray;
    bool m_gaveUp = false;
};

} // namespace kiymet
