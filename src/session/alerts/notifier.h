// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

namespace kiymet {

// Where fired alerts are told outside the window: the desktop's own notifications, one kind per
// platform. None waits on the desktop, so a slow or missing service never delays a tick.
class Notifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows a notification. One with the same `tag` as an earlier one (the same alert rule firing
    // again) replaces that one instead of stacking.
    virtual void notify(quint64 tag, const QString &summary, const QString &body) = 0;

signals:
    // The dealer clicked one of our notifications: the app brings its window to the front.
    void activated();
    // Notifications cannot be shown. Emitted, and logged, once per run with the reason; later
    // failures are silent.
    void unavailable(const QString &why);
};

} // namespace kiymet
