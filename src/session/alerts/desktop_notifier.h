// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/alerts/notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QString>

#include <chrono>

class QDBusError;

namespace kiymet {

// Desktop notifications through org.freedesktop.Notifications on `bus`, as Linux desktops show
// them. Never waits on the bus: every call is asynchronous. Unavailable when the bus has no
// service, it refused, or it did not answer within answerTimeout.
class DesktopNotifier : public Notifier {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds answerTimeout { 1000 };

    explicit DesktopNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    // A notification of an earlier `tag` is replaced through its replaces_id.
    void notify(quint64 tag, const QString &summary, const QString &body) override;

private slots:
    // The service's signals; bus.connect matches on these parameter lists, so they are complete.
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void giveUp(const QDBusError &error);

    QDBusConnection m_bus;
    QHash<quint64, uint> m_shown; // tag → the service's id for its notification on screen
    bool m_gaveUp = false;
};

} // namespace kiymet
