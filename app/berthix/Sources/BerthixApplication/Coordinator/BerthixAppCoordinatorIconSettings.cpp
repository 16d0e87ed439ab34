/*
 * Builds the icon settings page logic once per coordinator and wires each of its collaborator
 * closures to a coordinator method through a weak reference, so the page never keeps the
 * coordinator alive. Every closure goes through whileAlive, which locks the weak pointer. If the
 * coordinator is gone, it answers a fallback (an empty list, an empty preview or false) or simply
 * finishes. currentIconSettingsDockPreview assembles the page's Dock preview from the observed
 * Dock items, or from the configured snapshot when none are observed.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconSettingsCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/IconSettingsState.h>
#include <BerthixDomain/TargetLayout.h>

#include <type_traits>

namespace {

using WeakCoordinator = std::weak_ptr<BerthixAppCoordinator>;

// Runs `call` on the coordinator while it exists, else answers `fallback`. A coroutine of its own that holds its
// arguments, because the page keeps and may replace the closures that start it.
template<typename Result, typename Call>
QCoro::Task<Result> whileAlive(WeakCoordinator weakSelf, Result fallback, Call call)
{
    // The strong pointer lives in this coroutine frame for the whole call, including any await
    // below.
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self)
        co_return fallback;
    // A call that returns Result directly is passed through, and one that returns a task is
    // awaited, so one template serves both synchronous and asynchronous methods.
    if constexpr (std::is_same_v<decltype(call(self)), Result>) {
        co_return call(self);
    } else {
        QCoro::Task<Result> running = call(self);
        co_return co_await std::move(running);
    }
}

// The void form has no fallback: a released coordinator just makes the task finish.
template<typename Call>
QCoro::Task<void> whileAlive(WeakCoordinator weakSelf, Call call)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self)
        co_return;
    QCoro::Task<void> running = call(self);
    co_await std::move(running);
}

using Self = std::shared_ptr<BerthixAppCoordinator>;

} // namespace

std::shared_ptr<BerthixIconSettingsCoordinator> BerthixAppCoordinator::makeIconSettingsCoordinator()
{
    assertOnOwnerThread();
    // Later calls return the same page logic, so the collaborators are wired only once.
    if (m_iconSettingsCoordinator)
        return m_iconSettingsCoordinator;
    const WeakCoordinator weakSelf = weak_from_this();
    const auto loadApps = [weakSelf] {
        return whileAlive(weakSelf, QList<BerthixDockApp>(), [](const Self &self) { return self->iconSettingsApps(); });
    };
    // Makes a bundle-ID closure for any coordinator method of type Task<void>(QString); the three
    // per-app actions below use it.
    const auto bundleAction = [weakSelf](QCoro::Task<void> (BerthixAppCoordinator::*action)(QString)) {
        return [weakSelf, action](QString bundleID) {
            return whileAlive(weakSelf, [action, bundleID](const Self &self) { return ((*self).*action)(bundleID); });
        };
    };
    BerthixIconSettingsCollaborators collaborators;
    collaborators.loadApps = loadApps;
    // The restore list uses the same loader as the main app list.
    collaborators.loadRestoreApps = loadApps;
    collaborators.loadDockPreview = [weakSelf] {
        return whileAlive(weakSelf, BerthixIconSettingsDockPreview::empty(),
                          [](const Self &self) { return self->currentIconSettingsDockPreview(); });
    };
    collaborators.prepareBatch = [weakSelf] {
        // Falls back to false when the coordinator is gone, the same answer as a session that
        // failed to open.
        return whileAlive(weakSelf, false, [](const Self &self) { return self->ensureManagementSessionOrShowError(); });
    };
    collaborators.setManualIcon = [weakSelf](QString bundleID, QString iconPath) {
        return whileAlive(weakSelf,
                          [bundleID, iconPath](const Self &self) { return self->setCustomIcon(bundleID, iconPath); });
    };
    collaborators.restoreSystemIcon = [weakSelf](QString bundleID) {
        return whileAlive(weakSelf, [bundleID](const Self &self) { return self->resetCustomIcon(bundleID); });
    };
    collaborators.followGlobalStyle = bundleAction(&BerthixAppCoordinator::followGlobalIconStyle);
    collaborators.keepExternalIcon = bundleAction(&BerthixAppCoordinator::keepExternalIcon);
    collaborators.reapplyConfiguredIcon = bundleAction(&BerthixAppCoordinator::reapplyConfiguredIcon);
    collaborators.externallyModifiedBundleIDs = [weakSelf] {
        return whileAlive(weakSelf, BerthixDomain::TextSet(),
                          [](const Self &self) { return self->iconCoordinator()->externallyModifiedBundleIDs({}); });
    };
    collaborators.finalizeBatch = [weakSelf](BerthixStyleBatchResult result) {
        return whileAlive(weakSelf, [result](const Self &self) { return self->finalizeStyleBatch(result); });
    };
    m_iconSettingsCoordinator =
        BerthixIconSettingsCoordinator::make(m_adapters.configStore, m_styleCoordinator, std::move(collaborators));
    return m_iconSettingsCoordinator;
}

BerthixIconSettingsDockPreview BerthixAppCoordinator::currentIconSettingsDockPreview() const
{
    assertOnOwnerThread();
    const BerthixDockState state = m_adapters.configStore->state();
    const BerthixMainSnapshot snapshot = state.appState(std::nullopt).makeSnapshot(std::nullopt);
    // Items observed in the Dock win; an empty observation falls back to the snapshot's preview
    // items.
    const QList<BerthixDockPreviewItemSnapshot> items =
        state.runtime.observedDockItems.isEmpty()
            ? snapshot.dockPreviewItems
            : BerthixDockTargetLayout::observedComposition(state.runtime.observedDockItems).items;
    QList<BerthixDockApp> previewApps;
    for (const BerthixDockPreviewItemSnapshot &item : items) {
        // Items that have no application form contribute no sample.
        if (const std::optional<BerthixDockApp> app = item.item.asDockApp())
            previewApps.append(*app);
    }
    // Samples are the first six of all discovered apps, drawn from installed apps, preview apps
    // and the configured apps of every profile; fewer exist when fewer are found.
    const QList<BerthixDockApp> samples =
        BerthixIconSettingsAppScope::allDiscoveredApps(state.runtime.installedApps, previewApps,
                                                       configuredDockAppsAcrossProfiles())
            .mid(0, 6);
    return BerthixIconSettingsDockPreview{items,
                                          m_dockPresentationSettings,
                                          snapshot.runningBundleIDs,
                                          snapshot.customIconBundleIDs,
                                          snapshot.iconRevision,
                                          samples};
}
