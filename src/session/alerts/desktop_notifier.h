// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>

class QDBusError;

namespace kiymet {

// Desktop notifications through org.freedesktop.Notifications on `bus`. Never waits on the bus:
// every call is asynchronous, so a hung service never delays a tick.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds answerTimeout { 1000 };

    explicit DesktopNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    // Shows a notification. One with the same `tag` as an earlier one (the same alert rule firing
    // again) replaces that one (replaces_id) instead of stacking.
    void notify(quint64 tag, const QString &summary, const QString &body);

signals:
    // The dealer clicked one of our notifications: the app brings its window to the front.
    void activated();
    // Desktop notifications cannot be shown: no service on the bus, or it refused, or it did not
    // answer within answerTimeout. Emitted, and logged, once per run with the reason; later
    // failures are silent.
    void unavailable(const QString &why);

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
