// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFrame>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace kiymet {

class InfoBar;

// Where a screen gives info bars their room: a column at the top of its content, which the bars
// push down, one under the other, so that no bar ever lies over a box. Hidden while it holds none.
class InfoBarSlot : public QWidget {
    Q_OBJECT

public:
    explicit InfoBarSlot(QWidget *parent = nullptr);

    void add(InfoBar *bar);
    // The slot `anchor` shows its bars in: the nearest one of `anchor` and its parents.
    static InfoBarSlot *of(const QWidget &anchor);

protected:
    void childEvent(QChildEvent *event) override;
};

// A Fluent info bar: icon, title, a second line, an optional action button and a close button.
// It takes its room in the nearest InfoBarSlot of the widget it is shown for; a screen that comes
// in keeps the frame's bars above it. Screen readers hear it as an alert when it appears.
class InfoBar : public QFrame {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDuration { 3000 };
    // For what the dealer must have read: the bar stays until it is closed.
    static constexpr std::optional<std::chrono::milliseconds> untilClosed {};

    // Shows a warning bar over the window of `anchor`; it closes itself after `duration`.
    static InfoBar *showWarning(const QWidget &anchor, const QString &title, const QString &content,
        std::optional<std::chrono::milliseconds> duration = defaultDuration);
    // The same with the bell of a price alert that fired.
    static InfoBar *showAlert(const QWidget &anchor, const QString &title, const QString &content,
        std::chrono::milliseconds duration);
    // What the dealer has just done, to undo it ("Kart kaldırıldı"): no warning, no bell.
    static InfoBar *showNotice(const QWidget &anchor, const QString &title, const QString &content,
        std::chrono::milliseconds duration);

    enum Kind { Warning, Alert, Notice };
    InfoBar(const QString &title, const QString &content, QWidget *window, Kind kind = Warning);

    QString title() const;
    QString content() const;
    // A button beside the close button ("Geri al"); `triggered` runs on its click or its
    // accessibility press, then the bar closes.
    QPushButton *addAction(const QString &text, std::function<void()> triggered);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static InfoBar *show(const QWidget &anchor, const QString &title, const QString &content,
        Kind kind, std::optional<std::chrono::milliseconds> duration);

    QLabel *m_title;
    QLabel *m_content;
    QHBoxLayout *m_buttons;
    QTimer m_lifetime;
};

} // namespace kiymet
