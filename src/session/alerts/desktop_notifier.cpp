// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/alerts/desktop_notifier.h"

#include "core/logging.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <algorithm>

namespace kiymet {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = serviceName;

QString describe(const QDBusError &error)
{
    if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout) {
        return QStringLiteral("no answer within %1 ms (%2)")
            .arg(DesktopNotifier::answerTimeout.count())
            .arg(error.name());
    }
    return QStringLiteral("%1: %2").arg(error.name(), error.message());
}

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection &bus, QObject *parent)
    : Notifier(parent)
    , m_bus(bus)
{
    // From any sender: naming the service would have Qt ask the bus for its owner and wait for the
    // answer, and only the ids the service gave us count anyway.
    m_bus.connect(QString(), objectPath, interfaceName, QStringLiteral("ActionInvoked"), this,
        SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(QString(), objectPath, interfaceName, QStringLiteral("NotificationClosed"), this,
        SLOT(onNotificationClosed(uint, uint)));
}

void DesktopNotifier::notify(quint64 tag, const QString &summary, const QString &body)
{
    if (!m_bus.isConnected()) {
        giveUp(m_bus.lastError());
        return;
    }
    const QVariantMap hints {
        { QStringLiteral("sound-name"), QStringLiteral("message-new-instant") },
        // A byte, as the hint is defined: a service that reads it by its type ignores an int.
        { QStringLiteral("urgency"), QVariant::fromValue(uchar(1)) }, // normal
        { QStringLiteral("desktop-entry"), QStringLiteral("app.kiymet.Kiymet") },
    };
    QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName, objectPath, interfaceName, QStringLiteral("Notify"));
    call << QStringLiteral("Kıymet") << m_shown.value(tag) << QStringLiteral("kiymet") << summary
         << body << QStringList { QStringLiteral("default"), QStringLiteral("Göster") } << hints
         << -1;
    auto *watcher
        = new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(answerTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, tag](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            const QDBusPendingReply<uint> reply = *finished;
            if (reply.isError())
                giveUp(reply.error());
            else
                m_shown.insert(tag, reply.value());
        });
}

void DesktopNotifier::onActionInvoked(uint id, const QString &)
{
    // "default" is our only action, so any action on one of ours is a click on it.
    if (std::find(m_shown.cbegin(), m_shown.cend(), id) != m_shown.cend())
        emit activated();
}

void DesktopNotifier::onNotificationClosed(uint id, uint)
{
    // A closed one is gone from the screen: its tag's next notification stands on its own.
    m_shown.removeIf([id](QHash<quint64, uint>::iterator shown) { return shown.value() == id; });
}

void DesktopNotifier::giveUp(const QDBusError &error)
{
    if (m_gaveUp)
        return;
    m_gaveUp = true;
    const QString why = describe(error);
    qCWarning(lcAlert).noquote() << "desktop notifications cannot be shown:" << why;
    emit unavailable(why);
}

} // namespace kiymet
