// Sign-in through the login provider: the new session is checked, stored and refreshed, and a failed attempt puts
// the session that was there before back into the vault and the published state.
#include <ModAccount/ModAccountDefaultClient.h>

#include <BaseAnalytics/QZAnalyticsRuntime.h>
#include <BaseSecureStorage/QZSecureValueStore.h>
#include <ModAccount/ModAccountErrorMapping.h>
#include <ModAccount/ModAccountLoginCompletionHandling.h>
#include <ModAccount/ModAccountSessionVault.h>

namespace {

using Kind = ModAccountClientError::Kind;

std::exception_ptr cancelledError()
{
    return std::make_exception_ptr(ModAccountClientError(Kind::cancelled));
}

QZAnalyticsOperationOutcome completedOutcome()
{
    return {true, QStringLiteral("completed"), QString(), true, {}};
}

QZAnalyticsOperationOutcome failedOutcome(const std::exception_ptr &failure)
{
    const QString code =
        ModAccountErrorMapping::failureCode(std::make_exception_ptr(ModAccountErrorMapping::mapError(failure)));
    const QString result = code == QStringLiteral("cancelled") ? QStringLiteral("cancelled") : QStringLiteral("failed");
    return {false, result, code, true, {}};
}

} // namespace

QCoro::Task<ModAccountState> ModAccountDefaultClient::login()
{
    const auto self = shared_from_this();
    QCoro::Task<ModAccountState> recorded = QZAnalyticsRuntime::reporter().recordingOperation(
        QStringLiteral("login_result"), QStringLiteral("account"), QStringLiteral("login"), QZAnalyticsAttributes(),
        &completedOutcome, &failedOutcome, [self] { return self->performLogin(); });
    co_return co_await std::move(recorded);
}

QCoro::Task<ModAccountState> ModAccountDefaultClient::performLogin()
{
    const std::shared_ptr<ModAccountLoginProvider> provider = m_loginProvider;
    if (!provider)
        throw ModAccountClientError(Kind::loginUnavailable);
    co_await restoreLocalStateIfNeeded();
    const QUuid operation = QUuid::createUuid();
    const QString operationID = operationText(operation);
    record(QZDiagnosticLevel::progress, QStringLiteral("login.started"), operationID);
    const std::uint64_t revision = takeAccountContext(operation);

    const ModAccountLoginProviderAvailability availability = co_await provider->availability();
    if (!availability.isAvailable())
        throw ModAccountClientError(ownsAccountContext(operation, revision) ? Kind::loginUnavailable : Kind::cancelled);
    // Without a keychain the new session could not be kept: the user learns it before the provider's pages open,
    // and no account is created at the backend that this program then cannot use.
    std::exception_ptr keychainFailure;
    try {
        co_await m_vault->ensureUsable();
    } catch (const ModAccountClientError &) {
        keychainFailure = std::current_exception();
    }
    if (keychainFailure)
        co_return co_await failLogin(keychainFailure, m_state, operation, false);
    if (!ownsAccountContext(operation, revision))
        throw ModAccountClientError(Kind::cancelled);

    // While the provider's pages wait on the user nothing loads: the state stays as it was until they hand a session
    // over to be stored and checked.
    std::optional<ModAccountSession> providerSession;
    std::exception_ptr failure;
    try {
        providerSession = co_await provider->login();
        validate(*providerSession, provider->providerID());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && !ownsAccountContext(operation, revision))
        failure = cancelledError();
    const ModAccountState previous = m_state;
    if (!failure) {
        updateState({ModAccountStatus::loading, previous.session, previous.lastRefreshedAt, std::nullopt});
        // The account may be new at the backend by now; the user must learn that it was the keychain that refused
        // to keep the sign-in, not the account.
        try {
            co_await m_vault->save(*providerSession);
        } catch (const QZSecureStorageError &) {
            failure = std::make_exception_ptr(ModAccountClientError(Kind::secureStorage));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!failure && !ownsAccountContext(operation, revision))
        failure = cancelledError();
    if (failure) {
        if (providerSession)
            co_await notifyLoginProvider(provider, *providerSession, false);
        co_return co_await failLogin(failure, previous, operation, false);
    }

    ModAccountState refreshed;
    try {
        refreshed = co_await refreshAccountAfterLogin(*providerSession, operation);
    } catch (...) {
        failure = std::current_exception();
    }
    const auto sameAccount = [&] {
        return refreshed.session && refreshed.session->appID == providerSession->appID
               && refreshed.session->accountNo == providerSession->accountNo
               && refreshed.session->channel == providerSession->channel;
    };
    if (!failure && (m_accountContextOwner != operation || !sameAccount()))
        failure = cancelledError();
    if (failure) {
        co_await notifyLoginProvider(provider, *providerSession, false);
        co_return co_await failLogin(failure, previous, operation, true);
    }
    const std::uint64_t revisionAfterRefresh = m_accountContextRevision;
    co_await notifyLoginProvider(provider, *providerSession, true);
    if (!ownsAccountContext(operation, revisionAfterRefresh))
        co_return co_await failLogin(cancelledError(), previous, operation, true);
    record(QZDiagnosticLevel::progress, QStringLiteral("login.completed"), operationID);
    co_return refreshed;
}

// Always throws; the provider has been told already where it had to be.
QCoro::Task<ModAccountState> ModAccountDefaultClient::failLogin(std::exception_ptr error, ModAccountState previous,
                                                                QUuid operation, bool rollbackArmed)
{
    const QString operationID = operationText(operation);
    const auto cancelled = [&] {
        record(QZDiagnosticLevel::progress, QStringLiteral("login.cancelled"), operationID);
        return ModAccountClientError(Kind::cancelled);
    };
    if (m_accountContextOwner != operation)
        throw cancelled();
    const ModAccountClientError mapped = ModAccountErrorMapping::mapError(error);
    if (rollbackArmed) {
        std::exception_ptr rollbackFailure;
        bool stillOwned = false;
        try {
            stillOwned = co_await restorePersistedAccount(previous, operation);
        } catch (...) {
            rollbackFailure = std::current_exception();
        }
        if (rollbackFailure) {
            if (m_accountContextOwner != operation)
                throw cancelled();
            const std::uint64_t revision = m_accountContextRevision;
            try {
                co_await m_vault->clear();
            } catch (...) {
                // The vault forgets the session whatever the keychain did; the sign-out below stands.
            }
            if (!ownsAccountContext(operation, revision))
                throw cancelled();
            updateState(
                {ModAccountStatus::signedOut, std::nullopt, std::nullopt, ModAccountClientError(Kind::secureStorage)});
            recordFailure(QStringLiteral("login.rollback"), operationID, rollbackFailure);
            throw ModAccountClientError(Kind::secureStorage);
        }
        if (!stillOwned)
            throw cancelled();
    }
    if (mapped.kind() == Kind::cancelled) {
        if (m_state != previous)
            updateState(previous);
        throw cancelled();
    }
    recordFailure(QStringLiteral("login"), operationID, error);
    ModAccountStatus status = previous.session ? ModAccountStatus::ready : ModAccountStatus::signedOut;
    if (ModAccountErrorMapping::isOffline(error))
        status = ModAccountStatus::offline;
    updateState({status, previous.session, previous.lastRefreshedAt, mapped});
    throw mapped;
}

QCoro::Task<void> ModAccountDefaultClient::notifyLoginProvider(std::shared_ptr<ModAccountLoginProvider> provider,
                                                               ModAccountSession session, bool succeeded)
{
    auto *completion = dynamic_cast<ModAccountLoginCompletionHandling *>(provider.get());
    if (!completion)
        co_return;
    co_await completion->loginDidFinish(std::move(session), succeeded);
}
