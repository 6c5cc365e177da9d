// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/card_view.h"

#include "app/theme/assets.h"
#include "app/theme/fluent_theme.h"
#include "app/theme/marks.h"
#include "app/theme/text_style.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "app/widgets/paint_helpers.h"
#include "app/widgets/stale_age_label.h"
#include "app/widgets/toggle_switch.h"
#include "app/widgets/wrap_grid.h"
#include "core/model/cards/borsa_istanbul.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

namespace kiymet {

namespace {

// A record flag together with its name: the name is the objectName of the switch showing it.
struct Flag {
    bool BorsaIstanbul::*member = nullptr;
    const char *name = nullptr;
};
constexpr Flag manual1 { &BorsaIstanbul::isManual1, "isManual1" };
constexpr Flag manual2 { &BorsaIstanbul::isManual2, "isManual2" };
constexpr Flag manual4 { &BorsaIstanbul::isManual4, "isManual4" };
constexpr Flag manual5 { &BorsaIstanbul::isManual5, "isManual5" };
constexpr Flag manual6 { &BorsaIstanbul::isManual6, "isManual6" };

enum class Editable { Never, Always, WhileOn, WhileOff }; // WhileOn/Off: of the row's flag

enum class SwitchAction {
    None,
    InvertPair, // ignores the position, turns isManual2 and isManual5 over together
    InvertOwn, // ignores the position, turns the row's own flag over
    SetAndRebuildAll, // sets the row's flag to the position, then rebuilds the whole screen
};

constexpr const char *digits = "[0-9.,]+";
constexpr const char *signedDigits = "[0-9.,-]+";

struct BoxRow {
    const char *caption;
    const char *placeholder;
    int holder; // 1..6: text1..text6
    Editable editable;
    Flag flag; // the flag the editable rule and the switch refer to
    const char *filter;
    SwitchAction switchAction = SwitchAction::None;
};

} // namespace

struct CardLayout {
    const char *name; // as the creation menu names the card, for screen readers
    QRgb tint;
    std::vector<BoxRow> rows;
};

namespace {

const CardLayout freeMarketLayout { "Serbest Piyasa", palette::freeMarketTint,
    {
        { "SPOT ONS * 31.99", "SPOT ONS", 1, Editable::Never, {}, digits },
        { "FARK", "FARK", 2, Editable::WhileOff, manual2, signedDigits },
        { "PİYASA FİYATI", "FARKLI XAUUSD", 3, Editable::Never, {}, digits },
        { "FARKLI ONS", "FARKLI ONS", 4, Editable::Never, {}, digits },
        { "ONS FARK", "ONS FARK", 5, Editable::WhileOn, manual5, signedDigits,
            SwitchAction::InvertPair },
    } };

const CardLayout exchangeUsdLayout { "KMP ALTIN- STANDART(USD)", palette::exchangeUsdTint,
    {
        { "ONS", "ONS", 3, Editable::Never, {}, digits },
        { "FARK", "FARK", 2, Editable::WhileOff, manual5, digits },
        { "MSRF", "MSRF", 4, Editable::Always, {}, signedDigits },
        { "MSRF+ONS", "MSRF + ONS", 5, Editable::WhileOn, manual5, digits,
            SwitchAction::InvertPair },
    } };

const CardLayout exchangeTryLayout { "KMP ALTIN- STANDART(TRY)", palette::exchangeTryTint,
    {
        { "XAUTRY", "XAUTRY", 1, Editable::WhileOn, manual1, digits,
            SwitchAction::SetAndRebuildAll },
        { "USDTRY", "USDTRY", 2, Editable::WhileOn, manual2, digits, SwitchAction::InvertOwn },
        { "XAUUSD", "XAUUSD", 3, Editable::Never, {}, digits },
        { "MSRF", "MSRF", 4, Editable::WhileOn, manual4, signedDigits, SwitchAction::InvertOwn },
        { "MASRAF + ONS", "MASRAF + ONS", 5, Editable::WhileOn, manual5, digits },
        { "ONS FARK", "ONS FARK", 6, Editable::WhileOn, manual6, digits, SwitchAction::InvertOwn },
    } };

const CardLayout &layoutFor(qint64 cardKind)
{
    switch (cardKind) {
    case FreeMarketCard:
        return freeMarketLayout;
    case ExchangeUsdCard:
        return exchangeUsdLayout;
    default:
        return exchangeTryLayout;
    }
}

TextHolder &holder(BorsaIstanbul &card, int number)
{
    return *textHolders(card)[static_cast<size_t>(number - 1)];
}

bool isEditable(const BoxRow &row, const BorsaIstanbul &card)
{
    switch (row.editable) {
    case Editable::Never:
        return false;
    case Editable::Always:
        return true;
    case Editable::WhileOn:
        return card.*row.flag.member;
    case Editable::WhileOff:
        return !(card.*row.flag.member);
    }
    return false;
}

constexpr int panelRadius = 8;

// A computed value whose prices are not live: the box's text faded as the header lines fade.
QString staleTextColor()
{
    QColor color(palette::controlTextDisabled);
    color.setAlphaF(palette::staleOpacity);
    return color.name(QColor::HexArgb);
}

} // namespace

CardView::CardView(MainPageState &state, const CardViewEntry &entry, QWidget *parent)
    : QFrame(parent)
    , m_state(state)
    , m_layout(layoutFor(entry.cardKind))
    , m_key(entry.key)
    , m_cardId(entry.cardId)
    , m_suspiciousMark(new QLabel(this))
    , m_staleAge(new StaleAgeLabel(this))
{
    setObjectName(QStringLiteral("cardView"));
    const QString side = entry.isBuy ? QStringLiteral("Alış") : QStringLiteral("Satış");
    setAccessibleName(QString::fromUtf8(m_layout.name) % u' ' % side);
    setAttribute(Qt::WA_StyledBackground, false);
    // The boxes paint their own frames (NumberBox::paintEvent); the sheet keeps the frames'
    // widths, so that the text sits where it always has, and the thicker frame of an unreadable
    // box takes from its padding, so that its text neither moves nor loses room.
    setStyleSheet(QStringLiteral(
        "QLabel { color: %1; }"
        "QLineEdit, QLineEdit:focus, QLineEdit:read-only, QLineEdit:read-only:focus {"
        " background: transparent; border-color: transparent; border-radius: 0px; }"
        "QLineEdit[invalid=\"true\"] { border: 2px solid transparent; padding: 3px 9px; }"
        "QLineEdit[stale=\"true\"] { color: %2; }")
                      .arg(QColor(palette::text).name(), staleTextColor()));

    // Cells of caption and box in reading order, wrapped onto further rows where the card is too
    // narrow for one: no box is ever narrower than its text, and no card wider than the list.
    auto *grid = new WrapGrid(this);
    grid->setContentsMargins(14, 8, 10, 12);
    grid->setSpacing(12, 10);

    BorsaIstanbul &card = record();
    for (int column = 0; column < int(m_layout.rows.size()); ++column) {
        const BoxRow &row = m_layout.rows[size_t(column)];
        const QString caption = QString::fromUtf8(row.caption);

        auto *head = new QHBoxLayout;
        head->setContentsMargins(0, 0, 0, 0);
        head->setSpacing(8);
        head->addStrut(ToggleSwitch::pill.height()); // captions with and without a switch align
        auto *label = new QLabel(caption, this);
        label->setFont(fixedTextStyle({ .fontSize = 12, .fontWeight = 600 }).font());
        head->addWidget(label);

        Box box;
        if (row.switchAction != SwitchAction::None) {
            box.toggle = new ToggleSwitch(caption, this);
            box.toggle->setObjectName(QString::fromLatin1(row.flag.name));
            // toggled, not clicked: the accessibility action "Toggle" flips the switch without a
            // click. Flips from code are made with the switch's signals blocked.
            connect(box.toggle, &ToggleSwitch::toggled, this,
                [this, column](bool position) { flip(column, position); });
            head->addWidget(box.toggle);
        }
        head->addStretch(); // the switch stays beside its caption however wide the box is

        box.edit = new NumberBox(holder(card, row.holder), QString::fromLatin1(row.filter), this);
        box.edit->setObjectName(QStringLiteral("text%1").arg(row.holder));
        box.edit->setPlaceholderText(QString::fromUtf8(row.placeholder));
        box.edit->setAccessibleName(caption);

        auto *cell = new QVBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        cell->setSpacing(4);
        cell->addLayout(head);
        cell->addWidget(box.edit);
        grid->addCell(cell);
        m_boxes.append(box);
    }

    auto *sideMark = new QLabel(entry.isBuy ? QStringLiteral("A") : QStringLiteral("S"), this);
    sideMark->setObjectName(QStringLiteral("sideMark"));
    sideMark->setToolTip(side);
    sideMark->setAccessibleName(side);
    sideMark->setFont(fixedTextStyle({ .fontSize = 13, .fontWeight = 700 }).font());
    m_staleAge->setFont(fixedTextStyle({ .fontSize = 11, .fontWeight = 600 }).font());
    m_staleAge->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_suspiciousMark->setObjectName(QStringLiteral("suspiciousMark"));
    m_suspiciousMark->setPixmap(
        QIcon(assetPath(u"icons/suspicious.svg")).pixmap(QSize(14, 14), devicePixelRatioF()));
    m_suspiciousMark->setAccessibleName(suspiciousPriceText);
    m_suspiciousMark->hide();
    auto *marks = new QHBoxLayout;
    marks->setContentsMargins(0, 0, 0, 0);
    marks->setSpacing(6);
    marks->addWidget(m_suspiciousMark);
    marks->addWidget(m_staleAge);
    marks->addWidget(sideMark);
    grid->setCorner(marks);

    sync();
}

CardView::~CardView() = default;

BorsaIstanbul &CardView::record() const
{
    return m_state.card(m_cardId);
}

void CardView::flip(int column, bool position)
{
    const BoxRow &row = m_layout.rows[size_t(column)];
    BorsaIstanbul &card = record();
    switch (row.switchAction) {
    case SwitchAction::None:
        break;
    case SwitchAction::InvertPair:
        card.isManual2 = !card.isManual2;
        card.isManual5 = !card.isManual5;
        break;
    case SwitchAction::InvertOwn:
        card.*row.flag.member = !(card.*row.flag.member);
        break;
    case SwitchAction::SetAndRebuildAll:
        card.*row.flag.member = position;
        break;
    }
    sync(); // the local rebuild: this card alone, at once
    if (row.switchAction == SwitchAction::SetAndRebuildAll)
        m_state.setAllState();
    emit m_state.setupChanged();
}

void CardView::sync()
{
    const BorsaIstanbul &card = record();
    const CalcOutcome outcome = m_state.cardOutcome(m_cardId);
    const int unreadable = outcome.status == CalcOutcome::Unreadable ? outcome.holder : 0;
    // A card stopped at an unreadable box keeps its last computed values: they must not look
    // current, however live the feed.
    const NumberBox::Mark computedMark = unreadable ? NumberBox::Mark::NotComputed
        : m_state.isStale()                         ? NumberBox::Mark::Stale
                                                    : NumberBox::Mark::None;
    for (size_t i = 0; i < m_layout.rows.size(); ++i) {
        const BoxRow &row = m_layout.rows[i];
        const Box &box = m_boxes[qsizetype(i)];
        const bool editable = isEditable(row, card);
        // Read-only, not disabled: a computed price can still be selected and copied.
        if (box.edit->isReadOnly() == editable)
            box.edit->setReadOnly(!editable);
        box.edit->setMark(row.holder == unreadable ? NumberBox::Mark::Invalid
                : editable                         ? NumberBox::Mark::None
                                                   : computedMark);
        if (box.toggle && box.toggle->isChecked() != card.*row.flag.member) {
            const QSignalBlocker quiet(box.toggle);
            box.toggle->setChecked(card.*row.flag.member);
        }
    }

    if (!m_outOfSight)
        syncMarks();
}

void CardView::syncMarks()
{
    m_staleAge->showAge(m_state.staleAge());

    const std::optional<QString> suspicious
        = m_state.suspiciousMarks().newestMark(quoteCodesOf(record().cardKind));
    if (suspicious) {
        const QString why = suspiciousSince(*suspicious);
        if (m_suspiciousMark->toolTip() != why) {
            m_suspiciousMark->setToolTip(why);
            m_suspiciousMark->setAccessibleDescription(why);
        }
    }
    m_suspiciousMark->setVisible(suspicious.has_value());
}

QList<QWidget *> CardView::focusChain() const
{
    QList<QWidget *> chain;
    for (const Box &box : m_boxes) {
        if (box.toggle)
            chain.append(box.toggle);
        chain.append(box.edit);
    }
    return chain;
}

void CardView::takeFocus(Qt::FocusReason reason)
{
    for (const Box &box : std::as_const(m_boxes)) {
        if (!box.edit->isReadOnly()) {
            box.edit->setFocus(reason);
            return;
        }
    }
    // Only while it has the focus: as a stop of Tab, or taken by a click on its ground, the card
    // would end the edit in the box the dealer is typing in.
    setFocusPolicy(Qt::TabFocus);
    setFocus(reason);
}

void CardView::focusOutEvent(QFocusEvent *event)
{
    setFocusPolicy(Qt::NoFocus);
    QFrame::focusOutEvent(event);
}

bool CardView::focusNextPrevChild(bool next)
{
    // The card is nowhere on the way of Tab: from the card itself, Tab goes on into its controls
    // and Shift+Tab back from the first of them.
    if (hasFocus()) {
        focusChain().constFirst()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (next)
            return true;
    }
    return QFrame::focusNextPrevChild(next);
}

void CardView::setLifted(bool lifted)
{
    if (lifted == m_lifted)
        return;
    m_lifted = lifted;
    update();
}

void CardView::setOutOfSight(bool outOfSight)
{
    if (outOfSight == m_outOfSight)
        return;
    m_outOfSight = outOfSight;
    for (const Box &box : std::as_const(m_boxes))
        box.edit->setOutOfSight(outOfSight);
    if (!outOfSight)
        syncMarks();
}

void CardView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QColor tint(m_layout.tint);
    // A tick repaints single boxes, which lie inside the panel's straight part: a plain fill there
    // gives the same pixels as the rounded panel at a fraction of the cost.
    const QRect straight = rect().adjusted(panelRadius, panelRadius, -panelRadius, -panelRadius);
    if (!m_lifted && straight.contains(event->rect())) {
        tint.setAlphaF(palette::cardTintOpacity);
        painter.fillRect(event->rect(), tint);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_lifted) {
        painter.setPen(QPen(tint, 1.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
    } else {
        tint.setAlphaF(palette::cardTintOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
    }
    painter.drawRoundedRect(panel, panelRadius, panelRadius);
    paintFocusRing(painter, *this, panelRadius);
}

QList<int> dealerHolders(const BorsaIstanbul &card)
{
    QList<int> holders;
    for (const BoxRow &row : layoutFor(card.cardKind).rows) {
        if (isEditable(row, card))
            holders.append(row.holder);
    }
    return holders;
}

} // namespace kiymet
