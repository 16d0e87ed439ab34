/*
 * Writes the active profile's layout to the Dock and reports the result. syncNow is the immediate
 * entry: it waits for any quit question, cancels a pending profile sync and Dock read-back, runs
 * syncCurrentLayout, and turns failures into a dialog and status instead of an exception.
 * syncCurrentLayout resolves the target with global icons, derives the items to write, opens a
 * management session, marks the sync as applying, writes, reads the Dock back and checks the
 * pinned identities, leaving the runtime in the applied or failed state. scheduleProfileSync asks
 * the config store for a SynchronizeDock effect and spawns runScheduledProfileSync, which sleeps
 * for the effect's delay and then calls syncNow; every exit of that path finishes the analytics
 * operation with an outcome.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/BerthixAppCoordinatorError.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/Reporting/BerthixAnalytics.h>
#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/TargetLayout.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <BerthixSystem/DockSync/BerthixDockSyncEngine.h>
#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Clock.h>

namespace {

// An absent analytics operation is ignored, so callers can pass the optional on without checking
// it.
void finish(const std::optional<QZAnalyticsOperation> &operation, const BerthixAnalyticsOutcome &outcome)
{
    if (operation)
        operation->finish(outcome.toOperationOutcome());
}

void finishFailed(const std::optional<QZAnalyticsOperation> &operation, const char *code)
{
    finish(operation, BerthixAnalyticsOutcome::failed(QString::fromLatin1(code)));
}

} // namespace

// Resolves the active profile's layout against the installed apps in the runtime state; must run
// on the owner thread.
QList<BerthixDockLayoutItem> BerthixAppCoordinator::configuredDockItems() const
{
    assertOnOwnerThread();
    const BerthixRuntime &runtime = *m_adapters.configStore;
    return BerthixDockLayoutEditor::resolvedItems(runtime.activeProfile().dockLayout,
                                                  runtime.runtimeState().installedApps);
}

// The layout is resolved before alias validation is awaited, while the global icon config is read
// after it, so icons reflect any change that validation made.
QCoro::Task<QList<BerthixDockLayoutItem>> BerthixAppCoordinator::configuredDockItemsForSync(std::stop_token token)
{
    const auto self = shared_from_this();
    const QList<BerthixDockLayoutItem> resolved = configuredDockItems();
    QCoro::Task<void> validating = validateGlobalAliasMappings(token);
    co_await std::move(validating);
    co_return BerthixDockTargetLayout::applyingGlobalIcons(resolved, m_adapters.configStore->globalIconConfig());
}

// The quit check comes before beginSession, and the session ID is bound to the icon session store
// only once the session has begun.
QCoro::Task<BerthixDockManagementSession> BerthixAppCoordinator::ensureManagementSession(std::stop_token token)
{
    const auto self = shared_from_this();
    QCoro::Task<void> answering = throwUnlessQuitTakenBack();
    co_await std::move(answering);
    QCoro::Task<BerthixDockManagementSession> beginning = m_adapters.syncEngine->beginSession(token);
    BerthixDockManagementSession session = co_await std::move(beginning);
    m_iconCoordinator->managementSessionStore()->bind(session.id);
    co_return session;
}

QCoro::Task<bool> BerthixAppCoordinator::syncCurrentLayout(bool refreshTileIdentities, std::stop_token token)
{
    const auto self = shared_from_this();
    // The target is read once the quit's question, if one is open, has been answered.
    QCoro::Task<void> waiting = throwUnlessQuitTakenBack();
    co_await std::move(waiting);
    // Profile and running apps are captured once; later changes during the awaits below do not
    // alter what is written.
    const BerthixProfile profile = m_adapters.configStore->activeProfile();
    const BerthixDomain::TextSet runningBundleIDs = m_adapters.configStore->runtimeState().runningBundleIDs;

    QCoro::Task<QList<BerthixDockLayoutItem>> resolving = configuredDockItemsForSync(token);
    const QList<BerthixDockLayoutItem> target = co_await std::move(resolving);
    // A target holding no application fails with emptyProfile before any session is opened or sync
    // state changed.
    if (!BerthixDockTargetLayout::containsApplication(target))
        throw BerthixAppCoordinatorError(BerthixAppCoordinatorError::Case::emptyProfile);
    // The written list, derived with the profile's hideNonRunning flag and the running bundle IDs,
    // is also what verification compares against, not the full target.
    const QList<BerthixDockLayoutItem> written =
        BerthixDockTargetLayout::effectiveItems(target, profile.hideNonRunning, runningBundleIDs);

    QCoro::Task<BerthixDockManagementSession> opening = ensureManagementSession(token);
    co_await std::move(opening);
    // Checked again because a quit may have begun while the session opened; this is the last check
    // before the state turns to applying.
    QCoro::Task<void> answering = throwUnlessQuitTakenBack();
    co_await std::move(answering);
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::dockSyncChanged(BerthixDockSyncState::applying()));

    // Any failure from the write on leaves the state failed; the first error met is the one passed on.
    std::exception_ptr failure;
    bool changed = false;
    try {
        QCoro::Task<bool> writing = m_adapters.syncEngine->sync(written, refreshTileIdentities, token);
        changed = co_await std::move(writing);
        QCoro::Task<void> reading = refreshObservedDock();
        co_await std::move(reading);
        QCoro::Task<QList<BerthixDockLayoutItem>> readingPinned = m_adapters.dockStore->currentPinnedDockItems();
        const QList<BerthixDockLayoutItem> pinned = co_await std::move(readingPinned);
        // A Dock whose pinned identities differ from the written ones takes the same failure path
        // as a thrown write error.
        if (BerthixDockVerification::identities(pinned) != BerthixDockVerification::identities(written))
            throw BerthixAppCoordinatorError(BerthixAppCoordinatorError::Case::dockVerificationFailed);
    } catch (...) {
        failure = std::current_exception();
    }
    // On success the profile is marked applied before the sync state becomes applied, carrying
    // whether the Dock changed.
    if (!failure) {
        m_adapters.configStore->markActiveProfileSuccessfullyApplied();
        m_adapters.configStore->applyRuntime(
            BerthixAppStateIntent::dockSyncChanged(BerthixDockSyncState::applied(changed)));
        co_return changed;
    }
    try {
        // Read again so the observed Dock matches whatever the failed write left behind.
        QCoro::Task<void> rereading = refreshObservedDock();
        co_await std::move(rereading);
    } catch (...) {
        // The failure of the sync is what the user must learn; a second failed read adds nothing.
    }
    m_adapters.configStore->applyRuntime(
        BerthixAppStateIntent::dockSyncChanged(BerthixDockSyncState::failed(localizedStatusFor(failure))));
    // Rethrown after the failed state is stored, so syncNow can show and record it.
    std::rethrow_exception(failure);
}

QCoro::Task<bool> BerthixAppCoordinator::syncNow(BerthixOperationContext context,
                                                 std::optional<BerthixStatus> successStatus, bool refreshTileIdentities,
                                                 bool restartDockIfLayoutUnchanged)
{
    const auto self = shared_from_this();
    // A quit in progress owns the Dock; what a sync would write now, the restore would have to undo. One the user
    // takes back leaves the sync to be done.
    QCoro::Task<bool> answering = untilQuitAnswered();
    // When the quit goes on, the sync returns false with no diagnostics or status.
    if (!co_await std::move(answering))
        co_return false;
    const QString operationID = context.operationIDOrFresh();
    QZDiagnosticFields started;
    started.insert(QStringLiteral("refresh_tile_identities"), QZDiagnosticFieldValue::boolean(refreshTileIdentities));
    BerthixDiagnostics::record(BerthixAppEvent::syncStarted, operationID, started);

    // An immediate sync supersedes a pending profile sync and a pending read-back of the Dock.
    for (std::optional<PlatformAsync::TaskHandle<void>> *slot : {&m_profileSyncTask, &m_dockObservationTask}) {
        // Each slot is cancelled if set and then emptied, so a later schedule or scheduled run
        // finds no stale handle.
        if (*slot)
            (*slot)->cancel();
        slot->reset();
    }

    std::exception_ptr failure;
    bool changed = false;
    try {
        QCoro::Task<bool> syncing = syncCurrentLayout(refreshTileIdentities, context.stopToken);
        changed = co_await std::move(syncing);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure never escapes: the dialog appears only when a dialogs surface exists, the status
    // is always updated and false is returned.
    if (failure) {
        const BerthixStatus status = localizedStatusFor(failure);
        if (m_adapters.surfaces.dialogs)
            m_adapters.surfaces.dialogs->showError(status);
        update(status);
        BerthixDiagnostics::record(BerthixAppEvent::syncFailed, operationID);
        co_return false;
    }

    // Whether to restart the Dock depends on the caller's flag and on whether the write changed
    // anything.
    if (BerthixDockRestartPolicy::shouldRestartAfterDockSync(restartDockIfLayoutUnchanged, changed)) {
        QCoro::Task<void> restarting = m_adapters.dockStore->restartDock();
        co_await std::move(restarting);
    }
    // A status given by the caller replaces the default changed or already-matches message.
    update(successStatus.value_or(BerthixStatus::localized(
        changed ? QStringLiteral("coordinator.dock_synced") : QStringLiteral("coordinator.dock_already_matches"))));
    QZDiagnosticFields completed;
    completed.insert(QStringLiteral("changed"), QZDiagnosticFieldValue::boolean(changed));
    BerthixDiagnostics::record(BerthixAppEvent::syncCompleted, operationID, completed);
    co_return true;
}

QCoro::Task<void> BerthixAppCoordinator::scheduleProfileSync(BerthixStatus status,
                                                             std::optional<QZAnalyticsOperation> analyticsOperation,
                                                             BerthixOperationContext context)
{
    assertOnOwnerThread();
    // No effect, or an effect of another kind, ends the request as sync_not_scheduled without
    // showing the status or cancelling a pending sync.
    const std::optional<BerthixDockEffect> effect = m_adapters.configStore->requestProfileSync();
    const auto *synchronize = effect ? std::get_if<BerthixDockEffect::SynchronizeDock>(&effect->value()) : nullptr;
    if (!synchronize) {
        finishFailed(analyticsOperation, "sync_not_scheduled");
        co_return;
    }
    // A pending scheduled sync is cancelled before the new one replaces it; its sleep then ends it
    // through the superseded path.
    if (m_profileSyncTask)
        m_profileSyncTask->cancel();
    update(status);
    // The task holds the coordinator weakly and copies everything else it needs; the spawned
    // task's stop token replaces the context's own.
    m_profileSyncTask =
        PlatformAsync::spawn([weakSelf = weak_from_this(), clock = m_adapters.clock, delay = synchronize->delay, status,
                              analyticsOperation, context](std::stop_token token) {
            return runScheduledProfileSync(weakSelf, clock, delay, status, analyticsOperation,
                                           context.withStopToken(std::move(token)));
        });
}

QCoro::Task<void> BerthixAppCoordinator::runScheduledProfileSync(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                                 std::shared_ptr<PlatformAsync::Clock> clock,
                                                                 std::chrono::milliseconds delay, BerthixStatus status,
                                                                 std::optional<QZAnalyticsOperation> analyticsOperation,
                                                                 BerthixOperationContext context)
{
    // Kept so a stop requested while waiting on the quit question is still seen afterwards.
    const std::stop_token token = context.stopToken;
    try {
        QCoro::Task<void> waiting = clock->sleep(delay, token);
        co_await std::move(waiting);
    } catch (const PlatformAsync::CancellationError &) {
        finishFailed(analyticsOperation, "superseded");
        co_return;
    } catch (const std::exception &) {
        finishFailed(analyticsOperation, "scheduler_failed");
        if (!weakSelf.expired())
            BerthixDiagnostics::record(BerthixAppEvent::scheduledSyncFailed);
        co_return;
    }
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self) {
        finishFailed(analyticsOperation, "cancelled");
        co_return;
    }
    // Due while a quit asks about unsaved edits, it waits for the answer: a quit that goes on supersedes it.
    QCoro::Task<bool> answering = self->untilQuitAnswered();
    // A quit that goes on, a stop requested during the wait and a terminating coordinator all end
    // as superseded.
    if (!co_await std::move(answering) || token.stop_requested() || self->m_terminating) {
        finishFailed(analyticsOperation, "superseded");
        co_return;
    }
    // Cleared first, so that the sync below does not cancel the very task that runs it.
    self->m_profileSyncTask.reset();
    // Edits in progress end the run without writing; since the slot was already cleared, no sync
    // remains pending.
    if (self->m_adapters.configStore->runtimeState().editingState.isEditing()) {
        finishFailed(analyticsOperation, "editing_started");
        co_return;
    }
    // Once begun, the write runs to its end: a Dock left half-written would be worse than a late one.
    QCoro::Task<bool> syncing = self->syncNow(context.withStopToken({}), status, false, false);
    const bool synced = co_await std::move(syncing);
    // The analytics outcome follows syncNow's result, since syncNow reports its failures as false
    // rather than throwing.
    if (synced)
        finish(analyticsOperation, BerthixAnalyticsOutcome::succeeded());
    else
        finishFailed(analyticsOperation, "dock_sync_failed");
}
