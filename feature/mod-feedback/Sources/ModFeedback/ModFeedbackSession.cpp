/*
 * Runs the account checks around feedback requests through the shared account client.
 * ensureAuthenticated returns when a session exists; otherwise it asks whether a login provider is
 * available and throws either authenticationRequired or loginUnavailable. recover asks the client
 * to recover an unauthorized session and turns any failure into the error that
 * ModFeedbackErrorMapping makes of it. invalidate only forwards to the client's invalidation.
 */
#include <ModAccountAPI/ModAccountInterfaces.h>
#include <ModFeedback/ModFeedbackClientCore.h>

namespace ModFeedbackSession {

QCoro::Task<void> ensureAuthenticated(std::shared_ptr<ModAccountClient> accountClient)
{
    QCoro::Task<ModAccountState> stateLookup = accountClient->currentState();
    const ModAccountState state = co_await std::move(stateLookup);
    if (state.session)
        co_return;
    QCoro::Task<ModAccountLoginProviderAvailability> availabilityLookup = accountClient->loginProviderAvailability();
    const ModAccountLoginProviderAvailability availability = co_await std::move(availabilityLookup);
    // A missing session always ends in a throw here; the only choice is which kind, depending on
    // whether signing in is possible at all.
    throw ModFeedbackClientError(availability.isAvailable() ? ModFeedbackClientError::Kind::authenticationRequired
                                                            : ModFeedbackClientError::Kind::loginUnavailable);
}

QCoro::Task<void> recover(std::shared_ptr<ModAccountClient> accountClient)
{
    // Any exception from the recovery is caught and held, then thrown again after the handler as
    // mapError's result, so the caller never sees the account client's own error.
    std::exception_ptr failure;
    try {
        QCoro::Task<ModAccountState> recovery = accountClient->recoverUnauthorizedSession();
        // The recovered state is not used; completing without an exception is all that matters.
        co_await std::move(recovery);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw ModFeedbackErrorMapping::mapError(failure);
}

QCoro::Task<void> invalidate(std::shared_ptr<ModAccountClient> accountClient)
{
    QCoro::Task<void> invalidation = accountClient->invalidateUnauthorizedSession();
    co_await std::move(invalidation);
}

} // namespace ModFeedbackSession
