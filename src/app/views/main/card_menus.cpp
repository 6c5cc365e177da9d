// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/card_menus.h"

#include "app/theme/assets.h"
#include "app/views/main/main_page_state.h"
#include "app/widgets/menu_button.h"
#include "core/model/cards/borsa_istanbul.h"

#include <QIcon>
#include <QMenu>

namespace kiymet {

namespace {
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

    QMenu *tryMenu = m_borsa->addMenu(QStringLiteral("KMP ALTIN- STANDART(TRY)"));
    tryMenu->setObjectName(QStringLiteral("borsaTryMenu"));
    addEntries(tryMenu, ExchangeTryCard, false);
    QMenu *usdMenu = m_borsa->addMenu(QStringLiteral("KMP ALTIN- STANDART(USD)"));
    usdMenu->setObjectName(QStringLiteral("borsaUsdMenu"));
    addEntries(usdMenu, ExchangeUsdCard, false);
    addEntries(m_serbest, FreeMarketCard, true);
}

void CardMenus::addEntries(QMenu *menu, qint64 cardKind, bool withIcons)
{
    for (const bool isBuy : { true, false }) {
        QAction *entry
            = menu->addAction(isBuy ? QStringLiteral("Alış") : QStringLiteral("Satış"), this,
                [this, cardKind, isBuy] { emit cardCreated(m_state.createCard(cardKind, isBuy)); });
        if (withIcons)
            entry->setIcon(
                QIcon(isBuy ? assetPath(u"icons/buy.svg") : assetPath(u"icons/sell.svg")));
    }
}

QPoint CardMenus::placement(const QSize &menuSize, const QRect &anchor, const QRect &screen)
{
    int x = anchor.x() + (anchor.width() - menuSize.width()) / 2;
    int y = anchor.top() - anchorGap - menuSize.height();
    if (y < screen.top())
        y = anchor.bottom() + 1 + anchorGap;
    x = qBound(screen.left(), x, qMax(screen.left(), screen.right() + 1 - menuSize.width()));
    y = qBound(screen.top(), y, qMax(screen.top(), screen.bottom() + 1 - menuSize.height()));
    return { x, y };
}

} // namespace kiymet
