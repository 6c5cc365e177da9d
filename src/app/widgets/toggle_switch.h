// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace kiymet {

// A Fluent toggle switch: a 40 × 20 pill, accent with a white knob when on, outlined when off.
// A checkable button: use `isChecked`/`setChecked` and the `toggled(bool)` signal. The caption
// becomes the accessible name, for screen readers.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(const QString &accessibleName = {}, QWidget *parent = nullptr);

    static constexpr QSize pill { 40, 20 };

    QSize sizeHint() const override { return pill; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void nextCheckState() override;

private:
    QVariantAnimation m_knob; // 0: off position, 1: on position
    bool m_hovered = false;
};

} // namespace kiymet
