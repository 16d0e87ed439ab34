/*
 * Implements the refresh coordinator. refreshAccount picks a policy from the reason, then joins
 * the active refresh, answers from a fresh enough current state, or starts a new refresh task.
 * Active and queued refreshes carry random QUuids, so completion and a follow-up's start can check
 * they still refer to the same run. Spawned tasks hold only a weak pointer to the coordinator, or
 * just the client, so queued and scheduled work ends quietly once the coordinator is gone.
 * Scheduled tasks stay in a map until they finish, so cancel() can stop them.
 */
#include "ModAccountRefreshCoordinator.h"

#include <PlatformAsync/CancellationError.h>

#include <chrono>
#include <cmath>

namespace {

double clampedValidity(double seconds)
{
    // A NaN or negative validity becomes 0, so only a state stamped after now can then count as
    // fresh.
    return std::isnan(seconds) || seconds < 0 ? 0 : seconds;
}

// The outcome of a shared refresh task: its state or its error, once every waiter's bookkeeping is done.
struct Outcome
{
    std::optional<ModAccountState> state;
    std::exception_ptr error;

    ModAccountState take()
    {
        if (error)
            std::rethrow_exception(error);
        // outcomeOf fills exactly one of the two members, so state is present whenever error is
        // empty.
        return std::move(*state);
    }
};

// Turns the task's failure into a value, so each waiter can run complete() before take() rethrows
// the error.
QCoro::Task<Outcome> outcomeOf(PlatformAsync::TaskHandle<ModAccountState> task)
{
    Outcome outcome;
    try {
        outcome.state = co_await task.value();
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// The client ends a refresh whose token was stopped with its own `cancelled` failure, once it has recorded and
// published it. For the refresh task and everyone awaiting it that is the kit's cancellation, which ends a task
// quietly; a `cancelled` the client gives for another reason (another operation took the account over) stays its own.
QCoro::Task<ModAccountState> refreshOnce(std::shared_ptr<ModAccountClient> client,
                                         ModAccountRefreshPresentation presentation, std::stop_token token)
{
    try {
        co_return co_await client->refreshEntitlement(presentation, token);
    } catch (const ModAccountClientError &error) {
        if (error.kind() != ModAccountClientError::Kind::cancelled || !token.stop_requested())
            throw;
    }
    // Reached only when the client's cancelled error came from this token's own stop request.
    throw PlatformAsync::CancellationError();
}

} // namespace

std::shared_ptr<ModAccountRefreshCoordinator> ModAccountRefreshCoordinator::create(
    std::shared_ptr<ModAccountClient> accountClient, bool isBackendEnabled, double cacheValidity,
    double accountSurfaceCacheValidity, std::function<QZDate()> now)
{
    return std::make_shared<ModAccountRefreshCoordinator>(PassKey{}, std::move(accountClient), isBackendEnabled,
                                                          cacheValidity, accountSurfaceCacheValidity, std::move(now));
}

ModAccountRefreshCoordinator::ModAccountRefreshCoordinator(PassKey, std::shared_ptr<ModAccountClient> accountClient,
                                                           bool isBackendEnabled, double cacheValidity,
                                                           double accountSurfaceCacheValidity,
                                                           std::function<QZDate()> now)
    : m_accountClient(std::move(accountClient))
    , m_isBackendEnabled(isBackendEnabled)
    , m_activationCacheValidity(clampedValidity(cacheValidity))
    , m_accountSurfaceCacheValidity(clampedValidity(accountSurfaceCacheValidity))
    , m_now(now ? std::move(now) : std::function<QZDate()>(&BaseTime::now))
{
}

bool ModAccountRefreshCoordinator::isFresh(const ModAccountState &state, QZDate now, double validity)
{
    if (!state.lastRefreshedAt)
        return false;
    // Example: refreshed at 10:00:00 and now 10:00:45 gives elapsed 45; with validity 60 the state
    // is fresh, with validity 0 it is stale.
    const double elapsed = std::chrono::duration<double>(now - *state.lastRefreshedAt).count();
    return elapsed < validity;
}

void ModAccountRefreshCoordinator::startAfterFirstPresentation()
{
    schedule(ModAccountRefreshReason::appLaunch);
}

void ModAccountRefreshCoordinator::applicationDidBecomeActive()
{
    schedule(ModAccountRefreshReason::appActivation);
}

void ModAccountRefreshCoordinator::cancel()
{
    // Each handle is cancelled before the bookkeeping is dropped; any waiter still receives the
    // outcome its task ends with.
    for (const auto &[key, task] : m_scheduledTasks)
        task.cancel();
    m_scheduledTasks.clear();
    if (m_queuedMutationRefresh)
        m_queuedMutationRefresh->task.cancel();
    m_queuedMutationRefresh.reset();
    if (m_activeRefresh)
        m_activeRefresh->task.cancel();
    m_activeRefresh.reset();
}

ModAccountRefreshCoordinator::Policy ModAccountRefreshCoordinator::policy(ModAccountRefreshReason reason) const
{
    using Kind = Policy::Kind;
    switch (reason) {
    case ModAccountRefreshReason::appActivation:
        // Activation is checked against its own validity; launch and account-surface entry share
        // the surface validity.
        return {Kind::cached, ModAccountRefreshPresentation::silent, m_activationCacheValidity};
    case ModAccountRefreshReason::appLaunch:
    case ModAccountRefreshReason::accountSurfaceEntry:
        return {Kind::cached, ModAccountRefreshPresentation::silent, m_accountSurfaceCacheValidity};
    case ModAccountRefreshReason::afterLogout:
    case ModAccountRefreshReason::afterAccountDeletion:
        // Logout and deletion never answer from cache: with a refresh running they queue one
        // follow-up, otherwise they start at once.
        return {Kind::afterMutation, ModAccountRefreshPresentation::silent};
    case ModAccountRefreshReason::manualRefresh:
        return {Kind::forced, ModAccountRefreshPresentation::visible};
    }
    return {Kind::forced, ModAccountRefreshPresentation::visible};
}

QCoro::Task<ModAccountState> ModAccountRefreshCoordinator::refreshAccount(ModAccountRefreshReason reason)
{
    // Keeps the coordinator alive across the suspensions below.
    const auto self = shared_from_this();
    if (!m_isBackendEnabled)
        throw ModAccountClientError(ModAccountClientError::Kind::backendDisabled);
    const Policy chosen = policy(reason);
    // Any caller arriving while a refresh runs shares it, whatever its own policy, except that a
    // mutation queues behind it.
    if (m_activeRefresh)
        co_return co_await join(*m_activeRefresh, chosen);
    if (chosen.kind != Policy::Kind::cached)
        co_return co_await startRefresh(chosen.presentation);
    const ModAccountState state = co_await m_accountClient->currentState();
    // Another caller may have started a refresh meanwhile: share it rather than answer from an older state.
    if (m_activeRefresh)
        co_return co_await join(*m_activeRefresh, chosen);
    // The clock is read after the await, so the time spent fetching the state counts against its
    // freshness.
    if (isFresh(state, m_now(), chosen.validity))
        co_return state;
    co_return co_await startRefresh(chosen.presentation);
}

QCoro::Task<ModAccountState> ModAccountRefreshCoordinator::join(ActiveRefresh active, Policy chosen)
{
    if (chosen.kind == Policy::Kind::afterMutation)
        co_return co_await enqueueMutationRefresh(std::move(active), chosen.presentation);
    // The active refresh was copied in, so this waiter completes the id it joined even if the
    // field changed meanwhile; complete() ignores a stale id.
    Outcome outcome = co_await outcomeOf(active.task);
    complete(active.id);
    co_return outcome.take();
}

QCoro::Task<ModAccountState> ModAccountRefreshCoordinator::startRefresh(ModAccountRefreshPresentation presentation)
{
    const QUuid id = QUuid::createUuid();
    const std::shared_ptr<ModAccountClient> client = m_accountClient;
    // The task holds the client, not the coordinator; it starts on the next turn, after the field is set.
    RefreshTask task = PlatformAsync::spawn(
        [client, presentation](std::stop_token token) { return refreshOnce(client, presentation, std::move(token)); });
    // Set before the first suspension, so a caller arriving while this refresh runs finds it and
    // joins.
    m_activeRefresh = ActiveRefresh{id, task};
    Outcome outcome = co_await outcomeOf(task);
    // Every waiter calls complete(). The first with a matching id and no queued follow-up clears
    // the field; later ones find it gone or replaced and return.
    complete(id);
    co_return outcome.take();
}

QCoro::Task<ModAccountState> ModAccountRefreshCoordinator::enqueueMutationRefresh(
    ActiveRefresh predecessor, ModAccountRefreshPresentation presentation)
{
    // A second mutation during the same refresh shares the follow-up already queued, so at most
    // one is queued.
    if (m_queuedMutationRefresh) {
        const RefreshTask queued = m_queuedMutationRefresh->task;
        co_return co_await queued.value();
    }
    RefreshTask task = PlatformAsync::spawn([coordinator = weak_from_this(), predecessorTask = predecessor.task,
                                             predecessorID = predecessor.id, presentation](std::stop_token token) {
        return runQueued(coordinator, predecessorTask, predecessorID, presentation, std::move(token));
    });
    // Recorded with the predecessor's id, so startQueuedMutationRefresh can confirm the same
    // predecessor is still the active one.
    m_queuedMutationRefresh = QueuedMutationRefresh{predecessor.id, task};
    co_return co_await task.value();
}

QCoro::Task<ModAccountState> ModAccountRefreshCoordinator::runQueued(
    std::weak_ptr<ModAccountRefreshCoordinator> coordinator, RefreshTask predecessor, QUuid predecessorID,
    ModAccountRefreshPresentation presentation, std::stop_token token)
{
    // The predecessor's outcome is not ours: only its end matters.
    co_await outcomeOf(std::move(predecessor));
    // Checked after the predecessor has ended, so a cancel during the wait stops the follow-up
    // before it starts a request.
    PlatformAsync::throwIfCancelled(token);
    const std::shared_ptr<ModAccountRefreshCoordinator> self = coordinator.lock();
    // With the coordinator gone there is nothing to record the refresh into, so the follow-up ends
    // as cancelled.
    if (!self)
        throw PlatformAsync::CancellationError();
    co_return co_await self->startQueuedMutationRefresh(predecessorID, presentation);
}

QCoro::Task<ModAccountState> ModAccountRefreshCoordinator::startQueuedMutationRefresh(
    QUuid predecessorID, ModAccountRefreshPresentation presentation)
{
    // If the active refresh was cleared by cancel() or replaced, this follow-up was superseded.
    if (!m_activeRefresh || m_activeRefresh->id != predecessorID)
        throw PlatformAsync::CancellationError();
    if (!m_queuedMutationRefresh || m_queuedMutationRefresh->predecessorID != predecessorID)
        throw PlatformAsync::CancellationError();
    // Cleared before starting, so a later mutation can queue a fresh follow-up; this one now runs
    // as an ordinary refresh.
    m_queuedMutationRefresh.reset();
    co_return co_await startRefresh(presentation);
}

void ModAccountRefreshCoordinator::complete(const QUuid &refreshID)
{
    if (!m_activeRefresh || m_activeRefresh->id != refreshID)
        return;
    // A queued refresh still waits for this one: it stays recorded as the predecessor.
    if (m_queuedMutationRefresh)
        return;
    m_activeRefresh.reset();
}

void ModAccountRefreshCoordinator::schedule(ModAccountRefreshReason reason)
{
    const QUuid key = QUuid::createUuid();
    PlatformAsync::TaskHandle<void> task =
        PlatformAsync::spawn([coordinator = weak_from_this(), key, reason](std::stop_token token) {
            return runScheduled(coordinator, key, reason, std::move(token));
        });
    // Kept by key so cancel() can reach it; runScheduled erases its own entry when it ends.
    m_scheduledTasks.emplace(key, task);
}

QCoro::Task<void> ModAccountRefreshCoordinator::runScheduled(std::weak_ptr<ModAccountRefreshCoordinator> coordinator,
                                                             QUuid key, ModAccountRefreshReason reason,
                                                             std::stop_token token)
{
    std::shared_ptr<ModAccountRefreshCoordinator> self = coordinator.lock();
    if (!self)
        co_return;
    // A task cancelled before it ran only removes its entry.
    if (token.stop_requested()) {
        self->m_scheduledTasks.erase(key);
        co_return;
    }
    QCoro::Task<ModAccountState> refresh = self->refreshAccount(reason);
    // The strong pointer is dropped before awaiting, so the scheduled task itself does not keep
    // the coordinator alive; refreshAccount holds its own reference while it runs.
    self.reset();
    try {
        co_await std::move(refresh);
    } catch (...) {
        // A scheduled refresh drops its error as it drops its state: both reach the app through the state stream.
    }
    // Locked again after the await: if the coordinator is gone there is no map left to clean.
    if (const std::shared_ptr<ModAccountRefreshCoordinator> alive = coordinator.lock())
        alive->m_scheduledTasks.erase(key);
}
