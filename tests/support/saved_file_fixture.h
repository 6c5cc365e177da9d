// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/test_names.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// What the tests of a saved file share: a folder for each case, and the file's bytes as a test
// writes them by hand and reads them back, past the code under test.

// A folder of its own in `dir` for the test function and data row now running, so that no case
// comes upon another's files; empty when it cannot be made.
inline QString folderOfThisTest(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(nameOfThisTest());
    return QDir().mkpath(folder) ? folder : QString();
}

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
