// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/card_view.h"

#include "app/theme/fluent_theme.h"
#include "app/theme/marks.h"
#include "app/theme/text_style.h"
#include "app/views/main/main_page_state.h"
#include "app/views/main/number_box.h"
#include "app/widgets/paint_helpers.h"
#include "app/widgets/stale_age_label.h"
#include "app/widgets/suspicious_mark.h"
#include "app/widgets/toggle_switch.h"
#include "app/widgets/wrap_grid.h"
#include "core/model/cards/card_kinds.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kiymet {

namespace {

TextHolder &holder(BorsaIstanbul &card, int number)
{
    return *textHolders(card)[static_cast<size_t>(number - 1)];
}

// The theme's colour of each CardTint, in the enum's order.
constexpr QRgb tintColors[]
    = { palette::freeMarketTint, palette::exchangeUsdTint, palette::exchangeTryTint };

constexpr int panelRadius = 8;

// The line that says why a card stopped is an alert to screen readers, which read it out as it
// is shown.
QAccessibleInterface *accessibleProblem(const QString &, QObject *object)
{
    if (object->isWidgetType() && object->objectName() == QLatin1String("cardProblem"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

// Which box a card cannot read, and how the dealer writes it so that it can: a comma is the
// commonest slip, as Turkish writes decimals with one.
QString problemText(const CardBox &row, const BorsaIstanbul &card)
{
    const QString caption = row.caption.toString();
    if (textHolders(card)[size_t(row.holder - 1)]->textView().contains(u','))
        return caption % QStringLiteral(" okunamıyor: ondalık için nokta kullanın");
    return caption % QStringLiteral(" okunamıyor: bir sayı yazın");
}

} // namespace

CardView::CardView(MainPageState &state, const CardViewEntry &entry, QWidget *parent)
    : QFrame(parent)
    , m_state(state)
    // Cards are only made of the table's kinds: by the menus, and from a day's setup that was
    // checked against the table.
    , m_kind(*findCardKind(entry.cardKind))
    , m_key(entry.key)
    , m_cardId(entry.cardId)
    , m_suspiciousMark(new SuspiciousMark(this))
    , m_staleAge(new StaleAgeLabel(this))
    , m_problem(new QLabel(this))
{
    setObjectName(QStringLiteral("cardView"));
    const QString side = sideName(entry.isBuy).toString();
    setAccessibleName(m_kind.name.toString() % u' ' % side);
    setAttribute(Qt::WA_StyledBackground, false);
    setStyleSheet(NumberBox::hostStyleSheet());

    // Cells of caption and box in reading order, wrapped onto further rows where the card is too
    // narrow for one: no box is ever narrower than its text, and no card wider than the list.
    auto *grid = new WrapGrid;
    grid->setContentsMargins(14, 8, 10, 12);
    grid->setSpacing(12, 10);

    BorsaIstanbul &card = record();
    for (int column = 0; column < int(m_kind.boxes.size()); ++column) {
        const CardBox &row = m_kind.boxes[size_t(column)];
        const QString caption = row.caption.toString();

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
            box.toggle->setObjectName(row.flag.name);
            // toggled, not clicked: the accessibility action "Toggle" flips the switch without a
            // click. Flips from code are made with the switch's signals blocked.
            connect(box.toggle, &ToggleSwitch::toggled, this,
                [this, column](bool position) { flip(column, position); });
            head->addWidget(box.toggle);
        }
        head->addStretch(); // the switch stays beside its caption however wide the box is

        box.edit = new NumberBox(holder(card, row.holder), row.filter, this);
        box.edit->setObjectName(QStringLiteral("text%1").arg(row.holder));
        box.edit->setPlaceholderText(row.placeholder.toString());
        box.edit->setAccessibleName(caption);
        box.edit->setFlash(state.flash(), NumberBox::Notation::Plain);
        box.edit->installEventFilter(this);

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
    auto *marks = new QHBoxLayout;
    marks->setContentsMargins(0, 0, 0, 0);
    marks->setSpacing(6);
    marks->addWidget(m_suspiciousMark);
    marks->addWidget(m_staleAge);
    marks->addWidget(sideMark);
    grid->setCorner(marks);

    // Under the boxes, in sight only while the card cannot compute.
    [[maybe_unused]] static const bool accessible
        = (QAccessible::installFactory(accessibleProblem), true);
    m_problem->setObjectName(QStringLiteral("cardProblem"));
    m_problem->setFont(fixedTextStyle({ .fontSize = 12, .fontWeight = 600 }).font());
    m_problem->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg(QColor(palette::invalidInputText).name()));
    m_problem->setWordWrap(true);
    m_problem->setContentsMargins(14, 0, 10, 10);
    m_problem->hide();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(grid);
    column->addWidget(m_problem);

    connect(&m_state, &MainPageState::cardRecomputed, this, [this](qint64 cardId) {
        if (cardId == m_cardId)
            sync();
    });
    sync();
}

CardView::~CardView() = default;

BorsaIstanbul &CardView::record() const
{
    return m_state.card(m_cardId);
}

void CardView::flip(int column, bool position)
{
    const CardBox &row = m_kind.boxes[size_t(column)];
    applySwitch(row, record(), position);
    m_state.recomputeCard(m_cardId); // the local rebuild: this card alone, at once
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
    const auto stoppedAt = std::ranges::find(m_kind.boxes, unreadable, &CardBox::holder);
    const QString why = stoppedAt == m_kind.boxes.end() ? QString() : problemText(*stoppedAt, card);
    for (size_t i = 0; i < m_kind.boxes.size(); ++i) {
        const CardBox &row = m_kind.boxes[i];
        const Box &box = m_boxes[qsizetype(i)];
        const bool editable = isEditable(row, card);
        // Read-only, not disabled: a computed price can still be selected and copied.
        if (box.edit->isReadOnly() == editable)
            box.edit->setReadOnly(!editable);
        box.edit->setMark(row.holder == unreadable ? NumberBox::Mark::Invalid
                : editable                         ? NumberBox::Mark::None
                                                   : computedMark);
        if (row.holder == unreadable) {
            box.edit->setToolTip(why);
            box.edit->setAccessibleDescription(why);
        }
        if (box.toggle && box.toggle->isChecked() != card.*row.flag.member) {
            const QSignalBlocker quiet(box.toggle);
            box.toggle->setChecked(card.*row.flag.member);
        }
    }

    if (why != m_problem->text()) {
        m_problem->setText(why);
        m_problem->setAccessibleName(why);
        m_problem->setVisible(!why.isEmpty());
    }

    if (!m_outOfSight)
        syncMarks();
}

bool CardView::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the box the card cannot read: a screen reader says why, as the eye sees it. It
    // reads an alert out as the alert is shown, so the line is shown anew.
    if (event->type() == QEvent::FocusOut && !m_problem->isHidden()
        && static_cast<NumberBox *>(watched)->isInvalid()) {
        m_problem->hide();
        m_problem->show();
    }
    return QFrame::eventFilter(watched, event);
}

void CardView::syncMarks()
{
    m_staleAge->showAge(m_state.staleAge());

    m_suspiciousMark->showMark(m_state.suspiciousMarks().newestMark(m_kind.quotes));
}

int CardView::holderOf(const QWidget *widget) const
{
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        if (widget && m_boxes[i].edit == widget)
            return m_kind.boxes[size_t(i)].holder;
    }
    return 0;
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
    QColor tint(tintColors[int(m_kind.tint)]);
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

} // namespace kiymet
