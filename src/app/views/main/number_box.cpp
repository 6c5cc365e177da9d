#include "views/main/number_box.h"

#include "state/text_holder.h"
#include "utilities/ui_utilities.h"

#include <QContextMenuEvent>
#include <QFocusEvent>

#include <utility>

namespace kiymet {

RunFilter::RunFilter(const QString &pattern, QObject *parent)
    : QValidator(parent)
    , m_run(pattern)
{
}

QValidator::State RunFilter::validate(QString &input, int &position) const
{
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    for (auto it = m_run.globalMatch(input); it.hasNext();) {
        const auto match = it.next();
        kept += match.captured();
        const qsizetype start = match.capturedStart();
        if (start < position)
            keptBeforeCursor
                += static_cast<int>(qMin(match.capturedEnd(), qsizetype(position)) - start);
    }
    if (kept.size() != input.size()) {
        input = kept;
        position = keptBeforeCursor;
    }
    return Acceptable;
}

NumberBox::NumberBox(TextHolder &holder, const QString &filterPattern, QWidget *parent)
    : QLineEdit(parent)
    , m_holder(holder)
    , m_filter(filterPattern)
{
    showText(holder.text());
    setValidator(&m_filter);
    // Every change of the box's text reaches the holder: typing, and text set by assistive
    // technology or by code. A text shown from the holder comes back unchanged, and the holder
    // announces real changes only, so there is no loop; the caret stays where it is.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!isReadOnly())
            m_holder.type(text);
    });
    connect(&m_holder, &TextHolder::textChanged, this, &NumberBox::showText);
    // Enter shows what the formulas made of the typed text; typing goes on from there.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        endEdit();
        beginEdit();
    });
}

NumberBox::~NumberBox()
{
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

void NumberBox::focusInEvent(QFocusEvent *event)
{
    showHeldText(); // typing must start from the holder's text
    QLineEdit::focusInEvent(event);
    beginEdit();
}

void NumberBox::focusOutEvent(QFocusEvent *event)
{
    // A context menu takes the focus only while it is open; the edit goes on under it.
    if (event->reason() != Qt::PopupFocusReason) {
        endEdit();
        end(false); // a box too narrow for its text shows the end, where the decimals are
    }
    QLineEdit::focusOutEvent(event);
}

void NumberBox::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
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
    // The filter is for typed and pasted text; the formulas' texts ("-0.5", "Infinity") are shown
    // as written. The cursor stays where the dealer left it.
    const int cursor = cursorPosition();
    setValidator(nullptr);
    setText(text);
    setValidator(&m_filter);
    if (hasFocus())
        setCursorPosition(qMin(cursor, int(text.size())));
}

void NumberBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The card's menu, not the toolkit's edit menu; cut, copy and paste stay on their keys.
    event->ignore();
}

void NumberBox::setInvalid(bool invalid)
{
    if (invalid == m_invalid)
        return;
    m_invalid = invalid;
    setToolTip(invalid ? invalidNumberText : QString());
    setStyleMark(*this, "invalid", invalid);
    describeMarks();
}

void NumberBox::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    setStyleMark(*this, "stale", stale);
    describeMarks();
}

void NumberBox::describeMarks()
{
    setAccessibleDescription(m_invalid ? invalidNumberText : m_stale ? stalePriceText : QString());
}

} // namespace kiymet
