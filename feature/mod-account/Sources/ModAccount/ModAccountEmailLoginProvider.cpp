// The e-mail login provider's operations besides the login flow (ModAccountEmailLoginFlow.cpp): availability, the
// session checks, account deletion and the commit of the remembered credential once a sign-in was accepted.
#include "ModAccountEmailLoginProvider.h"

#include <BaseSecureStorage/QZKeychainSecureValueStore.h>
#include <ModAccount/ModAccountDefaultClient.h>
#include <ModAccount/ModAccountL10n.h>
#include <ModAccount/ModAccountStores.h>

namespace {

// A store passed in by the caller wins. Otherwise a keychain store is made in the namespace built
// from the environment and the suffix, readable only while the device is unlocked and only on this
// device.
std::shared_ptr<QZSecureValueStore> credentialStoreFor(const QZAppEnvironment &environment,
                                                       std::shared_ptr<QZSecureValueStore> given,
                                                       const QZDiagnosticRecorder &diagnostics)
{
    if (given)
        return given;
    return std::make_shared<QZKeychainSecureValueStore>(
        ModAccountStores::storeNamespace(environment, ModAccountEmailLoginProvider::credentialStoreSuffix),
        QZSecureStorageAccessibility::whenUnlockedThisDeviceOnly, diagnostics);
}

} // namespace

// PassKey is private, so only this function can construct the provider. That keeps every instance
// in a shared pointer, which the coroutines' shared_from_this needs.
std::shared_ptr<ModAccountEmailLoginProvider> ModAccountEmailLoginProvider::create(
    QZAppEnvironment environment, std::shared_ptr<QZHTTPClient> httpClient, QZDiagnosticRecorder diagnostics,
    std::shared_ptr<QZSecureValueStore> credentialStore, Prompt prompt,
    std::shared_ptr<QZLocalizationCenter> localization)
{
    return std::make_shared<ModAccountEmailLoginProvider>(PassKey{}, std::move(environment), std::move(httpClient),
                                                          std::move(diagnostics), std::move(credentialStore),
                                                          std::move(prompt), std::move(localization));
}

// The vault wraps whichever store credentialStoreFor chose.
ModAccountEmailLoginProvider::ModAccountEmailLoginProvider(PassKey, QZAppEnvironment environment,
                                                           std::shared_ptr<QZHTTPClient> httpClient,
                                                           QZDiagnosticRecorder diagnostics,
                                                           std::shared_ptr<QZSecureValueStore> credentialStore,
                                                           Prompt prompt,
                                                           std::shared_ptr<QZLocalizationCenter> localization)
    : m_environment(environment)
    , m_backend(environment, httpClient, diagnostics,
                ModAccountDefaultClient::acceptLanguageProvider(std::move(localization)))
    , m_diagnostics(diagnostics)
    , m_credentialVault(credentialStoreFor(environment, std::move(credentialStore), diagnostics))
    , m_prompt(std::move(prompt))
{
}

QString ModAccountEmailLoginProvider::providerID() const
{
    return m_providerID;
}

QCoro::Task<ModAccountLoginProviderAvailability> ModAccountEmailLoginProvider::availability()
{
    // The provider is offered only while the environment's backend is enabled.
    if (!m_environment.backend().isEnabled)
        co_return ModAccountLoginProviderAvailability::unavailable();
    co_return ModAccountLoginProviderAvailability::available(
        ModAccountL10n::resolve(ModAccountL10n::Key::providerEmail));
}

bool ModAccountEmailLoginProvider::ownsSession(const ModAccountSession &session) const
{
    // A session belongs to this provider only when both the backend app id and the channel match.
    return session.appID == m_environment.identity().backendAppID && session.channel == m_providerID;
}

QCoro::Task<ModAccountSession> ModAccountEmailLoginProvider::refresh(ModAccountSession session)
{
    // Refreshing makes no request. An owned session comes back unchanged, and any other session
    // throws invalidSession.
    if (!ownsSession(session))
        throw ModAccountLoginProviderError(ModAccountLoginProviderError::Kind::invalidSession);
    co_return session;
}

QCoro::Task<void> ModAccountEmailLoginProvider::logout(ModAccountSession)
{
    co_return;
}

QCoro::Task<void> ModAccountEmailLoginProvider::deleteAccount(ModAccountSession session)
{
    // Holding self keeps the provider alive across the awaits below.
    const auto self = shared_from_this();
    // A session missing its account number or its app session is rejected before any request is
    // sent.
    if (!ownsSession(session) || session.accountNo.isEmpty() || session.appAccountSession.isEmpty())
        throw ModAccountLoginProviderError(ModAccountLoginProviderError::Kind::invalidSession);
    QCoro::Task<void> deletion = m_backend.deleteAccount(std::move(session));
    // If the backend deletion fails, the exception propagates and the remembered credential is
    // left untouched.
    co_await std::move(deletion);
    bool removed = true;
    try {
        // A vault failure after a successful deletion is only recorded, so the deletion still
        // counts as done.
        co_await m_credentialVault.remove();
    } catch (const QZSecureStorageError &) {
        removed = false;
    }
    if (!removed)
        recordCredentialVaultFailure(QStringLiteral("delete_account"));
}

QCoro::Task<void> ModAccountEmailLoginProvider::loginDidFinish(ModAccountSession session, bool succeeded)
{
    const auto self = shared_from_this();
    // A pending change is consumed only by the finish of its own account. For example, a pending
    // change for account A survives the finish of account B.
    if (!m_pendingCredentialMutation || m_pendingCredentialMutation->accountNo != session.accountNo)
        co_return;
    const PendingCredentialMutation pending = *std::exchange(m_pendingCredentialMutation, std::nullopt);
    // The pending change was already cleared above, so a session the account client rejected
    // discards the credential change for good.
    if (!succeeded)
        co_return;
    bool applied = true;
    try {
        // Both kinds of vault error end up recorded as a failed commit, not thrown.
        co_await m_credentialVault.apply(pending.email, pending.password, pending.rememberPassword);
    } catch (const QZSecureStorageError &) {
        applied = false;
    } catch (const ModAccountEmailCredentialVaultError &) {
        applied = false;
    }
    if (!applied)
        recordCredentialVaultFailure(QStringLiteral("commit"));
}

void ModAccountEmailLoginProvider::recordCredentialVaultFailure(const QString &operation) const
{
    // Each vault failure is reported as one failure-level event, with the operation name as its
    // only field.
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::failure;
    event.category = QStringLiteral("mod.account");
    event.name = QStringLiteral("email_credential_vault.failed");
    event.fields.insert(QStringLiteral("operation"), QZDiagnosticFieldValue::text(operation));
    m_diagnostics.record(event);
}
