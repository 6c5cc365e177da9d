// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/menu_button.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace kiymet {

namespace {

// Gives a button that opens a menu, a label that works as a second place to click it, and the
// interfaces through which screen readers use both. A mouse click, Return, a click on the label
// and an accessibility action all meet in the button's click(), whose clicked signal runs
// openMenu. The constructors of both widgets install the factory that picks the interface by class
// name.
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

    // The menu is the one child; this count, child and indexOfChild must agree with each other.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(button()->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == button()->menu() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        // The menu and press actions are offered only while the button is enabled; those of the
        // base class follow in either case.
        QStringList names;
        if (button()->isEnabled())
            names << showMenuAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // Both names do the same thing. On a disabled button they are dropped here and not handed
        // to the base class.
        if (action == showMenuAction() || action == pressAction()) {
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    MenuButton *button() const { return static_cast<MenuButton *>(widget()); }
};

// Read as the label it is, with the button's "Press".
class AccessibleMenuButtonLabel : public QAccessibleWidget {
public:
    explicit AccessibleMenuButtonLabel(MenuButtonLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        // Falls back to the visible text just for an empty name, so an accessible name set on the
        // label wins and other kinds of text stay as they were.
        return t == QAccessible::Name && text.isEmpty() ? label()->text() : text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        return state;
    }

    QStringList actionNames() const override
    {
        // Offered while the button is enabled, as it is the button that gets pressed, not the
        // label.
        QStringList names;
        if (label()->button().isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action != pressAction())
            return QAccessibleWidget::doAction(action);
        if (label()->button().isEnabled())
            label()->button().click();
    }

private:
    MenuButtonLabel *label() const { return static_cast<MenuButtonLabel *>(widget()); }
};

// Each cast rests on the class name compared just before it. Null leaves other widgets to the
// other factories.
QAccessibleInterface *accessibleMenuButton(const QString &className, QObject *object)
{
    if (className == QLatin1String(MenuButton::staticMetaObject.className()))
        return new AccessibleMenuButton(static_cast<MenuButton *>(object));
    if (className == QLatin1String(MenuButtonLabel::staticMetaObject.className()))
        return new AccessibleMenuButtonLabel(static_cast<MenuButtonLabel *>(object));
    return nullptr;
}

void installAccessibleMenuButtons()
{
    // A static is initialised once, so any number of buttons and labels install a single factory.
    // The comma expression is there to give it a value.
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(accessibleMenuButton), true);
}

} // namespace

// The menu is a child of the button and is destroyed with it.
MenuButton::MenuButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_menu(new QMenu(this))
{
    installAccessibleMenuButtons();
    setCursor(Qt::PointingHandCursor);
    // A click opens the menu without taking the focus from the box the dealer is typing in.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &MenuButton::openMenu);
}

// The menu's left edge lines up with the button's, right below it: a button 30 high at screen
// point (100, 200) gives (100, 230). The size of the menu plays no part here.
QPoint MenuButton::menuPosition(const QSize &) const
{
    return mapToGlobal(QPoint(0, height()));
}

void MenuButton::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad carries the keypad modifier, so that one is masked out. Return with
    // Shift or Ctrl goes to the base class like any other key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void MenuButton::openMenu()
{
    // popup returns at once and runs no event loop of its own. The size hint is passed because the
    // menu may not have been laid out yet.
    m_menu->popup(menuPosition(m_menu->sizeHint()));
}

// Keeps a reference, so the button must outlive the label.
MenuButtonLabel::MenuButtonLabel(MenuButton &button, QWidget *parent)
    : QLabel(parent)
    , m_button(button)
{
    installAccessibleMenuButtons();
    setCursor(Qt::PointingHandCursor);
}

void MenuButtonLabel::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes here; as on the button, the menu opens on the release.
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    event->accept();
}

void MenuButtonLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mouseReleaseEvent(event);
    // The label that took the press also gets a release outside it, which counts as a change of
    // mind: on a label 80 wide, letting go at x = 90 opens nothing.
    if (rect().contains(event->position().toPoint()) && m_button.isEnabled())
        m_button.click();
}

} // namespace kiymet
