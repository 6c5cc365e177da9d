// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

struct NotifyCall {
    QString appName;
    uint replacesId;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout;
};

enum class Answer { Normally, Refuses, Hangs };

// The notification service as far as Kıymet uses it: it records every Notify and answers as told,
// normally with ids counting up from 41 (so an id the notifier made up itself would show), and
// with the same id when one replaces another.
class NotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit NotificationService(const QString &address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("service")))
    {
        m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    }
    ~NotificationService() override { QDBusConnection::disconnectFromBus(m_bus.name()); }

    // Takes the service's name, with nothing recorded yet; false when the bus refuses.
    bool start(Answer answer)
    {
        m_answer = answer;
        m_lastId = 40;
        calls.clear();
        return m_bus.registerService(serviceName);
    }
    void stop() { m_bus.unregisterService(serviceName); }

    // The dealer clicks notification `id`.
    void click(uint id)
    {
        emitSignal(QStringLiteral("ActionInvoked"), { id, QStringLiteral("default") });
    }
    // The dealer dismisses notification `id`.
    void dismiss(uint id) { emitSignal(QStringLiteral("NotificationClosed"), { id, 2u }); }

    QList<NotifyCall> calls;

public slots:
    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
        const QString &summary, const QString &body, const QStringList &actions,
        const QVariantMap &hints, int expireTimeout)
    {
        calls.append(
            { appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout });
        if (!answersNormally())
            return 0;
        return replacesId != 0 ? replacesId : ++m_lastId;
    }

    // Answered as Notify is: the test's mark that the calls made before it have come back.
    Q_SCRIPTABLE void RoundTrip() { answersNormally(); }

private:
    // Refuses the call being handled, or leaves it without an answer, as told.
    bool answersNormally()
    {
        switch (m_answer) {
        case Answer::Refuses:
            sendErrorReply(QStringLiteral("org.freedesktop.Notifications.Error.Refused"),
                QStringLiteral("not now"));
            return false;
        case Answer::Hangs:
            setDelayedReply(true); // and never replies
            return false;
        case Answer::Normally:
            break;
        }
        return true;
    }

    void emitSignal(const QString &name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(objectPath, serviceName, name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
    Answer m_answer = Answer::Normally;
    uint m_lastId = 40;
};
