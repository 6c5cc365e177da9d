// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>

class QScrollArea;
class QStackedWidget;

namespace kiymet {

struct AppContext;
struct MainViewModel;
class AlertDayKeeper;
class AlertListView;
class AlertsKeeper;
class PriceDayKeeper;
class DaySetupKeeper;
class Notifier;
class ProductsKeeper;
class ProductBoardView;
struct FeedOptions;
class MainPageState;
class CardList;
class CardMenus;
class QuoteHeader;
class PaneAction;
class CustomerBoard;
class InfoBar;
class MiniWindow;
class PaneItem;
struct AlertFiring;
struct RemovedCardView;
struct SavedFileLoad;

// Where a main screen keeps what the dealer sets up, and tells what happens while the window is
// not in front. Each may be missing: then the screen starts from the defaults and saves nothing,
// or tells nothing outside its window. Each must outlive the screen's changes (main's context
// does).
struct MainPageKeepers {
    DaySetupKeeper *daySetup = nullptr; // the cards, their values and the source
    ProductsKeeper *products = nullptr;
    AlertsKeeper *alerts = nullptr;
    AlertDayKeeper *alertDay = nullptr; // what the alerts did today; kept with `alerts` only
    PriceDayKeeper *priceDay = nullptr; // the header quotes' day
    Notifier *notifier = nullptr; // fired alerts, on the desktop
};

// The main screen: shows MainPageState and lives until the window closes. The compact
// navigation pane holds the two creation actions, the selectable items "Kartlar" (Ctrl+1),
// "Ürünler" (Ctrl+2) and the bell of "Alarmlar" (Ctrl+L), the switches of the two windows beside
// the main one, "Mini pencere" (Ctrl+M) and "Müşteri ekranı" (Ctrl+Shift+M), and, at its foot,
// the quote header,
// which scrolls when the window is too low for it; the selected item's body, the card list, the
// product board or the alerts, fills the rest. F6 and Shift+F6 move the focus between the pane,
// the body and the header's controls. A fired alert shows in an info bar for 10 s, marks its
// price with a bell until the dealer has seen it, and goes to the desktop's notifications.
class MainPage : public QWidget {
    Q_OBJECT

public:
    // The run's main screen: feeds as its settings say (tick-data host, silence limit), the
    // day's setup of the run, and the hidden reset forgets the code in its preference store.
    explicit MainPage(AppContext &context, QWidget *parent = nullptr);
    // Feeds as `options` say; the hidden reset only signals (QuoteHeader::resetRequested). The
    // screen starts from what `keepers` hold and keeps it up to date there.
    MainPage(MainViewModel &account, const FeedOptions &options,
        const MainPageKeepers &keepers = {}, QWidget *parent = nullptr);
    ~MainPage() override;

    MainPageState &state() const { return *m_state; }
    CardList *cardList() const { return m_cards; }
    CardMenus *cardMenus() const { return m_menus; }
    QuoteHeader *quoteHeader() const { return m_header; }
    ProductBoardView *productBoard() const { return m_board; }
    AlertListView *alertList() const { return m_alertList; }
    // Ctrl+M and the pane's "Mini pencere": the mini window opens, or closes when it is open.
    void toggleMiniWindow();
    // Made the first time it opens; nullptr before.
    MiniWindow *miniWindow() const { return m_mini.get(); }
    // Ctrl+Shift+M and the pane's "Müşteri ekranı": the customers' board opens on its screen, or
    // closes when it is open.
    void toggleCustomerBoard();
    CustomerBoard *customerBoard() const { return m_customerBoard.get(); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void openMiniWindow();
    // The pane's window switches show which windows are open.
    void syncWindowItems();
    // Tab goes as the screen reads: the pane actions, the cards from the top, each left to
    // right, then the refresh button and the source drop-down.
    void orderFocusChain();
    // Starts from the day's setup, tells the dealer once when it could not be read, and keeps
    // it up to date from now on.
    void restoreDaySetup(DaySetupKeeper &daySetup);
    // Keeps the board's products in `products` from now on, and tells the dealer once when the
    // file could not be read.
    void keepProducts(ProductsKeeper &products);
    // Keeps the alert rules in `alerts` and what they did in `day` (when there is one) from now
    // on, after taking up the day an earlier run kept; tells the dealer once of a file that could
    // not be read.
    void keepAlerts(AlertsKeeper &alerts, AlertDayKeeper *day);
    void keepPriceDay(PriceDayKeeper &priceDay);
    // Tells once, at the start, that a saved file could not be read and what the run does
    // instead ("varsayılan ürünler kullanılıyor").
    void tellUnreadable(
        const SavedFileLoad &load, const QString &title, const QString &insteadText);
    // Tells the dealer of an alert that fired, in the window.
    void tellFired(const AlertFiring &firing);
    // What the info bar and the notification of `firing` say: the dealer's note only where the
    // customers cannot read it.
    QString bodyForTheDesk(const AlertFiring &firing) const;
    // "Kart kaldırıldı", with "Geri al" for a while.
    void offerUndo(const RemovedCardView &removed);
    // From now on, fired alerts go to the desktop's notifications too.
    void notifyThrough(Notifier &notifier);
    // The selected pane item's body; its focus goes along when it had the focus.
    void showSelectedBody();
    // What the dealer must read as the screen opens (a saved file that could not be read), one
    // info bar after the other.
    void tellAtStart(const QString &title, const QString &content);
    void showNextNotice();
    // The next region (F6) or the one before (Shift+F6) that can take the focus, round the end.
    void focusNextRegion(bool forward);
    // -1 for a widget outside the regions.
    int regionOf(const QWidget *widget) const;
    bool focusRegion(int region, Qt::FocusReason reason);

    std::unique_ptr<MainPageState> m_state;
    PaneAction *m_borsaAction;
    PaneAction *m_serbestAction;
    PaneItem *m_cardsItem;
    PaneItem *m_productsItem;
    PaneItem *m_alertsItem;
    PaneItem *m_miniItem;
    PaneItem *m_boardItem;
    QWidget *m_pane;
    QStackedWidget *m_body;
    CardList *m_cards;
    ProductBoardView *m_board;
    AlertListView *m_alertList;
    CardMenus *m_menus = nullptr;
    QuoteHeader *m_header;
    QScrollArea *m_headerScroll;
    QList<std::pair<QString, QString>> m_notices; // title and text; the first is shown
    std::unique_ptr<ClockTimer> m_seenCheck; // a fired alert's mark may go once it was seen
    PriceDayKeeper *m_priceDay = nullptr; // follows the state's day while the page lives
    bool m_notifying = false; // fired alerts go to the desktop
    QPointer<InfoBar> m_alertBar; // the last fired alert's, while it shows
    QPointer<InfoBar> m_undoBar; // the last removal's, while it can be undone
    DaySetupKeeper *m_daySetup = nullptr; // where the mini window is kept, while the page lives
    // A window of its own, not a child of the main one: it stays in sight while the main window
    // is minimised behind the dealer's other programs.
    std::unique_ptr<MiniWindow> m_mini;
    // The same for the customers' board, which faces the shop whatever the dealer's window does.
    std::unique_ptr<CustomerBoard> m_customerBoard;
    QString m_shopName; // its title
    std::optional<int> m_boardScreen; // the screen it fills; none: the last one
};

// Replaces `current` with the run's main screen, as a sign-in ends.
void openMainScreen(AppContext &context, const QWidget &current);

} // namespace kiymet
