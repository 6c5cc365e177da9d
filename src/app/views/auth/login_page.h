// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/services/sign_in.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <chrono>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kiymet {

struct AppContext;
class InfoBar;

struct LoginTimings {
    std::chrono::milliseconds logoEntrance { 1900 };
    std::chrono::milliseconds fieldEntrance { 1800 };
    std::chrono::milliseconds buttonEntrance { 1900 };
    std::chrono::milliseconds infoBar { 3000 }; // life of the "no account" warning bar
};

// Asks for the access code, looks it up and, on account data, stores the code, fills the account
// settings and opens the main screen.
class LoginPage : public QWidget {
    Q_OBJECT

public:
    explicit LoginPage(AppContext &context, LoginTimings timings = {}, QWidget *parent = nullptr);

    // The sign-in button: one lookup of the code field's current text. The bar of an earlier
    // attempt that could not reach the service closes.
    void signIn();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // One item that fades in while rising into place.
    struct Entrance {
        QWidget *item = nullptr;
        QVariantAnimation *progress = nullptr;
    };
    void startEntrance(Entrance &entrance, QWidget *item, std::chrono::milliseconds duration);
    void placeItems();

    AppContext &m_context;
    SignIn m_signIn;
    LoginTimings m_timings;
    QLabel *m_logo;
    QLineEdit *m_codeField;
    QPushButton *m_signInButton;
    std::array<Entrance, 3> m_entrances;
    QPointer<InfoBar> m_unreachableBar; // stays until the next attempt, or until closed
};

} // namespace kiymet
