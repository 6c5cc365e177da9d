// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QMenu;

namespace kiymet {

class MainPageState;
class MenuButton;

// The two creation flyouts of the navigation pane, in the menus of its two actions: the
// free-market menu ("Alış", "Satış") and the exchange menu with its two sub-menus. Each opens at
// its pane action, above it and centred on it where the screen has room; a click outside or
// Escape closes it.
class CardMenus : public QObject {
    Q_OBJECT

public:
    CardMenus(
        MainPageState &state, MenuButton &borsaAction, MenuButton &serbestAction, QObject *parent);

    QMenu *borsaMenu() const { return m_borsa; }
    QMenu *serbestMenu() const { return m_serbest; }

    // Top-left corner of a menu of `menuSize` for an anchor at `anchor` (global): above and
    // centred, else below, kept inside `screen`.
    static QPoint placement(const QSize &menuSize, const QRect &anchor, const QRect &screen);

signals:
    // The dealer made a card from a menu; `viewKey` is its view's list key. Cards that come back
    // by other ways are not announced: they leave the focus and the scroll position alone.
    void cardCreated(quint64 viewKey);

private:
    void addEntries(QMenu *menu, qint64 cardKind, bool withIcons);

    MainPageState &m_state;
    QMenu *m_borsa;
    QMenu *m_serbest;
};

} // namespace kiymet
