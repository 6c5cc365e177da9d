// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A kiymet-market process and the endpoints it printed at start. KIYMET_MARKET is the path of the
// built market, given by the build.
class DemoMarket {
public:
    static inline const QString path = QStringLiteral(KIYMET_MARKET);
    // Every port free and chosen by the system, so a test never meets another market.
    static inline const QStringList freePorts { QStringLiteral("--http-port"), QStringLiteral("0"),
        QStringLiteral("--port-base"), QStringLiteral("0"), QStringLiteral("--fx-port"),
        QStringLiteral("0") };

    explicit DemoMarket(const QStringList &arguments)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
            // Lines end in CR LF on Windows.
            [this] {
                m_output += QString::fromUtf8(m_process.readAllStandardOutput()).remove(u'\r');
            });
        m_process.start(path, arguments);
    }
    ~DemoMarket()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess &process() { return m_process; }
    const QString &output() const { return m_output; }
    bool ready() const { return m_output.contains(u"\nready"); }

    QString printed(const QString &pattern) const
    {
        return QRegularExpression(pattern).match(m_output).captured(1);
    }
    QString accountService() const { return printed(QStringLiteral("account service +(\\S+)")); }
    quint16 tickPort(const QString &source) const
    {
        return printed(u"tick data " + source + u" +[^:]+:(\\d+)").toUShort();
    }
    quint16 fxPort() const { return printed(QStringLiteral("dealer FX +[^:]+:(\\d+)")).toUShort(); }

private:
    QProcess m_process;
    QString m_output;
};
