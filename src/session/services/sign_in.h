#pragma once

#include "services/account_data.h"

#include <QString>

#include <functional>

class QObject;

namespace kiymet {

struct AppContext;

// What sets the user check and the login page apart when they sign in.
struct SignInRules {
    const char *name; // leads their log lines
    AccountIdForm idForm;
    // The login form's code, as it reads when the account data arrives, is stored, and the
    // sign-in goes on only once it is.
    bool storesFormCode;
};
inline constexpr SignInRules userCheck { "user check", AccountIdForm::TextForm, false };
inline constexpr SignInRules loginSignIn { "sign-in", AccountIdForm::StringOnly, true };

struct SignInOutcome {
    enum Kind {
        SignedIn, // the account settings hold the account data: on to the main screen
        NoAccount, // the service answered without account data: warn with the two lines below
        Failed, // an error, already logged; nothing is shown
    } kind
        = Failed;
    QString warningTitle {};
    QString warningContent {};
};

// The account lookup both screens sign in with. On account data it stores the code where the
// rules say so and applies the data to the account settings. Once it has signed in, answers of
// later lookups are dropped, so repeated taps open one main screen.
class SignIn {
public:
    // `screen` owns this; nothing is reported once it is gone.
    SignIn(AppContext &context, const SignInRules &rules, QObject &screen);

    // Looks `code` up and reports the outcome to `done` once (or not at all, as above).
    void start(const QString &code, std::function<void(const SignInOutcome &)> done);

private:
    SignInOutcome apply(const nlohmann::json &accountData);

    AppContext &m_context;
    SignInRules m_rules;
    QObject &m_screen;
    bool m_signedIn = false;
};

} // namespace kiymet
