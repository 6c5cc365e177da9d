// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/test_names.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

// What the tests of a saved file share: a folder for each case, and the file's bytes as a test
// writes them by hand and reads them back, past the code under test.

// A folder of its own in `dir` for the test function and data row now running, so that no case
// comes upon another's files; empty when it cannot be made.
inline QString folderOfThisTest(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(nameOfThisTest());
    return QDir().mkpath(folder) ? folder : QString();
}

// Keeps the file at `path` from being renamed while this lives, as a file that cannot be set
// aside: on Windows by holding it open (Windows renames no open file), elsewhere by taking the
// write right of its folder (which root does not need: then nothing is held, and `held()` says
// so).
class FileHeldInPlace {
public:
    explicit FileHeldInPlace(const QString &path)
        : m_file(path)
        , m_folder(QFileInfo(path).absolutePath())
    {
#ifdef Q_OS_WIN
        m_held = m_file.open(QIODevice::ReadOnly);
#else
        m_held = ::geteuid() != 0
            && QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
#endif
    }
    ~FileHeldInPlace()
    {
#ifndef Q_OS_WIN
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
    }
    FileHeldInPlace(const FileHeldInPlace &) = delete;
    FileHeldInPlace &operator=(const FileHeldInPlace &) = delete;

    bool held() const
    {
        return m_held;
    }

private:
    QFile m_file;
    QString m_folder;
    bool m_held = false;
};

// The file's bytes; none when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// A file of version 1 with `items` as its list under `key`.
inline QByteArray versionOneFile(const QString &key, const QJsonArray &items)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("version"), 1 }, { key, items } }).toJson();
}

// `count` of `item`.
inline QJsonArray copiesOf(const QJsonObject &item, int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(item);
    return items;
}

// `object` with `value` in place of its `key`, or without the key when `value` is undefined.
inline QJsonObject withValue(QJsonObject object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}
