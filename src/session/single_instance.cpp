// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/single_instance.h"

#include "core/logging.h"

#include <QDir>
#include <QLocalSocket>

namespace kiymet {

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_lock(QDir(folder).filePath(QStringLiteral("kiymet.lock")))
{
    // Only a lock whose process has ended is stale. By default Qt also counts one older than
    // 30 s, and only Qt's own flock, where the file system has one, would keep a second copy from
    // taking it from a first that has run for a minute.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *caller = m_server.nextPendingConnection()) {
            // Connecting is the whole request.
            caller->deleteLater();
            qCInfo(lcUi) << "a second start asked for this window";
            emit raiseRequested();
        }
    });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    if (m_folder.isEmpty()) {
        qCWarning(lcUi) << "there is no runtime folder, so a second Kıymet would not be noticed";
        return true;
    }
    if (m_lock.tryLock(0)) {
        listen();
        return true;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        qCWarning(lcUi).noquote() << QStringLiteral(
            "no lock can be made in %1, so a second Kıymet would not be noticed")
                                         .arg(QDir::toNativeSeparators(m_folder));
        return true;
    }
    askTheFirstCopy();
    return false;
}

void SingleInstance::listen()
{
    const QString name = QDir(m_folder).filePath(QStringLiteral("kiymet.socket"));
    // A socket file left by a copy that crashed; the lock says nobody listens on it.
    QLocalServer::removeServer(name);
    // A folder of the user's own keeps others from a socket file, but Windows names its pipes in
    // one namespace for all users, so the pipe is closed to them by its own access list.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name)) {
        qCWarning(lcUi).noquote() << QStringLiteral(
            "a second Kıymet cannot reach this one through %1 (%2)")
                                         .arg(QDir::toNativeSeparators(name),
                                             m_server.errorString());
    }
}

void SingleInstance::askTheFirstCopy()
{
    letTheRunningCopyComeForward();
    QLocalSocket socket;
    socket.connectToServer(QDir(m_folder).filePath(QStringLiteral("kiymet.socket")));
    if (!socket.waitForConnected(int(askTimeout.count()))) {
        qCWarning(lcUi).noquote() << QStringLiteral("the running Kıymet cannot be reached (%1)")
                                         .arg(socket.errorString());
        return;
    }
    socket.disconnectFromServer();
}

} // namespace kiymet
