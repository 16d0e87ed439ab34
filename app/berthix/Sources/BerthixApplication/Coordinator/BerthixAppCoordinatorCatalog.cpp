/*
 * Connects the coordinator to the app catalog. startAppCatalog seeds the catalog with the stored
 * scan paths and the dock apps of every profile, and registers a snapshot handler and a state
 * handler that hold the coordinator only weakly. Each snapshot feeds the scanned and running apps
 * into the runtime, reapplies or retries pending icon work, and reports a count. Each catalog
 * state maps onto the runtime's scanner state or a scan-started intent. addScanPath and
 * removeScanPath write the path list to the config store first and repoint the catalog with the
 * list the store then holds.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixCatalog/AppCatalogCoordinator.h>
#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/WorkspaceMonitor.h>

#include <algorithm>

// Walks profiles in profileOrder, skipping names with no profile, layout items that are not apps
// and bundle IDs already taken, so the first profile listing an app decides its entry: profiles A
// [X, Y] and B [Y, Z] give X, Y, Z.
QList<BerthixDockApp> BerthixAppCoordinator::configuredAppsAcrossProfiles() const
{
    assertOnOwnerThread();
    const BerthixConfig config = m_adapters.configStore->snapshot();
    QList<BerthixDockApp> apps;
    BerthixDomain::TextSet seen;
    for (const QString &name : config.profileOrder) {
        const auto profile = config.profiles.constFind(name);
        if (profile == config.profiles.cend())
            continue;
        for (const BerthixDockLayoutItem &item : profile->dockLayout) {
            const std::optional<BerthixDockApp> app = item.asDockApp();
            if (!app || seen.contains(app->bundleID()))
                continue;
            seen.insert(app->bundleID());
            apps.append(*app);
        }
    }
    return apps;
}

QCoro::Task<void> BerthixAppCoordinator::startAppCatalog()
{
    const auto self = shared_from_this();
    const std::weak_ptr<BerthixAppCoordinator> weakSelf = weak_from_this();
    // Both handlers capture only weakSelf, so the catalog holding them does not keep the
    // coordinator alive; the static handlers lock it and return early once it is gone.
    const BerthixAppCatalogCoordinator::SnapshotHandler onSnapshot = [weakSelf](QList<BerthixDockApp> apps) {
        return catalogSnapshot(weakSelf, std::move(apps));
    };
    const BerthixAppCatalogCoordinator::StateHandler onState = [weakSelf](BerthixAppCatalogCoordinatorState state) {
        return catalogState(weakSelf, std::move(state));
    };
    // The strong self taken above keeps the coordinator alive until the catalog has started.
    QCoro::Task<void> starting = m_adapters.catalog->start(m_adapters.configStore->scanPaths(),
                                                           configuredAppsAcrossProfiles(), onSnapshot, onState);
    co_await std::move(starting);
}

QCoro::Task<void> BerthixAppCoordinator::catalogSnapshot(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                         QList<BerthixDockApp> apps)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self)
        co_return;
    BerthixRuntime &runtime = *self->m_adapters.configStore;
    runtime.applyRuntime(BerthixAppStateIntent::appsScanned(apps));
    runtime.applyRuntime(BerthixAppStateIntent::runningAppsChanged(self->m_adapters.monitor->runningApps()));
    // At most one icon-reapply task runs at a time: a new one is spawned only when icons wait on
    // the catalog and no earlier task is still running, and it carries the runtime generation as
    // it stood after this snapshot was applied.
    if (!self->m_iconsAwaitingCatalog.isEmpty()
        && (!self->m_catalogIconsTask || self->m_catalogIconsTask->isFinished())) {
        self->m_catalogIconsTask = PlatformAsync::spawn([weakSelf, listed = runtime.generation()](std::stop_token) {
            return reapplyIconsFoundByCatalog(weakSelf, listed);
        });
    }
    QCoro::Task<int> retrying = self->retryPendingIconApplications();
    const int recovered = co_await std::move(retrying);
    // The catalog-updated status with the app count is shown only when the retry recovered no
    // pending icon applications.
    if (recovered == 0) {
        self->update(BerthixStatus::localized(QStringLiteral("coordinator.app_catalog_updated"),
                                              {QString::number(apps.size())}));
    }
}

QCoro::Task<void> BerthixAppCoordinator::catalogState(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                      BerthixAppCatalogCoordinatorState state)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self)
        co_return;
    using Kind = BerthixAppCatalogCoordinatorState::Kind;
    switch (state.kind()) {
    // A fallback list counts as ready, with the state's app count, just as a finished scan does.
    case Kind::showingFallback:
    case Kind::ready:
        self->setScannerState(BerthixScannerState::ready(state.appCount()));
        break;
    case Kind::failed: {
        const BerthixStatus status = localizedStatusFor(*state.failure());
        self->setScannerState(BerthixScannerState::failed(status));
        self->update(status);
        break;
    }
    // Loading and reconciling leave the scanner state alone here and apply a scan-started intent
    // instead.
    case Kind::loadingCache:
    case Kind::reconciling:
        self->m_adapters.configStore->applyRuntime(BerthixAppStateIntent::scanStarted());
        break;
    case Kind::idle:
    case Kind::stopped:
        self->setScannerState(BerthixScannerState::idle());
        break;
    }
}

// Reads the whole runtime state, changes only scannerState and writes it back in one replace.
void BerthixAppCoordinator::setScannerState(BerthixScannerState scannerState)
{
    BerthixRuntimeState runtime = m_adapters.configStore->runtimeState();
    runtime.scannerState = std::move(scannerState);
    m_adapters.configStore->replaceRuntime(runtime);
}

// Both sides are canonicalised, so a default folder written another way still counts as default.
bool BerthixAppCoordinator::isDefaultScanPath(const QString &path)
{
    const QString canonical = BerthixAppCatalogPath::canonical(path);
    const QStringList &defaults = BerthixRuntime::defaultScanPaths();
    return std::any_of(defaults.cbegin(), defaults.cend(), [&canonical](const QString &defaultPath) {
        return BerthixAppCatalogPath::canonical(defaultPath) == canonical;
    });
}

QCoro::Task<void> BerthixAppCoordinator::addScanPath(QString path)
{
    const auto self = shared_from_this();
    const QStringList before = m_adapters.configStore->scanPaths();
    m_adapters.configStore->setScanPaths(before + QStringList{path});
    // An unchanged list was neither stored nor re-published: the folder was scanned already.
    const bool added = m_adapters.configStore->scanPaths() != before;
    update(BerthixStatus::localized(added ? QStringLiteral("coordinator.scan_path_added")
                                          : QStringLiteral("coordinator.scan_path_already_scanned"),
                                    {path}));
    if (!added)
        co_return;
    // Repoints the catalog with the list the store kept, not with before plus path.
    QCoro::Task<void> repointing = m_adapters.catalog->updatePaths(m_adapters.configStore->scanPaths());
    co_await std::move(repointing);
}

QCoro::Task<void> BerthixAppCoordinator::removeScanPath(QString path)
{
    const auto self = shared_from_this();
    // Default folders are never removed: a status is shown and the list and catalog stay as they
    // are.
    if (isDefaultScanPath(path)) {
        update(BerthixStatus::localized(QStringLiteral("coordinator.default_scan_path_required")));
        co_return;
    }
    const QString removed = BerthixAppCatalogPath::canonical(path);
    const QStringList before = m_adapters.configStore->scanPaths();
    QStringList kept;
    // Every stored entry whose canonical form matches is dropped, so the same folder stored under
    // two spellings goes at once.
    for (const QString &stored : before) {
        if (BerthixAppCatalogPath::canonical(stored) != removed)
            kept.append(stored);
    }
    m_adapters.configStore->setScanPaths(kept);
    // Told as an addition is, in the window where the user asked for it; a folder that was not scanned says nothing.
    if (m_adapters.configStore->scanPaths() != before)
        update(BerthixStatus::localized(QStringLiteral("coordinator.scan_path_removed"), {path}));
    // The catalog is repointed even when the list did not change.
    QCoro::Task<void> repointing = m_adapters.catalog->updatePaths(m_adapters.configStore->scanPaths());
    co_await std::move(repointing);
}
