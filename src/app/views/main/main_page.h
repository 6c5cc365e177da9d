// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <memory>
#include <utility>

class QScrollArea;
class QStackedWidget;

namespace kiymet {

struct AppContext;
struct MainViewModel;
class DaySetupKeeper;
class ProductsKeeper;
class ProductBoardView;
struct FeedOptions;
class MainPageState;
class CardList;
class CardMenus;
class QuoteHeader;
class PaneAction;
class PaneItem;

// The main screen: shows MainPageState and lives until the window closes. The compact
// navigation pane holds the two creation actions, the two selectable items "Kartlar" (Ctrl+1)
// and "Ürünler" (Ctrl+2) and, at its foot, the quote header, which scrolls when the window is too
// low for it; the selected item's body, the card list or the product board, fills the rest. F6
// and Shift+F6 move the focus between the pane, the body and the header's controls.
class MainPage : public QWidget {
    Q_OBJECT

public:
    // The run's main screen: feeds as its settings say (tick-data host, silence limit), the
    // day's setup of the run, and the hidden reset forgets the code in its preference store.
    explicit MainPage(AppContext &context, QWidget *parent = nullptr);
    // Feeds as `options` say; the hidden reset only signals (QuoteHeader::resetRequested). With
    // `daySetup`, the screen starts from its cards and source and keeps them up to date; with
    // `products`, the product board starts from the saved products and keeps them (else from the
    // defaults, unsaved). Both must outlive the screen's changes (main's context does).
    MainPage(MainViewModel &account, const FeedOptions &options, DaySetupKeeper *daySetup = nullptr,
        ProductsKeeper *products = nullptr, QWidget *parent = nullptr);
    ~MainPage() override;

    MainPageState &state() const { return *m_state; }
    CardList *cardList() const { return m_cards; }
    CardMenus *cardMenus() const { return m_menus; }
    QuoteHeader *quoteHeader() const { return m_header; }
    ProductBoardView *productBoard() const { return m_board; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    // Tab goes as the screen reads: the pane actions, the cards from the top, each left to
    // right, then the refresh button and the source drop-down.
    void orderFocusChain();
    // Starts from the day's setup, tells the dealer once when it could not be read, and keeps
    // it up to date from now on.
    void restoreDaySetup(DaySetupKeeper &daySetup);
    // Keeps the board's products in `products` from now on, and tells the dealer once when the
    // file could not be read.
    void keepProducts(ProductsKeeper &products);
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
    QWidget *m_pane;
    QStackedWidget *m_body;
    CardList *m_cards;
    ProductBoardView *m_board;
    CardMenus *m_menus = nullptr;
    QuoteHeader *m_header;
    QScrollArea *m_headerScroll;
    QList<std::pair<QString, QString>> m_notices; // title and text; the first is shown
};

// Replaces `current` with the run's main screen, as a sign-in ends.
void openMainScreen(AppContext &context, const QWidget &current);

} // namespace kiymet
