// SPDX-License-Identifier: GPL-3.0-or-later

// One Kıymet at a time: copies meet through the lock and the socket in one runtime folder; a lock
// left by a copy that crashed does not keep the next one out.
#include "session/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kiymet;

namespace {

// The id of a process that has ended.
qint64 endedProcessId()
{
    QProcess process; // this test program, which lists its functions and ends
    process.start(QCoreApplication::applicationFilePath(), { QStringLiteral("-functions") });
    if (!process.waitForStarted())
        return 0;
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

// What a copy with process `id` that crashed leaves behind: its lock, written as QLockFile
// writes it, and its socket file.
bool leaveCrashedCopy(const QString &folder, qint64 id)
{
    QByteArray lock;
    {
        QLockFile model(QDir(folder).filePath(QStringLiteral("model.lock")));
        if (!model.tryLock(0))
            return false;
        QFile written(QDir(folder).filePath(QStringLiteral("model.lock")));
        if (!written.open(QIODevice::ReadOnly))
            return false;
        lock = written.readAll();
    }
    lock.replace(0, lock.indexOf('\n'), QByteArray::number(id));
    QFile file(QDir(folder).filePath(QStringLiteral("kiymet.lock")));
    QFile socket(QDir(folder).filePath(QStringLiteral("kiymet.socket")));
    return file.open(QIODevice::WriteOnly) && file.write(lock) == lock.size()
        && socket.open(QIODevice::WriteOnly);
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void secondCopyAsksTheFirstToComeToTheFront()
    {
        QTemporaryDir runtime;
        SingleInstance first(runtime.path());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QVERIFY(first.claim());

        SingleInstance second(runtime.path());
        QVERIFY(!second.claim());
        QTRY_COMPARE(raised.count(), 1);
        SingleInstance third(runtime.path());
        QVERIFY(!third.claim());
        QTRY_COMPARE(raised.count(), 2);
    }

    void lockOfALongRunningCopyIsNotStale()
    {
        // A first copy that has run for an hour still holds its lock.
        QTemporaryDir runtime;
        SingleInstance first(runtime.path());
        QVERIFY(first.claim());
        QFile lock(QDir(runtime.path()).filePath(QStringLiteral("kiymet.lock")));
#ifdef Q_OS_WIN
        QSKIP("Windows keeps a taken lock open for its copy alone: no other process can age it");
#endif
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(
            QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        lock.close();

        QVERIFY(!SingleInstance(runtime.path()).claim());
    }

    void theLockGoesWithItsCopy()
    {
        QTemporaryDir runtime;
        {
            SingleInstance first(runtime.path());
            QVERIFY(first.claim());
        }
        SingleInstance next(runtime.path());
        QVERIFY(next.claim());
    }

    void crashedCopyDoesNotKeepTheNextOneOut()
    {
        QTemporaryDir runtime;
        const qint64 ended = endedProcessId();
        QVERIFY(ended > 0);
        QVERIFY(leaveCrashedCopy(runtime.path(), ended));

        SingleInstance next(runtime.path());
        QSignalSpy raised(&next, &SingleInstance::raiseRequested);
        QVERIFY(next.claim());
        // It listens where the crashed copy's socket was.
        QVERIFY(!SingleInstance(runtime.path()).claim());
        QTRY_COMPARE(raised.count(), 1);
    }

    void folderWithoutRoomForALockDoesNotStopTheStart()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no lock can be made"));
        QVERIFY(SingleInstance(QStringLiteral("/nonexistent/kiymet-runtime")).claim());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
