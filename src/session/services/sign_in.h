// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/services/account_data.h"

#include <QString>

#include <functional>

class QObject;

namespace kiymet {

struct AppContext;

// What sets the user check and the login page apart when they sign in.
struct SignInRules {
    const char *name; // leads their log lines
    AccountIdForm idForm;
    // The login form's code, as it reads when the account data arrives, is stored. The sign-in
    // does not wait for it: a keyring may take minutes to answer.
    bool storesFormCode;
};
inline constexpr SignInRules userCheck { "user check", AccountIdForm::TextForm, false };
inline constexpr SignInRules loginSignIn { "sign-in", AccountIdForm::StringOnly, true };

// A warning for the dealer: an info bar's title and second line.
struct SignInWarning {
    QString title;
    QString content;
};

struct SignInOutcome {
    enum Kind {
        SignedIn, // the account settings hold the account data: on to the main screen
        NoAccount, // the service answered without account data: warn
        Unreachable, // the service gave no answer of its own (logged): warn with the reason
        Failed, // an answer that cannot be used, already logged; nothing is shown
    } kind
        = Failed;
    SignInWarning warning {}; // NoAccount and Unreachable
};

// The account lookup both screens sign in with. On account data it stores the code where the
// rules say so and applies the data to the account settings. Once it has signed in, answers of
// later lookups are dropped, so repeated taps open one main screen.
class SignIn {
public:
    // `screen` owns this; nothing is reported once it is gone.
    SignIn(AppContext &context, const SignInRules &rules, QObject &screen);

    // Looks `code` up and reports the outcome to `done` once (or not at all, as above). Where
    // the rules store the form's code and that sign-in goes on, `codeNotStored` is called when
    // the code could be kept nowhere; it may come long after the screen is gone, so it must not
    // hold on to it.
    void start(const QString &code, std::function<void(const SignInOutcome &)> done,
        std::function<void(const SignInWarning &)> codeNotStored = {});

private:
    SignInOutcome apply(const nlohmann::json &accountData);
    void storeFormCode(std::function<void(const SignInWarning &)> codeNotStored);

    AppContext &m_context;
    SignInRules m_rules;
    QObject &m_screen;
    bool m_signedIn = false;
};

} // namespace kiymet
