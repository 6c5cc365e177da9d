// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/preferences/preference_store.h"

#include "core/logging.h"
#include "session/platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <filesystem>
#include <memory>

namespace kiymet {

QString preferencesFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/preferences.json");
}

bool makePrivateFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !makePrivateFolder(parent))
        return false;
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        || QFileInfo(folder).isDir();
}

namespace {

const QString codeKey = QStringLiteral("code");

StoredCode readCodeFile()
{
    QFile file(preferencesFilePath());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return { false, std::nullopt };

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return { false, std::nullopt };
    const QJsonValue code = document.object().value(codeKey);
    if (code.isUndefined())
        return {};
    if (!code.isString())
        return { false, std::nullopt };
    return { true, code.toString() };
}

bool writeCodeFile(const QString &code)
{
    const QString path = preferencesFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder))
        return false;

    // A temporary file is created readable by the user alone (0600) and then renamed over the
    // store, so the code is never in a file that others can read, and a crash mid-write leaves
    // the earlier file whole.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    const QByteArray bytes = QJsonDocument(QJsonObject { { codeKey, code } }).toJson();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    if (!syncToDisk(file))
        return false;
    file.close();

    // Paths handed over as UTF-16: a narrow path would go through Windows's code page, which
    // cannot name every user's folder.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
        std::filesystem::path(path.toStdU16String()), error);
    if (error) {
        qCWarning(lcAccount) << "could not store the preferences:" << error.message().c_str();
        return false;
    }
    file.setAutoRemove(false); // it is the store now
    if (!syncFolder(folder))
        qCWarning(lcAccount) << "the preference folder could not be synced";
    return true;
}

// True when no code file is left.
bool removeCodeFile()
{
    const QString path = preferencesFilePath();
    if (!QFile::exists(path) || QFile::remove(path))
        return true;
    qCWarning(lcAccount) << "could not remove the preference file";
    return false;
}

// Once the keyring has failed, the file serves the store for the rest of the run; the next start
// tries the keyring again and moves the file's code into it.
void fallBackToFile(bool &keyringUnusable, const QString &why)
{
    if (std::exchange(keyringUnusable, true))
        return;
    qCWarning(lcAccount).noquote().nospace()
        << "the desktop keyring cannot be used (" << why << "); the access code is kept in "
        << QDir::toNativeSeparators(preferencesFilePath()) << ", readable by this user only";
}

// How a keyring job ended. `text` is the secret a read found, or why the keyring failed.
struct KeyringAnswer {
    enum Kind { Done, NotFound, Failed } kind;
    QString text;
};

template<class Job> Job *keyringJob()
{
    auto *job = new Job(QStringLiteral("kiymet")); // deletes itself once finished
    job->setKey(secretName());
    return job;
}

// Starts `job` and calls `done` once: with the job's answer, or with a failure when it has not
// finished within `timeout` on `clock`. A hung job is left to end on its own; a late answer is
// dropped.
void runKeyringJob(QKeychain::Job *job, std::chrono::milliseconds timeout, Clock &clock,
    std::function<void(const KeyringAnswer &)> done)
{
    auto pending = std::make_shared<std::function<void(const KeyringAnswer &)>>(std::move(done));
    const auto answer = [pending](const KeyringAnswer &outcome) {
        if (*pending)
            std::exchange(*pending, {})(outcome);
    };
    QObject::connect(job, &QKeychain::Job::finished, job, [answer](QKeychain::Job *finished) {
        switch (finished->error()) {
        case QKeychain::NoError: {
            const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished);
            answer({ KeyringAnswer::Done, read ? read->textData() : QString() });
            return;
        }
        case QKeychain::EntryNotFound:
            answer({ KeyringAnswer::NotFound, {} });
            return;
        default:
            answer({ KeyringAnswer::Failed, finished->errorString() });
            return;
        }
    });
    ClockTimer *limit = clock.createTimer().release();
    limit->setParent(job);
    limit->setSingleShot(true);
    QObject::connect(limit, &ClockTimer::timeout, job, [answer, timeout] {
        answer({ KeyringAnswer::Failed,
            QStringLiteral("no answer within %1 ms").arg(timeout.count()) });
    });
    limit->start(timeout);
    job->start();
}

// `done`, or nothing once `context` is gone (when one was given).
template<class Value>
std::function<void(Value)> guarded(QObject *context, std::function<void(Value)> done)
{
    if (!done)
        return [](Value) {};
    if (!context)
        return done;
    return [context = QPointer(context), done = std::move(done)](Value value) {
        if (context)
            done(value);
    };
}

// Answers on a later turn of the event loop, as the keyring paths do.
template<class Value> void answerLater(std::function<void(Value)> reply, Value value)
{
    QTimer::singleShot(0, QCoreApplication::instance(),
        [reply = std::move(reply), value = std::move(value)] { reply(value); });
}

} // namespace

void PreferenceStore::getSharedPrefs(QObject *context, std::function<void(const StoredCode &)> done)
{
    auto reply = guarded<const StoredCode &>(context, std::move(done));
    const StoredCode inFile = readCodeFile();
    if (*m_keyringUnusable) {
        answerLater<const StoredCode &>(std::move(reply), inFile);
        return;
    }
    // The keyring is asked whatever the file holds: a file that cannot be read must not hide the
    // code the keyring keeps, and a code in both places is the keyring's (the file's is one that
    // could not be removed after a save).
    runKeyringJob(keyringJob<QKeychain::ReadPasswordJob>(), m_keyringTimeout, *m_clock,
        [reply, inFile, timeout = m_keyringTimeout, clock = m_clock, unusable = m_keyringUnusable](
            const KeyringAnswer &answer) {
            switch (answer.kind) {
            case KeyringAnswer::Done:
                if (inFile.code && removeCodeFile())
                    qCInfo(lcAccount) << "the keyring's access code stands; the file's is removed";
                reply({ true, answer.text });
                return;
            case KeyringAnswer::Failed:
                fallBackToFile(*unusable, answer.text);
                reply(inFile);
                return;
            case KeyringAnswer::NotFound:
                break;
            }
            if (!inFile.code) {
                reply(inFile);
                return;
            }
            // Left by an earlier version or a run without the keyring: move it in.
            auto *job = keyringJob<QKeychain::WritePasswordJob>();
            job->setTextData(*inFile.code);
            runKeyringJob(
                job, timeout, *clock, [reply, inFile, unusable](const KeyringAnswer &moved) {
                    if (moved.kind != KeyringAnswer::Done)
                        fallBackToFile(*unusable, moved.text);
                    else if (removeCodeFile())
                        qCInfo(lcAccount)
                            << "the access code moved from its file into the desktop keyring";
                    reply(inFile);
                });
        });
}

void PreferenceStore::saveSharedPrefs(
    const QString &code, QObject *context, std::function<void(bool)> done)
{
    auto reply = guarded<bool>(context, std::move(done));
    if (*m_keyringUnusable) {
        answerLater<bool>(std::move(reply), writeCodeFile(code));
        return;
    }
    auto *job = keyringJob<QKeychain::WritePasswordJob>();
    job->setTextData(code);
    runKeyringJob(job, m_saveTimeout, *m_clock,
        [reply, code, unusable = m_keyringUnusable](const KeyringAnswer &answer) {
            if (answer.kind == KeyringAnswer::Done) {
                // The keyring has the code: a file that cannot be removed does not undo that, and
                // its code gives way to the keyring's at the next start.
                removeCodeFile();
                reply(true);
                return;
            }
            fallBackToFile(*unusable, answer.text);
            reply(writeCodeFile(code));
        });
}

void PreferenceStore::clearPrefs()
{
    removeCodeFile();
    // Also after a fallback: the keyring may hold the code of an earlier run.
    runKeyringJob(keyringJob<QKeychain::DeletePasswordJob>(), m_keyringTimeout, *m_clock,
        [unusable = m_keyringUnusable](const KeyringAnswer &answer) {
            if (answer.kind == KeyringAnswer::Failed)
                fallBackToFile(*unusable, answer.text);
        });
}

} // namespace kiymet
