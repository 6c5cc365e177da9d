#pragma once

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

namespace kiymet {

class TextHolder;

// Keeps only the runs of the typed or pasted text that match the pattern ("[0-9.,]+" lets
// digits, "." and "," through); everything else is dropped and the cursor stays after the last
// kept character the dealer typed.
class RunFilter : public QValidator {
public:
    explicit RunFilter(const QString &pattern, QObject *parent = nullptr);
    State validate(QString &input, int &position) const override;

private:
    QRegularExpression m_run;
};

// A card box bound to a text holder both ways: typing (or any other change of an editable box's
// text) writes the holder, and whatever the holder is given (the formulas' results included) is
// shown as written. The filter applies to the dealer's input only. While the dealer edits the box
// (it has the focus and is editable), only the dealer changes its text, caret and undo history;
// what the formulas write meanwhile is shown when the focus leaves or Enter is pressed. A box the
// formulas fill is read-only, not disabled: its price can be selected and copied.
class NumberBox : public QLineEdit {
public:
    NumberBox(TextHolder &holder, const QString &filterPattern, QWidget *parent = nullptr);
    ~NumberBox() override;

    // Marks the box whose text the formulas could not read, with the reason in its tooltip. Marks
    // are also the box's accessible description.
    void setInvalid(bool invalid);
    bool isInvalid() const { return m_invalid; }
    // Dims a computed value while the prices it comes from are not live.
    void setStale(bool stale);
    // A box scrolled out of sight keeps only the holder's latest text and lays it out once it is
    // back in sight or takes focus: laying out text is most of the cost of a tick, and most boxes
    // of a long list are out of sight.
    void setOutOfSight(bool outOfSight);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void describeMarks();
    void showText(const QString &text);
    void showHeldText();
    void beginEdit();
    // Ends the dealer's edit and shows what the formulas made of it.
    void endEdit();

    TextHolder &m_holder;
    RunFilter m_filter;
    QString m_heldText;
    bool m_holding = false;
    bool m_outOfSight = false;
    bool m_invalid = false;
    bool m_stale = false;
};

} // namespace kiymet
