// SPDX-License-Identifier: GPL-3.0-or-later

// The anchor for the app's start and footprint: a bare Qt window of 12 numbers, changed 50 times
// a second as prices would be, with nothing of the app in it.
//
//   bare_window [--rss-after=SECONDS]
//
// With --rss-after it prints its resident memory (VmRSS, KiB) after that many seconds and quits;
// otherwise it runs until it is closed, for cold_start_probe to time its first frame.
#include "resident_memory.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int rssAfter = 0;
    for (const QString &argument : app.arguments()) {
        if (argument.startsWith(u"--rss-after="))
            rssAfter = argument.mid(12).toInt();
    }

    QWidget window;
    auto *grid = new QGridLayout(&window);
    QList<QLabel *> numbers;
    for (int i = 0; i < 12; ++i) {
        numbers.append(new QLabel(&window));
        grid->addWidget(numbers.back(), i / 4, i % 4);
    }
    int step = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &window, [&] {
        ++step;
        for (int i = 0; i < numbers.size(); ++i)
            numbers[i]->setText(QString::number(2400 + (step * (i + 1)) % 1000 / 100.0, 'f', 4));
    });
    ticks.start(20);
    window.resize(1200, 422);
    window.show();

    if (rssAfter > 0) {
        QTimer::singleShot(rssAfter * 1000, &app, [&app] {
            std::printf("%ld kB\n", residentKiB());
            app.quit();
        });
    }
    return app.exec();
}
