#pragma once

#include <ModAccountAPI/ModAccountStateStream.h>
#include <ModAccountAPI/ModAccountTypes.h>

#include <QCoro/QCoroTask>

#include <stop_token>

// The account client as every consumer sees it. Operations fail with ModAccountClientError.
class ModAccountClient
{
public:
    virtual ~ModAccountClient() = default;

    virtual QCoro::Task<ModAccountState> currentState() = 0;
    virtual QCoro::Task<ModAccountLoginProviderAvailability> loginProviderAvailability() = 0;
    virtual QCoro::Task<ModAccountState> login() = 0;
    // A visible refresh.
    virtual QCoro::Task<ModAccountState> refreshEntitlement() = 0;
    // `token` reaches the backend request: stopping it cancels the refresh.
    virtual QCoro::Task<ModAccountState> refreshEntitlement(ModAccountRefreshPresentation presentation,
                                                            std::stop_token token) = 0;
    virtual QCoro::Task<ModAccountState> recoverUnauthorizedSession() = 0;
    virtual QCoro::Task<void> invalidateUnauthorizedSession() = 0;
    virtual QCoro::Task<void> logout() = 0;
    virtual QCoro::Task<void> deleteAccount() = 0;
};

class ModAccountStateObserving
{
public:
    virtual ~ModAccountStateObserving() = default;
    // A new subscriber's stream; its first state is the one current when it subscribed.
    virtual QCoro::Task<ModAccountStateStream> stateUpdates() = 0;
};

class ModAccountDebugSnapshotProviding
{
public:
    virtual ~ModAccountDebugSnapshotProviding() = default;
    virtual QCoro::Task<ModAccountDebugSnapshot> accountDebugSnapshot() = 0;
};

class ModAccountRefreshCoordinating
{
public:
    virtual ~ModAccountRefreshCoordinating() = default;
    virtual QCoro::Task<ModAccountState> refreshAccount(ModAccountRefreshReason reason) = 0;
};

// Signs users in and out for the account client. Operations fail with ModAccountLoginProviderError or the error of
// the backend they talk to.
class ModAccountLoginProvider
{
public:
    virtual ~ModAccountLoginProvider() = default;

    // The channel of every session this provider issues.
    virtual QString providerID() const = 0;
    virtual QCoro::Task<ModAccountLoginProviderAvailability> availability() = 0;
    virtual QCoro::Task<ModAccountSession> login() = 0;
    virtual QCoro::Task<ModAccountSession> refresh(ModAccountSession session) = 0;
    virtual QCoro::Task<void> logout(ModAccountSession session) = 0;
    virtual bool supportsAccountDeletion() const = 0;
    virtual QCoro::Task<void> deleteAccount(ModAccountSession session) = 0;
};
