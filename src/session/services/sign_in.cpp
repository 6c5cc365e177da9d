// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/services/sign_in.h"

#include "core/logging.h"
#include "core/view_models/auth_view_model.h"
#include "session/app_context.h"

namespace kiymet {

namespace {

// Why the service could not be asked, in the dealer's words: the second line under
// "Hesap sunucusuna ulaşılamadı".
QString unreachableReason(const LookupResult &result)
{
    // There is no default label, so a compiler that checks enum switches can report a
    // ServiceFailure added later without a text of its own. Network leaves the switch for the
    // general sentence at the end.
    switch (result.failure) {
    case ServiceFailure::Refused:
        return QStringLiteral("Bağlantı reddedildi.");
    case ServiceFailure::HostNotFound:
        return QStringLiteral("Sunucu adı bulunamadı.");
    case ServiceFailure::TimedOut:
        return QStringLiteral("Sunucu yanıt vermedi (zaman aşımı).");
    case ServiceFailure::ConnectionLost:
        return QStringLiteral("Sunucu bağlantıyı yarıda kesti.");
    case ServiceFailure::Tls:
        return QStringLiteral("Güvenli bağlantı kurulamadı.");
    case ServiceFailure::ServerError:
        // The only reason that carries a number: a reply with status 503 reads "Sunucu hatası
        // (HTTP 503)."
        return QStringLiteral("Sunucu hatası (HTTP %1).").arg(result.status);
    case ServiceFailure::Network:
        break;
    }
    return QStringLiteral("Bağlantı kurulamadı.");
}

} // namespace

// The context and the screen are kept by reference and must outlive this object. The rules are
// copied, but their name is only a pointer, so it must point to text that lasts, such as a
// literal.
SignIn::SignIn(AppContext &context, const SignInRules &rules, QObject &screen)
    : m_context(context)
    , m_rules(rules)
    , m_screen(screen)
{
}

// A new call does not cancel an earlier lookup, so several may be under way at once, each with its
// own callbacks.
void SignIn::start(const QString &code, std::function<void(const SignInOutcome &)> done,
    std::function<void(const SignInWarning &)> codeNotStored)
{
    // The screen owns this flow: every step is dropped once the screen is gone.
    m_context.authService.checkCodeWithData(code, &m_screen,
        [this, done = std::move(done), codeNotStored = std::move(codeNotStored)](
            const LookupResult &result) mutable {
            if (m_signedIn)
                return; // an earlier lookup signed in: the main screen is already coming
            switch (result.kind) {
            case LookupResult::Nothing:
                done({ .kind = SignInOutcome::NoAccount,
                    .warning = { QStringLiteral("Lütfen geliştirici ile iletişime geçiniz."),
                        m_context.settings.developerUrl.toString() } });
                return;
            case LookupResult::Unreachable:
                qCWarning(lcAccount).nospace() << m_rules.name << " failed: " << result.error;
                done({ .kind = SignInOutcome::Unreachable,
                    .warning = { QStringLiteral("Hesap sunucusuna ulaşılamadı"),
                        unreachableReason(result) } });
                return;
            case LookupResult::Failed:
                qCWarning(lcAccount).nospace() << m_rules.name << " failed: " << result.error;
                done({ .kind = SignInOutcome::Failed });
                return;
            case LookupResult::AccountData:
                break;
            }
            const SignInOutcome outcome = apply(result.data);
            // The code is stored even when the account data turned out unusable. The sign-in then
            // stops, so an empty function takes the place of the warning callback.
            if (m_rules.storesFormCode)
                storeFormCode(
                    outcome.kind == SignInOutcome::SignedIn ? std::move(codeNotStored) : nullptr);
            // Comes last, after m_signedIn is set and the form has been read, so nothing here
            // touches a member once the callback has run.
            done(outcome);
        });
}

// Saves the form's text as it reads now, which differs from the code looked up if the field was
// edited meanwhile. The callback captures the name and not this, since it may outlive the flow.
void SignIn::storeFormCode(std::function<void(const SignInWarning &)> codeNotStored)
{
    // No context: the answer may come long after the screen, and this flow, are gone.
    m_context.preferences.saveSharedPrefs(m_context.authViewModel.codeController.text(), nullptr,
        [name = m_rules.name, codeNotStored = std::move(codeNotStored)](bool stored) {
            if (stored)
                return;
            qCWarning(lcAccount).nospace() << name << ": the access code could not be stored";
            // Calling an empty std::function would throw.
            if (codeNotStored)
                codeNotStored({ QStringLiteral("Erişim kodu kaydedilemedi"),
                    QStringLiteral("Bir sonraki açılışta kod yeniden sorulacak.") });
        });
}

SignInOutcome SignIn::apply(const nlohmann::json &accountData)
{
    // A result here is the key at which applying failed; m_signedIn then stays false, so a later
    // lookup can still sign in.
    if (const auto stoppedAt
        = applyAccountData(accountData, m_context.mainViewModel, m_rules.idForm)) {
        qCWarning(lcAccount).nospace()
            << m_rules.name << ": account data unusable at key " << *stoppedAt;
        return { .kind = SignInOutcome::Failed };
    }
    m_signedIn = true;
    return { .kind = SignInOutcome::SignedIn };
}

} // namespace kiymet
