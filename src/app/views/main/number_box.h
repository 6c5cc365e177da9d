// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextLayout>

#include <chrono>
#include <optional>

class QPainter;

namespace kiymet {

class NumeralWidths;
class PriceFlash;
class TextHolder;
class WidthHold;

// The runs of a text that match a pattern ("[0-9.,]+" lets digits, "." and "," through);
// everything else is dropped.
class RunFilter {
public:
    explicit RunFilter(const QString &pattern);

    // The matching runs of `text`, joined. With `position`, a place in `text` becomes the same
    // place among the kept characters: after the last kept one before it.
    QString keep(const QString &text, int *position = nullptr) const;

private:
    static QRegularExpression compiledRun(const QString &pattern);

    QRegularExpression m_run;
};

// A card box bound to a text holder both ways: typing (or any other change of an editable box's
// text) writes the holder, and whatever the holder is given (the formulas' results included) is
// shown as written. Any other change leaves only the runs of the box's pattern: what the dealer
// types, pastes, drops or commits through an input method loses its other characters before the
// box takes it, so the cursor ends after the last kept character and the undo history holds the
// dealer's own edits; what assistive technology or code adds is cut down to its runs. Only what
// a change adds is cut: a formulas' text outside the pattern (a "-3.12" in a box without a minus)
// stays as written when the dealer types on after it. While the dealer edits the box
// (it has the focus and is editable), only the dealer changes its text, caret and undo history;
// what the formulas write meanwhile is shown when the focus leaves or Enter is pressed. A box the
// formulas fill is read-only, not disabled: its price can be selected and copied.
class NumberBox : public QLineEdit {
    Q_OBJECT

public:
    NumberBox(TextHolder &holder, const QString &filterPattern, QWidget *parent = nullptr);
    ~NumberBox() override;

    // The style sheet of a panel that holds number boxes (a card, the product board): white
    // captions, and the boxes' text where NumberBox paints their frames.
    static QString hostStyleSheet();

    // Wide enough for its text and its placeholder: a box never hides a digit, so a layout never
    // makes it narrower than that. The width of a wider text it showed is given back only once
    // the box has shown narrower ones for `widthHold` to twice that, so a price flickering
    // between two widths does not lay its card out at every tick, and a card widened for a huge
    // number takes its old shape again once the number is gone.
    QSize minimumSizeHint() const override;
    // That width alone, without asking the style for the height: lining up a column of boxes
    // on every tick.
    int neededWidth() const;
    static constexpr std::chrono::milliseconds widthHold { 2000 };
    // For every box; tests shorten it.
    static void setWidthHold(std::chrono::milliseconds hold);

    // What the box's value cannot be trusted for, shown on the box and given as its tooltip and
    // accessible description. Invalid: the formulas could not read the dealer's text (a red
    // frame). NotComputed: a computed value that stopped following the market because another
    // box of its card cannot be read; Stale: a computed value whose prices are not live (both
    // dimmed).
    enum class Mark { None, Stale, NotComputed, Invalid };
    void setMark(Mark mark);
    Mark mark() const { return m_mark; }
    bool isInvalid() const { return m_mark == Mark::Invalid; }
    // A flat box has no panel but its focus frame, and light text: a price on a board, read from
    // afar, rather than a field of a form.
    void setFlat(bool flat);
    // How the box's prices read, to tell which way one went.
    enum class Notation { Plain, Board };
    // The box is tinted for a moment when a price the formulas give it rises or falls; never
    // while the dealer types in it, nor for the text an edit ends with.
    void setFlash(PriceFlash &flash, Notation notation);
    // A box scrolled out of sight keeps only the holder's latest text and lays it out once it is
    // back in sight or takes focus: laying out text is most of the cost of a tick, and most boxes
    // of a long list are out of sight.
    void setOutOfSight(bool outOfSight);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class WidthHold;

    // The box's rounded frame and fill in its current state: focus, read-only, invalid.
    struct PanelLook {
        QRgb fill, edge, bottomEdge;
        int edgeWidth, bottomWidth;
        bool operator==(const PanelLook &) const = default;
    };
    PanelLook panelLook() const;
    QPixmap paintPanel(const PanelLook &look) const;

    // Every change of the box's text but the holder's own.
    void takeText(const QString &text);
    // Puts the dealer's input, its other characters dropped, in place of the selection.
    void insertKept(const QString &kept);
    // Cuts what the last change added to `before` down to the matching runs, the cursor after
    // the last kept character before it; false if there was nothing to cut.
    bool keepRuns(const QString &before);
    // Where QLineEdit draws the text: the box less `contents` (its frame, padding and text
    // margins); and the caret's width.
    struct TextFrame {
        QMargins contents;
        int caret;
    };
    const TextFrame &textFrame() const;
    // What the frame, padding, margins and caret take of the box's width beside its text.
    int textFrameWidth() const;
    // Where QLineEdit draws the text when it fits the box: the layout's line at `at`, clipped to
    // `clip`. A computed price repaints on every change and every step of its tint, and
    // QLineEdit lays its text out again at each paint; `m_layout` is made once per text.
    struct TextPlace {
        QPoint at;
        QRect clip;
    };
    std::optional<TextPlace> placeText();
    // The box's width that shows `text` whole.
    int widthFor(const QString &text) const;
    // Asks for a wider box when the text no longer fits; a text that fits costs no layout pass,
    // which matters as prices change several times a second. A narrower text starts the hold.
    void fitText();
    void enterHold();
    // The hold is over: the box asks only for the widest text it showed during it.
    void giveBackWidth();
    void showText(const QString &text);
    // The holder's text changed: shown, and tinted the way it went.
    void showNewText(const QString &text);
    void showHeldText();
    void beginEdit();
    // Ends the dealer's edit and shows what the formulas made of it.
    void endEdit();

    TextHolder &m_holder;
    RunFilter m_filter;
    QString m_heldText;
    QString m_lastText; // the text before the change being taken
    bool m_holding = false;
    bool m_showing = false; // the holder's text is being shown
    bool m_outOfSight = false;
    bool m_flat = false;
    Mark m_mark = Mark::None;
    PriceFlash *m_flash = nullptr;
    Notation m_notation = Notation::Plain;
    const NumeralWidths *m_numerals = nullptr; // of the box's font
    mutable std::optional<TextFrame> m_textFrame; // measured once
    QTextLayout m_layout; // of the text, as placeText lays it out
    std::optional<QPoint> m_lineEditAt; // where QLineEdit last drew the text, if known
    int m_widthNeeded = 0; // asked for: the widest text of the last hold and since
    bool m_widthHeld = false; // a narrower text came: the box is in the hold
    int m_widestHeld = 0; // the widest text shown in the hold
    int m_textNeeds = 0; // the width that shows the current text whole
    // Antialiased rounded frames are most of what a box costs to repaint, and a box repaints on
    // every price it shows; its frame changes only with its size and state.
    QPixmap m_panel;
    PanelLook m_panelLook {};
};

} // namespace kiymet
