// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/alerts/alert_rule.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace kiymet {

// A rule as a failed comparison prints it, with every digit of its level and band; found by
// Qt Test through the argument's namespace.
inline char *toString(const AlertRule &rule)
{
    const auto number
        = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
    const QString text
        = QStringLiteral(
            "%1 \"%2\" %3, when %4 at %5, band %6, repeat %7, pause %8 s, note \"%9\", %10")
              .arg(rule.watch.kind == AlertWatch::Quote ? u"quote" : u"product", rule.watch.name,
                  rule.watch.side == AlertWatch::Buy ? u"buy" : u"sell",
                  QString::number(rule.condition), number(rule.level), number(rule.bandPercent),
                  QString::number(rule.repeat), QString::number(rule.pause.count()), rule.note,
                  rule.enabled ? u"on" : u"off");
    return qstrdup(text.toUtf8().constData());
}

} // namespace kiymet
