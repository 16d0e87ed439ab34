/*
 * Runs the restore-all batch and its undo, each with a compensation path for when it is cut short.
 * Each operation first writes a transaction file holding the configuration as it stands, and holds
 * the batch lock. It then changes the applications one by one, and only afterwards changes the
 * configuration and saves it while removing the file. Compensation walks the finished applications
 * back in reverse order and puts the earlier configuration back. It keeps the file when any
 * physical step fails, so the next start's recovery restores the configuration again. A successful
 * restore-all leaves an in-memory undo journal, which expires after the configured duration and is
 * cleared by a successful undo.
 */
#include "BerthixStyleCoordinator.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>
#include <BerthixSystem/Icons/BerthixIconResolver.h>

#include "StyleBatchSupport.h"

using namespace BerthixApplication::StyleBatch;

namespace {

// Without an alias application or a custom icon on the bundle itself, nothing needs the application to be cleared.
bool needsApplication(const BerthixGlobalIconConfig &config, const QString &bundleID)
{
    // For example, a bundle with only a style exclusion, a manual icon, or a custom icon still
    // listed as pending needs no application.
    return config.aliasAppMappings.contains(bundleID)
           || (config.customIcons.contains(bundleID) && !config.pendingIconApplications.contains(bundleID));
}

} // namespace

// Takes the union of the keys of five sets, so a bundle named in several of them appears once.
QStringList BerthixStyleCoordinator::affectedBundleIDs(const BerthixGlobalIconConfig &config)
{
    BerthixDomain::TextSet ids;
    for (auto it = config.customIcons.cbegin(); it != config.customIcons.cend(); ++it)
        ids.insert(it.key());
    for (auto it = config.manualCustomIcons.cbegin(); it != config.manualCustomIcons.cend(); ++it)
        ids.insert(it.key());
    for (const BerthixDomain::CanonicalText &id : config.styleExcludedBundleIDs)
        ids.insert(id);
    for (auto it = config.aliasAppMappings.cbegin(); it != config.aliasAppMappings.cend(); ++it)
        ids.insert(it.key());
    for (auto it = config.pendingIconApplications.cbegin(); it != config.pendingIconApplications.cend(); ++it)
        ids.insert(it.key());
    // The sort runs on the canonical form before conversion to text, so the reset order is the
    // same on every run.
    QList<BerthixDomain::CanonicalText> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList texts;
    texts.reserve(sorted.size());
    for (const BerthixDomain::CanonicalText &id : std::as_const(sorted))
        texts.append(id.text());
    return texts;
}

QStringList BerthixStyleCoordinator::affectedBundleIDsForReset() const
{
    return affectedBundleIDs(m_configStore->globalIconConfig());
}

std::optional<QZDate> BerthixStyleCoordinator::resetUndoExpiresAt() const
{
    // An expired journal reads as no offer here but stays stored; undoLastReset is what drops it.
    if (!m_resetUndoJournal || !m_resetUndoJournal->isValid(m_now()))
        return std::nullopt;
    return m_resetUndoJournal->expiresAt;
}

QCoro::Task<BerthixStyleBatchResult> BerthixStyleCoordinator::reset(QList<BerthixDockApp> apps,
                                                                    IsCancellationRequested isCancellationRequested,
                                                                    OnEvent onEvent)
{
    const auto self = shared_from_this();
    const BerthixGlobalIconConfig previous = m_configStore->globalIconConfig();
    const QStringList affected = affectedBundleIDs(previous);
    // An active style alone still runs the batch: with no affected bundles the loop is empty and
    // resetGlobalIconState clears the style.
    if (!previous.activeStyle && affected.isEmpty()) {
        emitState(onEvent, BerthixIconBatchState::completed(0, 0));
        co_return result(status("style_batch.nothing_to_reset"));
    }
    BerthixDomain::TextMap<BerthixDockApp> appsByBundleID;
    for (const BerthixDockApp &app : uniqueAppsByBundleID(apps))
        appsByBundleID.insert(app.bundleID(), app);
    // This check runs before the transaction file is written, so a missing application refuses the
    // reset without changing anything and counts one failure.
    for (const QString &id : affected) {
        if (needsApplication(previous, id) && !appsByBundleID.contains(id)) {
            BerthixStatus missing = status("style_batch.reset_app_missing", {id});
            emitItem(onEvent, id, BerthixIconBatchItemOutcome::failed(missing));
            emitState(onEvent, BerthixIconBatchState::failed(missing));
            co_return result(missing, 1);
        }
    }
    // Because the record holds the configuration from before the reset, a crash midway is undone
    // by recoverInterruptedTransaction at the next start.
    BerthixIconBatchTransactionRecord record;
    record.kind = BerthixIconBatchTransactionKind::restoreAll;
    record.previousConfig = previous;
    record.bundleIDs = affected;
    QCoro::Task<BatchBeginning> beginning = beginTransaction(record);
    const BatchBeginning batch = co_await std::move(beginning);
    if (const auto *refusal = std::get_if<BerthixStatus>(&batch))
        co_return refused(onEvent, *refusal);

    const qint64 total = affected.size();
    const std::stop_token token = batchToken();
    // The caller's callback may be empty; the coordinator's own stop is always checked.
    const auto cancelled = [&] { return isStopping() || (isCancellationRequested && isCancellationRequested()); };
    QStringList cleared;
    bool restartNeeded = false;
    for (qint64 index = 0; index < total; ++index) {
        const QString &id = affected.at(index);
        // The check comes before each application, so cancelling after N clears compensates
        // exactly those N.
        if (cancelled())
            co_return co_await compensateReset(cleared, appsByBundleID, previous, std::nullopt, onEvent);
        // A bundle that needsApplication did not require may have no application here; it is then
        // cleared with none.
        const std::optional<BerthixDockApp> app = appFor(appsByBundleID, id);
        emitState(onEvent, BerthixIconBatchState::processing(index, total, app ? app->name() : id));
        QCoro::Task<BerthixIconPhysicalMutationResult> clearing =
            m_iconCoordinator->clearManagedPhysicalState(id, app, previous, token);
        const BerthixIconPhysicalMutationResult outcome = co_await std::move(clearing);
        if (!outcome.succeeded) {
            BerthixStatus failure = outcome.status.value_or(status("style_batch.reset_failed"));
            emitItem(onEvent, id, BerthixIconBatchItemOutcome::failed(failure));
            // The failed bundle is not in `cleared`, so compensation restores only the ones before
            // it.
            co_return co_await compensateReset(cleared, appsByBundleID, previous, failure, onEvent);
        }
        cleared.append(id);
        restartNeeded = restartNeeded || outcome.requiresDockRestart;
        emitItem(onEvent, id, BerthixIconBatchItemOutcome::succeeded());
        // Control returns to the event loop once between applications.
        co_await yieldOnce();
    }
    // A last check runs after the final application, before the configuration is touched.
    if (cancelled())
        co_return co_await compensateReset(cleared, appsByBundleID, previous, std::nullopt, onEvent);

    // The configuration is emptied only after every physical clear has succeeded. The returned set
    // drives the counts below.
    const BerthixDomain::TextSet ids = m_configStore->resetGlobalIconState();
    QCoro::Task<bool> completing = persistRollbackAndClearTransaction(true);
    const bool saved = co_await std::move(completing);
    // A failed save also restores the physical icons, not just the configuration.
    if (!saved) {
        co_return co_await compensateReset(cleared, appsByBundleID, previous, status("style_batch.reset_system_failed"),
                                           onEvent);
    }
    QList<BerthixDockApp> refresh;
    // Only applications whose earlier configuration counted as a direct custom icon have their
    // registration refreshed.
    for (const BerthixDockApp &app : std::as_const(appsByBundleID)) {
        if (isDirectCustomIcon(previous, app.bundleID()))
            refresh.append(app);
    }
    QCoro::Task<bool> refreshing = m_iconCoordinator->refreshIconRegistration(refresh, {});
    const bool refreshed = co_await std::move(refreshing);
    BerthixIconResolver::invalidate();
    // The duration is in seconds; for example, 10.0 becomes 10,000,000 microseconds.
    const auto undoWindow =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(m_undoDuration));
    // The journal is kept only in memory, with the earlier configuration, the applications and the
    // affected order that the undo replays.
    m_resetUndoJournal = BerthixIconResetUndoJournal{previous, appsByBundleID, affected, m_now() + undoWindow};
    emitState(onEvent, BerthixIconBatchState::completed(total, 0));

    // The count comes from resetGlobalIconState's set, not from the number of affected bundles.
    BerthixStyleBatchResult done = result(status("style_batch.reset_completed", {QString::number(ids.size())}));
    done.changedCount = ids.size();
    done.shouldRestartDock = restartNeeded || refreshed;
    done.changedBundleIDs = ids;
    co_return done;
}

QCoro::Task<BerthixStyleBatchResult> BerthixStyleCoordinator::compensateReset(
    QStringList cleared, BerthixDomain::TextMap<BerthixDockApp> appsByBundleID, BerthixGlobalIconConfig previous,
    std::optional<BerthixStatus> failure, OnEvent onEvent)
{
    const auto self = shared_from_this();
    // A missing failure status is how the caller marks a cancellation.
    const bool cancellation = !failure.has_value();
    const qint64 total = cleared.size();
    emitState(onEvent,
              cancellation ? BerthixIconBatchState::cancelling() : BerthixIconBatchState::rollingBack(0, total));
    bool allRestored = true;
    bool restartNeeded = false;
    for (qint64 position = 0; position < total; ++position) {
        // Reverse order: cleared [a, b, c] is restored as c, b, a.
        const QString &id = cleared.at(total - 1 - position);
        emitState(onEvent, BerthixIconBatchState::rollingBack(position, total));
        const std::optional<BerthixDockApp> app = appFor(appsByBundleID, id);
        // Bundles without an application are skipped and do not make allRestored false.
        if (!app)
            continue;
        QCoro::Task<BerthixIconPhysicalMutationResult> restoring =
            m_iconCoordinator->restorePhysicalState(*app, previous, {});
        const BerthixIconPhysicalMutationResult restored = co_await std::move(restoring);
        allRestored = allRestored && restored.succeeded;
        restartNeeded = restartNeeded || restored.requiresDockRestart;
    }
    // The configuration is put back even when some physical restore failed.
    m_configStore->restoreGlobalIconConfig(previous);
    // When any restore failed, the transaction file stays, so the next start puts the
    // configuration back again.
    QCoro::Task<bool> persisting = persistRollbackAndClearTransaction(allRestored);
    const bool ok = co_await std::move(persisting) && allRestored;
    BerthixIconResolver::invalidate();

    const BerthixStatus reason = failure.value_or(status("style_batch.cancelled_restored"));
    const BerthixStatus finalStatus =
        ok ? reason : BerthixStatus::localizedStatus(QStringLiteral("style_batch.partial_physical_restore"), reason);
    // Only a fully restored cancellation ends as completed with no failure; a rollback after a
    // failure always counts one failure.
    const bool failed = !(cancellation && ok);
    emitState(onEvent, failed ? BerthixIconBatchState::failed(finalStatus) : BerthixIconBatchState::completed(0, 0));
    BerthixStyleBatchResult compensated = result(finalStatus, failed ? 1 : 0);
    compensated.shouldRestartDock = restartNeeded;
    // Every cleared bundle is reported as changed, even those restored again.
    for (const QString &id : std::as_const(cleared))
        compensated.changedBundleIDs.insert(id);
    compensated.wasCancelled = cancellation;
    compensated.rolledBack = ok;
    co_return compensated;
}

QCoro::Task<BerthixStyleBatchResult> BerthixStyleCoordinator::undoLastReset(OnEvent onEvent)
{
    const auto self = shared_from_this();
    if (!m_resetUndoJournal) {
        BerthixStatus unavailable = status("style_batch.undo_unavailable");
        emitState(onEvent, BerthixIconBatchState::failed(unavailable));
        co_return result(unavailable, 1);
    }
    // An expired journal is dropped here, so later calls report it as unavailable.
    if (!m_resetUndoJournal->isValid(m_now())) {
        m_resetUndoJournal.reset();
        BerthixStatus expired = status("style_batch.undo_expired");
        emitState(onEvent, BerthixIconBatchState::failed(expired));
        co_return result(expired, 1);
    }
    // The member is cleared only after success, so a failed undo keeps the offer.
    const BerthixIconResetUndoJournal journal = *m_resetUndoJournal;
    const BerthixGlobalIconConfig current = m_configStore->globalIconConfig();
    BerthixIconBatchTransactionRecord record;
    record.kind = BerthixIconBatchTransactionKind::undoRestoreAll;
    // The record holds the configuration as it is now, so a crash during the undo rolls back to
    // the state after the reset.
    record.previousConfig = current;
    record.targetStyle = journal.globalIcons.activeStyle;
    record.bundleIDs = journal.affectedBundleIDs;
    QCoro::Task<BatchBeginning> beginning = beginTransaction(record);
    const BatchBeginning batch = co_await std::move(beginning);
    if (const auto *refusal = std::get_if<BerthixStatus>(&batch))
        co_return refused(onEvent, *refusal);

    const qint64 total = journal.affectedBundleIDs.size();
    QStringList restored;
    QList<std::pair<BerthixDockApp, QString>> staleChecks;
    bool restartNeeded = false;
    for (qint64 index = 0; index < total; ++index) {
        const QString &id = journal.affectedBundleIDs.at(index);
        const std::optional<BerthixDockApp> app = appFor(journal.appsByBundleID, id);
        emitState(onEvent, BerthixIconBatchState::processing(index, total, app ? app->name() : id));
        // A bundle without an application counts as restored with no physical step.
        if (!app) {
            restored.append(id);
            emitItem(onEvent, id, BerthixIconBatchItemOutcome::succeeded());
            co_await yieldOnce();
            continue;
        }
        // The undo runs to its end even while the coordinator stops: it cannot be cancelled.
        QCoro::Task<BerthixIconPhysicalMutationResult> restoring =
            m_iconCoordinator->restorePhysicalState(*app, journal.globalIcons, {});
        const BerthixIconPhysicalMutationResult outcome = co_await std::move(restoring);
        if (!outcome.succeeded) {
            co_return co_await compensateUndo(restored, journal, current,
                                              outcome.status.value_or(status("style_batch.undo_failed")), onEvent);
        }
        if (isDirectCustomIcon(journal.globalIcons, id))
            staleChecks.append({*app, journal.globalIcons.customIcons.value(id)});
        restartNeeded = restartNeeded || outcome.requiresDockRestart;
        restored.append(id);
        emitItem(onEvent, id, BerthixIconBatchItemOutcome::succeeded());
        co_await yieldOnce();
    }

    // The journal's configuration is put back only after every application has been restored.
    m_configStore->restoreGlobalIconConfig(journal.globalIcons);
    QCoro::Task<bool> completing = persistRollbackAndClearTransaction(true);
    const bool saved = co_await std::move(completing);
    // A failed save also clears the icons that were put back, not just the configuration.
    if (!saved)
        co_return co_await compensateUndo(restored, journal, current, status("style_batch.undo_failed"), onEvent);
    m_resetUndoJournal.reset();
    BerthixIconResolver::invalidate();
    emitState(onEvent, BerthixIconBatchState::completed(restored.size(), 0));

    BerthixStyleBatchResult done = result(status("style_batch.undo_completed"));
    done.changedCount = restored.size();
    done.shouldRestartDock = restartNeeded;
    done.staleChecks = std::move(staleChecks);
    for (const QString &id : std::as_const(restored))
        done.changedBundleIDs.insert(id);
    co_return done;
}

QCoro::Task<BerthixStyleBatchResult> BerthixStyleCoordinator::compensateUndo(QStringList restored,
                                                                             BerthixIconResetUndoJournal journal,
                                                                             BerthixGlobalIconConfig current,
                                                                             BerthixStatus failure, OnEvent onEvent)
{
    const auto self = shared_from_this();
    const qint64 total = restored.size();
    bool allCleared = true;
    bool restartNeeded = false;
    for (qint64 position = 0; position < total; ++position) {
        // Walks the restored bundles in reverse, like compensateReset.
        const QString &id = restored.at(total - 1 - position);
        emitState(onEvent, BerthixIconBatchState::rollingBack(position, total));
        const std::optional<BerthixDockApp> app = appFor(journal.appsByBundleID, id);
        // Cleared against what the undo put on the application: the configuration before the undo is empty after a
        // restore-all and would leave the re-applied icon in place.
        QCoro::Task<BerthixIconPhysicalMutationResult> clearing =
            m_iconCoordinator->clearManagedPhysicalState(id, app, journal.globalIcons, {});
        const BerthixIconPhysicalMutationResult cleared = co_await std::move(clearing);
        allCleared = allCleared && cleared.succeeded;
        restartNeeded = restartNeeded || cleared.requiresDockRestart;
    }
    // Puts back the configuration from before the undo, which is also what the transaction file
    // recorded.
    m_configStore->restoreGlobalIconConfig(current);
    QCoro::Task<bool> persisting = persistRollbackAndClearTransaction(allCleared);
    const bool ok = co_await std::move(persisting) && allCleared;

    const BerthixStatus finalStatus =
        ok ? failure : BerthixStatus::localizedStatus(QStringLiteral("style_batch.partial_undo_compensation"), failure);
    emitState(onEvent, BerthixIconBatchState::failed(finalStatus));
    // An undo compensation always counts one failure; `rolledBack` tells whether it was clean.
    BerthixStyleBatchResult compensated = result(finalStatus, 1);
    compensated.shouldRestartDock = restartNeeded;
    for (const QString &id : std::as_const(restored))
        compensated.changedBundleIDs.insert(id);
    compensated.rolledBack = ok;
    co_return compensated;
}
