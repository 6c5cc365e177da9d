// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/widgets/icon_mark.h"

namespace kiymet {

// The amber mark of prices computed from a suspicious quote, hidden while there is none. Its
// tooltip and accessible description say since which quote: "Şüpheli fiyat, 14:05:09".
class SuspiciousMark : public IconMark {
    Q_OBJECT

public:
    explicit SuspiciousMark(QWidget *parent = nullptr);
    // The time of the suspicious quote, as the feed wrote it; nullopt hides the mark.
    void showMark(const std::optional<QString> &quoteTime);
};

} // namespace kiymet
