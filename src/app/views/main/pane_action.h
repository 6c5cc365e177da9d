// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/widgets/menu_button.h"

namespace kiymet {

// A pane action: a tinted two-line label with the add mark at its right end. A tap on it opens
// its creation menu above it.
class PaneAction : public MenuButton {
    Q_OBJECT

public:
    PaneAction(const QString &text, QRgb tint, QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 128, 52 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QPoint menuPosition(const QSize &menuSize) const override;

private:
    QRgb m_tint;
};

} // namespace kiymet
