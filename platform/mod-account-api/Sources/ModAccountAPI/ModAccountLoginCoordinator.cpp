/*
 * Implements the coordinator's operations as free coroutines that receive their own copies of the
 * client pointer and the completion callback. A running task therefore keeps both alive even if
 * the coordinator goes away first.
 */
#include "ModAccountLoginCoordinator.h"

namespace {

QCoro::Task<ModAccountState> runLogin(std::shared_ptr<ModAccountClient> client,
                                      ModAccountLoginCoordinator::FlowCompletion flowCompletion)
{
    // Set before the success callback runs, so if that callback throws, the catch below rethrows
    // without also reporting false. The callback therefore runs at most once per login.
    bool succeeded = false;
    try {
        // Called inside the try, so a throw from starting the login is reported as a failed flow
        // just like a throw from awaiting it.
        QCoro::Task<ModAccountState> login = client->login();
        ModAccountState state = co_await std::move(login);
        succeeded = true;
        if (flowCompletion)
            flowCompletion(true);
        co_return state;
    } catch (...) {
        if (!succeeded && flowCompletion)
            flowCompletion(false);
        throw;
    }
}

QCoro::Task<ModAccountState> stateOf(std::shared_ptr<ModAccountClient> client)
{
    co_return co_await client->currentState();
}

QCoro::Task<ModAccountLoginProviderAvailability> availabilityOf(std::shared_ptr<ModAccountClient> client)
{
    co_return co_await client->loginProviderAvailability();
}

} // namespace

ModAccountLoginCoordinator::ModAccountLoginCoordinator(std::shared_ptr<ModAccountClient> accountClient,
                                                       FlowCompletion flowCompletion)
    : m_accountClient(std::move(accountClient))
    , m_flowCompletion(std::move(flowCompletion))
{
}

QCoro::Task<ModAccountState> ModAccountLoginCoordinator::currentState() const
{
    return stateOf(m_accountClient);
}

QCoro::Task<ModAccountLoginProviderAvailability> ModAccountLoginCoordinator::providerAvailability() const
{
    return availabilityOf(m_accountClient);
}

QCoro::Task<ModAccountState> ModAccountLoginCoordinator::login() const
{
    return runLogin(m_accountClient, m_flowCompletion);
}
