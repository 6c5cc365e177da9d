#include "services/sign_in.h"

#include "app_context.h"
#include "logging.h"
#include "view_models/auth_view_model.h"

namespace kiymet {

SignIn::SignIn(AppContext &context, const SignInRules &rules, QObject &screen)
    : m_context(context)
    , m_rules(rules)
    , m_screen(screen)
{
}

void SignIn::start(const QString &code, std::function<void(const SignInOutcome &)> done)
{
    // The screen owns this flow: every step is dropped once the screen is gone.
    m_context.authService.checkCodeWithData(
        code, &m_screen, [this, done = std::move(done)](const LookupResult &result) {
            if (m_signedIn)
                return; // an earlier lookup signed in: the main screen is already coming
            switch (result.kind) {
            case LookupResult::Nothing:
                done({ .kind = SignInOutcome::NoAccount,
                    .warningTitle = QStringLiteral("Lütfen geliştirici ile iletişime geçiniz."),
                    .warningContent = m_context.settings.developerUrl.toString() });
                return;
            case LookupResult::Failed:
                qCWarning(lcAccount).nospace() << m_rules.name << " failed: " << result.error;
                done({ .kind = SignInOutcome::Failed });
                return;
            case LookupResult::AccountData:
                break;
            }
            if (!m_rules.storesFormCode) {
                done(apply(result.data));
                return;
            }
            m_context.preferences.saveSharedPrefs(m_context.authViewModel.codeController.text(),
                &m_screen, [this, done, data = result.data](bool stored) {
                    if (m_signedIn)
                        return;
                    if (!stored) {
                        qCWarning(lcAccount).nospace()
                            << m_rules.name << ": the access code could not be stored";
                        done({ .kind = SignInOutcome::Failed });
                        return;
                    }
                    done(apply(data));
                });
        });
}

SignInOutcome SignIn::apply(const nlohmann::json &accountData)
{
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
