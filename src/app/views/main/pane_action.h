// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/widgets/menu_button.h"

#include <QAbstractButton>

namespace kiymet {

// A pane action: a tinted two-line label with the add mark at its right end. A tap on it opens
// its creation menu above it.
class PaneAction : public MenuButton {
    Q_OBJECT

public:
    PaneAction(const QString &text, QRgb tint, QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 128, 42 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QPoint menuPosition(const QSize &menuSize) const override;

private:
    QRgb m_tint;
};

// A selectable pane item: a one-line tile that shows its body in the content area while it is
// selected, marked by the accent bar under its text, or under its icon where it has one (its text
// is then its accessible name). A click, Space and the accessibility action "Press" select it.
class PaneItem : public QAbstractButton {
    Q_OBJECT

public:
    PaneItem(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 62, 26 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kiymet
