/*
 * Keeps the coordinator's picture of the live Dock current. refreshObservedDock reads the Dock
 * once and merges pinned items, running applications and other observed items into one list
 * without repeated bundle IDs. It hands that list to the runtime state and stores the presentation
 * settings. scheduleObservedDockRefresh debounces these reads: each call cancels the previous task
 * and starts one that sleeps for the profile sync delay first. refreshDockPresentationSettings
 * reads at once, reports changed settings, and syncs when the refresh policy allows it and the
 * configured layout holds an application.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixCatalog/WorkspaceMonitor.h>
#include <BerthixDomain/TargetLayout.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Clock.h>

namespace {

// Finder is left out when running applications are added to the observed list.
const QString finderBundleID = QStringLiteral("com.apple.finder");

} // namespace

QCoro::Task<void> BerthixAppCoordinator::refreshObservedDock(std::stop_token token)
{
    const auto self = shared_from_this();
    // One reading gives the items, the pinned items and the presentation settings: each reading exports the Dock's
    // whole domain, which for a large Dock takes seconds.
    QCoro::Task<BerthixDockObservation> reading = m_adapters.dockStore->currentObservation(std::move(token));
    const BerthixDockObservation observation = co_await std::move(reading);

    // The merged list holds pinned items first, then running applications not yet seen, then the
    // other observed items that are applications. The first bundle ID wins. E.g. pinned {Mail},
    // running {Finder, Mail, Notes} and items {Mail, Notes, Maps} give Mail, Notes, Maps.
    BerthixDomain::TextSet seen;
    QList<BerthixDockLayoutItem> observed = observation.pinnedItems;
    for (const BerthixDockLayoutItem &item : observation.pinnedItems) {
        if (const std::optional<BerthixDockApp> app = item.asDockApp())
            seen.insert(app->bundleID());
    }
    for (const BerthixDockApp &app : m_adapters.monitor->runningApps()) {
        if (app.bundleID() == finderBundleID || seen.contains(app.bundleID()))
            continue;
        seen.insert(app.bundleID());
        observed.append(BerthixDockLayoutItem::fromApp(app));
    }
    for (const BerthixDockLayoutItem &item : observation.items) {
        const std::optional<BerthixDockApp> app = item.asDockApp();
        if (!app || seen.contains(app->bundleID()))
            continue;
        seen.insert(app->bundleID());
        observed.append(item);
    }
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::observedDockChanged(observed));

    m_dockPresentationSettings = observation.presentationSettings;
    // The snapshot is invalidated so that the next one reflects the new list and settings.
    m_adapters.configStore->invalidateSnapshot();
}

void BerthixAppCoordinator::scheduleObservedDockRefresh()
{
    assertOnOwnerThread();
    if (m_dockObservationTask)
        m_dockObservationTask->cancel();
    m_dockObservationTask =
        PlatformAsync::spawn([weakSelf = weak_from_this(), clock = m_adapters.clock](std::stop_token token) {
            return runObservedDockRefresh(weakSelf, clock, std::move(token));
        });
}

// Only a weak reference is held during the sleep, so a pending refresh does not keep the
// coordinator alive.
QCoro::Task<void> BerthixAppCoordinator::runObservedDockRefresh(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                                std::shared_ptr<PlatformAsync::Clock> clock,
                                                                std::stop_token token)
{
    try {
        QCoro::Task<void> waiting = clock->sleep(BerthixDockEffect::profileSyncDelay, token);
        co_await std::move(waiting);
        const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
        if (!self || token.stop_requested())
            co_return;
        // The handle is cleared before the read, so a schedule during the read has no handle to
        // cancel for this task.
        self->m_dockObservationTask.reset();
        QCoro::Task<void> reading = self->refreshObservedDock(token);
        co_await std::move(reading);
    } catch (const PlatformAsync::CancellationError &) {
    } catch (const std::exception &) {
        // Cancellation stays silent. Other failures are recorded only while the coordinator still
        // exists.
        if (!weakSelf.expired())
            BerthixDiagnostics::record(BerthixAppEvent::observedRefreshFailed);
    }
}

QCoro::Task<void> BerthixAppCoordinator::refreshDockPresentationSettings()
{
    const auto self = shared_from_this();
    // The old settings are kept so that a change can be reported after the read.
    const BerthixDockPresentationSettings previous = m_dockPresentationSettings;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> reading = refreshObservedDock();
        co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed read marks the Dock sync as failed with its status, and no sync follows.
    if (failure) {
        m_adapters.configStore->applyRuntime(
            BerthixAppStateIntent::dockSyncChanged(BerthixDockSyncState::failed(localizedStatusFor(failure))));
        co_return;
    }
    if (m_dockPresentationSettings != previous)
        update(BerthixStatus::localized(QStringLiteral("coordinator.dock_settings_changed")));

    const BerthixRuntimeState &runtime = m_adapters.configStore->runtimeState();
    if (!BerthixDockRefreshPolicy::shouldSynchronize(runtime.editingState.isEditing(), runtime.dockSyncState))
        co_return;
    if (!BerthixDockTargetLayout::containsApplication(configuredDockItems()))
        co_return;
    // The sync runs with an empty context and no status message of its own.
    QCoro::Task<bool> syncing = syncNow(BerthixOperationContext{std::nullopt, {}}, std::nullopt, false, false);
    co_await std::move(syncing);
}
