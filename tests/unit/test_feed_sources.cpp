// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/feed_sources.h"
#include "core/view_models/main_view_model.h"

#include <QStandardPaths>
#include <QTest>

using namespace kiymet;

namespace {

// Checks how an account's source flags decide the entries and order of the feed menu and the port
// dialled first, and how a port maps back to its label. The flags are separate bits, so a table
// row can join them with | in one int, which setFlags spreads over the account before menuSources
// and startingTickPort are asked. Menu order and starting order are separate rules: with Nadir and
// Özbey the menu begins with one and the feed starts on the other.
enum Flag { Fx = 1, Harem = 2, Ideal = 4, Ozbey = 8, Nadir = 16 };

// Assigns all five flags, so a bit that is not given clears its flag. isTickdata is left alone,
// and the expected menus do not depend on it.
void setFlags(MainViewModel &account, int flags)
{
    account.isFX = flags & Fx;
    account.tickDataIsHarem = flags & Harem;
    account.tickDataIsIdeal = flags & Ideal;
    account.tickDataIsOzbey = flags & Ozbey;
    account.tickDataIsNadir = flags & Nadir;
}

} // namespace

class TestFeedSources : public QObject {
    Q_OBJECT

private slots:
    // Has to come before the first MainViewModel, so that QStandardPaths already gives its test
    // locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void accountSources_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("menuLabels");
        QTest::addColumn<QList<qint64>>("menuPorts");
        QTest::addColumn<qint64>("startPort");

        // Port 0 also stands for FX, so the starting port cannot tell this account from one with
        // FX alone; the empty menu does.
        QTest::newRow("no source: empty menu, port 0")
            << 0 << QStringList {} << QList<qint64> {} << qint64(0);
        QTest::newRow("FX alone") << int(Fx) << QStringList { "FX" } << QList<qint64> { 0 }
                                  << qint64(0);
        QTest::newRow("FX and Harem start on FX") << (Fx | Harem) << QStringList { "FX", "Harem" }
                                                  << QList<qint64> { 0, 64060 } << qint64(0);
        // The start is not simply the first menu entry: Nadir is listed first, but 64064 belongs
        // to Özbey.
        QTest::newRow("Özbey and Nadir: menu lists Nadir first, start on Özbey")
            << (Ozbey | Nadir) << QStringList { "Nadir", "Özbey" } << QList<qint64> { 64067, 64064 }
            << qint64(64064);
        QTest::newRow("Ideal is labelled Piyasa")
            << int(Ideal) << QStringList { "Piyasa" } << QList<qint64> { 64061 } << qint64(64061);
        QTest::newRow("Piyasa and Özbey start on Piyasa")
            << (Ideal | Ozbey) << QStringList { "Piyasa", "Özbey" }
            << QList<qint64> { 64061, 64064 } << qint64(64061);
        QTest::newRow("Nadir alone")
            << int(Nadir) << QStringList { "Nadir" } << QList<qint64> { 64067 } << qint64(64067);
        QTest::newRow("every source")
            << (Fx | Harem | Ideal | Ozbey | Nadir)
            << QStringList { "FX", "Harem", "Piyasa", "Nadir", "Özbey" }
            << QList<qint64> { 0, 64060, 64061, 64067, 64064 } << qint64(0);
        // Without FX the start moves to Harem, and the order of the others is unchanged.
        QTest::newRow("every tick-data source starts on Harem")
            << (Harem | Ideal | Ozbey | Nadir)
            << QStringList { "Harem", "Piyasa", "Nadir", "Özbey" }
            << QList<qint64> { 64060, 64061, 64067, 64064 } << qint64(64060);
    }

    void accountSources()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, menuLabels);
        QFETCH(QList<qint64>, menuPorts);
        QFETCH(qint64, startPort);

        MainViewModel account;
        setFlags(account, flags);
        QStringList labels;
        QList<qint64> ports;
        for (const FeedSource *source : menuSources(account)) {
            labels << source->label.toString();
            ports << source->port;
            // The menu and the header name a source alike.
            QCOMPARE(kiymet::sourceLabel(source->port), source->label);
        }
        // The lists are compared in order, so a source in the wrong place fails like a missing
        // one.
        QCOMPARE(labels, menuLabels);
        QCOMPARE(ports, menuPorts);
        QCOMPARE(startingTickPort(account), startPort);
    }

    void sourceLabel_data()
    {
        QTest::addColumn<qint64>("port");
        QTest::addColumn<QString>("label");

        QTest::newRow("Harem") << qint64(64060) << "Harem";
        QTest::newRow("Piyasa") << qint64(64061) << "Piyasa";
        QTest::newRow("Özbey") << qint64(64064) << "Özbey";
        QTest::newRow("Nadir") << qint64(64067) << "Nadir";
        QTest::newRow("0 is FX") << qint64(0) << "FX";
        // FX is the answer for any port that is not a listed source, not just for 0, so an unknown
        // port still gets a name.
        QTest::newRow("port between sources is FX") << qint64(64062) << "FX";
        QTest::newRow("negative port is FX") << qint64(-64060) << "FX";
    }

    void sourceLabel()
    {
        QFETCH(qint64, port);
        QFETCH(QString, label);
        // The prefix is needed because the slot itself is called sourceLabel.
        QCOMPARE(kiymet::sourceLabel(port), label);
    }
};

QTEST_GUILESS_MAIN(TestFeedSources)
#include "test_feed_sources.moc"
