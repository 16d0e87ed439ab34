#pragma once

#include <BaseTime/QZDate.h>
#include <ModAccountAPI/ModAccountInterfaces.h>
#include <PlatformAsync/TaskHandle.h>

#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// Decides when the account is refreshed: a recent enough state answers without a request, at most one refresh runs
// at a time (later callers share it), and a logout or deletion during a refresh queues exactly one follow-up refresh
// behind it. Main thread only; made by create() and kept in shared pointers.
class ModAccountRefreshCoordinator final
    : public ModAccountRefreshCoordinating
    , public std::enable_shared_from_this<ModAccountRefreshCoordinator>
{
public:
    // Validities in seconds; a negative or NaN validity counts as 0.
    static std::shared_ptr<ModAccountRefreshCoordinator> create(std::shared_ptr<ModAccountClient> accountClient,
                                                                bool isBackendEnabled, double cacheValidity,
                                                                double accountSurfaceCacheValidity,
                                                                std::function<QZDate()> now = &BaseTime::now);

    // Fresh when the state was refreshed less than `validity` seconds before `now` (or after it).
    static bool isFresh(const ModAccountState &state, QZDate now, double validity);

    // Schedule a refresh for the launch or the activation on the next turn of the event loop; return at once.
    void startAfterFirstPresentation();
    void applicationDidBecomeActive();
    // Cancels every scheduled, queued and running refresh; their waiters receive the outcome each task ends with.
    void cancel();

    // Fails with ModAccountClientError::backendDisabled while the backend is disabled, with the account client's
    // error, or with PlatformAsync::CancellationError for a refresh that was cancelled or a follow-up that was
    // superseded.
    QCoro::Task<ModAccountState> refreshAccount(ModAccountRefreshReason reason) override;

private:
    struct PassKey
    {
    };

public:
    ModAccountRefreshCoordinator(PassKey, std::shared_ptr<ModAccountClient> accountClient, bool isBackendEnabled,
                                 double cacheValidity, double accountSurfaceCacheValidity, std::function<QZDate()> now);

private:
    using RefreshTask = PlatformAsync::TaskHandle<ModAccountState>;

    struct Policy
    {
        enum class Kind { cached, forced, afterMutation };
        Kind kind;
        ModAccountRefreshPresentation presentation;
        double validity = 0;
    };

    struct ActiveRefresh
    {
        QUuid id;
        RefreshTask task;
    };

    struct QueuedMutationRefresh
    {
        QUuid predecessorID;
        RefreshTask task;
    };

    Policy policy(ModAccountRefreshReason reason) const;
    void schedule(ModAccountRefreshReason reason);
    QCoro::Task<ModAccountState> join(ActiveRefresh active, Policy policy);
    QCoro::Task<ModAccountState> startRefresh(ModAccountRefreshPresentation presentation);
    QCoro::Task<ModAccountState> enqueueMutationRefresh(ActiveRefresh predecessor,
                                                        ModAccountRefreshPresentation presentation);
    QCoro::Task<ModAccountState> startQueuedMutationRefresh(QUuid predecessorID,
                                                            ModAccountRefreshPresentation presentation);
    void complete(const QUuid &refreshID);

    static QCoro::Task<ModAccountState> runQueued(std::weak_ptr<ModAccountRefreshCoordinator> coordinator,
                                                  RefreshTask predecessor, QUuid predecessorID,
                                                  ModAccountRefreshPresentation presentation, std::stop_token token);
    static QCoro::Task<void> runScheduled(std::weak_ptr<ModAccountRefreshCoordinator> coordinator, QUuid key,
                                          ModAccountRefreshReason reason, std::stop_token token);

    const std::shared_ptr<ModAccountClient> m_accountClient;
    const bool m_isBackendEnabled;
    const double m_activationCacheValidity;
    const double m_accountSurfaceCacheValidity;
    const std::function<QZDate()> m_now;
    std::optional<ActiveRefresh> m_activeRefresh;
    std::optional<QueuedMutationRefresh> m_queuedMutationRefresh;
    std::map<QUuid, PlatformAsync::TaskHandle<void>> m_scheduledTasks;
};
