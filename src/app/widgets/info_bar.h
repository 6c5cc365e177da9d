// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFrame>
#include <QTimer>

#include <chrono>
#include <optional>

class QLabel;
class QToolButton;

namespace kiymet {

// A Fluent info bar: icon, title, a second line and a close button. It lies over the whole window
// at the bottom centre, above every screen, so it stays while screens change beneath it. Screen
// readers hear it as an alert when it appears.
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

    enum Kind { Warning, Alert };
    InfoBar(const QString &title, const QString &content, QWidget *window, Kind kind = Warning);

    QString title() const;
    QString content() const;

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    static InfoBar *show(const QWidget &anchor, const QString &title, const QString &content,
        Kind kind, std::optional<std::chrono::milliseconds> duration);
    void placeOverWindow();

    QLabel *m_title;
    QLabel *m_content;
    QTimer m_lifetime;
};

} // namespace kiymet
