// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>

#include <optional>

namespace kiymet {

// A small glyph beside a price that marks it (a suspicious quote, a fired alert), hidden while
// there is nothing to mark. Screen readers hear its name and why, which its tooltip shows too.
class IconMark : public QLabel {
    Q_OBJECT

public:
    IconMark(QStringView icon, const QString &name, QWidget *parent = nullptr);
    // Shows the mark with `why`; nullopt hides it.
    void setMark(const std::optional<QString> &why);
};

} // namespace kiymet
