// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/quote_header.h"

#include "app/theme/assets.h"
#include "app/theme/fluent_theme.h"
#include "app/theme/marks.h"
#include "app/theme/text_style.h"
#include "app/views/main/alert_form.h"
#include "app/views/main/main_page_state.h"
#include "app/widgets/day_line.h"
#include "app/widgets/icon_mark.h"
#include "app/widgets/menu_button.h"
#include "app/widgets/paint_helpers.h"
#include "app/widgets/quote_lines.h"
#include "app/widgets/stale_age_label.h"
#include "core/feeds/feed_sources.h"
#include "core/view_models/main_view_model.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleHints>
#include <QVBoxLayout>

#include <tuple>

namespace kiymet {

namespace {

// In logical pixels: the glyph is rendered at this size times the pixel ratio, and paintEvent
// centres it by half of it.
constexpr int glyphSize = 20;
constexpr int refreshTurnMs = 500;
const QString dash = QStringLiteral("—");

// The refresh glyph at the device's pixel ratio in one colour, filled over its shape.
QImage glyphImage(qreal pixelRatio, const QColor &color)
{
    QImage image = assetPixmap(u"refresh", glyphSize, pixelRatio)
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceIn keeps the alpha already in the image and replaces its colour, so a half-transparent
    // edge pixel stays half-transparent in the new colour and the outline remains smooth.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    // The painter would otherwise still be active on the image when it is returned.
    painter.end();
    return image;
}

// A header line one text line high whatever its text: a new price repaints the line without
// measuring its text for a layout pass (the pane's width is fixed anyway).
class HeaderLine : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    // Width 0 leaves the width to the layout: a longer text cannot ask for more room and widen the
    // header.
    QSize sizeHint() const override { return { 0, fontMetrics().height() }; }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// The source drop-down: its chevron alone, lit under the pointer.
class SourceDropDown : public MenuButton {
    Q_OBJECT

public:
    explicit SourceDropDown(QWidget *parent)
        : MenuButton(parent)
    {
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintHoverLight(painter, *this);
        constexpr int chevron = 14;
        // Centred in the button: (26 - 14) / 2 = 6 pixels on each side. The pixmap is asked for at
        // the device's ratio to stay sharp.
        painter.drawPixmap(QPointF((width() - chevron) / 2.0, (height() - chevron) / 2.0),
            assetPixmap(u"chevron", chevron, devicePixelRatioF()));
        paintFocusRing(painter, *this, 4);
    }
};

} // namespace

namespace {

// Builds a line of the type asked for, HeaderLine by default, passing the trailing arguments to
// its constructor: a parent alone for a plain line, the symbol's name, the flash and the parent
// for a PriceLine. Name, font and interaction are then set alike for each.
template<typename Line = HeaderLine, typename... Arguments>
Line *headerLine(const QString &name, double fontSize, int fontWeight, Arguments &&...arguments)
{
    auto *label = new Line(std::forward<Arguments>(arguments)...);
    label->setObjectName(name);
    label->setFont(fixedTextStyle({ .fontSize = fontSize, .fontWeight = fontWeight }).font());
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

// The button shows the press and the state of the feed; the refresh itself is connected by
// QuoteHeader. Qt runs slots in the order of connection, so the turn connected here starts before
// that refresh.
RefreshButton::RefreshButton(MainPageState &state, QWidget *parent)
    : QAbstractButton(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("refreshButton"));
    setAccessibleName(QStringLiteral("Yenile"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    _animationController.setDuration(refreshTurnMs);
    // The value is the share of a full turn. Its two ends, 0 and 360 degrees, look the same, so
    // the glyph rests upright after a turn either way.
    _animationController.setStartValue(0.0);
    _animationController.setEndValue(1.0);
    connect(&_animationController, &QVariantAnimation::valueChanged, this,
        qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, &RefreshButton::_rotateAndChangeColor);
}

void RefreshButton::_rotateAndChangeColor()
{
    // start() does nothing on a running animation; stopping it first lets a press during a turn
    // begin again from 0.
    _animationController.stop();
    _animationController.setDirection(QAbstractAnimation::Forward);
    _animationController.start();
    refreshIconColor = QColor::fromRgba(palette::accent);
    update();
    // Each press ends its own highlight, one interval later.
    ClockTimer *highlight = m_state.clock().createTimer().release();
    highlight->setParent(this);
    highlight->setSingleShot(true);
    connect(highlight, &ClockTimer::timeout, this, [this, highlight] {
        // Deletion has to wait for the event loop, since the timer is still emitting the signal
        // that runs this code.
        highlight->deleteLater();
        _animationController.stop();
        // Started backward from rest, the animation runs from 1 to 0, so the glyph turns back the
        // other way as the highlight ends.
        _animationController.setDirection(QAbstractAnimation::Backward);
        _animationController.start();
        refreshIconColor = Qt::white;
        update();
    });
    highlight->start(highlightDuration);
}

QColor RefreshButton::glyphColor() const
{
    // The accent highlight of a press wins over the stale red, so the press is always answered.
    if (refreshIconColor != QColor(Qt::white))
        return refreshIconColor;
    if (m_state.isStale())
        return QColor(palette::feedDown);
    return refreshIconColor;
}

void RefreshButton::sync()
{
    // m_glyphColor is the colour last painted, so a sync that leaves the colour alone asks for no
    // repaint.
    if (glyphColor() != m_glyphColor)
        update();
    // Connected means data has come on this connection, not merely that it is being opened.
    const QString feedState = m_state.feedDown() ? QStringLiteral("bağlantı yok")
        : m_state.feedSilent()                   ? QStringLiteral("veri gelmiyor")
        : m_state.isConnected()                  ? QStringLiteral("bağlı")
                                                 : QStringLiteral("bağlantı yok");
    // Written on a change alone, so that repeated syncs do not report the same words to assistive
    // technology again.
    if (accessibleDescription() != feedState)
        setAccessibleDescription(feedState);
}

void RefreshButton::paintEvent(QPaintEvent *)
{
    // The coloured glyph is kept between paints, as a turn repaints many times. It is made anew
    // when its colour changes or the window comes to a screen with another pixel ratio.
    const QColor color = glyphColor();
    if (color != m_glyphColor || m_glyph.isNull()
        || !qFuzzyCompare(m_glyph.devicePixelRatio(), devicePixelRatioF())) {
        m_glyph = glyphImage(devicePixelRatioF(), color);
        m_glyphColor = color;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintHoverLight(painter, *this);
    const qreal turn = _animationController.currentValue().toReal();
    // Moving the origin to the button's centre before rotating makes the glyph turn about its own
    // middle, drawn from (-10, -10). A value of 0.25 gives 90 degrees.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(turn * 360.0);
    painter.drawImage(QPointF(-glyphSize / 2.0, -glyphSize / 2.0), m_glyph);
    paintFocusRing(painter, *this, 4);
}

// The hold time starts as the platform's own press-and-hold interval;
// QuoteHeader::setLongPressInterval can replace it.
LongPressLabel::LongPressLabel(const QString &text, const Clock &clock, QWidget *parent)
    : QLabel(text, parent)
    , m_clock(clock)
    , m_interval(QGuiApplication::styleHints()->mousePressAndHoldInterval())
{
}

void LongPressLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    m_pressed = true;
    // Time is taken from the given clock instead of the event, so the hold is measured by whatever
    // clock the page runs on.
    m_pressedAt = m_clock.now();
}

void LongPressLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QLabel::mouseReleaseEvent(event);
    // Cleared before the test, so each press is answered once at most, whether or not it was long
    // enough.
    m_pressed = false;
    // The hold is judged on release, not while the button is down. A hold of exactly the interval
    // counts, and letting go outside the label cancels it.
    if (m_clock.now() - m_pressedAt >= m_interval && rect().contains(event->position().toPoint()))
        emit longPressed();
}

// Builds the widgets once; sync() then fills them from the state, which is where prices, age,
// alerts and source are kept. The initialisers use one another: the source label needs the
// drop-down, and the time, age and support labels need m_quotes, so the class has to declare those
// two first. What hangs under m_quotes is hidden and dimmed together; the refresh button and the
// source controls stay outside it.
QuoteHeader::QuoteHeader(MainPageState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_refresh(new RefreshButton(state, this))
    , m_sourceDropDown(new SourceDropDown(this))
    , m_sourceLabel(new MenuButtonLabel(*m_sourceDropDown, this))
    , m_quotes(new QWidget(this))
    , m_time(headerLine(QStringLiteral("quoteTime"), 12, 500, m_quotes))
    , m_age(headerLine<StaleAgeLabel>(QStringLiteral("quoteAge"), 11, 600, m_quotes))
    , m_support(new LongPressLabel(QStringLiteral("DESTEK\nFORMÜL"), state.clock(), m_quotes))
{
    setObjectName(QStringLiteral("quoteHeader"));
    // F5 clicks the button rather than calling refresh, so the key gives the same turn and
    // highlight as the mouse.
    connect(m_refresh, &QAbstractButton::clicked, &m_state, &MainPageState::refresh);
    // F5 wherever the focus is on the main screen, a box included.
    new QShortcut(QKeySequence(Qt::Key_F5), this, m_refresh, &QAbstractButton::click);

    m_sourceDropDown->setObjectName(QStringLiteral("sourceDropDown"));
    m_sourceDropDown->setAccessibleName(QStringLiteral("Kaynak"));

    m_sourceLabel->setObjectName(QStringLiteral("sourceLabel"));
    m_sourceLabel->setFont(fixedTextStyle({ .underline = true }).font());

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    top->addWidget(m_refresh);
    top->addStretch();
    top->addWidget(m_sourceDropDown);
    top->addWidget(m_sourceLabel);

    auto quoteLabel = [this](const QString &text) {
        QLabel *label = headerLine({}, 12, 700, m_quotes);
        label->setText(text);
        // Matched by the accent rule of the style sheet setDimmed puts on m_quotes, which is why
        // the label sets no colour itself.
        label->setProperty("accent", true);
        return label;
    };
    auto *rule = new QFrame(m_quotes);
    rule->setObjectName(QStringLiteral("quoteRule"));
    rule->setFixedHeight(1);
    auto *logo = new QLabel(m_quotes);
    logo->setPixmap(logoPixmap(34, devicePixelRatioF()));
    m_support->setObjectName(QStringLiteral("supportLabel"));
    m_support->setAccessibleName(QStringLiteral("DESTEK FORMÜL"));
    m_support->setFont(fixedTextStyle({ .fontSize = 12, .fontWeight = 600 }).font());
    connect(m_support, &LongPressLabel::longPressed, this, &QuoteHeader::resetRequested);

    auto *lines = new QVBoxLayout(m_quotes);
    lines->setContentsMargins(2, 2, 0, 0);
    lines->setSpacing(1);
    // The age of stale prices beside their time: the header has no line to spare.
    auto *clock = new QHBoxLayout;
    clock->setSpacing(8);
    clock->addWidget(m_time, 1);
    clock->addWidget(m_age);
    lines->addLayout(clock);
    lines->addSpacing(3);
    for (auto [symbol, objectName] : { std::pair { StoreSymbol::UsdTry, "usdTry" },
             std::pair { StoreSymbol::GauUsd, "xauUsd" }, std::pair { StoreSymbol::Ons, "ons" } }) {
        const QString symbolName = quoteName(storeCode(symbol));
        // Each symbol's widgets get names made of its prefix and a part, such as "usdTryPrices"
        // and "usdTryBell".
        const auto named = [objectName](const char *part) -> QString {
            return QString::fromLatin1(objectName) + QLatin1String(part);
        };
        auto *prices = headerLine<PriceLine>(
            named("Prices"), 13, 500, symbolName, m_state.flash(), m_quotes);
        // A stop of Tab, so that the menu key reaches it (after headerLine: a label's
        // interaction flags set its focus policy).
        prices->setFocusPolicy(Qt::TabFocus);
        auto *bell = new IconMark(u"bell-lit", QStringLiteral("Alarm çaldı"), m_quotes);
        bell->setObjectName(named("Bell"));
        auto *move = headerLine<DayMoveLabel>(named("DayMove"), 11, 600, symbolName, m_quotes);
        auto *dayLine = new DayLine(m_quotes);
        dayLine->setObjectName(named("DayLine"));
        dayLine->setAccessibleName(symbolName + QStringLiteral(" gün içi grafiği"));
        // Captured by value in the handlers below, since they run long after this pass of the
        // loop. The new alert starts from the quote's sell side.
        const AlertWatch watch { AlertWatch::Quote, storeCode(symbol), AlertWatch::Sell };
        connect(prices, &PriceLine::menuRequested, this, [this, watch](const QPoint &at) {
            auto *menu = new QMenu(this);
            // popup() returns at once, so the menu has to outlive the handler; it deletes itself
            // when closed.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addAction(QStringLiteral("Alarm kur…"), this,
                [this, watch] { AlertForm::openNew(m_state, watch, *this); });
            menu->popup(at);
        });
        auto *title = new QHBoxLayout;
        title->setSpacing(4);
        title->addWidget(quoteLabel(symbolName), 1);
        title->addWidget(bell);
        title->addWidget(move);
        lines->addLayout(title);
        lines->addWidget(prices);
        lines->addWidget(dayLine);
        lines->addSpacing(2);
        // The order of m_lines is the order on screen, and focusChain relies on it.
        m_lines.append({ symbol, prices, bell, move, dayLine });
    }
    lines->addSpacing(3);
    lines->addWidget(rule);
    lines->addSpacing(6);
    // Side by side: the quotes' lines need the room.
    auto *foot = new QHBoxLayout;
    foot->setSpacing(8);
    foot->addWidget(logo);
    foot->addWidget(m_support, 1);
    lines->addLayout(foot);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 0, 0, 6);
    column->setSpacing(4);
    column->addLayout(top);
    column->addWidget(m_quotes);

    // The label is not a child of m_quotes, so its colour is set here and does not fade with stale
    // prices.
    m_sourceLabel->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(palette::text).name()));
    // Set before the first sync, which would otherwise take the starting source for a switch.
    m_source = m_state.tickPort();
    setDimmed(false);
    sync();
}

void QuoteHeader::setLongPressInterval(std::chrono::milliseconds interval)
{
    m_support->setInterval(interval);
}

void QuoteHeader::sync()
{
    syncSourceMenu();
    const QuoteStore &store = m_state.priceListProvider();
    const bool stale = m_state.isStale();
    m_quotes->setVisible(!store.isEmpty());
    const PriceModel *ons = store.findQuote(storeCode(StoreSymbol::Ons));
    // One time serves all three lines: that of the Ons quote, or a dash while there is none.
    m_time->setText(ons ? ons->time : dash);
    AlertBook &alerts = m_state.alerts();
    // A bell goes once the dealer has seen its line: the window active, the header not scrolled
    // away. Worked out only while a bell shows.
    const bool inSight
        = alerts.anyUnseen() && isActiveWindow() && !m_quotes->visibleRegion().isEmpty();
    const qint64 source = m_state.tickPort();
    // Stores the new source and compares it with the one it replaces, so a switch is seen in one
    // sync and the next finds them equal.
    const bool switched = std::exchange(m_source, source) != source;
    for (const QuoteLine &line : std::as_const(m_lines)) {
        const QString &code = storeCode(line.symbol);
        const int decimals = quoteDecimals(code);
        // Has to come before setQuote: sources differ in price, and the new one's first price is
        // not a rise or fall from the old one's last.
        if (switched)
            line.prices->forgetDirection();
        // A symbol without a quote arrives here as a null pointer and is passed on, so the line is
        // told that its price is gone.
        line.prices->setQuote(store.findQuote(code), decimals);
        const QuoteDay *day = m_state.priceDay().find(code, source);
        line.move->setDay(day, decimals);
        line.dayLine->setDay(day, decimals, stale);
        line.prices->setMarks(m_state.suspiciousMarks().mark(code), stale);
        // Marked seen before the bell is read, so a bell in sight goes out in this same sync.
        if (inSight)
            alerts.seen(AlertWatch::Quote, code);
        line.bell->setMark(alerts.unseen(AlertWatch::Quote, code));
    }
    if (const QString why = stale ? stalePriceText : QString();
        m_time->accessibleDescription() != why)
        m_time->setAccessibleDescription(why);
    m_age->showAge(m_state.staleAge());
    setDimmed(stale);
    m_refresh->sync();
}

QList<QWidget *> QuoteHeader::focusChain() const
{
    // The order of the screen from top to bottom. The drop-down is listed even while
    // syncSourceMenu hides it.
    QList<QWidget *> chain { m_refresh, m_sourceDropDown };
    for (const QuoteLine &line : m_lines)
        chain.append(line.prices);
    return chain;
}

void QuoteHeader::syncSourceMenu()
{
    const bool shown = m_state.mainViewModel().isTickdata;
    m_sourceDropDown->setVisible(shown);
    m_sourceLabel->setVisible(shown);
    // The menu and m_menuLabels are left as they are while hidden, so showing the controls again
    // with the same sources needs no rebuilding.
    if (!shown)
        return;
    m_sourceLabel->setText(sourceLabel(m_state.tickPort()));
    QStringList labels;
    for (const SourceMenuItem &item : m_state.sourceMenuItems())
        labels.append(item.label);
    // sync runs often; rebuilding an unchanged menu would pull the entries from under a dealer who
    // has it open.
    if (labels == m_menuLabels)
        return;
    m_menuLabels = labels;
    // Clearing deletes the actions the menu owns, and their handlers with them.
    m_sourceDropDown->menu()->clear();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // The entry is looked up by index when chosen, so the choice comes from the current list
        // and not the one the menu was built from. If the list has shrunk from three to two by
        // then, the third entry does nothing.
        m_sourceDropDown->menu()->addAction(labels[i], this, [this, i] {
            if (i < m_state.sourceMenuItems().size())
                m_state.sourceMenuItems()[i].choose();
        });
    }
}

void QuoteHeader::setDimmed(bool dimmed)
{
    // Setting a style sheet restyles every widget under m_quotes, so an unchanged state returns
    // early. The empty sheet is the exception: the constructor's first call must apply the colours
    // even if the flag already agrees.
    if (dimmed == m_dimmed && !m_quotes->styleSheet().isEmpty())
        return;
    m_dimmed = dimmed;
    const double opacity = dimmed ? palette::staleOpacity : 1;
    const auto rgba = [opacity](QRgb rgb) { return styleColor(rgb, opacity); };
    // Dimming is done by the alpha of the colours. The property rules weigh the same, so the later
    // one wins on a label with two of them: up or down over suspicious, suspicious over accent.
    // The support label is picked by its id with an opaque colour and stays at full strength when
    // the quotes fade.
    m_quotes->setStyleSheet(
        QStringLiteral("QLabel { color: %1; } QLabel[accent=\"true\"] { color: "
                       "%2; } QLabel[suspicious=\"true\"] { color: %4; }"
                       "QLabel[up=\"true\"] { color: %5; }"
                       "QLabel[down=\"true\"] { color: %6; }"
                       "QFrame#quoteRule { background: %1; }"
                       "QLabel#supportLabel { color: %3; }")
            .arg(rgba(palette::text), rgba(palette::accent), QColor(palette::text).name(),
                rgba(palette::suspiciousQuote), rgba(palette::priceUp), rgba(palette::priceDown)));
}

} // namespace kiymet

#include "quote_header.moc"
