// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QLabel>

class QMenu;

namespace kiymet {

// A button whose click opens its menu. A click, Space, Enter and the accessibility actions
// "Press" and "ShowMenu" all open it, without a nested event loop, so ticks go on arriving while
// it is open. To assistive technology the menu is the button's one child, so its entries can be
// found before it is opened.
class MenuButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit MenuButton(QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }

protected:
    // The menu's top-left corner on the screen; below the button by default.
    virtual QPoint menuPosition(const QSize &menuSize) const;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openMenu();

    QMenu *m_menu;
};

// The words beside a menu button that say what it has chosen ("Harem" beside the source arrow): a
// click on them and their accessibility action "Press" open the button's menu as a click on the
// button does. They take no focus: the keyboard opens the menu from the button.
class MenuButtonLabel : public QLabel {
    Q_OBJECT

public:
    explicit MenuButtonLabel(MenuButton &button, QWidget *parent = nullptr);

    MenuButton &button() const { return m_button; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MenuButton &m_button;
};

} // namespace kiymet
