// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/form_helpers.h"

#include "app/theme/fluent_theme.h"
#include "app/theme/marks.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

namespace kiymet {

// A dialog applies formStyleSheet once, and its borders then follow properties set on the fields.
// problemLabel makes a label that starts hidden, and showProblem later fills it while switching
// the "invalid" property that the sheet's selector matches. askToConfirm stands apart and puts a
// question over a widget, returning before it is answered.
QString formStyleSheet()
{
    return QStringLiteral("QLabel { color: %1; }"
                          "QLineEdit[invalid=\"true\"] { border: 2px solid %2; padding: 3px 9px; }"
                          "QLineEdit[warning=\"true\"] { border: 2px solid %3; padding: 3px 9px; }")
        .arg(QColor(palette::text).name(), QColor(palette::invalidInput).name(),
            QColor(palette::suspiciousQuote).name());
}

QLabel *problemLabel(const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(palette::feedDown).name()));
    label->hide();
    return label;
}

void showProblem(QLabel &label, QWidget &field, const QString &problem)
{
    // An empty text undoes all of it: the label hides, the description is cleared and the mark
    // goes.
    label.setText(problem);
    label.setVisible(!problem.isEmpty());
    field.setAccessibleDescription(problem);
    setStyleMark(field, "invalid", !problem.isEmpty());
}

void askToConfirm(QWidget &parent, const QString &title, const QString &question,
    const QString &yesText, const std::function<void()> &yes)
{
    auto *box = new QMessageBox(
        QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::Cancel, &parent);
    box->setObjectName(QStringLiteral("confirmation"));
    // The box deletes itself on closing, so no caller has to keep its pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->button(QMessageBox::Yes)->setText(yesText);
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    // A stray Enter cancels rather than confirms.
    box->setDefaultButton(QMessageBox::Cancel);
    // With `parent` as context the connection ends when it is destroyed, so `yes` cannot run after
    // it. Cancel calls nothing.
    QObject::connect(box->button(QMessageBox::Yes), &QAbstractButton::clicked, &parent, yes);
    box->open();
}

} // namespace kiymet
