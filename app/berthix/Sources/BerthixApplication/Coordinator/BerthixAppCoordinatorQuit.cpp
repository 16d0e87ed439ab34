#include "BerthixAppCoordinator.h"

#include <algorithm>
#include <utility>

#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Reporting/BerthixAnalytics.h>
#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixCatalog/WorkspaceMonitor.h>
#include <BerthixDomain/TargetLayout.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <BerthixSystem/DockSync/BerthixDockSyncEngine.h>
#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>

namespace {

QString describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

QCoro::Task<bool> BerthixAppCoordinator::prepareForTermination(BerthixTerminationRequest request)
{
    const auto self = shared_from_this();
    const QZAnalyticsOperation analytics =
        m_adapters.analyticsReporter.beginOperation(BerthixAnalytics::dockRecoveryResult, QString(), QString(),
                                                    {{QStringLiteral("scene"), QStringLiteral("termination")}});
    const QString operationID = BerthixOperationContext::makeOperationID();
    BerthixDiagnostics::record(BerthixAppEvent::terminationStarted, operationID);

    // From here on nothing else may write the Dock or the icons, or it would undo the restore or open a session
    // that outlives the process.
    m_terminating = true;
    m_terminationUnattended = request == BerthixTerminationRequest::unattended;
    QCoro::Task<bool> resolving = askBeforeQuitting(resolveUnsavedChangesBeforeContinuing());
    if (!co_await std::move(resolving)) {
        m_terminating = false;
        // A quit that failed before took the application down and left its window offering to try again: taken back
        // now, it comes back whole, as that window's Return would bring it.
        if (m_quitTookApplicationDown) {
            if (m_adapters.surfaces.dialogs)
                m_adapters.surfaces.dialogs->dismissRestorationProgress();
            returnToApplication();
        }
        co_return false;
    }
    m_quitTookApplicationDown = true;
    // Ended only now: a pending Dock sync waits for the answer, and a quit taken back leaves it due.
    for (std::optional<PlatformAsync::TaskHandle<void>> *slot : {&m_profileSyncTask, &m_dockObservationTask}) {
        if (*slot)
            (*slot)->cancel();
        slot->reset();
    }
    m_adapters.monitor->stop();
    m_startupInterrupted =
        m_startupInterrupted
        || std::any_of(m_startupTasks.cbegin(), m_startupTasks.cend(),
                       [](const PlatformAsync::TaskHandle<void> &task) { return !task.isFinished(); });
    for (const PlatformAsync::TaskHandle<void> &task : std::as_const(m_startupTasks))
        task.cancel();
    m_startupTasks.clear();
    // The restore's and the final save's jobs would otherwise queue behind the renders of every tile the window
    // asked for, some of them icons that cost seconds; a render cancelled before it begins decodes nothing.
    if (m_adapters.iconLoader)
        m_adapters.iconLoader->cancelLoads();
    // Icons that waited for the catalog stop going on; the one being changed is journalled before the restore reads
    // the journal.
    if (const std::optional<PlatformAsync::TaskHandle<void>> icons = std::exchange(m_catalogIconsTask, std::nullopt)) {
        QCoro::Task<void> ending = icons->value();
        co_await std::move(ending);
    }
    // A style batch still running would put its icons on after the originals went back: it rolls back first.
    QCoro::Task<void> endingBatch = m_styleCoordinator->cancelRunningBatch();
    co_await std::move(endingBatch);

    BerthixDockSyncState restoring = BerthixDockSyncState::restoring();
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::dockSyncChanged(restoring));
    const std::shared_ptr<BerthixAppDialogs> dialogs = m_adapters.surfaces.dialogs;
    const auto showStage = [&dialogs](BerthixRestorationStage stage) {
        if (dialogs)
            dialogs->showRestorationProgress(stage);
    };

    std::exception_ptr failure;
    try {
        showStage(BerthixRestorationStage::icons);
        QCoro::Task<BerthixIconSessionRestoreResult> restoringIcons = restoreIconsForQuit();
        const BerthixIconSessionRestoreResult icons = co_await std::move(restoringIcons);
        if (icons.requiresDockRestart()) {
            QCoro::Task<void> restarting = m_adapters.dockStore->restartDock();
            co_await std::move(restarting);
        }
        showStage(BerthixRestorationStage::dock);
        QCoro::Task<BerthixDockManagedRestoreResult> restoringDock = m_adapters.syncEngine->restoreSession();
        co_await std::move(restoringDock);
        showStage(BerthixRestorationStage::verification);
        std::exception_ptr readingFailure;
        try {
            QCoro::Task<void> reading = refreshObservedDock();
            co_await std::move(reading);
        } catch (...) {
            readingFailure = std::current_exception();
        }
        // A Dock beyond the tile limit is refused at every reading, so no restore before this one found anything of
        // ours in it to put back: its refusal leaves nothing unrestored, and the quit goes on.
        if (readingFailure && !BerthixDockStoreError::isTooManyTiles(readingFailure))
            std::rethrow_exception(readingFailure);
        // A blocked store refuses every save for the life of the process; a quit waiting on one could never end.
        if (const std::optional<QString> blocked = m_adapters.configStore->persistenceBlockReason()) {
            BerthixDiagnostics::record(BerthixAppEvent::finalPersistSkipped, operationID,
                                       {{QStringLiteral("reason"), QZDiagnosticFieldValue::text(*blocked)}});
        } else {
            QCoro::Task<void> saving = m_adapters.configStore->persistNow();
            co_await std::move(saving);
        }
        m_iconCoordinator->managementSessionStore()->clear();
    } catch (...) {
        failure = std::current_exception();
    }

    if (!failure) {
        if (dialogs)
            dialogs->dismissRestorationProgress();
        BerthixDiagnostics::record(BerthixAppEvent::terminationCompleted, operationID);
        QCoro::Task<void> reporting =
            analytics.finishAndWait(BerthixAnalyticsOutcome::succeeded().toOperationOutcome());
        co_await std::move(reporting);
        co_return true;
    }

    if (m_terminationUnattended) {
        if (dialogs)
            dialogs->dismissRestorationProgress();
        BerthixDiagnostics::record(BerthixAppEvent::terminationFailed, operationID);
        BerthixDiagnostics::record(BerthixAppEvent::terminationLeftUnrestored, operationID,
                                   {{QStringLiteral("detail"), QZDiagnosticFieldValue::text(describe(failure))}});
        QCoro::Task<void> reporting = analytics.finishAndWait(
            BerthixAnalyticsOutcome::failed(QStringLiteral("termination_recovery_failed")).toOperationOutcome());
        co_await std::move(reporting);
        co_return false;
    }
    const BerthixStatus status = localizedStatusFor(failure);
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::dockSyncChanged(BerthixDockSyncState::failed(status)));
    if (dialogs) {
        const std::function<void()> requestTermination = m_adapters.surfaces.requestTermination;
        dialogs->showRestorationFailure(
            status,
            [requestTermination] {
                if (requestTermination)
                    requestTermination();
            },
            [weakSelf = weak_from_this()] {
                if (const std::shared_ptr<BerthixAppCoordinator> coordinator = weakSelf.lock())
                    coordinator->returnToApplication();
            });
    }
    BerthixDiagnostics::record(BerthixAppEvent::terminationFailed, operationID);
    QCoro::Task<void> reporting = analytics.finishAndWait(
        BerthixAnalyticsOutcome::failed(QStringLiteral("termination_recovery_failed")).toOperationOutcome());
    co_await std::move(reporting);
    co_return false;
}

QCoro::Task<bool> BerthixAppCoordinator::resolveUnsavedChangesBeforeContinuing(BerthixOperationContext context)
{
    const auto self = shared_from_this();
    const std::optional<QList<BerthixDockLayoutItem>> draft =
        m_adapters.configStore->runtimeState().editingState.draftItems();
    if (!draft)
        co_return true;
    if (*draft == m_adapters.configStore->activeProfile().dockLayout) {
        m_adapters.configStore->applyRuntime(BerthixAppStateIntent::endEditing());
        co_return true;
    }
    const std::shared_ptr<BerthixAppDialogs> dialogs = m_adapters.surfaces.dialogs;
    // Nobody answers an unattended quit: the edits stay unsaved rather than hold the process.
    if (m_terminating && m_terminationUnattended)
        co_return true;
    if (!dialogs)
        co_return false;
    QCoro::Task<BerthixUnsavedChangesResolution> asking = dialogs->resolveUnsavedChanges();
    const BerthixUnsavedChangesResolution answer = co_await std::move(asking);
    switch (answer) {
    case BerthixUnsavedChangesResolution::discard:
        cancelEditing();
        co_return true;
    case BerthixUnsavedChangesResolution::save: {
        // A refused or failed save leaves the editor open, and the caller stays where it is.
        QCoro::Task<void> saving = saveEditedLayout(std::move(context));
        co_await std::move(saving);
        co_return !m_adapters.configStore->runtimeState().editingState.isEditing();
    }
    case BerthixUnsavedChangesResolution::returnToEditing:
        break;
    }
    co_return false;
}

void BerthixAppCoordinator::returnToApplication()
{
    assertOnOwnerThread();
    m_terminating = false;
    m_quitTookApplicationDown = false;
    m_adapters.monitor->start();
    if (std::exchange(m_startupInterrupted, false))
        startStartupTasks();
    if (m_adapters.surfaces.mainWindow)
        m_adapters.surfaces.mainWindow->prepareForStackPresentation();
    if (m_adapters.surfaces.windowStack)
        m_adapters.surfaces.windowStack->reopenRoot(false);
    resumeIconsRestoredByQuit();
}

QCoro::Task<void> BerthixAppCoordinator::resumeManagement(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                          std::optional<BerthixDomain::TextSet> onlyIcons)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self || self->m_terminating)
        co_return;
    bool resumed = true;
    try {
        QCoro::Task<BerthixDockManagementSession> opening = self->ensureManagementSession();
        co_await std::move(opening);
    } catch (const std::exception &) {
        resumed = false;
    }
    if (!resumed || !BerthixDockTargetLayout::containsApplication(self->configuredDockItems()))
        co_return;
    QCoro::Task<bool> reapplying = self->reapplyConfiguredIcons(std::move(onlyIcons));
    const bool restart = co_await std::move(reapplying);
    QCoro::Task<bool> syncing = self->syncNow(BerthixOperationContext{}, std::nullopt, false, restart);
    co_await std::move(syncing);
}
