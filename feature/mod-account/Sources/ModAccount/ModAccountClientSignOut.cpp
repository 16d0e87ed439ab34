// Logout and account deletion: both end the sign-in through the session clearing; a deletion only after the login
// provider deleted the account at the backend.
#include <ModAccount/ModAccountDefaultClient.h>

#include <ModAccount/ModAccountErrorMapping.h>

namespace {

using Kind = ModAccountClientError::Kind;

} // namespace

// The local sign-out comes first, so it is published even when the provider logout fails. The
// provider is asked only when the clearing worked, a session was held and its channel is the
// provider's. Either failure is logged and thrown mapped.
QCoro::Task<void> ModAccountDefaultClient::logout()
{
    const auto self = shared_from_this();
    co_await restoreLocalStateIfNeeded();
    const std::optional<ModAccountSession> session = m_state.session;
    std::exception_ptr failure;
    try {
        co_await clearSession();
    } catch (...) {
        failure = std::current_exception();
    }
    const std::shared_ptr<ModAccountLoginProvider> provider = m_loginProvider;
    if (!failure && session && provider && session->channel == provider->providerID()) {
        try {
            co_await provider->logout(*session);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        recordFailure(QStringLiteral("logout"), std::nullopt, failure);
        throw ModAccountErrorMapping::mapError(failure);
    }
    record(QZDiagnosticLevel::progress, QStringLiteral("logout.completed"), std::nullopt);
}

// Checks run in order: no session gives authenticationRequired, a missing or other-channel
// provider gives loginUnavailable, and a provider without deletion gives deletionUnsupported. A
// fresh owner takes the account context before the provider deletes, so running operations drop
// their results.
QCoro::Task<void> ModAccountDefaultClient::deleteAccount()
{
    const auto self = shared_from_this();
    co_await restoreLocalStateIfNeeded();
    const std::optional<ModAccountSession> session = m_state.session;
    if (!session)
        throw ModAccountClientError(Kind::authenticationRequired);
    const std::shared_ptr<ModAccountLoginProvider> provider = m_loginProvider;
    if (!provider || session->channel != provider->providerID())
        throw ModAccountClientError(Kind::loginUnavailable);
    if (!provider->supportsAccountDeletion())
        throw ModAccountClientError(Kind::deletionUnsupported);
    const QUuid owner = QUuid::createUuid();
    const std::uint64_t revision = takeAccountContext(owner);

    std::exception_ptr failure;
    try {
        co_await provider->deleteAccount(*session);
    } catch (...) {
        failure = std::current_exception();
    }
    // If anything took the context during the deletion, the session is left in place and the call
    // fails as cancelled.
    if (!failure && !ownsAccountContext(owner, revision))
        failure = std::make_exception_ptr(ModAccountClientError(Kind::cancelled));
    if (!failure) {
        try {
            co_await clearSession();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        recordFailure(QStringLiteral("delete"), std::nullopt, failure);
        throw ModAccountErrorMapping::mapError(failure);
    }
    record(QZDiagnosticLevel::progress, QStringLiteral("delete.completed"), std::nullopt);
}
