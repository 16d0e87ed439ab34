/*
 * Implements the e-mail login test helpers: a gtest printer for prompt states, the scripted prompt
 * callback, and fixture methods over the test backend and in-memory store. makeProvider hands the
 * provider the fixture's shared store, diagnostic sink and pages. A test therefore scripts answers
 * with pages->then, builds the provider, runs a login, and then inspects pages->states(), the
 * stored credential, mailed codes and the recorded vault failures.
 */
#include "EmailLoginTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <ModAccount/ModAccountEmailCredentialVault.h>

#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendEmailCodes.h>
#include <TestSupport/RunTask.h>

// gtest finds this overload to print states in failure messages. A missing error message prints as
// "none". Any page type other than Email, Password or Registration prints as passwordReset.
void PrintTo(const ModAccountEmailPromptState &state, std::ostream *stream)
{
    std::visit(
        [stream](const auto &page) {
            using Page = std::decay_t<decltype(page)>;
            if constexpr (std::is_same_v<Page, ModAccountEmailPromptState::Email>) {
                *stream << "email(" << page.value.toStdString();
            } else if constexpr (std::is_same_v<Page, ModAccountEmailPromptState::Password>) {
                *stream << "password(" << page.email.toStdString() << ", remember " << page.rememberPassword;
            } else {
                *stream << (std::is_same_v<Page, ModAccountEmailPromptState::Registration> ? "registration("
                                                                                           : "passwordReset(")
                        << page.email.toStdString() << ", sequence " << page.deliverySequence << ", resend "
                        << page.resendAfterSeconds << ", expires " << page.expiresAfterSeconds;
            }
            *stream << ", message " << page.errorMessage.value_or(QStringLiteral("none")).toStdString() << ')';
        },
        state.value);
}

namespace EmailLoginTesting {

ModAccountEmailLoginProvider::Prompt ScriptedPrompts::prompt()
{
    // The lambda captures this, so the ScriptedPrompts must outlive the provider; the fixture
    // holds it in a shared_ptr. The first QString argument is ignored. Each state is recorded
    // before it is answered, so an unscripted page still shows up in states().
    return [this](QString, State state) -> QCoro::Task<Result> {
        m_states.append(state);
        // Running out of answers fails the test but still answers Cancel, so the login finishes
        // instead of hanging.
        if (m_answers.empty()) {
            ADD_FAILURE() << "a page nobody scripted was asked for";
            co_return Result{Result::Cancel{}};
        }
        // Answers are used front first, in the order then() queued them.
        const Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        co_return answer(state);
    };
}

EmailLoginTest::EmailLoginTest() = default;

std::shared_ptr<ModAccountEmailLoginProvider> EmailLoginTest::makeProvider(bool backendEnabled)
{
    // Disabling keeps the test backend's state directory and identity and swaps only the backend
    // configuration.
    QZAppEnvironment environment = backend.environment();
    if (!backendEnabled)
        environment =
            QZAppEnvironment(environment.stateDirectory(), environment.identity(), QZBackendConfiguration::disabled());
    return ModAccountEmailLoginProvider::create(environment, std::make_shared<QZURLSessionHTTPClient>(),
                                                QZDiagnosticRecorder(sink), store, pages->prompt());
}

void EmailLoginTest::seedAccount(const QString &email)
{
    // The account gets the backend's app id and the EMAIL channel, the address in two fields, and
    // the shared password constant.
    backend.accounts().create({QStringLiteral("2001"), backend.environment().identity().backendAppID,
                               QStringLiteral("EMAIL"), email, email, QString()},
                              password);
}

void EmailLoginTest::remember(const QString &email, const QString &rememberedPassword)
{
    // Writes the vault item directly as compact JSON with email and password keys. The provider
    // then finds a remembered login without any earlier sign-in.
    store->setValue(
        ModAccountEmailCredentialVault::itemKey,
        QJsonDocument(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), rememberedPassword}})
            .toJson(QJsonDocument::Compact));
}

std::optional<QByteArray> EmailLoginTest::rememberedItem() const
{
    return store->value(ModAccountEmailCredentialVault::itemKey);
}

QString EmailLoginTest::mailedCode(const QString &email)
{
    const QStringList codes = backend.server().emailCodes().mailedCodes(email);
    // Gives an empty string when nothing was mailed, otherwise the most recent code.
    return codes.isEmpty() ? QString() : codes.last();
}

QList<QZDiagnosticEvent> EmailLoginTest::vaultFailures() const
{
    return sink->events(QStringLiteral("mod.account"), QStringLiteral("email_credential_vault.failed"));
}

// Runs the login to its end. It returns the kind of a thrown ModAccountLoginProviderError, or
// nothing on success. Any other exception propagates.
std::optional<ModAccountLoginProviderError::Kind> failureOf(QCoro::Task<ModAccountSession> login)
{
    try {
        BerthixTesting::runTask(std::move(login));
    } catch (const ModAccountLoginProviderError &error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace EmailLoginTesting
