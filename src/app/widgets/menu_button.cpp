// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/menu_button.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMenu>

namespace kiymet {

namespace {

// Gives a button a menu and presents the pair to assistive technology. Mouse, keyboard and
// accessibility actions all end in the button's clicked signal, which alone leads to openMenu, so
// no route can behave differently. The accessible interface holds no state of its own: it reads
// the button and its menu at each query. The button creates the menu as its child and so owns it.
class AccessibleMenuButton : public QAccessibleWidget {
public:
    explicit AccessibleMenuButton(MenuButton *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button()->isDown();
        return state;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(button()->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compares the underlying objects, not the interfaces; anything but the menu, null
        // included, gives -1.
        return child && child->object() == button()->menu() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // A disabled button offers neither action, but those of the base class are still listed.
        if (button()->isEnabled())
            names << showMenuAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            if (button()->isEnabled())
                button()->click();
            // Both names are handled here even when the button is disabled, so they never fall
            // through to the base class.
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    MenuButton *button() const { return static_cast<MenuButton *>(widget()); }
};

QAccessibleInterface *accessibleMenuButton(const QString &className, QObject *object)
{
    if (className == QLatin1String(MenuButton::staticMetaObject.className()))
        return new AccessibleMenuButton(static_cast<MenuButton *>(object));
    return nullptr;
}

} // namespace

MenuButton::MenuButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_menu(new QMenu(this))
{
    // Installed with the first button, and once only.
    [[maybe_unused]] static const bool accessible
        = (QAccessible::installFactory(accessibleMenuButton), true);
    setCursor(Qt::PointingHandCursor);
    // A click opens the menu without taking the focus from the box the dealer is typing in.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &MenuButton::openMenu);
}

// The size is unused here; it is passed for overrides whose position depends on it, such as a menu
// opening upwards.
QPoint MenuButton::menuPosition(const QSize &) const
{
    return mapToGlobal(QPoint(0, height()));
}

void MenuButton::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad arrives with KeypadModifier, which is masked out. Ctrl+Enter keeps a
    // modifier and goes to the base class, as does Space.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void MenuButton::openMenu()
{
    m_menu->popup(menuPosition(m_menu->sizeHint()));
}

} // namespace kiymet
