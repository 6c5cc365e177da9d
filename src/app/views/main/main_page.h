// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <memory>

class QScrollArea;

namespace kiymet {

struct AppContext;
struct MainViewModel;
class DaySetupKeeper;
struct FeedOptions;
class MainPageState;
class CardList;
class CardMenus;
class QuoteHeader;
class PaneAction;

// The main screen: shows MainPageState and lives until the window closes. The compact
// navigation pane holds the two creation actions and, at its foot, the quote header, which
// scrolls when the window is too low for it; the card list fills the rest. F6 and Shift+F6 move
// the focus between the pane, the cards and the header's controls.
class MainPage : public QWidget {
    Q_OBJECT

public:
    // The run's main screen: feeds as its settings say (tick-data host, silence limit), the
    // day's setup of the run, and the hidden reset forgets the code in its preference store.
    explicit MainPage(AppContext &context, QWidget *parent = nullptr);
    // Feeds as `options` say; the hidden reset only signals (QuoteHeader::resetRequested). With
    // `daySetup`, the screen starts from its cards and source and keeps them up to date; it must
    // outlive the screen's changes (main's context does).
    MainPage(MainViewModel &account, const FeedOptions &options, DaySetupKeeper *daySetup = nullptr,
        QWidget *parent = nullptr);
    ~MainPage() override;

    MainPageState &state() const { return *m_state; }
    CardList *cardList() const { return m_cards; }
    CardMenus *cardMenus() const { return m_menus; }
    QuoteHeader *quoteHeader() const { return m_header; }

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
    // The next region (F6) or the one before (Shift+F6) that can take the focus, round the end.
    void focusNextRegion(bool forward);
    // -1 for a widget outside the regions.
    int regionOf(const QWidget *widget) const;
    bool focusRegion(int region, Qt::FocusReason reason);

    std::unique_ptr<MainPageState> m_state;
    PaneAction *m_borsaAction;
    PaneAction *m_serbestAction;
    QWidget *m_pane;
    CardList *m_cards;
    CardMenus *m_menus = nullptr;
    QuoteHeader *m_header;
    QScrollArea *m_headerScroll;
};

// Replaces `current` with the run's main screen, as a sign-in ends.
void openMainScreen(AppContext &context, const QWidget &current);

} // namespace kiymet
