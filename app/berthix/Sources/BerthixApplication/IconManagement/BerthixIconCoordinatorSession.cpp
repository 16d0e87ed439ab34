// The icon coordinator's work over time: session restore, pending retries, stale-icon checks and clearing the
// managed state of one application against a configuration.

#include "BerthixIconCoordinator.h"

#include <QFileInfo>

#include <chrono>

#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/IconMutationTools.h>
#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixSystem/Icons/BerthixIconResolver.h>
#include <PlatformAsync/Clock.h>

using BerthixApplication::ManagedRecordRestoreOutcome;
using BerthixApplication::UnrecordedChangeUndo;
using PlatformAsync::CancellationError;

namespace {

// How long a stale-icon check waits, after finding the application running, before asking which
// running copies are stale for the icon file.
constexpr std::chrono::milliseconds staleIconCheckDelay(2500);

} // namespace

// Handles the journal's records one at a time on the icon lane. Each record is either put back and
// listed, counted as preserved, skipped, or ends the walk with an error that carries what was
// restored so far. This method never clears the journal; clearRestoredManagementJournal does that
// separately.
QCoro::Task<BerthixIconSessionRestoreResult> BerthixIconCoordinator::restoreManagedIconsForSession(
    std::stop_token token)
{
    // Keeps the coordinator alive across the suspensions below.
    const auto self = shared_from_this();
    const QList<BerthixManagedIconRecord> records = m_managementSessionStore->records();
    BerthixIconSessionRestoreResult result;
    for (const BerthixManagedIconRecord &record : records) {
        // A record has no route when it was prepared but never marked applied, or when
        // markChanging cleared it.
        if (!record.route) {
            // A run that ended while it changed the icon left the change unrecorded: a written bundle or an alias
            // application that nothing else names.
            QCoro::Task<UnrecordedChangeUndo> undoing = m_iconLane.perform(
                [tools = m_tools, record] { return tools->undoUnrecordedChangeSync(record); }, token);
            // Only a putBack outcome lists the application; any other undo outcome adds nothing to
            // the result.
            if (co_await std::move(undoing) == UnrecordedChangeUndo::putBack)
                result.restored.append(record.bundleID);
            continue;
        }
        QCoro::Task<ManagedRecordRestoreOutcome> restoring = m_iconLane.perform(
            [tools = m_tools, record, route = *record.route] { return tools->restoreManagedRecordSync(record, route); },
            token);
        switch (co_await std::move(restoring)) {
        case ManagedRecordRestoreOutcome::restored:
            result.restored.append(record.bundleID);
            break;
        case ManagedRecordRestoreOutcome::preservedExternal:
            ++result.preservedExternalCount;
            break;
        case ManagedRecordRestoreOutcome::skippedNoBundle:
            // The refusal is in the log; one record that names no bundle must not keep the others' icons.
            break;
        case ManagedRecordRestoreOutcome::failed:
            // The applications restored so far wear their own icons again: a caller that stays must know them.
            throw BerthixIconSessionRestoreError(record.appName, result);
        }
    }
    // The resolver cache is dropped whenever the journal had any record, even if none of them was
    // actually restored.
    if (!records.isEmpty())
        BerthixIconResolver::invalidate();
    co_return result;
}

// Removes the journal file and the store's cached copy; a failed removal surfaces as a
// BerthixIconManagementJournalError.
void BerthixIconCoordinator::clearRestoredManagementJournal()
{
    m_managementSessionStore->clear();
}

// Retries each pending entry whose icon file still exists and whose bundle identifier findApp
// resolves. Direct and Alias results count as recovered; Failed and Pending add nothing. Example:
// three entries, one with a missing icon file, one Direct and one Alias, give recoveredCount 2,
// one stale check and shouldRestartDock true.
QCoro::Task<BerthixPendingIconRetryResult> BerthixIconCoordinator::retryPendingIconApplications(FindApp findApp,
                                                                                                std::stop_token token)
{
    const auto self = shared_from_this();
    BerthixPendingIconRetryResult result;
    const BerthixDomain::TextMap<QString> pending = m_configStore->globalPendingIconApplications();
    // Nothing is tried when no entry is pending, or before a session ID has been bound to the
    // store.
    if (pending.isEmpty() || !m_managementSessionStore->activeSessionID())
        co_return result;

    for (auto entry = pending.cbegin(); entry != pending.cend(); ++entry) {
        const QString iconPath = entry.value();
        if (!QFileInfo::exists(iconPath))
            continue;
        const std::optional<BerthixDockApp> app = findApp(entry.key().text());
        if (!app)
            continue;
        // A change that fails (its original cannot be journalled, or the icon cannot be put on) is rolled back there,
        // so the entry stays pending.
        QCoro::Task<BerthixIconApplyResult> applying = applyCustomIcon(iconPath, *app, false, token);
        const BerthixIconApplyResult applied = co_await std::move(applying);
        if (std::holds_alternative<BerthixIconApplyResult::Direct>(applied.value())) {
            ++result.recoveredCount;
            result.staleChecks.append({*app, iconPath});
        } else if (std::holds_alternative<BerthixIconApplyResult::Alias>(applied.value())) {
            ++result.recoveredCount;
            result.shouldRestartDock = true;
        }
    }
    // Icons are resolved again only when at least one application took its new icon.
    if (result.recoveredCount > 0)
        BerthixIconResolver::invalidate();
    co_return result;
}

// Prunes finished checks before adding the new one, so the list holds only checks that have not
// finished. Each check gets its own copies of the tools, clock and lane, and only a weak reference
// to the coordinator.
void BerthixIconCoordinator::scheduleStaleIconCheck(const BerthixDockApp &app, const QString &iconPath)
{
    assertOnOwnerThread();
    m_staleIconChecks.removeIf([](const PlatformAsync::TaskHandle<void> &check) { return check.isFinished(); });
    m_staleIconChecks.append(PlatformAsync::spawn([weakSelf = weak_from_this(), tools = m_tools, clock = m_clock,
                                                   lane = m_iconLane, app, iconPath](std::stop_token token) {
        return runStaleIconCheck(weakSelf, tools, clock, lane, app, iconPath, std::move(token));
    }));
}

// Holds the coordinator only at the end: its wait must not keep the coordinator, which cancels it when it goes.
QCoro::Task<void> BerthixIconCoordinator::runStaleIconCheck(
    std::weak_ptr<BerthixIconCoordinator> weakSelf, std::shared_ptr<const BerthixApplication::IconMutationTools> tools,
    std::shared_ptr<PlatformAsync::Clock> clock, QZAppWorkLane lane, BerthixDockApp app, QString iconPath,
    std::stop_token token)
{
    QStringList running;
    // A cancelled lane step ends the check quietly, with no diagnostic.
    try {
        QCoro::Task<QStringList> finding =
            lane.perform([tools, app] { return tools->iconApplicator().runningAppPaths({app}); }, token);
        running = co_await std::move(finding);
    } catch (const CancellationError &) {
        co_return;
    }
    // An application with no running copy has nothing that can show a stale icon, so the check
    // stops before waiting.
    if (running.isEmpty())
        co_return;
    try {
        QCoro::Task<void> sleeping = clock->sleep(staleIconCheckDelay, token);
        co_await std::move(sleeping);
    } catch (const CancellationError &) {
        // An interrupted wait is not an answer; the cancellation check below decides.
    }
    if (token.stop_requested())
        co_return;
    // canonicalFilePath resolves links but answers empty for a path that does not exist, so the
    // absolute path stands in then.
    const QFileInfo bundle(app.path());
    const QString canonicalPath = bundle.canonicalFilePath();
    const QString resolvedPath = canonicalPath.isEmpty() ? bundle.absoluteFilePath() : canonicalPath;
    QStringList stale;
    try {
        QCoro::Task<QStringList> checking = lane.perform(
            [tools, resolvedPath, iconPath] {
                return tools->iconApplicator().staleRunningAppPaths({{resolvedPath, iconPath}});
            },
            token);
        stale = co_await std::move(checking);
    } catch (const CancellationError &) {
        co_return;
    }
    // The coordinator is locked only now, after every wait; if it has gone, the finding is
    // dropped.
    const std::shared_ptr<BerthixIconCoordinator> self = weakSelf.lock();
    if (stale.isEmpty() || !self)
        co_return;
    self->assertOnOwnerThread();
    // Registers the bundle identifier with the deferred refresh state, which
    // completeDeferredIconRefreshes consults against the running applications, and records a
    // registrationStale event naming it.
    self->m_deferredRefreshState.registerBundleID(app.bundleID());
    QZDiagnosticFields fields;
    fields.insert(QStringLiteral("application"), QZDiagnosticFieldValue::text(app.bundleID()));
    BerthixDiagnostics::record(BerthixAppEvent::registrationStale, std::nullopt, fields);
}

// Returns the number of identifiers that consumeAppsThatExited hands back; the icon cache is
// invalidated only when there is at least one.
int BerthixIconCoordinator::completeDeferredIconRefreshes(const BerthixDomain::TextSet &runningBundleIDs)
{
    assertOnOwnerThread();
    const BerthixDomain::TextSet exited = m_deferredRefreshState.consumeAppsThatExited(runningBundleIDs);
    if (!exited.isEmpty())
        BerthixIconResolver::invalidate();
    return int(exited.size());
}

// A cancelled clear reports unchanged, as if nothing happened. A failed clear, or one without an
// app, returns the tools' result and records nothing. Otherwise the app's managed state is
// recorded on the direct route. A cancellation during that recording is not caught here and
// reaches the caller.
QCoro::Task<BerthixIconPhysicalMutationResult> BerthixIconCoordinator::clearManagedPhysicalState(
    QString bundleID, std::optional<BerthixDockApp> app, BerthixGlobalIconConfig config, std::stop_token token)
{
    const auto self = shared_from_this();
    BerthixIconPhysicalMutationResult result = BerthixIconPhysicalMutationResult::unchanged();
    try {
        QCoro::Task<BerthixIconPhysicalMutationResult> clearing =
            m_iconLane.perform([tools = m_tools, bundleID, app,
                                config] { return tools->clearManagedPhysicalStateSync(bundleID, app, config); },
                               token);
        result = co_await std::move(clearing);
    } catch (const CancellationError &) {
        co_return BerthixIconPhysicalMutationResult::unchanged();
    }
    if (!result.succeeded || !app)
        co_return result;
    QCoro::Task<void> recording =
        recordManagedState(*app, BerthixManagedIconMutationRoute::direct, std::nullopt, token);
    co_await std::move(recording);
    co_return result;
}
