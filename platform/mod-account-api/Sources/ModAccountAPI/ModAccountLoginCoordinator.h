#pragma once

#include <ModAccountAPI/ModAccountInterfaces.h>

#include <functional>
#include <memory>

// Runs a sign-in flow for the account and feedback windows: the client's login(), then the flow's end reported to
// whoever shows the login pages (true after a completed sign-in, false after any failure). Main thread only.
class ModAccountLoginCoordinator
{
public:
    using FlowCompletion = std::function<void(bool succeeded)>;

    ModAccountLoginCoordinator(std::shared_ptr<ModAccountClient> accountClient, FlowCompletion flowCompletion);

    QCoro::Task<ModAccountState> currentState() const;
    QCoro::Task<ModAccountLoginProviderAvailability> providerAvailability() const;
    // The client's error reaches the caller unchanged, after the flow's end was reported.
    QCoro::Task<ModAccountState> login() const;

private:
    std::shared_ptr<ModAccountClient> m_accountClient;
    FlowCompletion m_flowCompletion;
};
