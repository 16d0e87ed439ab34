/*
 * Builds the app coordinator, ends its background work and saves on stop, forwards status,
 * localization and identity to the windows, and judges whether an update may be installed. The
 * constructor derives the icon, profile and style coordinators from the adapters. stop() then
 * shuts down in a fixed order: the monitor and start-up tasks first, then the style batch, the
 * catalog, the remaining slots, and finally the save. Every public method except stop() asserts
 * that it runs on the thread that created the coordinator.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Coordinator/BerthixProfileCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconSettingsCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixUI/IconStyleSettings/IconSettingsSurfaceController.h>
#include <BerthixUI/ScanPaths/ScanPathsSurfaceController.h>

#include <QWidget>

#include <BerthixCatalog/AppCatalogCoordinator.h>
#include <BerthixCatalog/WorkspaceMonitor.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>

#include <QThread>

std::shared_ptr<BerthixAppCoordinator> BerthixAppCoordinator::make(BerthixAppAdapters adapters)
{
    // Passkey is private, so only make() can construct one. This guarantees the coordinator is
    // owned by a shared_ptr, which stop() relies on when it calls shared_from_this().
    return std::make_shared<BerthixAppCoordinator>(Passkey(), std::move(adapters));
}

// Members are initialized in declaration order, and these initializers read m_adapters and
// m_iconCoordinator rather than the moved-from parameter. Moving those member declarations below
// their users would read them before they are set.
BerthixAppCoordinator::BerthixAppCoordinator(Passkey, BerthixAppAdapters adapters)
    : m_owner(QThread::currentThread())
    , m_adapters(std::move(adapters))
    , m_iconCoordinator(BerthixIconCoordinator::make(m_adapters.configStore, m_adapters.schedulers,
                                                     m_adapters.iconApplicator, m_adapters.aliasManager, nullptr, {},
                                                     m_adapters.clock))
    , m_profileCoordinator(std::make_unique<BerthixProfileCoordinator>(m_adapters.configStore))
    , m_styleCoordinator(BerthixStyleCoordinator::make(m_adapters.configStore, m_iconCoordinator,
                                                       m_adapters.iconStyleEngine, m_adapters.schedulers))
{
}

// Releasing the coordinator ends no work: stop() does. Tasks that still run hold it weakly and end by themselves,
// except the snapshot observation, which would otherwise wait for a snapshot that may never come.
BerthixAppCoordinator::~BerthixAppCoordinator()
{
    // A task waiting on a clock that tests drive would otherwise wait for ever, and hold what it captured.
    for (const std::optional<PlatformAsync::TaskHandle<void>> *task :
         {&m_resumeTask, &m_profileSyncTask, &m_dockObservationTask, &m_snapshotTask, &m_styleMutationTask,
          &m_undoOfferExpiry}) {
        // Only filled slots are cancelled. Unlike stop(), the handles are not reset here.
        if (*task)
            (*task)->cancel();
    }
    for (const PlatformAsync::TaskHandle<void> &task : m_startupTasks)
        task.cancel();
}

void BerthixAppCoordinator::assertOnOwnerThread() const
{
    // Q_ASSERT_X checks only in debug builds.
    Q_ASSERT_X(QThread::currentThread() == m_owner, "BerthixAppCoordinator", "used off the thread that owns it");
}

void BerthixAppCoordinator::update(const BerthixStatus &status)
{
    assertOnOwnerThread();
    // The status goes into the runtime state as an intent rather than straight to a window.
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::statusChanged(status));
}

void BerthixAppCoordinator::refreshLocalization()
{
    assertOnOwnerThread();
    const BerthixAppSurfaces &surfaces = m_adapters.surfaces;
    if (surfaces.mainWindow)
        surfaces.mainWindow->refreshLocalization();
    if (surfaces.menuBar)
        surfaces.menuBar->refreshLocalization();
    if (surfaces.iconSettings)
        surfaces.iconSettings->refreshLocalization();
    if (m_scanPathsPage)
        m_scanPathsPage->refreshLocalization();
    if (m_iconSettingsPage)
        m_iconSettingsPage->refreshLocalization();
    m_adapters.configStore->invalidateSnapshot();
}

void BerthixAppCoordinator::releaseSurfaces()
{
    assertOnOwnerThread();
    // Once the pages and surfaces are cleared, refreshLocalization and updateIdentity find null
    // pointers and skip the windows.
    m_scanPathsPage.reset();
    m_iconSettingsPage.reset();
    m_adapters.surfaces = BerthixAppSurfaces();
}

void BerthixAppCoordinator::updateIdentity(const ModUserIdentityPresentation &presentation)
{
    assertOnOwnerThread();
    // Stored even without a main window, so a later window can be given it.
    m_identityPresentation = presentation;
    if (m_adapters.surfaces.mainWindow)
        m_adapters.surfaces.mainWindow->updateIdentity(presentation);
}

QCoro::Task<void> BerthixAppCoordinator::stop()
{
    // Holds a strong reference so the coordinator outlives every co_await below.
    const auto self = shared_from_this();
    const QString operationID = BerthixOperationContext::makeOperationID();
    BerthixDiagnostics::record(BerthixAppEvent::stopStarted, operationID);
    m_adapters.monitor->stop();
    for (const PlatformAsync::TaskHandle<void> &task : std::as_const(m_startupTasks))
        task.cancel();
    m_startupTasks.clear();
    // A running batch rolls back to its end before the final save, so that the configuration saved is its earlier one.
    m_styleCoordinator->stop();
    QCoro::Task<void> endingBatch = m_styleCoordinator->cancelRunningBatch();
    co_await std::move(endingBatch);
    // std::exchange empties the slot before the task is awaited.
    if (const std::optional<PlatformAsync::TaskHandle<void>> batch = std::exchange(m_styleMutationTask, std::nullopt)) {
        QCoro::Task<void> ending = batch->value();
        co_await std::move(ending);
    }
    QCoro::Task<void> stoppingCatalog = m_adapters.catalog->stop();
    co_await std::move(stoppingCatalog);
    // Cancelled and then reset, so these slots end empty and isUpdateInstallationReady no longer
    // sees the profile sync.
    for (std::optional<PlatformAsync::TaskHandle<void>> *slot :
         {&m_profileSyncTask, &m_dockObservationTask, &m_snapshotTask, &m_resumeTask, &m_undoOfferExpiry}) {
        if (*slot)
            (*slot)->cancel();
        slot->reset();
    }
    // A failed final save is only recorded; stop still completes and records stopCompleted.
    try {
        QCoro::Task<void> saving = m_adapters.configStore->persistNow();
        co_await std::move(saving);
    } catch (const std::exception &) {
        BerthixDiagnostics::record(BerthixAppEvent::finalPersistFailed, operationID);
    }
    BerthixDiagnostics::record(BerthixAppEvent::stopCompleted, operationID);
}

bool BerthixAppCoordinator::isUpdateInstallationReady() const
{
    assertOnOwnerThread();
    // A scheduled profile sync, a style mutation task or a running batch each rules out
    // installation.
    if (m_profileSyncTask || m_styleMutationTask || m_styleCoordinator->isBatchRunning())
        return false;
    const BerthixRuntimeState &runtime = m_adapters.configStore->runtimeState();
    // Only the Applied, Failed and NeedsConfiguration alternatives count as settled; any other
    // Dock sync state returns false.
    const bool settled = std::visit(
        [](const auto &state) {
            using State = std::decay_t<decltype(state)>;
            return std::is_same_v<
                       State,
                       BerthixDockSyncState::
                           Applied> || std::is_same_v<State, BerthixDockSyncState::Failed> || std::is_same_v<State, BerthixDockSyncState::NeedsConfiguration>;
        },
        runtime.dockSyncState.value());
    return settled && !std::holds_alternative<BerthixIconApplyState::Applying>(runtime.iconApplyState.value());
}
