// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>

#include <chrono>
#include <optional>

namespace kiymet {

// How old stale prices are ("34 sn"), hidden while they are live. Screen readers hear it as
// "Fiyatların yaşı: 34 sn", described as "Eski fiyat"; the age they hear moves on in steps of
// ten seconds, so a screen reader is not made to announce every second.
class StaleAgeLabel : public QLabel {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds announceStep { 10 };

    explicit StaleAgeLabel(QWidget *parent = nullptr);

    void showAge(std::optional<std::chrono::seconds> age);

    // Wide enough for hours of age, so a new second does not lay the screen out again.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    std::optional<std::chrono::seconds> m_announced;
};

} // namespace kiymet
