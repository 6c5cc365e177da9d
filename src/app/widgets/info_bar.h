// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFrame>
#include <QTimer>

#include <chrono>
#include <optional>

class QLabel;
class QToolButton;

namespace kiymet {

// A Fluent warning bar: icon, title, a second line and a close button. It lies over the whole
// window at the bottom centre, above every screen, so it stays while screens change beneath it.
class InfoBar : public QFrame {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDuration { 3000 };
    // For what the dealer must have read: the bar stays until it is closed.
    static constexpr std::optional<std::chrono::milliseconds> untilClosed {};

    // Shows a warning bar over the window of `anchor`; it closes itself after `duration`.
    static InfoBar *showWarning(const QWidget &anchor, const QString &title, const QString &content,
        std::optional<std::chrono::milliseconds> duration = defaultDuration);

    InfoBar(const QString &title, const QString &content, QWidget *window);

    QString title() const;
    QString content() const;

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeOverWindow();

    QLabel *m_title;
    QLabel *m_content;
    QTimer m_lifetime;
};

} // namespace kiymet
