// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/platform/platform.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace kiymet {

// One Kıymet at a time for a user: the first copy holds a lock in the runtime folder and listens
// on a local socket beside it; a later copy finds the lock taken, asks the first through the
// socket to bring its window to the front, and ends. A lock left by a copy that crashed names a
// process that no longer runs, and is taken over.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // How long a later copy tries to reach the first one.
    static constexpr std::chrono::milliseconds askTimeout { 2000 };

    // `folder`: where the lock and the socket live; the user's runtime folder in a run.
    explicit SingleInstance(const QString &folder = runtimeFolder(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True: this is the only copy, and it keeps the lock until it is destroyed. False: another
    // copy holds the lock and has been asked to come to the front. A folder where no lock can be
    // made counts as true, with a log line: a start is never refused for it.
    bool claim();

signals:
    // A later copy asked this one to bring its window to the front.
    void raiseRequested();

private:
    void listen();
    void askTheFirstCopy();

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
};

} // namespace kiymet
