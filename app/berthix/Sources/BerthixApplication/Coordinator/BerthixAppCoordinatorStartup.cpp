/*
 * Starts the coordinator and takes the Dock under management. start seeds the runtime with the
 * running apps and a preparing sync state, routes the window's intents into tasks of their own,
 * draws the first frame, warns about a blocked or recovered configuration, and awaits
 * activateDockManagement before it wires and starts the workspace monitor and the three start-up
 * tasks. activateDockManagement puts back icons and recovers an interrupted style batch and sync
 * session, observes the Dock, imports its profile, then either marks the profile as needing
 * configuration or opens a session, reapplies icons and syncs; any exception lands in
 * failActivation. m_dockRefusedAtStart, set there, keeps runPresentationSettingsRead from reading
 * the Dock again. Spawned tasks hold only a weak pointer and stop once the coordinator is gone.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Reporting/BerthixAnalytics.h>
#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixCatalog/WorkspaceMonitor.h>
#include <BerthixDomain/Config.h>
#include <BerthixDomain/TargetLayout.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <BerthixSystem/DockSync/BerthixDockSyncEngine.h>
#include <BerthixUI/Localization/BerthixL10n.h>
#include <PlatformAsync/CancellationError.h>

#include <variant>

namespace {

BerthixStatus keyed(const char *key)
{
    return BerthixStatus::localized(QString::fromLatin1(key));
}

} // namespace

QCoro::Task<void> BerthixAppCoordinator::start()
{
    // Holding a strong pointer keeps the coordinator alive across every suspension below.
    const auto self = shared_from_this();
    const QString operationID = BerthixOperationContext::makeOperationID();
    BerthixDiagnostics::record(BerthixAppEvent::startStarted);
    observeRuntimeSnapshots();

    BerthixRuntime &runtime = *m_adapters.configStore;
    // The running apps are read once here; runRunningAppsChange later compares the monitor's lists
    // against this state.
    runtime.applyRuntime(BerthixAppStateIntent::runningAppsChanged(m_adapters.monitor->runningApps()));
    runtime.applyRuntime(BerthixAppStateIntent::dockSyncChanged(BerthixDockSyncState::preparing()));
    runtime.applyRuntime(BerthixAppStateIntent::scanStarted());
    update(keyed("coordinator.scanning_apps"));

    const BerthixAppSurfaces &surfaces = m_adapters.surfaces;
    if (surfaces.mainWindow) {
        // Each action of the window is handled in a task of its own: the window never waits for a use case.
        surfaces.mainWindow->setIntentSink([weakSelf = weak_from_this()](const BerthixAppIntent &intent) {
            // Intents that arrive after the coordinator is gone are dropped without a task.
            if (weakSelf.expired())
                return;
            PlatformAsync::spawn([weakSelf, intent](std::stop_token) { return runIntent(weakSelf, intent); });
        });
        surfaces.mainWindow->prepareForStackPresentation();
    }
    // The window's first frame already shows what is known, the profile and its Dock among it, never the controls'
    // bare defaults.
    render(runtime.currentSnapshot());
    // Without force, other windows' leave guards may keep the main window from coming back.
    if (surfaces.windowStack)
        surfaces.windowStack->reopenRoot(false);
    // The store's own reason names the database's error: it is for the log, not for the user.
    if (const std::optional<QString> blocked = runtime.persistenceBlockReason(); blocked && surfaces.dialogs) {
        surfaces.dialogs->showMessage(BerthixL10n::text(BerthixL10n::Key::coordinatorConfigBlockedWarningTitle),
                                      BerthixL10n::text(BerthixL10n::Key::coordinatorConfigBlockedWarningMessage));
    } else if (runtime.loadWarning() && surfaces.dialogs) {
        surfaces.dialogs->showMessage(BerthixL10n::text(BerthixL10n::Key::coordinatorConfigRecoveryWarningTitle),
                                      BerthixL10n::text(BerthixL10n::Key::coordinatorConfigDevelopmentReset));
    }
    // The runtime's callback only spawns a task, so it never waits on the reactivation.
    runtime.onPersistenceResumed = [weakSelf = weak_from_this()] {
        if (weakSelf.expired())
            return;
        PlatformAsync::spawn([weakSelf](std::stop_token) { return runPersistenceResumed(weakSelf); });
    };

    // The monitor gets its callback and is started only after this, so no running-apps change is
    // handled while the Dock is being taken up.
    QCoro::Task<void> activating = activateDockManagement();
    co_await std::move(activating);

    m_adapters.monitor->onRunningChanged = [weakSelf = weak_from_this()](QList<BerthixDockApp> apps) {
        if (weakSelf.expired())
            return;
        PlatformAsync::spawn([weakSelf, apps](std::stop_token) { return runRunningAppsChange(weakSelf, apps); });
    };
    m_adapters.monitor->start();
    startStartupTasks();
    BerthixDiagnostics::record(BerthixAppEvent::startCompleted, operationID);
}

void BerthixAppCoordinator::startStartupTasks()
{
    // Earlier start-up tasks are cancelled and dropped first, so a repeated call leaves one task
    // of each kind.
    for (const PlatformAsync::TaskHandle<void> &task : std::as_const(m_startupTasks))
        task.cancel();
    m_startupTasks.clear();
    const std::weak_ptr<BerthixAppCoordinator> weakSelf = weak_from_this();
    m_startupTasks.append(PlatformAsync::spawn(
        [weakSelf](std::stop_token token) { return runPresentationSettingsRead(weakSelf, std::move(token)); }));
    m_startupTasks.append(PlatformAsync::spawn(
        [weakSelf](std::stop_token token) { return runCatalogStart(weakSelf, std::move(token)); }));
    m_startupTasks.append(
        PlatformAsync::spawn([weakSelf](std::stop_token token) { return runAliasRepair(weakSelf, std::move(token)); }));
}

QCoro::Task<void> BerthixAppCoordinator::runCatalogStart(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                         std::stop_token token)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self || token.stop_requested())
        co_return;
    QCoro::Task<void> starting = self->startAppCatalog();
    co_await std::move(starting);
}

QCoro::Task<void> BerthixAppCoordinator::runAliasRepair(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                        std::stop_token token)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    // Without alias mappings there is nothing to repair, and no scanning status is shown.
    if (!self || token.stop_requested() || self->m_adapters.configStore->globalAliasMappings().isEmpty())
        co_return;
    self->update(keyed("coordinator.alias_repair_scanning"));
    QCoro::Task<bool> repairing = self->repairInvalidAliasMappingsIfNeeded();
    co_await std::move(repairing);
}

QCoro::Task<void> BerthixAppCoordinator::runPersistenceResumed(std::weak_ptr<BerthixAppCoordinator> weakSelf)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self)
        co_return;
    // The blocked warning is dismissed even when the coordinator is terminating; only the
    // reactivation is skipped.
    if (self->m_adapters.surfaces.dialogs)
        self->m_adapters.surfaces.dialogs->dismissMessage(
            BerthixL10n::text(BerthixL10n::Key::coordinatorConfigBlockedWarningTitle));
    // The start took the Dock up under the stand-in defaults: the stored configuration deserves the start it would
    // have had.
    if (self->m_terminating)
        co_return;
    QCoro::Task<void> activating = self->activateDockManagement();
    co_await std::move(activating);
}

QCoro::Task<void> BerthixAppCoordinator::runPresentationSettingsRead(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                                     std::stop_token token)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    // m_dockRefusedAtStart comes from failActivation.
    if (!self || self->m_dockRefusedAtStart)
        co_return;
    // The system defaults stay in place when the read throws.
    BerthixDockPresentationSettings settings = BerthixDockPresentationSettings::systemDefault();
    try {
        QCoro::Task<BerthixDockPresentationSettings> reading =
            self->m_adapters.dockStore->currentPresentationSettings(token);
        settings = co_await std::move(reading);
    } catch (const std::exception &) {
        // The Dock's own defaults stand in until the next read.
    }
    // A stopped task leaves the settings in place even if the read came back.
    if (token.stop_requested())
        co_return;
    self->m_dockPresentationSettings = settings;
    // render passes m_dockPresentationSettings to the main window with each snapshot it draws; the
    // invalidation asks the runtime for a fresh one.
    self->m_adapters.configStore->invalidateSnapshot();
}

QCoro::Task<void> BerthixAppCoordinator::activateDockManagement()
{
    const auto self = shared_from_this();
    const QString operationID = BerthixOperationContext::makeOperationID();
    BerthixDiagnostics::record(BerthixAppEvent::activationStarted, operationID);
    // Cleared at every activation, so a reactivation from runPersistenceResumed reads the Dock's
    // settings again unless this one fails the same way.
    m_dockRefusedAtStart = false;
    // Read once before anything changes, so every later branch sees the same answer.
    const bool formatIsOlder =
        m_adapters.configStore->dockPersistenceFormatVersion() < BerthixConfig::currentDockPersistenceFormatVersion;

    // The failure is kept and handled after the try because a coroutine cannot co_await inside a
    // catch handler.
    std::exception_ptr failure;
    try {
        QCoro::Task<BerthixIconSessionRestoreResult> restoringIcons =
            m_iconCoordinator->restoreManagedIconsForSession({});
        const BerthixIconSessionRestoreResult restoredIcons = co_await std::move(restoringIcons);
        // The Dock is restarted only when the restore says its icons need one.
        if (restoredIcons.requiresDockRestart()) {
            QCoro::Task<void> restarting = m_adapters.dockStore->restartDock();
            co_await std::move(restarting);
        }
        // A batch cut short leaves its earlier icon configuration to put back; its icons went back just now.
        QCoro::Task<bool> recoveringBatch = m_styleCoordinator->recoverInterruptedTransaction();
        co_await std::move(recoveringBatch);

        const QZAnalyticsOperation recovery =
            m_adapters.analyticsReporter.beginOperation(BerthixAnalytics::dockRecoveryResult, QString(), QString(),
                                                        {{QStringLiteral("scene"), QStringLiteral("startup")}});
        // An empty result finishes the recovery operation with neither outcome.
        std::optional<BerthixDockManagedRestoreResult> recovered;
        try {
            QCoro::Task<std::optional<BerthixDockManagedRestoreResult>> recovering =
                m_adapters.syncEngine->recoverInterruptedSession();
            recovered = co_await std::move(recovering);
        } catch (const std::exception &) {
            recovery.finish(
                BerthixAnalyticsOutcome::failed(QStringLiteral("startup_recovery_failed")).toOperationOutcome());
            // The rethrow reaches the outer catch, so a failed recovery ends the activation in
            // failActivation.
            throw;
        }
        if (recovered)
            recovery.finish(BerthixAnalyticsOutcome::succeeded().toOperationOutcome());

        QCoro::Task<void> observing = refreshObservedDock();
        co_await std::move(observing);
        m_iconCoordinator->managementSessionStore()->clear();
        QCoro::Task<void> importing = importCurrentDockProfileIfNeeded();
        co_await std::move(importing);

        // A profile with no application is not synced: the state asks for configuration, and an
        // older format is still finalized.
        if (!BerthixDockTargetLayout::containsApplication(configuredDockItems())) {
            m_adapters.configStore->applyRuntime(
                BerthixAppStateIntent::dockSyncChanged(BerthixDockSyncState::needsConfiguration()));
            update(keyed("coordinator.empty_profile"));
            if (formatIsOlder) {
                QCoro::Task<void> resetting = finalizeDevelopmentReset();
                co_await std::move(resetting);
            }
            co_return;
        }
        QCoro::Task<BerthixDockManagementSession> opening = ensureManagementSession();
        co_await std::move(opening);
        QCoro::Task<bool> reapplying = reapplyConfiguredIcons();
        // Whether the reapplied icons need a Dock restart is passed on to the sync.
        const bool iconsNeedRestart = co_await std::move(reapplying);
        QCoro::Task<bool> syncing =
            syncNow(BerthixOperationContext{operationID, {}}, std::nullopt, formatIsOlder, iconsNeedRestart);
        const bool synchronized = co_await std::move(syncing);
        // For an older format the development reset is finalized only after a successful sync.
        if (formatIsOlder && synchronized) {
            QCoro::Task<void> resetting = finalizeDevelopmentReset();
            co_await std::move(resetting);
        }
        QZDiagnosticFields fields;
        fields.insert(QStringLiteral("synchronized"), QZDiagnosticFieldValue::boolean(synchronized));
        BerthixDiagnostics::record(BerthixAppEvent::activationCompleted, operationID, fields);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) {
        QCoro::Task<void> failing = failActivation(failure, operationID);
        co_await std::move(failing);
    }
}

QCoro::Task<void> BerthixAppCoordinator::failActivation(std::exception_ptr error, QString operationID)
{
    const auto self = shared_from_this();
    // A Dock beyond the tile limit is refused at every reading, and each reading of one takes seconds: the start
    // reads it no more.
    m_dockRefusedAtStart = BerthixDockStoreError::isTooManyTiles(error);
    // A refused Dock is not read again; any other failure still refreshes the observed Dock.
    if (!m_dockRefusedAtStart) {
        try {
            QCoro::Task<void> observing = refreshObservedDock();
            co_await std::move(observing);
        } catch (const std::exception &) {
            // The activation's own failure is what is shown.
        }
    }
    // The same status goes into the sync state and into the status line.
    const BerthixStatus status = localizedStatusFor(error);
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::dockSyncChanged(BerthixDockSyncState::failed(status)));
    update(status);
    BerthixDiagnostics::record(BerthixAppEvent::activationFailed, operationID);
}

QCoro::Task<void> BerthixAppCoordinator::runRunningAppsChange(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                              QList<BerthixDockApp> apps)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self)
        co_return;
    // A list that comes while a quit asks about unsaved edits is followed once the quit is taken back.
    QCoro::Task<bool> answering = self->untilQuitAnswered();
    if (!co_await std::move(answering))
        co_return;
    BerthixRuntime &runtime = *self->m_adapters.configStore;
    // The monitor's first list repeats what the start-up and the catalog already read from the workspace: a list the
    // state already holds is no news, and saying "Running apps changed." for it would be false. The catalog's
    // snapshot stores the monitor's list as well, so an exit may be in the state before its notice comes: the
    // refreshes waiting for that exit are due all the same.
    const bool news = apps != runtime.runtimeState().runningApps;
    const BerthixDomain::TextSet previousRunning = runtime.runtimeState().runningBundleIDs;
    if (news)
        runtime.applyRuntime(BerthixAppStateIntent::runningAppsChanged(apps));
    const BerthixDomain::TextSet currentRunning = runtime.runtimeState().runningBundleIDs;
    // A count above zero means icons changed, and the Dock is restarted once to show them.
    if (self->m_iconCoordinator->completeDeferredIconRefreshes(currentRunning) > 0) {
        QCoro::Task<void> restarting = self->m_adapters.dockStore->restartDock();
        co_await std::move(restarting);
    }
    if (!news || self->m_terminating)
        co_return;
    const BerthixStatus changed = keyed("coordinator.running_apps_changed");
    self->update(changed);
    // Compares the running sets before and after the change against the configured items and the
    // profile's hideNonRunning.
    const bool affectsTarget = BerthixDockTargetLayout::runningStateChangeAffectsTarget(
        self->configuredDockItems(), runtime.activeProfile().hideNonRunning, previousRunning, currentRunning);
    // While editing, or when the change leaves the target as it was, only the observed Dock is
    // refreshed; otherwise a profile sync is scheduled with the running-apps status.
    if (runtime.runtimeState().editingState.isEditing() || !affectsTarget) {
        self->scheduleObservedDockRefresh();
        co_return;
    }
    QCoro::Task<void> scheduling = self->scheduleProfileSync(changed, std::nullopt);
    co_await std::move(scheduling);
}
