// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/board/customer_board.h"

#include "app/theme/fluent_theme.h"
#include "app/theme/text_style.h"
#include "app/views/main/main_page_state.h"
#include "core/clock.h"
#include "core/feeds/feed_sources.h"
#include "core/model/products/product_pricing.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace kiymet {

namespace {

using namespace std::chrono_literals;

// Read from across a shop: ten products fit a 1080-line TV with the title and the heads.
constexpr int rowHeight = 74;
constexpr int rowGap = 6;
constexpr int linePadding = 28; // inside a row's band, before the name and after the last price
constexpr int columnGap = 32;
constexpr int headsHeight = 48;
// A price column, of the room the columns share: at least this, so that the board keeps its
// balance; wider where the prices need it, but never so wide that the names have none.
constexpr int leastPriceShare = 28; // %
constexpr int mostPriceShare = 36; // %
// Long enough to read a page of prices, short enough that a customer waiting sees them all.
constexpr auto pageInterval = 8s;
// Numbers hold still while customers read them: the board reads the state this often.
constexpr auto refreshInterval = 1s;
constexpr auto pointerRest = 3s;
// The window, where no screen of its own is free for the board.
constexpr QSize plainSize(1280, 720);
const QString boardName = QStringLiteral("Müşteri ekranı");
const QString dash = noBoardPriceText;

QFont nameFont()
{
    return fixedTextStyle({ .fontSize = 40, .fontWeight = 600 }).font();
}

QFont headFont()
{
    return fixedTextStyle({ .fontSize = 26, .fontWeight = 700 }).font();
}

// A price's digits in cells of one width, as on a price board: the digits of a changing price
// keep their places, and prices line up under each other. Inter's own digits are proportional.
int digitCell(const QFontMetrics &metrics)
{
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

int tabularWidth(const QFontMetrics &metrics, const QString &text)
{
    const int digit = digitCell(metrics);
    int width = 0;
    for (const QChar c : text)
        width += c.isDigit() ? digit : metrics.horizontalAdvance(c);
    return width;
}

// `text` right-aligned in `box` and centred on its height, digits in their cells.
void drawTabular(QPainter &painter, const QRect &box, const QString &text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int digit = digitCell(metrics);
    int x = box.right() + 1 - tabularWidth(metrics, text);
    const int baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    for (const QChar c : text) {
        const int advance = metrics.horizontalAdvance(c);
        const int cell = c.isDigit() ? digit : advance;
        painter.drawText(QPoint(x + (cell - advance) / 2, baseline), QString(c));
        x += cell;
    }
}

// The prices' type and the width of their columns, the same on every line of the board.
struct PriceType {
    QFont font;
    int columnWidth = 0;
    bool operator==(const PriceType &) const = default;
};

struct Columns {
    QRect name, buy, sell;
};

Columns columnsOf(const QRect &line, int priceWidth)
{
    const QRect inner = line.adjusted(linePadding, 0, -linePadding, 0);
    const int name = inner.width() - 2 * (priceWidth + columnGap);
    const QRect buy(inner.left() + name + columnGap, inner.top(), priceWidth, inner.height());
    return { QRect(inner.left(), inner.top(), name, inner.height()), buy,
        buy.translated(priceWidth + columnGap, 0) };
}

// The price columns as wide as the widest of `prices` needs, within their shares of a line
// `lineWidth` wide, and the type made smaller where even the widest share is too narrow: a price
// is never cut off.
PriceType priceTypeFor(const QStringList &prices, int lineWidth)
{
    QFont font = fixedTextStyle({ .fontSize = 56, .fontWeight = 700 }).font();
    const QFontMetrics metrics(font);
    int widest = 0;
    QString widestPrice;
    for (const QString &price : prices) {
        if (const int advance = tabularWidth(metrics, price); advance > widest) {
            widest = advance;
            widestPrice = price;
        }
    }
    const int room = std::max(0, lineWidth - 2 * (linePadding + columnGap));
    const int width = std::clamp(widest, room * leastPriceShare / 100, room * mostPriceShare / 100);
    if (widest > width && width > 0) {
        // Type does not scale quite linearly with its size: the first guess is checked.
        int size = std::max(1, font.pixelSize() * width / widest);
        font.setPixelSize(size);
        while (size > 1 && tabularWidth(QFontMetrics(font), widestPrice) > width)
            font.setPixelSize(--size);
    }
    return { font, width };
}

// A label whose text, too long for its width, ends in "…"; screen readers still hear it whole.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return { 0, QLabel::minimumSizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect room = contentsRect();
        painter.drawText(
            room, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

// Every label of the board: light text on the dark ground, and no stop for the mouse, so that
// the board sees every move of the pointer.
template<typename Label = QLabel>
Label *boardLabel(QWidget *parent, double fontSize, int fontWeight, QRgb color)
{
    auto *label = new Label(parent);
    fixedTextStyle({ .colorCode = color, .fontSize = fontSize, .fontWeight = fontWeight })
        .applyTo(*label);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A label that keeps its room while hidden, so that the rows do not move when it comes and goes.
void keepRoomWhenHidden(QWidget &widget)
{
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

// "Çeyrek Altın, alış 4.985, satış 5.090", as a screen reader reads a product's line.
QString spokenLine(const QString &name, const QString &buy, const QString &sell, bool stale)
{
    if (buy == dash && sell == dash)
        return name + QStringLiteral(", fiyat yok");
    const auto spoken
        = [](const QString &price) { return price == dash ? QStringLiteral("fiyat yok") : price; };
    const QString line
        = QStringLiteral("%1, alış %2, satış %3").arg(name, spoken(buy), spoken(sell));
    return stale ? line + QStringLiteral(", eski fiyat") : line;
}

} // namespace

// One line of the board in three columns: a product's name, elided where it is too long, and
// its ALIŞ and SATIŞ right-aligned in the type the board gives; or the heads over those columns.
// Painted, so that the name, the prices and their columns are worked out in one place.
class BoardLine : public QWidget {
    Q_OBJECT

public:
    BoardLine(QRgb priceColor, bool banded, QWidget *parent)
        : QWidget(parent)
        , m_priceColor(priceColor)
        , m_banded(banded)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setLine(const QString &name, const QString &buy, const QString &sell,
        const PriceType &type, bool dimmed)
    {
        if (name == m_name && buy == m_buy && sell == m_sell && type == m_type
            && dimmed == m_dimmed)
            return;
        m_name = name;
        m_buy = buy;
        m_sell = sell;
        m_type = type;
        m_dimmed = dimmed;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_banded) {
            QColor band = QColor::fromRgba(palette::text);
            band.setAlphaF(0.06);
            painter.setPen(Qt::NoPen);
            painter.setBrush(band);
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        const Columns columns = columnsOf(rect(), m_type.columnWidth);
        painter.setFont(nameFont());
        painter.setPen(QColor::fromRgba(palette::text));
        painter.drawText(columns.name, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(m_name, Qt::ElideRight, columns.name.width()));
        painter.setFont(m_type.font);
        painter.setPen(QColor::fromRgba(m_priceColor));
        painter.setOpacity(m_dimmed ? palette::staleOpacity : 1);
        drawTabular(painter, columns.buy, m_buy);
        drawTabular(painter, columns.sell, m_sell);
    }

private:
    QRgb m_priceColor;
    bool m_banded;
    QString m_name, m_buy, m_sell;
    PriceType m_type;
    bool m_dimmed = false;
};

std::optional<QRect> customerBoardGeometry(const QList<QRect> &screens, std::optional<int> chosen)
{
    if (screens.size() < 2)
        return std::nullopt;
    if (chosen && *chosen >= 0 && *chosen < screens.size())
        return screens[*chosen];
    return screens.last();
}

CustomerBoard::CustomerBoard(MainPageState &state, const QString &shopName, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
    , m_title(boardLabel<ElidedLabel>(this, 52, 700, palette::text))
    , m_time(boardLabel(this, 30, 500, palette::mutedText))
    , m_heads(new BoardLine(palette::accent, false, this))
    , m_rowArea(new QWidget(this))
    , m_staleLine(boardLabel(this, 26, 600, palette::suspiciousQuote))
    , m_pageMark(boardLabel(this, 24, 600, palette::mutedText))
    , m_tick(state.clock().createTimer())
    , m_pageTurn(state.clock().createTimer())
    , m_pointerHide(state.clock().createTimer())
{
    setObjectName(QStringLiteral("customerBoard"));
    setWindowTitle(boardName);
    setAccessibleName(boardName);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(palette::paneBackground));
    setPalette(ground);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_title->setObjectName(QStringLiteral("boardTitle"));
    m_title->setText(shopName);
    m_title->setVisible(!shopName.isEmpty());
    m_time->setObjectName(QStringLiteral("boardTime"));
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_heads->setObjectName(QStringLiteral("boardHeads"));
    m_heads->setAccessibleName(QStringLiteral("ALIŞ, SATIŞ"));
    m_heads->setFixedHeight(headsHeight);
    m_rowArea->setObjectName(QStringLiteral("boardRows"));
    m_rowArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rowArea->setMinimumHeight(rowHeight); // at least one whole row, however small the window
    m_rowArea->installEventFilter(this);
    m_staleLine->setObjectName(QStringLiteral("staleLine"));
    m_pageMark->setObjectName(QStringLiteral("pageMark"));
    m_pageMark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *line : { m_staleLine, m_pageMark }) {
        keepRoomWhenHidden(*line);
        line->hide();
    }

    auto *top = new QHBoxLayout;
    top->setSpacing(32);
    top->addWidget(m_title, 1);
    top->addWidget(m_time);
    auto *foot = new QHBoxLayout;
    foot->setSpacing(32);
    foot->addWidget(m_staleLine, 1);
    foot->addWidget(m_pageMark);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(64, 40, 64, 28);
    column->setSpacing(0);
    column->addLayout(top);
    column->addSpacing(24);
    column->addWidget(m_heads);
    column->addSpacing(8);
    column->addWidget(m_rowArea, 1);
    column->addSpacing(12);
    column->addLayout(foot);

    m_tick->setInterval(refreshInterval);
    connect(m_tick.get(), &ClockTimer::timeout, this, &CustomerBoard::refresh);
    m_pageTurn->setInterval(pageInterval);
    connect(m_pageTurn.get(), &ClockTimer::timeout, this, &CustomerBoard::turnPage);
    m_pointerHide->setSingleShot(true);
    m_pointerHide->setInterval(pointerRest);
    connect(
        m_pointerHide.get(), &ClockTimer::timeout, this, [this] { setCursor(Qt::BlankCursor); });
    // The key that opens it from the main window closes it here.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), this, this, &QWidget::close);
}

CustomerBoard::~CustomerBoard() = default;

void CustomerBoard::showOn(std::optional<int> chosenScreen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    for (const QScreen *screen : screens)
        geometries.append(screen->geometry());
    const bool wasShown = isVisible();
    m_page = 0;
    if (const std::optional<QRect> tv = customerBoardGeometry(geometries, chosenScreen)) {
        setScreen(screens[geometries.indexOf(*tv)]);
        setGeometry(*tv);
        showFullScreen();
    } else {
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        setGeometry(QStyle::alignedRect(
            Qt::LeftToRight, Qt::AlignCenter, plainSize.boundedTo(room.size()), room));
        show();
    }
    // Raised, not activated: the dealer goes on typing in the main window.
    raise();
    // A window already up gets no show event.
    if (wasShown)
        wake();
}

bool CustomerBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rowArea && event->type() == QEvent::Resize)
        present();
    return QWidget::eventFilter(watched, event);
}

void CustomerBoard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    wake();
}

void CustomerBoard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nobody reads a hidden board: it costs nothing while closed.
    for (ClockTimer *timer : { m_tick.get(), m_pageTurn.get(), m_pointerHide.get() })
        timer->stop();
}

void CustomerBoard::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void CustomerBoard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomerBoard::mouseDoubleClickEvent(QMouseEvent *)
{
    close();
}

void CustomerBoard::mouseMoveEvent(QMouseEvent *event)
{
    unsetCursor();
    m_pointerHide->start();
    QWidget::mouseMoveEvent(event);
}

void CustomerBoard::wake()
{
    refresh();
    m_tick->start();
    m_pageTurn->start();
    unsetCursor();
    m_pointerHide->start();
}

void CustomerBoard::refresh()
{
    const QString gauTry = storeCode(StoreSymbol::GauTry);
    // Every product is priced from gram gold: a suspicious gram-gold quote leaves none to show.
    const bool suspicious = m_state.suspiciousMarks().mark(gauTry).has_value();
    const auto shown = [suspicious](const TextHolder &price) {
        return suspicious || !readBoardPrice(price.text()) ? dash : price.text();
    };
    const ProductBoard &products = m_state.products();
    m_entries.clear();
    for (qsizetype row = 0; row < products.count(); ++row) {
        if (products.product(row).onCustomerBoard)
            m_entries.append({ products.product(row).name, shown(products.buyText(row)),
                shown(products.sellText(row)) });
    }

    m_stale = m_state.isStale();
    if (m_stale) {
        const PriceModel *last = m_state.priceListProvider().findQuote(gauTry);
        m_staleLine->setText(last
                ? QStringLiteral("Fiyatlar güncelleniyor (son fiyat %1)").arg(last->time)
                : QStringLiteral("Fiyatlar güncelleniyor"));
    }
    m_staleLine->setVisible(m_stale);
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    m_time->setText(
        turkish.toString(m_state.clock().localTime(), QStringLiteral("d MMMM yyyy dddd  HH:mm")));
    present();
}

void CustomerBoard::turnPage()
{
    ++m_page; // present() goes back to the first page after the last
    present();
}

void CustomerBoard::present()
{
    const int perPage = rowsPerPage();
    const int pages = std::max(1, int((m_entries.size() + perPage - 1) / perPage));
    if (m_page >= pages)
        m_page = 0;
    const int first = m_page * perPage;
    const int shown = std::min(perPage, int(m_entries.size()) - first);
    while (m_rows.size() < shown) {
        auto *row = new BoardLine(palette::text, true, m_rowArea);
        row->setObjectName(QStringLiteral("boardRow"));
        m_rows.append(row);
    }

    QStringList prices;
    for (const Entry &entry : std::as_const(m_entries))
        prices << entry.buy << entry.sell;
    const int width = m_rowArea->width();
    const PriceType type = priceTypeFor(prices, width);
    m_heads->setLine({}, QStringLiteral("ALIŞ"), QStringLiteral("SATIŞ"),
        { headFont(), type.columnWidth }, false);
    for (int i = 0; i < m_rows.size(); ++i) {
        BoardLine *row = m_rows[i];
        row->setVisible(i < shown);
        if (i >= shown)
            continue;
        const Entry &entry = m_entries[first + i];
        row->setGeometry(0, i * (rowHeight + rowGap), width, rowHeight);
        row->setLine(entry.name, entry.buy, entry.sell, type, m_stale);
        const QString spoken = spokenLine(entry.name, entry.buy, entry.sell, m_stale);
        // Only a change is told: a screen reader is not made to read the board every second.
        if (row->accessibleName() != spoken)
            row->setAccessibleName(spoken);
    }

    m_pageMark->setVisible(pages > 1);
    const QString mark = QStringLiteral("%1/%2").arg(m_page + 1).arg(pages);
    if (m_pageMark->text() != mark) {
        m_pageMark->setText(mark);
        m_pageMark->setAccessibleName(QStringLiteral("Sayfa ") + mark);
    }
}

int CustomerBoard::rowsPerPage() const
{
    return std::max(1, (m_rowArea->height() + rowGap) / (rowHeight + rowGap));
}

} // namespace kiymet

#include "customer_board.moc"
