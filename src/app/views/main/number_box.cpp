// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/number_box.h"

#include "app/theme/fluent_theme.h"
#include "app/theme/marks.h"
#include "app/widgets/price_flash.h"
#include "core/model/number_rules.h"
#include "core/model/products/product_pricing.h"
#include "core/state/text_holder.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QtMath>
#include <qapplicationstatic.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kiymet {

namespace {

// Copies of the dealer's input events that carry only the kept characters; everything else
// (modifiers, positions, time, device) is the original's.
class KeptKey : public QKeyEvent {
public:
    KeptKey(const QKeyEvent &key, const QString &text)
        : QKeyEvent(key)
    {
        m_text = text;
    }
};

class KeptCommit : public QInputMethodEvent {
public:
    KeptCommit(const QInputMethodEvent &event, const QString &commit)
        : QInputMethodEvent(event)
    {
        setCommitString(commit, event.replacementStart(), event.replacementLength());
    }
};

class KeptDrop : public QDropEvent {
public:
    KeptDrop(const QDropEvent &drop, const QMimeData &data)
        : QDropEvent(drop)
    {
        m_data = &data;
    }
};

// Whether QLineEdit types a key's text into the box: anything but control characters, unless
// Ctrl without Alt makes the key a shortcut.
bool typesText(const QKeyEvent &key)
{
    if (key.modifiers() == Qt::ControlModifier
        || key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    const QString text = key.text();
    return std::any_of(
        text.begin(), text.end(), [](QChar c) { return c.category() != QChar::Other_Control; });
}

// The panels the boxes share, by size and look; gone with the application, as pixmaps must be.
using PanelsByLook = QHash<QString, QPixmap>;
Q_APPLICATION_STATIC(PanelsByLook, sharedPanels)

} // namespace

// The most a number can take in a font: the advances of its characters, plus, between each two,
// the most that kerning sets any two of a number's characters apart. Measured once per font.
class NumeralWidths {
public:
    static const NumeralWidths &of(const QFont &font);
    // nullopt when `text` holds other characters than a number's.
    std::optional<qreal> bound(QStringView text) const;

private:
    explicit NumeralWidths(const QFont &font);

    static constexpr QStringView numerals = u"0123456789.,-";
    std::array<qreal, numerals.size()> m_advances {};
    qreal m_kerning = 0;
};

const NumeralWidths &NumeralWidths::of(const QFont &font)
{
    static QHash<QString, NumeralWidths> measured;
    const QString key = font.key();
    auto it = measured.constFind(key);
    if (it == measured.cend())
        it = measured.insert(key, NumeralWidths(font));
    return *it;
}

NumeralWidths::NumeralWidths(const QFont &font)
{
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < numerals.size(); ++i)
        m_advances[size_t(i)] = metrics.horizontalAdvance(numerals[i]);
    for (qsizetype a = 0; a < numerals.size(); ++a) {
        for (qsizetype b = 0; b < numerals.size(); ++b) {
            const qreal pair = metrics.horizontalAdvance(numerals[a] % numerals[b]);
            m_kerning = std::max(m_kerning, pair - m_advances[size_t(a)] - m_advances[size_t(b)]);
        }
    }
}

std::optional<qreal> NumeralWidths::bound(QStringView text) const
{
    qreal width = 0;
    for (const QChar c : text) {
        const qsizetype at = numerals.indexOf(c);
        if (at < 0)
            return std::nullopt;
        width += m_advances[size_t(at)];
    }
    return width + qreal(std::max<qsizetype>(0, text.size() - 1)) * m_kerning;
}

// The boxes in the hold, on one timer for all of them that runs only while some box waits: a box
// entering the hold costs no timer start and no clock reading, however often prices change. A box
// gives its width back at the second timeout after it entered, a hold of one to two intervals.
class WidthHold {
public:
    WidthHold()
    {
        m_timer.setInterval(NumberBox::widthHold);
        m_timer.callOnTimeout([this] { timeout(); });
    }
    void setInterval(std::chrono::milliseconds hold) { m_timer.setInterval(hold); }
    void enter(NumberBox *box)
    {
        m_entered.push_back(box);
        if (!m_timer.isActive())
            m_timer.start();
    }
    void forget(NumberBox *box)
    {
        std::erase(m_entered, box);
        std::erase(m_waiting, box);
    }

private:
    void timeout()
    {
        for (NumberBox *box : std::exchange(m_waiting, std::exchange(m_entered, {})))
            box->giveBackWidth();
        if (m_waiting.empty() && m_entered.empty())
            m_timer.stop();
    }

    QTimer m_timer;
    std::vector<NumberBox *> m_entered; // since the last timeout
    std::vector<NumberBox *> m_waiting; // since the one before
};

namespace {
Q_APPLICATION_STATIC(WidthHold, widthHolds)
} // namespace

RunFilter::RunFilter(const QString &pattern)
    : m_run(compiledRun(pattern))
{
}

QRegularExpression RunFilter::compiledRun(const QString &pattern)
{
    // Copies share the compiled pattern; every box of a list compiling its own would cost memory
    // for hundreds of identical ones.
    static QHash<QString, QRegularExpression> compiled;
    auto it = compiled.constFind(pattern);
    if (it == compiled.cend())
        it = compiled.insert(pattern, QRegularExpression(pattern));
    return *it;
}

QString RunFilter::keep(const QString &text, int *position) const
{
    QString kept;
    kept.reserve(text.size());
    int keptBefore = 0;
    for (auto it = m_run.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        kept += match.capturedView();
        const qsizetype start = match.capturedStart();
        if (position && start < *position)
            keptBefore += static_cast<int>(qMin(match.capturedEnd(), qsizetype(*position)) - start);
    }
    if (position)
        *position = keptBefore;
    return kept;
}

QString NumberBox::hostStyleSheet()
{
    // A computed value whose prices are not live: its text faded as the header lines fade.
    QColor stale(palette::controlTextDisabled);
    stale.setAlphaF(palette::staleOpacity);
    QColor flatStale(palette::text);
    flatStale.setAlphaF(palette::staleOpacity);
    // The boxes paint their own frames (paintEvent); the sheet keeps the frames' widths, so that
    // the text sits where it always has, and the thicker frame of an unreadable box takes from
    // its padding, so that its text neither moves nor loses room.
    return QStringLiteral(
        "QLabel { color: %1; }"
        "QLineEdit, QLineEdit:focus, QLineEdit:read-only, QLineEdit:read-only:focus {"
        " background: transparent; border-color: transparent; border-radius: 0px; }"
        "QLineEdit[invalid=\"true\"] { border: 2px solid transparent; padding: 3px 9px; }"
        "QLineEdit[stale=\"true\"] { color: %2; }"
        "QLineEdit[flat=\"true\"] { color: %1; }"
        "QLineEdit[flat=\"true\"][stale=\"true\"] { color: %3; }")
        .arg(QColor(palette::text).name(), stale.name(QColor::HexArgb),
            flatStale.name(QColor::HexArgb));
}

NumberBox::NumberBox(TextHolder &holder, const QString &filterPattern, QWidget *parent)
    : QLineEdit(parent)
    , m_holder(holder)
    , m_filter(filterPattern)
{
    showText(holder.text());
    m_lastText = text();
    connect(this, &QLineEdit::textChanged, this, &NumberBox::takeText);
    connect(this, &QLineEdit::textChanged, this, &NumberBox::fitText);
    connect(&m_holder, &TextHolder::textChanged, this, &NumberBox::showNewText);
    // Enter shows what the formulas made of the typed text; typing goes on from there.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        endEdit();
        beginEdit();
    });
}

NumberBox::~NumberBox()
{
    if (m_flash)
        m_flash->forget(this);
    if (m_widthHeld)
        widthHolds->forget(this);
    // The record outlives its view; no edit of a box that is gone may hold its computations.
    if (m_holder.isEdited())
        m_holder.endEdit();
}

void NumberBox::setOutOfSight(bool outOfSight)
{
    m_outOfSight = outOfSight;
    if (!outOfSight)
        showHeldText();
}

void NumberBox::takeText(const QString &text)
{
    const QString before = std::exchange(m_lastText, text);
    // The holder's own text needs no word back; what else was added (text set by assistive
    // technology or code) comes back here cut down to its runs.
    if (m_showing || keepRuns(before))
        return;
    // Every other change of an editable box's text reaches the holder; it announces real changes
    // only.
    if (!isReadOnly())
        m_holder.type(text);
}

void NumberBox::insertKept(const QString &kept)
{
    if (!kept.isEmpty() || hasSelectedText())
        insert(kept);
}

bool NumberBox::keepRuns(const QString &before)
{
    // What the change added lies between the part it kept at the start and the part it kept at
    // the end; only that is cut down, so a formulas' "-3.12" keeps its minus when the dealer
    // types on after it.
    const QString now = text();
    const qsizetype head
        = std::mismatch(before.cbegin(), before.cend(), now.cbegin(), now.cend()).first
        - before.cbegin();
    const qsizetype tail
        = std::mismatch(before.crbegin(), before.crend() - head, now.crbegin(), now.crend() - head)
              .first
        - before.crbegin();
    const qsizetype addedEnd = now.size() - tail;
    const QString added = now.sliced(head, addedEnd - head);
    const int cursor = cursorPosition();
    int inAdded = int(std::clamp<qsizetype>(cursor - head, 0, added.size()));
    const QString kept = m_filter.keep(added, &inAdded);
    if (kept.size() == added.size())
        return false;
    setText(now.first(head) + kept + now.last(tail));
    setCursorPosition(
        cursor <= head ? cursor : int(head + inAdded + std::max<qsizetype>(0, cursor - addedEnd)));
    return true;
}

void NumberBox::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // QLineEdit pastes the selection for Ctrl+Shift+Insert on X11, else the clipboard.
        QClipboard *clipboard = QGuiApplication::clipboard();
        const bool selection = event->key() == Qt::Key_Insert
            && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
            && clipboard->supportsSelection();
        const QString pasted
            = clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
        const QString kept = m_filter.keep(pasted);
        if (kept.size() != pasted.size()) {
            insertKept(kept);
            event->accept();
            return;
        }
    } else if (typesText(*event)) {
        const QString typed = event->text();
        const QString kept = m_filter.keep(typed);
        if (kept.size() != typed.size()) {
            if (kept.isEmpty()) {
                insertKept(kept);
            } else {
                KeptKey keptKey(*event, kept);
                QLineEdit::keyPressEvent(&keptKey);
            }
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NumberBox::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    const QString kept = m_filter.keep(committed);
    if (isReadOnly() || kept.size() == committed.size()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (hasSelectedText())
        insert(QString()); // a commit takes the selection's place, even when none of it is kept
    KeptCommit keptCommit(*event, kept);
    QLineEdit::inputMethodEvent(&keptCommit);
    event->setAccepted(keptCommit.isAccepted());
}

void NumberBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A middle click pastes the selection where the press put the cursor.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection()) {
        const QString pasted = clipboard->text(QClipboard::Selection);
        const QString kept = m_filter.keep(pasted);
        if (kept.size() != pasted.size()) {
            deselect();
            insertKept(kept);
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void NumberBox::dropEvent(QDropEvent *event)
{
    const QString dropped = event->mimeData() ? event->mimeData()->text() : QString();
    const QString kept = m_filter.keep(dropped);
    if (isReadOnly() || kept.size() == dropped.size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData keptData;
    keptData.setText(kept);
    KeptDrop keptDrop(*event, keptData);
    QLineEdit::dropEvent(&keptDrop);
    event->setDropAction(keptDrop.dropAction());
    event->setAccepted(keptDrop.isAccepted());
}

void NumberBox::focusInEvent(QFocusEvent *event)
{
    showHeldText(); // typing must start from the holder's text
    QLineEdit::focusInEvent(event);
    beginEdit();
}

void NumberBox::focusOutEvent(QFocusEvent *event)
{
    // A context menu takes the focus only while it is open; the edit goes on under it.
    if (event->reason() != Qt::PopupFocusReason)
        endEdit();
    QLineEdit::focusOutEvent(event);
}

void NumberBox::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_layout.clearLayout(); // laid out again in the new font
    if (event->type() == QEvent::ReadOnlyChange) {
        // The style sheets give a read-only box the grey text of a computed price, and the style
        // reads ":read-only" only as it polishes the box: made editable, the box would draw the
        // dealer's text in that grey.
        style()->unpolish(this);
        style()->polish(this);
    }
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange) {
        endEdit();
        beginEdit();
    }
}

void NumberBox::beginEdit()
{
    if (hasFocus() && isEnabled() && !isReadOnly() && !m_holder.isEdited())
        m_holder.beginEdit();
}

void NumberBox::endEdit()
{
    if (!m_holder.isEdited())
        return;
    m_holder.endEdit();
    showText(m_holder.text());
}

void NumberBox::setFlash(PriceFlash &flash, Notation notation)
{
    m_flash = &flash;
    m_notation = notation;
}

void NumberBox::showNewText(const QString &text)
{
    const QString before = this->text();
    showText(text);
    if (!m_flash || this->text() == before)
        return;
    const auto value = [this](const QString &shown) -> std::optional<double> {
        // An empty box reads as 0 to the formulas, but its first price is no rise.
        if (shown.isEmpty())
            return std::nullopt;
        if (m_notation == Notation::Board) {
            const std::optional<qint64> kurus = readBoardPrice(shown);
            return kurus ? std::optional(double(*kurus)) : std::nullopt;
        }
        return readNumber(shown);
    };
    const std::optional<double> was = value(before), now = value(this->text());
    if (was && now && *was != *now)
        m_flash->start(this, *now > *was);
}

void NumberBox::showHeldText()
{
    if (!m_holding)
        return;
    m_holding = false;
    showText(std::exchange(m_heldText, {}));
}

void NumberBox::showText(const QString &text)
{
    if (m_holder.isEdited())
        return; // the dealer's text stays until the edit ends
    if (m_outOfSight && !hasFocus()) {
        m_heldText = text;
        m_holding = true;
        return;
    }
    if (text == this->text())
        return;
    // The formulas' texts ("-0.5", "Infinity") are shown as written, and the holder needs no word
    // of its own text. The cursor and the selection stay where the dealer left them: a price
    // selected for copying stays selected while ticks change it, the whole of it when it was
    // selected whole.
    const int cursor = cursorPosition();
    const int selectionStart = this->selectionStart();
    const int selected = int(selectedText().size());
    const bool wholeSelected = selected > 0 && selected == this->text().size();
    m_showing = true;
    setText(text);
    m_showing = false;
    if (!hasFocus())
        return;
    const int size = int(text.size());
    if (selected == 0 || selectionStart >= size) {
        setCursorPosition(qMin(cursor, size));
        return;
    }
    const int from = wholeSelected ? 0 : selectionStart;
    const int to = wholeSelected ? size : qMin(selectionStart + selected, size);
    // The cursor keeps its end of the selection.
    if (cursor == selectionStart)
        setSelection(to, from - to);
    else
        setSelection(from, to - from);
}

QSize NumberBox::minimumSizeHint() const
{
    return { neededWidth(), QLineEdit::minimumSizeHint().height() };
}

int NumberBox::neededWidth() const
{
    return std::max(m_widthNeeded, widthFor(placeholderText()));
}

const NumberBox::TextFrame &NumberBox::textFrame() const
{
    // The style sheets give a box the same frame in every state (the red frame of an unreadable
    // box included); asking the style on every tick would cost as much as the rest of the tick's
    // work on the box.
    if (m_textFrame)
        return *m_textFrame;
    ensurePolished();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    const QRect outer = panel.rect;
    m_textFrame
        = TextFrame { QMargins(contents.left() - outer.left(), contents.top() - outer.top(),
                          outer.right() - contents.right(), outer.bottom() - contents.bottom()),
              style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this) };
    return *m_textFrame;
}

int NumberBox::textFrameWidth() const
{
    // QLineEdit draws its text in the contents rectangle less 2 px on each side, and scrolls it
    // unless it fits there with the caret behind it.
    constexpr int sideMargin = 2;
    const TextFrame &frame = textFrame();
    return frame.contents.left() + frame.contents.right() + 2 * sideMargin + 1 + frame.caret;
}

int NumberBox::widthFor(const QString &text) const
{
    return qCeil(QFontMetricsF(font()).horizontalAdvance(text)) + textFrameWidth();
}

void NumberBox::fitText()
{
    const QString shown = text();
    // Laying a text out costs more than all else a tick does to a box; the widths of its
    // characters settle nearly every tick without it. Either way `needed` shows the text whole.
    if (!m_numerals) // the box keeps its font
        m_numerals = &NumeralWidths::of(font());
    const std::optional<qreal> most = m_numerals->bound(shown);
    int needed = most ? qCeil(*most) + textFrameWidth() : 0;
    if (!most || needed > width()) {
        needed = widthFor(shown);
        m_widthNeeded = std::max(m_widthNeeded, needed);
        if (needed > width())
            updateGeometry();
    }
    m_textNeeds = needed;
    if (m_widthHeld)
        m_widestHeld = std::max(m_widestHeld, needed);
    else if (needed < m_widthNeeded)
        enterHold();
}

void NumberBox::enterHold()
{
    m_widthHeld = true;
    m_widestHeld = m_textNeeds;
    widthHolds->enter(this);
}

void NumberBox::giveBackWidth()
{
    m_widthHeld = false;
    if (m_widestHeld < m_widthNeeded) {
        const int before = neededWidth();
        m_widthNeeded = m_widestHeld;
        if (neededWidth() != before)
            updateGeometry();
    }
    // A wider text came and went in the hold; the one shown since may stay for long.
    if (m_textNeeds < m_widthNeeded)
        enterHold();
}

void NumberBox::setWidthHold(std::chrono::milliseconds hold)
{
    widthHolds->setInterval(hold);
}

void NumberBox::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // A layout may have given the box less than its text: it learns only of texts that did not
    // fit when they came.
    fitText();
}

void NumberBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The card's menu, not the toolkit's edit menu; cut, copy and paste stay on their keys.
    event->ignore();
}

void NumberBox::setMark(Mark mark)
{
    if (mark == m_mark)
        return;
    const Mark before = std::exchange(m_mark, mark);
    const auto dimmed = [](Mark m) { return m == Mark::Stale || m == Mark::NotComputed; };
    if ((before == Mark::Invalid) != (mark == Mark::Invalid))
        setStyleMark(*this, "invalid", mark == Mark::Invalid);
    if (dimmed(before) != dimmed(mark))
        setStyleMark(*this, "stale", dimmed(mark));
    const QString why = mark == Mark::Invalid ? invalidNumberText
        : mark == Mark::NotComputed           ? notComputedText
        : mark == Mark::Stale                 ? stalePriceText
                                              : QString();
    setToolTip(why);
    setAccessibleDescription(why);
}

void NumberBox::setFlat(bool flat)
{
    if (flat == m_flat)
        return;
    m_flat = flat;
    setStyleMark(*this, "flat", flat);
    update();
}

NumberBox::PanelLook NumberBox::panelLook() const
{
    using namespace palette;
    if (m_flat) {
        const QRgb edge = hasFocus() ? accent : m_mark == Mark::Invalid ? invalidInput : 0;
        return { 0, edge, edge, edge ? 1 : 0, edge ? 1 : 0 };
    }
    const bool editable = isEnabled() && !isReadOnly();
    const QRgb fill = editable ? controlBackground : controlBackgroundDisabled;
    if (m_mark == Mark::Invalid)
        return { fill, invalidInput, invalidInput, 2, 2 };
    if (!editable) {
        const QRgb edge = hasFocus() ? accent : hairline;
        return { fill, edge, edge, 1, 1 };
    }
    if (hasFocus())
        return { fill, hairline, accent, 1, 2 };
    return { fill, hairline, boxBottomEdge, 1, 1 };
}

QPixmap NumberBox::paintPanel(const PanelLook &look) const
{
    // Boxes of one size and state share one pixmap: a card column holds hundreds of boxes, and
    // most of them look alike. A panel no box holds any more goes when the next new one is made,
    // so resizing the window leaves none of its passing sizes behind.
    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("%1x%2@%3:%4:%5:%6:%7:%8")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(look.fill, 0, 16)
                            .arg(look.edge, 0, 16)
                            .arg(look.bottomEdge, 0, 16)
                            .arg(look.edgeWidth)
                            .arg(look.bottomWidth);
    if (const auto shared = sharedPanels->constFind(key); shared != sharedPanels->cend())
        return *shared;
    sharedPanels->removeIf([](const auto &entry) { return entry.value().isDetached(); });
    constexpr qreal radius = 4;
    QPixmap panel(size() * ratio);
    panel.setDevicePixelRatio(ratio);
    panel.fill(Qt::transparent);
    QPainter painter(&panel);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF outer(rect());
    QPainterPath frame;
    frame.addRoundedRect(outer, radius, radius);
    painter.fillPath(frame, QColor::fromRgba(look.edge));
    painter.save();
    painter.setClipRect(outer.adjusted(0, outer.height() - look.bottomWidth, 0, 0));
    painter.fillPath(frame, QColor::fromRgba(look.bottomEdge));
    painter.restore();
    const qreal inset = look.edgeWidth;
    QPainterPath inside;
    inside.addRoundedRect(
        outer.adjusted(inset, inset, -inset, -look.bottomWidth), radius - inset, radius - inset);
    painter.fillPath(inside, QColor::fromRgba(look.fill));
    painter.end();
    sharedPanels->insert(key, panel);
    return panel;
}

void NumberBox::paintEvent(QPaintEvent *event)
{
    const PanelLook look = panelLook();
    // A move to a screen of another pixel ratio changes the pixmap's size as well.
    if (look != m_panelLook || m_panel.size() != size() * devicePixelRatioF()) {
        m_panel = paintPanel(look);
        m_panelLook = look;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_panel);
    // A computed price (no caret, no input method's text) that is not selected is drawn here,
    // unless QLineEdit would now put it elsewhere than it last did: it finds the character under
    // a click, or asked for by a screen reader, where it last drew the text.
    if (isReadOnly() && !hasSelectedText() && !isRightToLeft() && !text().isEmpty()) {
        if (const std::optional<TextPlace> place = placeText();
            place && place->at == m_lineEditAt) {
            QColor color = palette().color(QPalette::Text);
            if (m_flash)
                color = tinted(color, m_flash->tint(this), !m_flat);
            painter.setClipRect(place->clip);
            painter.setPen(color);
            m_layout.draw(&painter, place->at);
            return;
        }
    }
    painter.end();
    // The style sheet leaves the frame to the panel above; the line edit draws the text.
    QLineEdit::paintEvent(event);
    // It puts a text that fits where placeText does; it scrolls a longer one with the caret.
    const std::optional<TextPlace> place
        = isReadOnly() && !isRightToLeft() ? placeText() : std::nullopt;
    m_lineEditAt = place ? std::optional(place->at) : std::nullopt;
}

std::optional<NumberBox::TextPlace> NumberBox::placeText()
{
    const QString shown = text();
    if (m_layout.lineCount() == 0 || m_layout.text() != shown) {
        m_layout.setText(shown);
        m_layout.setFont(font());
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        m_layout.setTextOption(option);
        m_layout.setCacheEnabled(true); // drawing reuses the shaped glyphs
        m_layout.beginLayout();
        m_layout.createLine();
        m_layout.endLayout();
    }
    // In the contents rectangle less 2 px on each side, aligned, and centred on the font's
    // height, with 1 px above or below when aligned to the top or the bottom.
    constexpr int side = 2, above = 1;
    const QRect contents = rect().marginsRemoved(textFrame().contents);
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height();
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    const Qt::Alignment vertical = align & Qt::AlignVertical_Mask;
    const int top = vertical == Qt::AlignTop ? contents.top() + above
        : vertical == Qt::AlignBottom        ? contents.bottom() + 1 - lineHeight - above
                                      : contents.top() + (contents.height() - lineHeight + 1) / 2;
    const int lineWidth = contents.width() - 2 * side;
    const QTextLine line = m_layout.lineAt(0);
    const int used = qRound(line.naturalTextWidth()) + 1;
    if (used > lineWidth)
        return std::nullopt;
    const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    const int scroll = horizontal == Qt::AlignRight ? used - lineWidth + 1
        : horizontal == Qt::AlignHCenter            ? (used - lineWidth) / 2
                                                    : 0;
    return TextPlace { QPoint(contents.left() + side - scroll,
                           top - (qRound(line.ascent()) - metrics.ascent())),
        contents };
}

} // namespace kiymet
