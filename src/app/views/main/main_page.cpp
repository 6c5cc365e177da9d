// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/main_page.h"

#include "app/shell/app_frame.h"
#include "app/shell/app_window.h"
#include "app/theme/assets.h"
#include "app/theme/fluent_theme.h"
#include "app/views/board/customer_board.h"
#include "app/views/main/alert_list_view.h"
#include "app/views/main/card_list.h"
#include "app/views/main/card_menus.h"
#include "app/views/main/card_view.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/pane_action.h"
#include "app/views/main/product_board_view.h"
#include "app/views/main/quote_header.h"
#include "app/views/main/saved_board.h"
#include "app/views/mini/mini_window.h"
#include "app/widgets/info_bar.h"
#include "app/widgets/paint_helpers.h"
#include "core/logging.h"
#include "core/model/cards/card_kinds.h"
#include "session/alerts/notifier.h"
#include "session/app_context.h"
#include "session/saved/alert_day_file.h"
#include "session/saved/alerts_file.h"
#include "session/saved/price_day_file.h"
#include "session/saved/products_file.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiymet {

namespace {

constexpr int paneWidth = 140;
// The regions F6 goes through; Cards is the selected pane item's body.
enum Region { Pane, Cards, Header, RegionCount };
// Long enough to read a file name.
constexpr std::chrono::milliseconds unreadableSetupNotice { 10000 };
// Long enough to see the wrong card went and take it back.
constexpr std::chrono::milliseconds undoOffered { 10000 };

// Only the body shown sets the window's minimum size: a stack of pages asks for the largest.
void hideFromLayout(QWidget &page, bool hidden)
{
    const QSizePolicy::Policy policy = hidden ? QSizePolicy::Ignored : QSizePolicy::Preferred;
    page.setSizePolicy(policy, policy);
}

FeedOptions feedOptionsFromSettings(const AppSettings &settings)
{
    FeedOptions options;
    options.tickHost = settings.tickHost;
    options.silenceLimit = settings.feedSilence;
    options.quoteJumpPercent = settings.quoteJumpPercent;
    options.tickPortOverrides = settings.tickPorts;
    return options;
}

} // namespace

MainPage::MainPage(AppContext &context, QWidget *parent)
    : MainPage(context.mainViewModel, feedOptionsFromSettings(context.settings),
        { context.daySetup.get(), context.products.get(), context.alerts.get(),
            context.alertDay.get(), context.priceDay.get() },
        parent)
{
    m_state->flash().setEnabled(context.settings.flash);
    m_shopName = context.settings.shopName;
    m_boardScreen = context.settings.boardScreen;
    // The desktop's service is reached once there is an alert to tell, not before.
    const auto notifyWhenNeeded = [this, &context] {
        if (m_notifying || m_state->alerts().count() == 0)
            return;
        if (Notifier *notifier = context.notifier())
            notifyThrough(*notifier);
    };
    connect(&m_state->alerts(), &AlertBook::rulesChanged, this, notifyWhenNeeded);
    notifyWhenNeeded();
    connect(m_header, &QuoteHeader::resetRequested, this,
        [&preferences = context.preferences] { preferences.clearPrefs(); });
}

MainPage::MainPage(MainViewModel &account, const FeedOptions &options,
    const MainPageKeepers &keepers, QWidget *parent)
    : QWidget(parent)
    , m_state(std::make_unique<MainPageState>(account, options,
          keepers.products ? keepers.products->products() : defaultProducts(),
          keepers.alerts ? keepers.alerts->rules() : QList<AlertRule>(),
          keepers.priceDay ? keepers.priceDay->day() : PriceDay()))
    , m_borsaAction(
          new PaneAction(QStringLiteral("Borsa\nİstanbul"), palette::exchangeTryTint, this))
    , m_serbestAction(
          new PaneAction(QStringLiteral("Serbest\nPiyasa"), palette::accentRedDark, this))
    , m_cardsItem(new PaneItem(QStringLiteral("Kartlar"), this))
    , m_productsItem(new PaneItem(QStringLiteral("Ürünler"), this))
    , m_alertsItem(new PaneItem(QStringLiteral("Alarmlar"), this))
    , m_miniItem(new PaneItem(QStringLiteral("Mini pencere"), this))
    , m_boardItem(new PaneItem(QStringLiteral("Müşteri ekranı"), this))
    , m_pane(new QWidget(this))
    , m_body(new QStackedWidget(this))
    , m_cards(new CardList(*m_state, this))
    , m_board(new ProductBoardView(*m_state, this))
    , m_alertList(new AlertListView(*m_state, this))
    , m_header(new QuoteHeader(*m_state, this))
    , m_headerScroll(new QScrollArea(m_pane))
{
    setObjectName(QStringLiteral("mainPage"));

    m_borsaAction->setObjectName(QStringLiteral("borsaAction"));
    m_serbestAction->setObjectName(QStringLiteral("serbestAction"));
    m_menus = new CardMenus(*m_state, *m_borsaAction, *m_serbestAction, this);
    connect(m_menus, &CardMenus::cardCreated, m_cards, &CardList::reveal);
    // A new card is seen at once: the card column comes back.
    connect(m_menus, &CardMenus::cardCreated, this,
        [this] { m_state->selectPane(MainPageState::CardsPane); });
    m_cardsItem->setObjectName(QStringLiteral("cardsItem"));
    m_cardsItem->setToolTip(QStringLiteral("Kartlar (Ctrl+1)"));
    m_productsItem->setObjectName(QStringLiteral("productsItem"));
    m_productsItem->setToolTip(QStringLiteral("Ürünler (Ctrl+2)"));
    const auto selectOn = [this](PaneItem *item, int pane, Qt::Key key) {
        connect(item, &QAbstractButton::clicked, this, [this, pane] {
            m_state->selectPane(pane);
            showSelectedBody(); // a click on the selected item leaves it selected
        });
        new QShortcut(QKeySequence(Qt::CTRL | key), this, this, [this, pane] {
            m_state->selectPane(pane);
            showSelectedBody();
            focusRegion(Cards, Qt::ShortcutFocusReason);
        });
    };
    m_alertsItem->setObjectName(QStringLiteral("alertsItem"));
    m_alertsItem->setToolTip(QStringLiteral("Alarmlar (Ctrl+L)"));
    m_alertsItem->setIcon(assetIcon(u"bell"));
    m_alertsItem->setIconSize(QSize(16, 16));
    selectOn(m_cardsItem, MainPageState::CardsPane, Qt::Key_1);
    selectOn(m_productsItem, MainPageState::ProductsPane, Qt::Key_2);
    selectOn(m_alertsItem, MainPageState::AlertsPane, Qt::Key_L);
    // The windows beside the main one: lit while open. Their keys work wherever the focus is in
    // the window, a box being typed in included.
    const auto windowItem
        = [this](PaneItem *item, const char *name, const QString &key, const char16_t *icon) {
              item->setObjectName(QString::fromLatin1(name));
              item->setToolTip(item->text() % QStringLiteral(" (") % key % u')');
              item->setIcon(assetIcon(icon));
              item->setIconSize(QSize(16, 16));
          };
    windowItem(m_miniItem, "miniWindowItem", QStringLiteral("Ctrl+M"), u"mini-window");
    windowItem(m_boardItem, "customerBoardItem", QStringLiteral("Ctrl+Shift+M"), u"customer-board");
    connect(m_miniItem, &QAbstractButton::clicked, this, &MainPage::toggleMiniWindow);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this, this, &MainPage::toggleMiniWindow);
    connect(m_boardItem, &QAbstractButton::clicked, this, &MainPage::toggleCustomerBoard);
    new QShortcut(
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), this, this, &MainPage::toggleCustomerBoard);
    m_body->addWidget(m_cards);
    m_body->addWidget(m_board);
    m_body->addWidget(m_alertList);
    hideFromLayout(*m_board, true);
    hideFromLayout(*m_alertList, true);

    // The header keeps to the foot of the pane; in a window too low for it, it scrolls, from its
    // top row with the refresh button, rather than running over the pane actions.
    auto *foot = new QWidget;
    auto *footColumn = new QVBoxLayout(foot);
    footColumn->setContentsMargins(0, 0, 0, 0);
    footColumn->addStretch();
    footColumn->addWidget(m_header);
    m_headerScroll->setObjectName(QStringLiteral("headerScroll"));
    m_headerScroll->setFrameShape(QFrame::NoFrame);
    m_headerScroll->setFocusPolicy(Qt::NoFocus);
    m_headerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerScroll->setWidgetResizable(true);
    m_headerScroll->viewport()->setAutoFillBackground(false);
    m_headerScroll->setWidget(foot);
    foot->setAutoFillBackground(false); // after setWidget, which turns it on
    m_headerScroll->setMinimumHeight(m_header->focusChain().constFirst()->sizeHint().height());
    useThinScrollBar(*m_headerScroll);

    auto *pane = new QVBoxLayout(m_pane);
    // Tight, so that the quote header keeps its room at the window's default height, prices of
    // six integer digits and the age of stale prices included.
    pane->setContentsMargins(6, 6, 6, 0);
    pane->setSpacing(4);
    // The windows' switches beside the creation actions: the header needs every pixel of the
    // pane's height at the window's default size.
    for (auto [action, item] : { std::pair { static_cast<QWidget *>(m_borsaAction), m_miniItem },
             std::pair { static_cast<QWidget *>(m_serbestAction), m_boardItem } }) {
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(action, 1);
        item->setFixedWidth(24);
        line->addWidget(item);
        pane->addLayout(line);
    }
    // Side by side, so that the quote header keeps its room at the window's default height.
    auto *items = new QHBoxLayout;
    items->setSpacing(4);
    items->addWidget(m_cardsItem, 1);
    items->addWidget(m_productsItem, 1);
    m_alertsItem->setFixedWidth(24);
    items->addWidget(m_alertsItem);
    pane->addLayout(items);
    pane->addWidget(m_headerScroll, 1);
    m_pane->setObjectName(QStringLiteral("navigationPane"));
    m_pane->setFixedWidth(paneWidth);

    // The screen's info bars take their room above the body, never over a box.
    auto *content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(new InfoBarSlot(this));
    content->addWidget(m_body, 1);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_pane);
    row->addLayout(content, 1);

    // Regions, as desktop programs have them: wherever the focus is, a box being typed in
    // included.
    new QShortcut(QKeySequence(Qt::Key_F6), this, this, [this] { focusNextRegion(true); });
    new QShortcut(
        QKeySequence(Qt::SHIFT | Qt::Key_F6), this, this, [this] { focusNextRegion(false); });

    connect(m_state.get(), &MainPageState::rebuild, this, &MainPage::rebuild);
    connect(m_state.get(), &MainPageState::cardViewRemoved, this, &MainPage::offerUndo);
    // Only where no box takes it for its own undo.
    new QShortcut(QKeySequence::Undo, this, this, [this] {
        if (m_undoBar)
            m_undoBar->findChild<QAbstractButton *>(QStringLiteral("infoBarAction"))->click();
    });
    connect(m_state.get(), &MainPageState::cardRecomputed, this, [this] {
        if (m_mini && m_mini->isVisible())
            m_mini->sync();
    });
    if (keepers.daySetup)
        restoreDaySetup(*keepers.daySetup); // before the start: the feed opens on the saved source
    if (keepers.products)
        keepProducts(*keepers.products);
    if (keepers.alerts)
        keepAlerts(*keepers.alerts, keepers.alertDay);
    if (keepers.priceDay)
        keepPriceDay(*keepers.priceDay);
    m_seenCheck = m_state->clock().createTimer();
    m_seenCheck->setSingleShot(true);
    connect(m_seenCheck.get(), &ClockTimer::timeout, m_state.get(), &MainPageState::setAllState);
    connect(&m_state->alerts(), &AlertBook::fired, this, &MainPage::tellFired);
    if (keepers.notifier)
        notifyThrough(*keepers.notifier);
    m_state->start();
    rebuild();
    orderFocusChain();
}

void MainPage::restoreDaySetup(DaySetupKeeper &daySetup)
{
    m_daySetup = &daySetup;
    restoreBoard(*m_state, daySetup.setup());
    // Once the page is in its window, which the mini window is placed beside.
    if (daySetup.setup().mini.open)
        QMetaObject::invokeMethod(this, &MainPage::openMiniWindow, Qt::QueuedConnection);
    connect(m_state.get(), &MainPageState::setupChanged, &daySetup, [this, &daySetup] {
        daySetup.change([this](DaySetup &setup) { captureBoard(*m_state, setup); });
    });
    if (const std::optional<DaySetupLoad> unreadable = daySetup.takeUnreadableNotice()) {
        const QString content = unreadable->outcome == DaySetupLoad::SetAside
            ? QStringLiteral("Dosya %1 adıyla kenara alındı.")
                  .arg(QFileInfo(unreadable->setAsidePath).fileName())
            : QStringLiteral("Dosya okunamadı ve yerinde bırakıldı; bu oturumun düzeni "
                             "kaydedilmeyecek.");
        tellAtStart(QStringLiteral("Önceki düzen açılamadı"), content);
    }
}

void MainPage::keepProducts(ProductsKeeper &products)
{
    ProductBoard &board = m_state->products();
    connect(&board, &ProductBoard::productsChanged, &products,
        [&products, &board] { products.setProducts(board.products()); });
    if (const std::optional<ProductsLoad> unreadable = products.takeUnreadableNotice())
        tellUnreadable(*unreadable, QStringLiteral("Ürünler açılamadı"),
            QStringLiteral("varsayılan ürünler kullanılıyor"));
}

void MainPage::keepAlerts(AlertsKeeper &alerts, AlertDayKeeper *day)
{
    AlertBook &book = m_state->alerts();
    connect(&book, &AlertBook::rulesChanged, &alerts,
        [&alerts, &book] { alerts.setRules(book.rules()); });
    if (const std::optional<AlertsLoad> unreadable = alerts.takeUnreadableNotice())
        tellUnreadable(*unreadable, QStringLiteral("Alarmlar açılamadı"),
            QStringLiteral("alarmlar boş başlıyor"));
    if (!day)
        return;
    book.restoreDay(day->day());
    // The day is tied to the rules' rows: an edit of the rules changes it too.
    const auto keepDay = [day, &book] { day->setDay(book.day()); };
    connect(&book, &AlertBook::fired, day, keepDay);
    connect(&book, &AlertBook::rulesChanged, day, keepDay);
    if (const std::optional<AlertDayLoad> unreadable = day->takeUnreadableNotice())
        tellUnreadable(*unreadable, QStringLiteral("Alarmların günü açılamadı"),
            QStringLiteral("bugün çalan alarmlar boş başlıyor"));
}

void MainPage::keepPriceDay(PriceDayKeeper &priceDay)
{
    m_priceDay = &priceDay;
    priceDay.follow(m_state->priceDay());
    connect(m_state.get(), &MainPageState::dayChanged, &priceDay, &PriceDayKeeper::changed);
    if (const std::optional<PriceDayLoad> unreadable = priceDay.takeUnreadableNotice())
        tellUnreadable(*unreadable, QStringLiteral("Günün fiyatları açılamadı"),
            QStringLiteral("gün yeniden başlıyor"));
}

void MainPage::tellUnreadable(
    const SavedFileLoad &load, const QString &title, const QString &insteadText)
{
    tellAtStart(title,
        load.outcome == SavedFileLoad::SetAside
            ? QStringLiteral("Dosya %1 adıyla kenara alındı; %2.")
                  .arg(QFileInfo(load.setAsidePath).fileName(), insteadText)
            : QStringLiteral("Dosya okunamadı ve yerinde bırakıldı; %1, değişiklikler "
                             "kaydedilmeyecek.")
                  .arg(insteadText));
}

void MainPage::tellFired(const AlertFiring &firing)
{
    // The newest alert in its place, not one bar lying over the other.
    if (m_alertBar)
        m_alertBar->close();
    m_alertBar
        = InfoBar::showAlert(*this, firing.summary, bodyForTheDesk(firing), AlertBook::seenAfter);
    // Its bell may go once it has been in sight that long.
    m_seenCheck->start(AlertBook::seenAfter);
}

QString MainPage::bodyForTheDesk(const AlertFiring &firing) const
{
    // Notifications appear on the primary screen: with the customers' board there, the shop
    // reads them too, and a note such as "Ahmet Bey'i ara" is the dealer's own.
    const bool customersRead = m_customerBoard && m_customerBoard->isVisible()
        && m_customerBoard->screen() == QGuiApplication::primaryScreen();
    return customersRead ? firing.bodyWithoutNote() : firing.body;
}

void MainPage::offerUndo(const RemovedCardView &removed)
{
    // The last removal only: one bar, not one for every card taken off.
    if (m_undoBar)
        m_undoBar->close();
    const CardKindInfo *kind = findCardKind(removed.entry.cardKind);
    m_undoBar = InfoBar::showNotice(*this, QStringLiteral("Kart kaldırıldı"),
        kind->name % u' ' % sideName(removed.entry.isBuy), undoOffered);
    m_undoBar->addAction(QStringLiteral("Geri al (Ctrl+Z)"), [this, removed] {
        if (!m_state->restoreCardView(removed))
            return;
        m_cards->reveal(removed.entry.key); // back in sight, with the focus
    });
}

void MainPage::notifyThrough(Notifier &notifier)
{
    m_notifying = true;
    connect(&m_state->alerts(), &AlertBook::fired, &notifier,
        [this, &notifier](const AlertFiring &firing) {
            notifier.notify(firing.ruleKey, firing.summary, bodyForTheDesk(firing));
        });
    // A click on the notification.
    connect(&notifier, &Notifier::activated, this, [this] { bringToFront(*window()); });
}

bool MainPage::event(QEvent *event)
{
    // A bell goes once its price is in sight of the dealer, the window active.
    if (event->type() == QEvent::WindowActivate && m_state->alerts().anyUnseen())
        m_state->setAllState();
    return QWidget::event(event);
}

void MainPage::tellAtStart(const QString &title, const QString &content)
{
    m_notices.append({ title, content });
    if (m_notices.size() == 1) // once the screen is in its window
        QMetaObject::invokeMethod(this, &MainPage::showNextNotice, Qt::QueuedConnection);
}

void MainPage::showNextNotice()
{
    if (m_notices.isEmpty())
        return;
    const auto [title, content] = m_notices.constFirst();
    InfoBar *bar = InfoBar::showWarning(*this, title, content, unreadableSetupNotice);
    // One bar at a time: they would lie over each other.
    connect(bar, &InfoBar::closed, this, [this] {
        m_notices.removeFirst();
        showNextNotice();
    });
}

MainPage::~MainPage()
{
    // The widgets hold references into the state; they go before it, not after it in ~QWidget.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // The keeper writes the day once more at the end of the run, after the state has gone.
    if (m_priceDay)
        m_priceDay->stopFollowing();
}

void MainPage::rebuild()
{
    bool reordered = m_cards->sync();
    // A board out of sight waits: its prices follow their holders, its rows and marks catch up
    // when it is shown, which syncs it.
    const QWidget *shown = m_body->currentWidget();
    showSelectedBody();
    if (shown == m_board)
        reordered = m_board->sync() || reordered;
    else if (shown == m_alertList)
        m_alertList->sync();
    if (reordered)
        orderFocusChain();
    m_header->sync();
    if (m_mini && m_mini->isVisible())
        m_mini->sync();
}

void MainPage::toggleMiniWindow()
{
    if (m_mini && m_mini->isVisible())
        m_mini->close();
    else
        openMiniWindow();
}

void MainPage::openMiniWindow()
{
    if (!m_mini) {
        m_mini = std::make_unique<MiniWindow>(*m_state, nullptr);
        // Never the reason the run goes on, and never in the way of the dealer's typing.
        m_mini->setAttribute(Qt::WA_QuitOnClose, false);
        m_mini->setAttribute(Qt::WA_ShowWithoutActivating);
        const std::optional<QRect> saved
            = m_daySetup ? m_daySetup->setup().mini.window : std::nullopt;
        if (saved) {
            m_mini->setGeometry(windowPlacement(*saved));
        } else {
            // The top right corner of the main window's screen, out of the way of its content.
            const QScreen *screen
                = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
            const QRect room = screen->availableGeometry().adjusted(24, 24, -24, -24);
            m_mini->move(room.right() + 1 - m_mini->width(), room.top());
        }
        if (m_daySetup) {
            keepWindowGeometry(*m_mini, *m_daySetup,
                [](DaySetup &setup) -> std::optional<QRect> & { return setup.mini.window; });
        }
        connect(m_mini.get(), &MiniWindow::closed, this, [this] {
            if (m_daySetup)
                m_daySetup->change([](DaySetup &setup) { setup.mini.open = false; });
            m_miniItem->setChecked(false); // it hides once the close has been accepted
        });
        // The main window closing takes the mini window along.
        window()->installEventFilter(this);
        if (const QString why = MiniWindow::cannotStayOnTop(); !why.isEmpty())
            qCInfo(lcUi).noquote() << why;
    }
    m_mini->show();
    m_mini->raise();
    if (m_daySetup)
        m_daySetup->change([](DaySetup &setup) { setup.mini.open = true; });
    syncWindowItems();
}

void MainPage::toggleCustomerBoard()
{
    if (m_customerBoard && m_customerBoard->isVisible()) {
        m_customerBoard->close();
        return;
    }
    if (!m_customerBoard) {
        m_customerBoard = std::make_unique<CustomerBoard>(*m_state, m_shopName, nullptr);
        m_customerBoard->setAttribute(Qt::WA_QuitOnClose, false);
        connect(m_customerBoard.get(), &CustomerBoard::closed, this,
            [this] { m_boardItem->setChecked(false); });
        // A television plugged in or taken away: the board moves to the screen it belongs on.
        for (auto changed : { &QGuiApplication::screenAdded, &QGuiApplication::screenRemoved }) {
            connect(qApp, changed, m_customerBoard.get(), [this] {
                if (m_customerBoard->isVisible())
                    m_customerBoard->showOn(m_boardScreen);
            });
        }
        window()->installEventFilter(this);
    }
    m_customerBoard->showOn(m_boardScreen);
    syncWindowItems();
}

void MainPage::syncWindowItems()
{
    m_miniItem->setChecked(m_mini && m_mini->isVisible());
    m_boardItem->setChecked(m_customerBoard && m_customerBoard->isVisible());
}

bool MainPage::eventFilter(QObject *watched, QEvent *event)
{
    // The main window closing takes the other windows along. The mini window is hidden, not
    // closed by the dealer: it comes back at the next start.
    if (watched == window() && event->type() == QEvent::Close) {
        for (QWidget *other : { static_cast<QWidget *>(m_mini.get()),
                 static_cast<QWidget *>(m_customerBoard.get()) }) {
            if (other)
                other->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainPage::showSelectedBody()
{
    const int pane = m_state->selectedPaneIndexProvider();
    QWidget *body = pane == MainPageState::ProductsPane ? static_cast<QWidget *>(m_board)
        : pane == MainPageState::AlertsPane             ? static_cast<QWidget *>(m_alertList)
                                                        : m_cards;
    m_cardsItem->setChecked(body == m_cards);
    m_productsItem->setChecked(body == m_board);
    m_alertsItem->setChecked(body == m_alertList);
    if (m_body->currentWidget() == body)
        return;
    const bool hadFocus = m_body->currentWidget()->isAncestorOf(QApplication::focusWidget());
    // Its rows and marks catch up before it is seen.
    if (body == m_board && m_board->sync())
        orderFocusChain();
    if (body == m_alertList)
        m_alertList->sync();
    m_body->setCurrentWidget(body);
    for (QWidget *page : { static_cast<QWidget *>(m_cards), static_cast<QWidget *>(m_board),
             static_cast<QWidget *>(m_alertList) })
        hideFromLayout(*page, page != body);
    if (hadFocus)
        focusRegion(Cards, Qt::OtherFocusReason);
}

void MainPage::orderFocusChain()
{
    // The windows' switches after the items: the creation actions stay one Tab apart.
    QList<QWidget *> chain { m_borsaAction, m_serbestAction, m_cardsItem, m_productsItem,
        m_alertsItem, m_miniItem, m_boardItem, m_cards };
    for (const CardView *view : m_cards->views())
        chain += view->focusChain();
    chain += m_board->focusChain();
    chain += m_alertList->focusChain();
    chain += m_header->focusChain();
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void MainPage::focusNextRegion(bool forward)
{
    int region = regionOf(QApplication::focusWidget());
    // From outside the regions, F6 starts at the pane and Shift+F6 at the header.
    if (region < 0)
        region = forward ? Header : Pane;
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    do
        region = (region + (forward ? 1 : RegionCount - 1)) % RegionCount;
    while (!focusRegion(region, reason));
}

int MainPage::regionOf(const QWidget *widget) const
{
    if (m_headerScroll->isAncestorOf(widget)) // inside the pane, so asked first
        return Header;
    if (m_body->isAncestorOf(widget))
        return Cards;
    if (m_pane->isAncestorOf(widget))
        return Pane;
    return -1;
}

bool MainPage::focusRegion(int region, Qt::FocusReason reason)
{
    switch (region) {
    case Pane:
        m_borsaAction->setFocus(reason);
        return true;
    case Cards:
        if (m_body->currentWidget() == m_board) {
            m_board->takeFocus(reason);
            return true;
        }
        if (m_body->currentWidget() == m_alertList) {
            m_alertList->takeFocus(reason);
            return true;
        }
        return m_cards->focusCards(reason); // none without cards
    default: {
        QWidget *refresh = m_header->focusChain().constFirst();
        m_headerScroll->ensureWidgetVisible(refresh, 0, 0);
        refresh->setFocus(reason);
        return true;
    }
    }
}

void MainPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(palette::paneBackground));
}

void openMainScreen(AppContext &context, const QWidget &current)
{
    pushTopushReplacement(std::make_unique<MainPage>(context), current);
}

} // namespace kiymet
