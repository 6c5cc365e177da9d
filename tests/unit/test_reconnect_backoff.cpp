// SPDX-License-Identifier: GPL-3.0-or-later

// The delays between reconnect attempts: doubling from the first up to the cap, each spread by
// the random factor, and the first again after a reset.
#include "core/feeds/reconnect_backoff.h"

#include <QTest>

using namespace kiymet;
using namespace std::chrono_literals;

class TestReconnectBackoff : public QObject {
    Q_OBJECT

private slots:
    void delays_data();
    void delays();
    void resetStartsAgain();
};

void TestReconnectBackoff::delays_data()
{
    QTest::addColumn<int>("initial"); // ms; 0: the production timing, whatever the other columns
    QTest::addColumn<int>("max"); // ms
    QTest::addColumn<double>("jitter");
    QTest::addColumn<double>("random01"); // every draw
    QTest::addColumn<QList<qint64>>("expected"); // ms

    using Ms = QList<qint64>;
    QTest::newRow("production, no spread")
        << 0 << 0 << 0.0 << 0.5 << Ms { 1000, 2000, 4000, 8000, 10000, 10000 };
    QTest::newRow("production, least")
        << 0 << 0 << 0.0 << 0.0 << Ms { 750, 1500, 3000, 6000, 7500, 7500 };
    QTest::newRow("production, most")
        << 0 << 0 << 0.0 << 0.999999 << Ms { 1250, 2500, 5000, 10000, 12500, 12500 };
    QTest::newRow("rounded to the millisecond")
        << 3 << 100 << 0.25 << 0.1 << Ms { 2, 5, 10, 19, 38, 77, 80 };
    QTest::newRow("cap a power of two away")
        << 100 << 400 << 0.0 << 0.3 << Ms { 100, 200, 400, 400 };
    QTest::newRow("cap below the first") << 500 << 300 << 0.0 << 0.7 << Ms { 300, 300 };
}

void TestReconnectBackoff::delays()
{
    QFETCH(int, initial);
    QFETCH(int, max);
    QFETCH(double, jitter);
    QFETCH(double, random01);
    QFETCH(QList<qint64>, expected);
    ReconnectBackoff backoff = initial == 0 ? ReconnectBackoff()
                                            : ReconnectBackoff({ std::chrono::milliseconds(initial),
                                                std::chrono::milliseconds(max), jitter });
    QList<qint64> delays;
    for (qsizetype i = 0; i < expected.size(); ++i)
        delays << backoff.next(random01).count();
    QCOMPARE(delays, expected);
}

void TestReconnectBackoff::resetStartsAgain()
{
    ReconnectBackoff backoff({ 1s, 30s, 0.0 });
    for (int i = 0; i < 10; ++i)
        backoff.next(0.5); // far past the cap
    backoff.reset();
    QCOMPARE(backoff.next(0.5), 1000ms);
    QCOMPARE(backoff.next(0.5), 2000ms);
}

QTEST_GUILESS_MAIN(TestReconnectBackoff)
#include "test_reconnect_backoff.moc"
