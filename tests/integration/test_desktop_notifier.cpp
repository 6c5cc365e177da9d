// SPDX-License-Identifier: GPL-3.0-or-later

// Desktop notifications on a private bus, shown by a notification service of the test's own on a
// second connection in this process: one that answers, one that refuses, one that never answers,
// or none at all.

#include "session/alerts/desktop_notifier.h"
#include "support/notification_service.h"
#include "support/private_bus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace kiymet;

class TestDesktopNotifier : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<NotificationService> m_service;
    QDBusConnection m_notifierBus { QString() };

    // Waits until a call made now on the notifier's connection has come back from the service,
    // and so every call made there before it, and every signal the service sent before it: the
    // bus keeps their order, and a service that does not answer holds this call as long as
    // those, to the same time-out.
    [[nodiscard]] bool roundTrip() const
    {
        QDBusPendingCallWatcher watcher(
            m_notifierBus.asyncCall(QDBusMessage::createMethodCall(serviceName, objectPath,
                                        serviceName, QStringLiteral("RoundTrip")),
                int(DesktopNotifier::answerTimeout.count())));
        QSignalSpy back(&watcher, &QDBusPendingCallWatcher::finished);
        return back.wait(5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_bus = std::make_unique<PrivateBus>(m_dir.path());
        QVERIFY(!m_bus->address.isEmpty());
        m_service = std::make_unique<NotificationService>(m_bus->address);
        m_notifierBus = QDBusConnection::connectToBus(m_bus->address, QStringLiteral("notifier"));
        QVERIFY(m_notifierBus.isConnected());
    }

    void cleanup() { m_service->stop(); }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(m_notifierBus.name());
        m_service.reset();
        m_bus.reset();
    }

    // What the service is asked to show, and a rule that fires again replacing its own
    // notification (unless the dealer has closed it) instead of stacking a second one.
    void aRuleFiringAgainReplacesItsNotification()
    {
        QVERIFY(m_service->start(Answer::Normally));
        DesktopNotifier notifier(m_notifierBus);
        QSignalSpy unavailable(&notifier, &DesktopNotifier::unavailable);

        notifier.notify(
            7, QStringLiteral("Gram altın 2.500 ₺'yi geçti"), QStringLiteral("Satış 2.501,40 ₺"));
        QVERIFY(roundTrip());
        QCOMPARE(m_service->calls.size(), 1);
        const NotifyCall first = m_service->calls.constFirst();
        QCOMPARE(first.appName, QStringLiteral("Kıymet"));
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(first.appIcon, QStringLiteral("kiymet"));
        QCOMPARE(first.summary, QStringLiteral("Gram altın 2.500 ₺'yi geçti"));
        QCOMPARE(first.body, QStringLiteral("Satış 2.501,40 ₺"));
        QCOMPARE(
            first.actions, (QStringList { QStringLiteral("default"), QStringLiteral("Göster") }));
        QCOMPARE(first.expireTimeout, -1);
        QCOMPARE(first.hints.value(QStringLiteral("sound-name")),
            QVariant(QStringLiteral("message-new-instant")));
        const QVariant urgency = first.hints.value(QStringLiteral("urgency"));
        QCOMPARE(urgency.metaType(), QMetaType::fromType<uchar>()); // a byte on the bus
        QCOMPARE(urgency.value<uchar>(), uchar(1));
        QCOMPARE(first.hints.value(QStringLiteral("desktop-entry")),
            QVariant(QStringLiteral("app.kiymet.Kiymet")));
        QCOMPARE(first.hints.size(), 3);

        notifier.notify(7, QStringLiteral("Gram altın 2.510 ₺'yi geçti"), QString());
        notifier.notify(8, QStringLiteral("Dolar 40 ₺'nin altında"), QString());
        QVERIFY(roundTrip());
        QCOMPARE(m_service->calls.size(), 3);
        QCOMPARE(m_service->calls.at(1).replacesId, 41u);
        QCOMPARE(m_service->calls.at(1).summary, QStringLiteral("Gram altın 2.510 ₺'yi geçti"));
        QCOMPARE(m_service->calls.at(2).replacesId, 0u);

        m_service->dismiss(41);
        QVERIFY(roundTrip());
        notifier.notify(7, QStringLiteral("Gram altın 2.520 ₺'yi geçti"), QString());
        notifier.notify(8, QStringLiteral("Dolar 39 ₺'nin altında"), QString());
        QVERIFY(roundTrip());
        QCOMPARE(m_service->calls.size(), 5);
        QCOMPARE(m_service->calls.at(3).replacesId, 0u);
        QCOMPARE(m_service->calls.at(4).replacesId, 42u);
        QCOMPARE(unavailable.count(), 0);
    }

    void aClickOnOurNotificationActivates()
    {
        QVERIFY(m_service->start(Answer::Normally));
        DesktopNotifier notifier(m_notifierBus);
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        notifier.notify(7, QStringLiteral("Gram altın 2.500 ₺'yi geçti"), QString());
        QVERIFY(roundTrip());

        m_service->click(99); // another program's notification
        QVERIFY(roundTrip());
        QCOMPARE(activated.count(), 0);

        m_service->click(41);
        QVERIFY(roundTrip());
        QCOMPARE(activated.count(), 1);
    }

    void failuresAreToldOnce_data()
    {
        QTest::addColumn<std::optional<Answer>>("answer"); // none: nobody holds the name
        QTest::addColumn<QString>("reason");
        QTest::newRow("no service") << std::optional<Answer>()
                                    << QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");
        QTest::newRow("refused") << std::optional(Answer::Refuses)
                                 << QStringLiteral(
                                        "org.freedesktop.Notifications.Error.Refused: not now");
        QTest::newRow("no answer")
            << std::optional(Answer::Hangs)
            << QStringLiteral("no answer within 1000 ms (org.freedesktop.DBus.Error.NoReply)");
    }

    void failuresAreToldOnce()
    {
        QFETCH(std::optional<Answer>, answer);
        QFETCH(QString, reason);
        if (answer)
            QVERIFY(m_service->start(*answer));
        DesktopNotifier notifier(m_notifierBus);
        QSignalSpy unavailable(&notifier, &DesktopNotifier::unavailable);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^desktop notifications cannot be shown: ")
                + QRegularExpression::escape(reason)));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("desktop notifications")));

        notifier.notify(7, QStringLiteral("Gram altın 2.500 ₺'yi geçti"), QString());
        notifier.notify(8, QStringLiteral("Dolar 40 ₺'nin altında"), QString());
        QCOMPARE(unavailable.count(), 0); // nothing waited for the answers
        QVERIFY(roundTrip());
        QCOMPARE(unavailable.count(), 1);
        QVERIFY2(unavailable.constFirst().constFirst().toString().contains(reason),
            qPrintable(unavailable.constFirst().constFirst().toString()));
    }

    // A service that never answers holds nothing else up: an event posted after the call is
    // handled while the call still waits.
    void aHungServiceHoldsNothingUp()
    {
        QVERIFY(m_service->start(Answer::Hangs));
        DesktopNotifier notifier(m_notifierBus);
        QSignalSpy unavailable(&notifier, &DesktopNotifier::unavailable);
        bool handled = false;

        notifier.notify(7, QStringLiteral("Gram altın 2.500 ₺'yi geçti"), QString());
        QTimer::singleShot(0, this, [&handled] { handled = true; });
        QTRY_VERIFY(handled && m_service->calls.size() == 1);
        QCOMPARE(unavailable.count(), 0);
    }

    void aBusNotConnectedIsToldOnce()
    {
        const QDBusConnection nowhere = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("nobody")),
            QStringLiteral("nowhere"));
        const QString error = nowhere.lastError().name();
        QVERIFY(!error.isEmpty());
        DesktopNotifier notifier(nowhere);
        QSignalSpy unavailable(&notifier, &DesktopNotifier::unavailable);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^desktop notifications cannot be shown: ")
                + QRegularExpression::escape(error)));

        notifier.notify(7, QStringLiteral("Gram altın 2.500 ₺'yi geçti"), QString());
        notifier.notify(8, QStringLiteral("Dolar 40 ₺'nin altında"), QString());
        QCOMPARE(unavailable.count(), 1);
        QVERIFY2(unavailable.constFirst().constFirst().toString().contains(error),
            qPrintable(unavailable.constFirst().constFirst().toString()));
        QDBusConnection::disconnectFromBus(nowhere.name());
    }
};

QTEST_GUILESS_MAIN(TestDesktopNotifier)
#include "test_desktop_notifier.moc"
