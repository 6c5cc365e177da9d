// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace kiymet {

// What the dealer's dialogs share.

// The dialogs' look: light labels, and fields marked "invalid" (refused) or "warning".
QString formStyleSheet();
// A red line under a field that says why the field is refused; hidden while it is not.
QLabel *problemLabel(const char *objectName, QWidget *parent);
// Shows `problem` under `field` (empty: none), and tells screen readers on the field itself.
void showProblem(QLabel &label, QWidget &field, const QString &problem);
// A question with two buttons over `parent`, answered without a nested event loop, so ticks go
// on beneath it; `yes` runs on the first button.
void askToConfirm(QWidget &parent, const QString &title, const QString &question,
    const QString &yesText, const std::function<void()> &yes);

} // namespace kiymet
