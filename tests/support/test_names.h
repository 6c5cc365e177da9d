// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRegularExpression>
#include <QString>
#include <QTest>

// The test function and data row now running, as a file name on every platform: a row's name
// may hold characters that Windows refuses in one (":", "?"…).
inline QString nameOfThisTest()
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.,()-]"));
    return QString(QString::fromLatin1(QTest::currentTestFunction()) + u'-'
        + QString::fromLatin1(QTest::currentDataTag()))
        .replace(unsafe, QStringLiteral("-"));
}
