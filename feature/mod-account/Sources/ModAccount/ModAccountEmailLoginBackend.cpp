/*
 * Talks to the backend for the e-mail login: account status, sending a verification code, the
 * three exchanges that yield a session (password, registration, password reset) and account
 * deletion. Each public method hands a shared, immutable Core to a static coroutine, so the
 * configuration and the session-less client stay alive while a request is suspended. A business
 * code other than the expected one becomes a QZCMSBackendError through refusal. The static helpers
 * at the end turn any failure into a provider error, a business code or a cancellation check.
 */
#include "ModAccountEmailLoginBackend.h"

#include <BaseNetwork/QZCMSBackendError.h>
#include <ModAccount/ModAccountL10n.h>

// The raw values are kept so that deleteAccountWith can build a second client that carries a
// session.
struct ModAccountEmailLoginBackend::Core
{
    QZAppEnvironment environment;
    std::shared_ptr<QZHTTPClient> httpClient;
    QZDiagnosticRecorder diagnostics;
    QZCMSBackendClient::AcceptLanguageProvider acceptLanguage;
    // The six exchanges of the login go out without an account session.
    QZCMSBackendClient client;
};

namespace {

using Key = ModAccountL10n::Key;

const QString emailKey = QStringLiteral("email");

// Every exchange here is a POST with a 30-second timeout.
QZCMSRequest post(QString path, QString label, QZCMSRequest::FieldBody body)
{
    QZCMSRequest request;
    request.method = QZHTTPMethod::post;
    request.path = std::move(path);
    request.body = std::move(body);
    request.label = std::move(label);
    request.timeoutSeconds = 30;
    return request;
}

QZCMSBackendError refusal(std::int64_t code, const std::optional<QString> &message, Key fallback)
{
    // A business refusal arrives with HTTP 200, so it becomes an http error carrying status 200
    // and the backend's code. Without a message, e.g. code 1002 and nothing else, the localised
    // fallback is the error's message.
    return QZCMSBackendError::http(200, code, QString(), message.value_or(ModAccountL10n::resolve(fallback)));
}

} // namespace

ModAccountEmailLoginBackend::ModAccountEmailLoginBackend(QZAppEnvironment environment,
                                                         std::shared_ptr<QZHTTPClient> httpClient,
                                                         QZDiagnosticRecorder diagnostics,
                                                         QZCMSBackendClient::AcceptLanguageProvider acceptLanguage)
    : m_core(
        std::make_shared<const Core>(Core{environment, httpClient, diagnostics, acceptLanguage,
                                          QZCMSBackendClient(environment, httpClient, diagnostics, acceptLanguage)}))
{
}

QCoro::Task<ModAccountEmailLoginResponses::NextAction> ModAccountEmailLoginBackend::accountStatus(QString email) const
{
    return accountStatusWith(m_core, std::move(email));
}

QCoro::Task<ModAccountEmailLoginBackend::CodeDelivery> ModAccountEmailLoginBackend::sendCode(
    VerificationPurpose purpose, QString email) const
{
    return sendCodeWith(m_core, purpose, std::move(email));
}

QCoro::Task<ModAccountSession> ModAccountEmailLoginBackend::exchangePassword(QString email, QString password) const
{
    // The email string is copied into the body in this statement, before it is moved into the call
    // below.
    QZCMSRequest::FieldBody body{{QStringLiteral("channel"), QStringLiteral("EMAIL")},
                                 {emailKey, email},
                                 {QStringLiteral("password"), password}};
    return signInWith(m_core, QStringLiteral("/v1/app-login/login"), QStringLiteral("corvane.account.email.login"),
                      std::move(body), std::move(email));
}

QCoro::Task<ModAccountSession> ModAccountEmailLoginBackend::registerAccount(QString email, QString code,
                                                                            QString password) const
{
    QZCMSRequest::FieldBody body{
        {emailKey, email}, {QStringLiteral("authCode"), code}, {QStringLiteral("password"), password}};
    return signInWith(m_core, QStringLiteral("/v1/app-login/email/registration"),
                      QStringLiteral("corvane.account.email.registration"), std::move(body), std::move(email));
}

QCoro::Task<ModAccountSession> ModAccountEmailLoginBackend::resetPassword(QString email, QString code,
                                                                          QString newPassword) const
{
    QZCMSRequest::FieldBody body{
        {emailKey, email}, {QStringLiteral("authCode"), code}, {QStringLiteral("newPassword"), newPassword}};
    return signInWith(m_core, QStringLiteral("/v1/app-login/email/password-reset"),
                      QStringLiteral("corvane.account.email.password_reset"), std::move(body), std::move(email));
}

QCoro::Task<void> ModAccountEmailLoginBackend::deleteAccount(ModAccountSession session) const
{
    return deleteAccountWith(m_core, std::move(session));
}

QCoro::Task<ModAccountEmailLoginResponses::NextAction> ModAccountEmailLoginBackend::accountStatusWith(
    std::shared_ptr<const Core> core, QString email)
{
    // Only the address is sent; the answer names the login's next action.
    QCoro::Task<QZHTTPResponse> sending =
        core->client.send(post(QStringLiteral("/v1/app-login/email/account-status"),
                               QStringLiteral("corvane.account.email.account_status"), {{emailKey, email}}));
    const QZHTTPResponse response = co_await std::move(sending);
    const ModAccountEmailLoginResponses::AccountStatus status =
        ModAccountEmailLoginResponses::accountStatus(response.body);
    // A 200 answer without a next action is still a refusal. It is reported with code 200, and
    // with the login-failed fallback if it has no message.
    if (status.code != 200 || !status.nextAction)
        throw refusal(status.code, status.message, Key::errorEmailLoginFailed);
    co_return *status.nextAction;
}

QCoro::Task<ModAccountEmailLoginBackend::CodeDelivery> ModAccountEmailLoginBackend::sendCodeWith(
    std::shared_ptr<const Core> core, VerificationPurpose purpose, QString email)
{
    const bool registration = purpose == VerificationPurpose::registration;
    QZCMSRequest request = registration ? post(QStringLiteral("/v1/app-login/email/registration/code"),
                                               QStringLiteral("corvane.account.email.registration.code"), {})
                                        : post(QStringLiteral("/v1/app-login/email/password-reset/code"),
                                               QStringLiteral("corvane.account.email.password_reset.code"), {});
    // Either endpoint starts with an empty body, which is replaced here by the address.
    request.body = QZCMSRequest::FieldBody{{emailKey, email}};
    QCoro::Task<QZHTTPResponse> sending = core->client.send(std::move(request));
    const QZHTTPResponse response = co_await std::move(sending);
    const ModAccountEmailLoginResponses::Code answer = ModAccountEmailLoginResponses::code(response.body);
    if (answer.code != 200)
        throw refusal(answer.code, answer.message, Key::errorEmailSendFailed);
    // Negative durations are clamped, e.g. a resendAfterSeconds of -5 becomes 0.
    co_return CodeDelivery{std::max<std::int64_t>(answer.resendAfterSeconds, 0),
                           std::max<std::int64_t>(answer.expiresAfterSeconds, 0)};
}

QCoro::Task<ModAccountSession> ModAccountEmailLoginBackend::signInWith(std::shared_ptr<const Core> core, QString path,
                                                                       QString label, QZCMSRequest::FieldBody body,
                                                                       QString email)
{
    QCoro::Task<QZHTTPResponse> sending = core->client.send(post(std::move(path), std::move(label), std::move(body)));
    const QZHTTPResponse response = co_await std::move(sending);
    const ModAccountEmailLoginResponses::Login answer = ModAccountEmailLoginResponses::login(response.body);
    // This environment's application id both checks the answer and goes into the session.
    const QString &appID = core->environment.identity().backendAppID;
    // An answer without an application id is accepted. One with a different id, or with an empty
    // account number or session token, is refused even when its code is 200.
    if (answer.code != 200 || (answer.appID && *answer.appID != appID) || answer.accountNo.isEmpty()
        || answer.appAccountSession.isEmpty())
        throw refusal(answer.code, answer.message, Key::errorEmailLoginFailed);
    // The session is the application's own, whatever application id the answer carried.
    ModAccountSession session{appID, answer.accountNo, answer.appAccountSession, QStringLiteral("EMAIL"),
                              email, std::nullopt};
    co_return session;
}

QCoro::Task<void> ModAccountEmailLoginBackend::deleteAccountWith(std::shared_ptr<const Core> core,
                                                                 ModAccountSession session)
{
    // Deletion needs the user's session, which the core's session-less client cannot send. So a
    // one-off client is built whose session provider always yields these credentials.
    const QZBackendSessionSnapshot credentials{session.accountNo, session.appAccountSession};
    const QZCMSBackendClient client(
        core->environment, core->httpClient, core->diagnostics, core->acceptLanguage,
        [credentials]() -> QCoro::Task<std::optional<QZBackendSessionSnapshot>> { co_return credentials; });
    QCoro::Task<QZHTTPResponse> sending = client.send(post(
        QStringLiteral("/v1/wxlogin/release"), QStringLiteral("corvane.account.delete"), QZCMSRequest::FieldBody{}));
    const QZHTTPResponse response = co_await std::move(sending);
    const ModAccountEmailLoginResponses::Deletion answer = ModAccountEmailLoginResponses::deletion(response.body);
    // Unlike the login exchanges, deletion succeeds on business code 0, and its failure is a
    // provider error rather than a backend error.
    if (answer.code != 0)
        throw ModAccountLoginProviderError::failed(
            answer.message.value_or(ModAccountL10n::resolve(Key::errorAccountDeletionFailed)));
}

// Turns any failure into a provider error for display. Provider errors pass unchanged, backend
// refusals keep a non-blank message, and cancellations stay cancellations. Other backend kinds
// read as an unreachable service, and everything else falls to the login-failed text.
ModAccountLoginProviderError ModAccountEmailLoginBackend::map(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ModAccountLoginProviderError &providerError) {
        return providerError;
    } catch (const QZCMSBackendError &backendError) {
        switch (backendError.kind()) {
        case QZCMSBackendError::Kind::unauthorized:
        case QZCMSBackendError::Kind::http:
            // A refusal whose body said nothing still tells the user that the login failed.
            if (!backendError.message().trimmed().isEmpty())
                return ModAccountLoginProviderError::failed(backendError.message());
            // A blank refusal message, e.g. "  ", leaves the switch and takes the login-failed
            // text below.
            break;
        case QZCMSBackendError::Kind::cancelled:
            // Only the kind is returned; the provider error is built from it.
            return ModAccountLoginProviderError::Kind::cancelled;
        default:
            return ModAccountLoginProviderError::failed(ModAccountL10n::resolve(Key::errorLoginServiceUnreachable));
        }
    } catch (...) {
        // Whatever else went wrong is shown as the login's own failure, never with the error's own wording.
    }
    return ModAccountLoginProviderError::failed(ModAccountL10n::resolve(Key::errorEmailLoginFailed));
}

// e.g. a refusal made with code 1002 gives "1002". Unauthorized, other backend kinds, non-backend
// errors and http errors without a code give nothing.
std::optional<QString> ModAccountEmailLoginBackend::businessCode(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QZCMSBackendError &backendError) {
        if (backendError.kind() == QZCMSBackendError::Kind::http && backendError.code())
            return QString::number(*backendError.code());
    } catch (...) {
        // Only the backend's HTTP failures carry a business code.
    }
    return std::nullopt;
}

// Both the provider's cancellation and the backend's count; any other error, including one of a
// type not caught here, does not.
bool ModAccountEmailLoginBackend::isCancellation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ModAccountLoginProviderError &providerError) {
        return providerError.kind() == ModAccountLoginProviderError::Kind::cancelled;
    } catch (const QZCMSBackendError &backendError) {
        return backendError.kind() == QZCMSBackendError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}
