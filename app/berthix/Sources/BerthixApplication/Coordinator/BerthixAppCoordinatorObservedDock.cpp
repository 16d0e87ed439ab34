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

const QString finderBundleID = QStringLiteral("com.apple.finder");

// A read that was started earlier, awaited with its failure kept rather than thrown, so that every read is awaited.
template<typename T>
struct Awaited
{
    std::optional<T> value;
    std::exception_ptr failure;
};

template<typename T>
QCoro::Task<Awaited<T>> awaitKeepingFailure(QCoro::Task<T> read)
{
    Awaited<T> result;
    try {
        result.value = co_await std::move(read);
    } catch (...) {
        result.failure = std::current_exception();
    }
    co_return result;
}

} // namespace

QCoro::Task<void> BerthixAppCoordinator::refreshObservedDock(std::stop_token token)
{
    const auto self = shared_from_this();
    // All three reads start at once; their results are taken pinned, current, presentation, and none is left
    // running when one fails.
    QCoro::Task<QList<BerthixDockLayoutItem>> currentRead = m_adapters.dockStore->currentDockItems(token);
    QCoro::Task<QList<BerthixDockLayoutItem>> pinnedRead = m_adapters.dockStore->currentPinnedDockItems(token);
    QCoro::Task<BerthixDockPresentationSettings> presentationRead =
        m_adapters.dockStore->currentPresentationSettings(token);

    QCoro::Task<Awaited<QList<BerthixDockLayoutItem>>> awaitingPinned = awaitKeepingFailure(std::move(pinnedRead));
    const Awaited<QList<BerthixDockLayoutItem>> pinned = co_await std::move(awaitingPinned);
    QCoro::Task<Awaited<QList<BerthixDockLayoutItem>>> awaitingCurrent = awaitKeepingFailure(std::move(currentRead));
    const Awaited<QList<BerthixDockLayoutItem>> current = co_await std::move(awaitingCurrent);
    if (pinned.failure || current.failure) {
        QCoro::Task<Awaited<BerthixDockPresentationSettings>> draining =
            awaitKeepingFailure(std::move(presentationRead));
        co_await std::move(draining);
        std::rethrow_exception(pinned.failure ? pinned.failure : current.failure);
    }

    BerthixDomain::TextSet seen;
    QList<BerthixDockLayoutItem> observed = *pinned.value;
    for (const BerthixDockLayoutItem &item : *pinned.value) {
        if (const std::optional<BerthixDockApp> app = item.asDockApp())
            seen.insert(app->bundleID());
    }
    for (const BerthixDockApp &app : m_adapters.monitor->runningApps()) {
        if (app.bundleID() == finderBundleID || seen.contains(app.bundleID()))
            continue;
        seen.insert(app.bundleID());
        observed.append(BerthixDockLayoutItem::fromApp(app));
    }
    for (const BerthixDockLayoutItem &item : *current.value) {
        const std::optional<BerthixDockApp> app = item.asDockApp();
        if (!app || seen.contains(app->bundleID()))
            continue;
        seen.insert(app->bundleID());
        observed.append(item);
    }
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::observedDockChanged(observed));

    QCoro::Task<BerthixDockPresentationSettings> awaitingPresentation = std::move(presentationRead);
    m_dockPresentationSettings = co_await std::move(awaitingPresentation);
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
        self->m_dockObservationTask.reset();
        QCoro::Task<void> reading = self->refreshObservedDock(token);
        co_await std::move(reading);
    } catch (const PlatformAsync::CancellationError &) {
    } catch (const std::exception &) {
        if (!weakSelf.expired())
            BerthixDiagnostics::record(BerthixAppEvent::observedRefreshFailed);
    }
}

QCoro::Task<void> BerthixAppCoordinator::refreshDockPresentationSettings()
{
    const auto self = shared_from_this();
    const BerthixDockPresentationSettings previous = m_dockPresentationSettings;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> reading = refreshObservedDock();
        co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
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
    QCoro::Task<bool> syncing = syncNow(BerthixOperationContext{std::nullopt, {}}, std::nullopt, false, false);
    co_await std::move(syncing);
}
