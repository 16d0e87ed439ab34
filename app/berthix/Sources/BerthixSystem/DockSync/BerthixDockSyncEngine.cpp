/*
 * Runs the engine's four public operations as free coroutines over one shared state, so an
 * operation keeps the Dock store, the session store and the gate alive even if the engine object
 * is destroyed while it runs. Each public method forwards to an operation coroutine that first
 * waits for its turn on the gate and then does its work through helpers that load, persist and
 * clear the session. A sync moves the session from prepared or active through applying to active,
 * and a restore moves it through restoring to restored and then clears it. Each phase is persisted
 * before the Dock step it stands for. Recover differs from restore only in giving no result at all
 * when no session is stored.
 */
#include "BerthixDockSyncEngine.h"

#include <exception>
#include <utility>

#include <PlatformAsync/AsyncLock.h>

namespace BerthixSystem {

// The state that every running operation reaches through a shared_ptr; the engine constructor
// makes exactly one per engine.
struct DockSyncEngineState
{
    DockSyncEngineState(BerthixDockStore dockStore, std::unique_ptr<BerthixDockManagementSessionAccess> sessionStore)
        : dockStore(std::move(dockStore))
        , sessionStore(std::move(sessionStore))
    {
    }

    BerthixDockStore dockStore;
    std::unique_ptr<BerthixDockManagementSessionAccess> sessionStore;
    // First come, first served: the turn passes straight to the oldest waiter, so operations run in arrival
    // order, and the guard gives the turn back on every way out, errors and cancellation included.
    PlatformAsync::AsyncLock gate;
};

} // namespace BerthixSystem

namespace {

using BerthixSystem::DockSyncEngineState;
using Phase = BerthixDockManagementPhase;
using State = std::shared_ptr<DockSyncEngineState>;

// Every coroutine below takes the shared state by value and never touches the engine object.

QCoro::Task<PlatformAsync::AsyncLock::Guard> acquireOperation(State state)
{
    // No token: a waiting operation cannot be cancelled; it waits for its turn.
    auto locking = state->gate.lock();
    // The guard holds the turn until it is destroyed, which happens when the calling operation's
    // coroutine frame ends.
    co_return co_await std::move(locking);
}

QCoro::Task<std::optional<BerthixDockManagementSession>> loadSession(State state)
{
    // Every store call goes through a coroutine that holds its own copy of the state pointer, so
    // the session store stays alive until the call completes.
    auto loading = state->sessionStore->loadDockManagementSession();
    co_return co_await std::move(loading);
}

QCoro::Task<void> persistSession(State state, BerthixDockManagementSession session)
{
    auto persisting = state->sessionStore->persistDockManagementSession(std::move(session));
    co_await std::move(persisting);
}

QCoro::Task<void> clearSession(State state)
{
    auto clearing = state->sessionStore->clearDockManagementSession();
    co_await std::move(clearing);
}

// Turns an absent session into missingManagementSession; only sync uses it, because begin and
// restore each handle absence in their own way.
QCoro::Task<BerthixDockManagementSession> requiredSession(State state)
{
    auto loading = loadSession(state);
    std::optional<BerthixDockManagementSession> session = co_await std::move(loading);
    if (!session)
        throw BerthixDockSyncEngineError(BerthixDockSyncEngineError::Case::missingManagementSession);
    co_return std::move(*session);
}

QCoro::Task<BerthixDockManagedRestoreResult> restoreManagedDock(State state, QByteArray baseline,
                                                                std::optional<QByteArray> managedState,
                                                                std::optional<QString> fingerprint,
                                                                std::stop_token token)
{
    auto restoring = state->dockStore.restoreManagedDock(std::move(baseline), std::move(managedState),
                                                         std::move(fingerprint), std::move(token));
    co_return co_await std::move(restoring);
}

// A stored session in any phase other than restored is returned unchanged, and the Dock is not
// read.
QCoro::Task<BerthixDockManagementSession> beginSessionWithoutLock(State state, std::stop_token token)
{
    auto loading = loadSession(state);
    std::optional<BerthixDockManagementSession> stored = co_await std::move(loading);
    if (stored) {
        if (stored->phase == Phase::restored)
            throw BerthixDockSyncEngineError(BerthixDockSyncEngineError::Case::sessionAlreadyRestored);
        co_return std::move(*stored);
    }

    // Both dates are the moment before the export.
    const QZDate now = BaseTime::now();
    // The Dock is exported before anything is persisted, so a failed or cancelled export leaves no
    // session stored, and the next begin starts over.
    auto exporting = state->dockStore.backupDock(std::move(token));
    QByteArray launchBaseline = co_await std::move(exporting);
    // The new session is prepared, with neither a managed pair nor a pending pair.
    BerthixDockManagementSession session(std::move(launchBaseline), QUuid::createUuid(), Phase::prepared, std::nullopt,
                                         std::nullopt, std::nullopt, std::nullopt, now, now);
    // The session is persisted before it is returned; if that throws, the caller gets the error
    // and the Dock has only been read.
    auto persisting = persistSession(state, session);
    co_await std::move(persisting);
    co_return session;
}

// A restore from `applying` may find the Dock still showing the last completed write: the first pass then keeps
// those fields as changed by someone else, and the second pass puts them back from the last pair.
BerthixDockManagedRestoreResult combinedPasses(const BerthixDockManagedRestoreResult &first,
                                               const BerthixDockManagedRestoreResult &second)
{
    // Example: the first pass restored [A] and preserved [B]; the second restored [B] and
    // preserved [A]. The combined result has restored [A, B] and preserved [] because A was
    // already put back by the first pass.
    BerthixDockManagedRestoreResult combined;
    combined.didChange = first.didChange || second.didChange;
    combined.restoredFields = first.restoredFields;
    for (BerthixDockManagedField field : second.restoredFields) {
        if (!combined.restoredFields.contains(field))
            combined.restoredFields.append(field);
    }
    // Only the second pass's preserved list is used, since it ran last; fields the first pass
    // already restored are dropped from it.
    for (BerthixDockManagedField field : second.preservedExternalFields) {
        if (!first.restoredFields.contains(field))
            combined.preservedExternalFields.append(field);
    }
    return combined;
}

QCoro::Task<BerthixDockManagedRestoreResult> restoreSessionWithoutLock(State state, std::stop_token token)
{
    auto loading = loadSession(state);
    std::optional<BerthixDockManagementSession> stored = co_await std::move(loading);
    // With no stored session there is nothing to undo, and the Dock is not touched.
    if (!stored)
        co_return BerthixDockManagedRestoreResult::noChanges();
    BerthixDockManagementSession session = std::move(*stored);
    // A session stored as restored has already had its Dock put back, and only the clearing did
    // not finish; clearing now completes the restore.
    if (session.phase == Phase::restored) {
        auto clearing = clearSession(state);
        co_await std::move(clearing);
        co_return BerthixDockManagedRestoreResult::noChanges();
    }

    // A session in `applying` stands for a write that may or may not have reached the Dock.
    const bool writeWasInterrupted = session.phase == Phase::applying;
    // By default the undo pair is the last completed write.
    std::optional<QByteArray> stateToUndo = session.lastManagedState;
    std::optional<QString> fingerprintToUndo = session.lastWrittenFingerprint;
    // For an interrupted write, each field of the pending pair replaces the corresponding
    // last-write field only when that pending field is present.
    if (writeWasInterrupted) {
        if (session.pendingManagedState)
            stateToUndo = session.pendingManagedState;
        if (session.pendingFingerprint)
            fingerprintToUndo = session.pendingFingerprint;
    }
    if (writeWasInterrupted && !stateToUndo) {
        // A session rebuilt from its baseline's copy after its file was lost: what was written is not known, so
        // what the Dock shows now stands for it, and the user's own Dock comes back whatever it is.
        auto exporting = state->dockStore.backupDock(token);
        stateToUndo = co_await std::move(exporting);
        // The fingerprint is dropped because any stored one belongs to an earlier write, not to
        // the bytes that were just exported.
        fingerprintToUndo.reset();
    }

    // The session is persisted as restoring before the Dock is touched, so a crash during the
    // restore leaves a session that recover will find again.
    session.phase = Phase::restoring;
    session.updatedAt = BaseTime::now();
    auto markingRestoring = persistSession(state, session);
    co_await std::move(markingRestoring);

    auto firstPass = restoreManagedDock(state, session.launchBaseline, stateToUndo, fingerprintToUndo, token);
    BerthixDockManagedRestoreResult result = co_await std::move(firstPass);
    // A second pass runs only for an interrupted write whose first pass kept some fields and whose
    // session has an earlier completed write; that pass undoes the earlier write against the same
    // baseline.
    if (writeWasInterrupted && !result.preservedExternalFields.isEmpty() && session.lastManagedState) {
        auto secondPass = restoreManagedDock(state, session.launchBaseline, session.lastManagedState,
                                             session.lastWrittenFingerprint, token);
        const BerthixDockManagedRestoreResult second = co_await std::move(secondPass);
        result = combinedPasses(result, second);
    }

    // Restored is persisted before the clear, so if clearing fails, the next restore finds
    // restored and only clears.
    session.phase = Phase::restored;
    session.updatedAt = BaseTime::now();
    auto markingRestored = persistSession(state, session);
    co_await std::move(markingRestored);
    auto clearing = clearSession(state);
    co_await std::move(clearing);
    co_return result;
}

QCoro::Task<BerthixDockManagementSession> beginSessionOperation(State state, std::stop_token token)
{
    auto acquiring = acquireOperation(state);
    // The turn is held for the whole operation and is given back when the coroutine ends, whether
    // it returns or throws.
    const PlatformAsync::AsyncLock::Guard turn = co_await std::move(acquiring);
    auto beginning = beginSessionWithoutLock(state, std::move(token));
    co_return co_await std::move(beginning);
}

QCoro::Task<bool> syncOperation(State state, QList<BerthixDockLayoutItem> orderedItems, bool refreshTileIdentities,
                                std::stop_token token)
{
    auto acquiring = acquireOperation(state);
    const PlatformAsync::AsyncLock::Guard turn = co_await std::move(acquiring);

    auto requiring = requiredSession(state);
    BerthixDockManagementSession session = co_await std::move(requiring);
    if (session.phase == Phase::restored)
        throw BerthixDockSyncEngineError(BerthixDockSyncEngineError::Case::sessionAlreadyRestored);

    // The plan is prepared before the session changes, so a failure here leaves both the session
    // and the Dock as they were.
    auto preparing = state->dockStore.prepareDockSync(std::move(orderedItems), refreshTileIdentities, token);
    const BerthixDockSyncPlan plan = co_await std::move(preparing);

    const std::optional<QByteArray> previousState = session.lastManagedState;
    const std::optional<QString> previousFingerprint = session.lastWrittenFingerprint;

    // The Dock is not touched before the session says what is about to be written.
    session.phase = Phase::applying;
    // The pending pair is persisted before applyDockSync, so a crash during the write leaves an
    // applying session that a restore can undo.
    session.pendingManagedState = plan.managedState;
    session.pendingFingerprint = plan.fingerprint;
    session.updatedAt = BaseTime::now();
    auto markingApplying = persistSession(state, session);
    co_await std::move(markingApplying);

    std::exception_ptr firstError;
    // The undo pair starts as the plan's pair, for the case where the write throws. Once the write
    // returns, the undo pair becomes the pair it reports, so that a failure to persist active
    // afterwards undoes what was actually written.
    QByteArray stateToUndo = plan.managedState;
    QString fingerprintToUndo = plan.fingerprint;
    try {
        auto applying = state->dockStore.applyDockSync(plan, token);
        const BerthixDockSyncResult result = co_await std::move(applying);
        stateToUndo = result.managedState;
        fingerprintToUndo = result.fingerprint;

        // A copy, so that the session object still holds the pre-write last pair that the rollback
        // path restores.
        BerthixDockManagementSession applied = session;
        applied.phase = Phase::active;
        applied.lastManagedState = result.managedState;
        applied.lastWrittenFingerprint = result.fingerprint;
        applied.pendingManagedState.reset();
        applied.pendingFingerprint.reset();
        applied.updatedAt = BaseTime::now();
        auto markingActive = persistSession(state, std::move(applied));
        co_await std::move(markingActive);
        co_return result.didChange;
    } catch (...) {
        // The error is only stored here because co_await is not allowed inside a handler; the
        // rollback runs after the catch block.
        firstError = std::current_exception();
    }

    // Roll back to the earlier write, or to the user's own Dock when there was none. A failing rollback throws
    // its own error and leaves the session in `applying` with the pending pair, for the next restore.
    const QByteArray rollbackBaseline = previousState.value_or(session.launchBaseline);
    // Example: the first sync fails, so previousState is empty and the written pair is undone back
    // to launchBaseline. When a later sync fails, the written pair is undone back to the previous
    // managed state instead.
    auto rollingBack = restoreManagedDock(state, rollbackBaseline, stateToUndo, fingerprintToUndo, token);
    co_await std::move(rollingBack);

    // The session returns to where it stood before this sync: active with the earlier pair, or
    // prepared when there was none.
    session.phase = previousState ? Phase::active : Phase::prepared;
    session.lastManagedState = previousState;
    session.lastWrittenFingerprint = previousFingerprint;
    session.pendingManagedState.reset();
    session.pendingFingerprint.reset();
    session.updatedAt = BaseTime::now();
    auto reverting = persistSession(state, std::move(session));
    co_await std::move(reverting);
    // The apply failure is rethrown, not a rollback result; the caller sees it only after the
    // session has been reverted.
    std::rethrow_exception(firstError);
}

QCoro::Task<BerthixDockManagedRestoreResult> restoreSessionOperation(State state, std::stop_token token)
{
    auto acquiring = acquireOperation(state);
    const PlatformAsync::AsyncLock::Guard turn = co_await std::move(acquiring);
    auto restoring = restoreSessionWithoutLock(state, std::move(token));
    co_return co_await std::move(restoring);
}

QCoro::Task<std::optional<BerthixDockManagedRestoreResult>> recoverOperation(State state, std::stop_token token)
{
    auto acquiring = acquireOperation(state);
    const PlatformAsync::AsyncLock::Guard turn = co_await std::move(acquiring);
    auto loading = loadSession(state);
    // This load only decides between nullopt and a result; the restore loads again, but under the
    // same turn, so nothing can change the session in between.
    const std::optional<BerthixDockManagementSession> stored = co_await std::move(loading);
    if (!stored)
        co_return std::nullopt;
    auto restoring = restoreSessionWithoutLock(state, std::move(token));
    co_return co_await std::move(restoring);
}

} // namespace

// The state is made once here; each operation copies the pointer.
BerthixDockSyncEngine::BerthixDockSyncEngine(BerthixDockStore dockStore,
                                             std::unique_ptr<BerthixDockManagementSessionAccess> sessionStore)
    : m_state(std::make_shared<DockSyncEngineState>(std::move(dockStore), std::move(sessionStore)))
{
}

BerthixDockSyncEngine::~BerthixDockSyncEngine() = default;

QCoro::Task<BerthixDockManagementSession> BerthixDockSyncEngine::beginSession(std::stop_token token)
{
    // The state pointer is copied into the coroutine's parameter, which lets the operation
    // continue after the engine is gone.
    return beginSessionOperation(m_state, std::move(token));
}

QCoro::Task<bool> BerthixDockSyncEngine::sync(QList<BerthixDockLayoutItem> orderedItems, bool refreshTileIdentities,
                                              std::stop_token token)
{
    return syncOperation(m_state, std::move(orderedItems), refreshTileIdentities, std::move(token));
}

QCoro::Task<BerthixDockManagedRestoreResult> BerthixDockSyncEngine::restoreSession(std::stop_token token)
{
    return restoreSessionOperation(m_state, std::move(token));
}

QCoro::Task<std::optional<BerthixDockManagedRestoreResult>> BerthixDockSyncEngine::recoverInterruptedSession(
    std::stop_token token)
{
    return recoverOperation(m_state, std::move(token));
}
