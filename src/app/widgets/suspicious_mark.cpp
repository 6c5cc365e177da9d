// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/suspicious_mark.h"

#include "app/theme/marks.h"

namespace kiymet {

// Turns the optional time of a suspicious quote into the mark's text, passing no text on to
// setMark() when there is no time.
SuspiciousMark::SuspiciousMark(QWidget *parent)
    : IconMark(u"suspicious", suspiciousPriceText, parent)
{
    setObjectName(QStringLiteral("suspiciousMark"));
}

void SuspiciousMark::showMark(const std::optional<QString> &quoteTime)
{
    setMark(quoteTime ? std::optional(suspiciousSince(*quoteTime)) : std::nullopt);
}

} // namespace kiymet
