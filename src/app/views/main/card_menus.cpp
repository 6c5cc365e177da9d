// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/card_menus.h"

#include "app/theme/assets.h"
#include "app/views/main/main_page_state.h"
#include "app/widgets/menu_button.h"
#include "core/model/cards/card_kinds.h"

#include <QMenu>

namespace kiymet {

namespace {
// Fills two existing button menus from the card-kind table, so a kind's row decides where it
// appears. Picking an entry has the state create the card, then announces the returned key.
// Placement is arithmetic on rectangles and touches no menu.
constexpr int anchorGap = 4;
}

CardMenus::CardMenus(
    MainPageState &state, MenuButton &borsaAction, MenuButton &serbestAction, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_borsa(borsaAction.menu())
    , m_serbest(serbestAction.menu())
{
    m_borsa->setObjectName(QStringLiteral("borsaMenu"));
    m_serbest->setObjectName(QStringLiteral("serbestMenu"));

    for (const CardKindInfo &kind : cardKinds()) {
        switch (kind.menu) {
        case CardMenu::Serbest:
            addEntries(m_serbest, kind.kind, true);
            break;
        case CardMenu::Borsa: {
            // Each exchange kind gets its own sub-menu, because the entries carry only the side's
            // name, not the kind's.
            QMenu *subMenu = m_borsa->addMenu(kind.name.toString());
            subMenu->setObjectName(kind.subMenuName);
            addEntries(subMenu, kind.kind, false);
            break;
        }
        }
    }
}

void CardMenus::addEntries(QMenu *menu, qint64 cardKind, bool withIcons)
{
    for (const bool isBuy : { true, false }) {
        QAction *entry = menu->addAction(sideName(isBuy).toString(), this,
            [this, cardKind, isBuy] { emit cardCreated(m_state.createCard(cardKind, isBuy)); });
        if (withIcons)
            entry->setIcon(assetIcon(isBuy ? u"buy" : u"sell"));
    }
}

QPoint CardMenus::placement(const QSize &menuSize, const QRect &anchor, const QRect &screen)
{
    int x = anchor.x() + (anchor.width() - menuSize.width()) / 2;
    // An anchor top of 300 and a menu 80 high give 300 - 4 - 80 = 216.
    int y = anchor.top() - anchorGap - menuSize.height();
    if (y < screen.top())
        y = anchor.bottom() + 1 + anchorGap;
    // QRect::right() is the last column inside, hence the + 1. The inner qMax keeps the bounds in
    // order: a menu wider than the screen starts at its left edge.
    x = qBound(screen.left(), x, qMax(screen.left(), screen.right() + 1 - menuSize.width()));
    y = qBound(screen.top(), y, qMax(screen.top(), screen.bottom() + 1 - menuSize.height()));
    return { x, y };
}

} // namespace kiymet
