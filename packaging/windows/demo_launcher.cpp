// SPDX-License-Identifier: GPL-3.0-or-later

// kiymet-demo: what the Start menu's "Kıymet (deneme piyasası)" runs, so a dealer can try Kıymet
// without an account. It starts the demo market installed beside it, shows its demo codes, runs
// Kıymet against it, and stops the market when Kıymet exits.

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>

namespace {

const QString title = QStringLiteral("Kıymet (deneme piyasası)");

// The market's own default ports, named on Kıymet's command line: a settings file that points
// this Kıymet at the dealer's account service must not send the demo there.
const QStringList demoSettings { QStringLiteral("--account-service"),
    QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("--tick-host"),
    QStringLiteral("127.0.0.1"), QStringLiteral("--tick-ports"),
    QStringLiteral("64060,64061,64064,64067") };

// How long the market may take to listen: it reads one small file and opens a few ports.
constexpr int marketStartMs = 10000;

// Collects what the market says into `said` until it is ready; false when it exited first, or
// was not ready in time.
bool waitUntilReady(QProcess &market, QString &said)
{
    while (!said.contains(QStringLiteral("\nready"))) {
        if (!market.waitForReadyRead(marketStartMs))
            return false;
        said += QString::fromUtf8(market.readAll());
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QString folder = QCoreApplication::applicationDirPath();

    // A console program started from this one, which has no console: Qt gives it no window.
    QProcess market;
    market.setProcessChannelMode(QProcess::MergedChannels);
    market.start(folder + QStringLiteral("/kiymet-market.exe"),
        { QStringLiteral("--accounts"), folder + QStringLiteral("/demo-accounts.json") });
    QString said;
    if (!waitUntilReady(market, said)) {
        market.kill();
        market.waitForFinished();
        said += QString::fromUtf8(market.readAll());
        QMessageBox::critical(
            nullptr, title, QStringLiteral("Deneme piyasası başlatılamadı.\n\n") + said.trimmed());
        return 1;
    }

    // "demo code        DEMO-TICK   Harem, Piyasa, Nadir, Özbey"
    static const QRegularExpression codeLine(
        QStringLiteral("^demo code +(\\S+) +(.*)$"), QRegularExpression::MultilineOption);
    QString codes;
    for (const QRegularExpressionMatch &code : codeLine.globalMatch(said))
        codes += QStringLiteral("%1  (%2)\n").arg(code.captured(1), code.captured(2).trimmed());
    QMessageBox::information(nullptr, title,
        QStringLiteral("Deneme piyasası çalışıyor. Giriş kodu olarak şunlardan birini yazın:\n\n")
            + codes);

    QProcess kiymet;
    QObject::connect(&kiymet, &QProcess::finished, &app, &QCoreApplication::quit);
    kiymet.start(folder + QStringLiteral("/kiymet.exe"), demoSettings);
    if (!kiymet.waitForStarted()) {
        QMessageBox::critical(nullptr, title, kiymet.errorString());
    } else {
        // The event loop keeps reading the market's output, so it never waits on a full pipe.
        QApplication::exec();
    }
    market.kill();
    market.waitForFinished();
    return 0;
}
