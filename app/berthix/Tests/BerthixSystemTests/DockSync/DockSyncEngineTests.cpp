/*
 * Exercises the Dock sync engine's session lifecycle against a fake Dock system and a scripted
 * session store: beginning a session, syncing a layout, restoring, and recovering an interrupted
 * write. The fixture routes every Dock write through `write`, which can be told to refuse a set
 * number of writes and to break later exports. The session store records each load, persist and
 * clear in state the test shares. Tests check the stored session's phase and its managed-state and
 * fingerprint fields, fingerprints of the fake Dock domain, and the exact order of store
 * operations. That order pins down the sequence of phases the engine persists: prepared, applying,
 * active, restoring, restored.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stop_token>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <PlatformAsync/CancellationError.h>
#include <TestSupport/RunTask.h>

#include <BerthixSystem/Dock/DockManagedState.h>
#include <BerthixSystem/DockSync/BerthixDockSyncEngine.h>

#include "../Dock/DockPlistBuilder.h"
#include "../Dock/FakeDockSystem.h"
#include "LayoutItems.h"
#include "ScriptedSessionStore.h"

namespace {

using namespace BerthixSystem;
using namespace DockTesting;
using namespace DockSyncTesting;
using BerthixTesting::runTask;
using Field = BerthixDockManagedField;
using Phase = BerthixDockManagementPhase;

// Reduces a domain's bytes to the managed fingerprint the engine stores. Tests can then compare a
// domain with a session's lastWrittenFingerprint, or with another domain, by managed content only.
// The bytes are parsed again on each call.
QString fingerprintOf(const QByteArray &dock)
{
    return DockManagedState::managedFingerprint(parse(dock));
}

const QString safari = appTile(QStringLiteral("com.apple.Safari"), QStringLiteral("/Applications/Safari.app"),
                               QStringLiteral("Safari"), 13);
const QString notes = appTile(QStringLiteral("com.apple.Notes"), QStringLiteral("/System/Applications/Notes.app"),
                              QStringLiteral("Notes"), 12);
// An extra Dock setting carried beside the pinned tiles in each domain these tests build.
const QString tileSize = QStringLiteral("<key>tilesize</key><integer>48</integer>");

// The user's own Dock: no "static-only" at all.
const QByteArray userDock = pinnedDomain({safari, notes}, {tileSize});

const BerthixDockLayoutItem mailItem =
    appItem(QStringLiteral("com.apple.mail"), QStringLiteral("/System/Applications/Mail.app"), QStringLiteral("Mail"));
const BerthixDockLayoutItem notesItem = appItem(
    QStringLiteral("com.apple.Notes"), QStringLiteral("/System/Applications/Notes.app"), QStringLiteral("Notes"));
// The two layouts differ only in their second item, a separator versus Notes, so syncing
// secondLayout after firstLayout must produce a different write.
const QList<BerthixDockLayoutItem> firstLayout = {mailItem, BerthixDockLayoutItem::separator(QStringLiteral("spacer"))};
const QList<BerthixDockLayoutItem> secondLayout = {mailItem, notesItem};

// Runs the task to completion and returns the caught error of type Error; errors of other types
// propagate unchanged. If the task finishes without throwing, it records a test failure and throws
// logic_error, so the caller never inspects a made-up error value.
template<typename Error, typename T>
Error thrownBy(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const Error &error) {
        return error;
    }
    ADD_FAILURE() << "the expected error was not thrown";
    throw std::logic_error("no error");
}

class DockSyncEngineTest : public ::testing::Test
{
protected:
    // Starts the fake from the user's own Dock and routes the store's writes through `write`.
    // Process lookups report no Dock processes, sleeps return at once and waitsForDockRelaunch is
    // off, so no call waits on a Dock restart. The store gets the shared `sessions` pointer, so
    // tests can preset and inspect the session after the engine owns the store.
    DockSyncEngineTest()
    {
        system.setDomain(userDock);
        BerthixDockStore::SystemAccess access;
        access.commandRunner = system.runner();
        access.dockWriter = [this](const QByteArray &bytes) { write(bytes); };
        access.dockProcessIDs = [](std::chrono::milliseconds) { return QSet<std::int32_t>(); };
        access.sleeper = [](double) {};
        access.waitsForDockRelaunch = false;
        engine =
            std::make_unique<BerthixDockSyncEngine>(BerthixDockStore(QZDefaultAppSchedulers::live(), std::move(access)),
                                                    std::make_unique<ScriptedSessionStore>(sessions));
    }

    // Runs on the store's lane.
    void write(const QByteArray &bytes)
    {
        // fetch_sub returns the previous value. Setting failingWrites to 1 refuses exactly the
        // next write (1 becomes 0), and later writes pass (0, -1, ... are not above zero). The
        // counter is atomic because writes run on the store's lane, not the test thread.
        if (failingWrites.fetch_sub(1) > 0) {
            // Makes later exports fail too, so whatever the engine exports after the refused write
            // fails with "export refused".
            if (exportsFailAfterRefusedWrite)
                system.failExports(QStringLiteral("export refused"));
            throw BerthixDockStoreError::commandFailed(QStringLiteral("write refused"));
        }
        // A write that is let through reaches the fake as a `defaults import` of the Dock domain.
        // That import is what changes domainNow() and what imports() counts.
        system.runner()(QStringLiteral("/usr/bin/defaults"),
                        {QStringLiteral("import"), QStringLiteral("com.apple.dock"), QStringLiteral("-")}, bytes);
    }

    // Throws rather than dereferencing an empty optional, so a test expecting a stored session
    // fails loudly.
    const BerthixDockManagementSession &storedSession() const
    {
        if (!sessions->session)
            throw std::logic_error("no stored session");
        return *sessions->session;
    }

    // Tests note the log size before an operation and pass it here, to see only that operation's
    // store calls.
    QStringList logSince(qsizetype start) const { return sessions->log.mid(start); }

    FakeDockSystem system;
    // Number of upcoming writes to refuse; see `write`.
    std::atomic<int> failingWrites = 0;
    bool exportsFailAfterRefusedWrite = false;
    std::shared_ptr<ScriptedSessionState> sessions = std::make_shared<ScriptedSessionState>();
    std::unique_ptr<BerthixDockSyncEngine> engine;
};

// The second begin reuses the stored prepared session, so only one export captures the launch
// baseline. The log shows the first begin's load and persist, then a lone load from the second
// begin.
TEST_F(DockSyncEngineTest, BeginTwiceReturnsTheSameSessionWithOneExport)
{
    const BerthixDockManagementSession first = runTask(engine->beginSession());
    const BerthixDockManagementSession second = runTask(engine->beginSession());

    EXPECT_EQ(second, first);
    EXPECT_EQ(first.phase, Phase::prepared);
    EXPECT_EQ(first.launchBaseline, userDock);
    EXPECT_EQ(first.createdAt, first.updatedAt);
    EXPECT_FALSE(first.lastManagedState || first.pendingManagedState);
    EXPECT_EQ(storedSession(), first);
    EXPECT_EQ(system.countCalls(QStringLiteral("/usr/bin/defaults export")), 1);
    EXPECT_EQ(sessions->log,
              (QStringList{QStringLiteral("load"), QStringLiteral("persist prepared"), QStringLiteral("load")}));
}

// A session already in the restored phase stops begin and sync before any Dock command runs.
// restoreSession then only clears the stored record and reports no changes.
TEST_F(DockSyncEngineTest, RestoredSessionRefusesBeginAndSyncAndIsClearedByRestore)
{
    BerthixDockManagementSession restored(userDock);
    restored.phase = Phase::restored;
    sessions->session = restored;

    EXPECT_EQ(thrownBy<BerthixDockSyncEngineError>(engine->beginSession()).errorCase(),
              BerthixDockSyncEngineError::Case::sessionAlreadyRestored);
    EXPECT_EQ(thrownBy<BerthixDockSyncEngineError>(engine->sync(firstLayout)).errorCase(),
              BerthixDockSyncEngineError::Case::sessionAlreadyRestored);
    EXPECT_EQ(storedSession(), restored);
    EXPECT_TRUE(system.calls().isEmpty());

    EXPECT_EQ(runTask(engine->restoreSession()), BerthixDockManagedRestoreResult::noChanges());
    EXPECT_FALSE(sessions->session);
    EXPECT_TRUE(system.calls().isEmpty());
}

// sync loads the session first and fails with missingManagementSession before any Dock command,
// leaving a single "load" in the log.
TEST_F(DockSyncEngineTest, SyncWithoutSessionFailsBeforePlanning)
{
    EXPECT_EQ(thrownBy<BerthixDockSyncEngineError>(engine->sync(firstLayout)).errorCase(),
              BerthixDockSyncEngineError::Case::missingManagementSession);
    EXPECT_TRUE(system.calls().isEmpty());
    EXPECT_EQ(sessions->log, QStringList{QStringLiteral("load")});
}

// With nothing stored, restore reports no changes and recovery returns nullopt, both without
// touching the Dock.
TEST_F(DockSyncEngineTest, NoSessionRestoresNothingAndRecoversNothing)
{
    EXPECT_EQ(runTask(engine->restoreSession()), BerthixDockManagedRestoreResult::noChanges());
    EXPECT_EQ(runTask(engine->recoverInterruptedSession()), std::nullopt);
    EXPECT_FALSE(sessions->session);
    EXPECT_TRUE(system.calls().isEmpty());
}

// After a successful sync the session is active, records the written managed state and
// fingerprint, and holds no pending pair. Restore then brings back both managed fields, persists
// restoring and restored, and clears the session.
TEST_F(DockSyncEngineTest, SuccessfulSyncKeepsTheWrittenPairAndRestoreEndsTheSession)
{
    runTask(engine->beginSession());
    EXPECT_TRUE(runTask(engine->sync(firstLayout)));

    const QByteArray written = system.domainNow();
    EXPECT_EQ(storedSession().phase, Phase::active);
    EXPECT_EQ(storedSession().lastManagedState, DockManagedState::managedStateData(parse(written)));
    EXPECT_EQ(storedSession().lastWrittenFingerprint, fingerprintOf(written));
    EXPECT_FALSE(storedSession().pendingManagedState || storedSession().pendingFingerprint);

    const BerthixDockManagedRestoreResult result = runTask(engine->restoreSession());
    EXPECT_TRUE(result.didChange);
    // staticOnly is among the restored fields although the user's Dock had no "static-only" key,
    // so the sync must have written one.
    EXPECT_EQ(result.restoredFields, (QList<Field>{Field::persistentApps, Field::staticOnly}));
    EXPECT_EQ(fingerprintOf(system.domainNow()), fingerprintOf(userDock));
    EXPECT_FALSE(sessions->session);
    // Only the last three entries are checked, because begin and sync log their own entries before
    // them.
    EXPECT_EQ(sessions->log.mid(sessions->log.size() - 3),
              (QStringList{QStringLiteral("persist restoring"), QStringLiteral("persist restored"),
                           QStringLiteral("clear")}));
}

// The engine persists applying before the write and, once the write is refused, persists prepared
// again. The Dock bytes are left exactly as the user's.
TEST_F(DockSyncEngineTest, WriteFailedOnFreshSessionRollsBackToPrepared)
{
    runTask(engine->beginSession());
    failingWrites = 1;
    const qsizetype start = sessions->log.size();

    EXPECT_EQ(thrownBy<BerthixDockStoreError>(engine->sync(firstLayout)).message(), QStringLiteral("write refused"));

    EXPECT_EQ(logSince(start), (QStringList{QStringLiteral("load"), QStringLiteral("persist applying"),
                                            QStringLiteral("persist prepared")}));
    EXPECT_EQ(storedSession().phase, Phase::prepared);
    EXPECT_FALSE(storedSession().lastManagedState || storedSession().pendingManagedState);
    EXPECT_EQ(system.domainNow(), userDock);
}

// After an earlier successful write, a refused write rolls the session back to active with the
// first write's state and fingerprint. The Dock still holds that first write.
TEST_F(DockSyncEngineTest, WriteFailedAfterAnEarlierWriteRollsBackToThatWrite)
{
    runTask(engine->beginSession());
    runTask(engine->sync(firstLayout));
    const BerthixDockManagementSession afterFirst = storedSession();
    failingWrites = 1;

    EXPECT_EQ(thrownBy<BerthixDockStoreError>(engine->sync(secondLayout)).message(), QStringLiteral("write refused"));

    EXPECT_EQ(storedSession().phase, Phase::active);
    EXPECT_EQ(storedSession().lastManagedState, afterFirst.lastManagedState);
    EXPECT_EQ(storedSession().lastWrittenFingerprint, afterFirst.lastWrittenFingerprint);
    EXPECT_FALSE(storedSession().pendingManagedState || storedSession().pendingFingerprint);
    EXPECT_EQ(fingerprintOf(system.domainNow()), afterFirst.lastWrittenFingerprint);
}

// Here the write succeeds but recording active fails. The engine writes the user's managed state
// back and returns the session to prepared, so the Dock and the stored session agree.
TEST_F(DockSyncEngineTest, FailedActivePersistUndoesTheCompletedWrite)
{
    sessions->failingPersists = {3}; // prepared, applying, then active
    runTask(engine->beginSession());

    thrownBy<SessionStoreFailure>(engine->sync(firstLayout));

    EXPECT_EQ(storedSession().phase, Phase::prepared);
    EXPECT_FALSE(storedSession().pendingManagedState);
    EXPECT_EQ(fingerprintOf(system.domainNow()), fingerprintOf(userDock));
}

// When the rollback itself fails, its own error (from the export) is thrown instead of the
// write's. The session stays in applying with its pending pair, the state that recovery starts
// from.
TEST_F(DockSyncEngineTest, FailingRollbackThrowsItsOwnErrorAndLeavesApplying)
{
    runTask(engine->beginSession());
    failingWrites = 1;
    exportsFailAfterRefusedWrite = true;

    EXPECT_EQ(thrownBy<BerthixDockStoreError>(engine->sync(firstLayout)).message(), QStringLiteral("export refused"));

    EXPECT_EQ(storedSession().phase, Phase::applying);
    EXPECT_TRUE(storedSession().pendingManagedState && storedSession().pendingFingerprint);
    EXPECT_EQ(sessions->log.last(), QStringLiteral("persist applying"));
}

// The third persist is here the revert to prepared. Its failure leaves applying stored even though
// the Dock is unchanged, because the write never landed.
TEST_F(DockSyncEngineTest, FailingRevertingPersistThrowsItsErrorAndLeavesApplying)
{
    runTask(engine->beginSession());
    failingWrites = 1;
    sessions->failingPersists = {3}; // prepared, applying, then the revert

    thrownBy<SessionStoreFailure>(engine->sync(firstLayout));

    EXPECT_EQ(storedSession().phase, Phase::applying);
    EXPECT_TRUE(storedSession().pendingManagedState);
    EXPECT_EQ(system.domainNow(), userDock);
}

TEST_F(DockSyncEngineTest, InterruptedWriteIsRecoveredInTwoPasses)
{
    // The last completed write is on the Dock; the pending one never reached it.
    const QByteArray lastWrite = pinnedDomain({notes}, {booleanEntry(QStringLiteral("static-only"), false), tileSize});
    const QByteArray pendingWrite =
        pinnedDomain({safari}, {booleanEntry(QStringLiteral("static-only"), false), tileSize});
    // The fake holds the last completed write, matching the session's lastManagedState and
    // lastWrittenFingerprint rather than its pending pair.
    system.setDomain(lastWrite);
    sessions->session = BerthixDockManagementSession(
        userDock, QUuid::createUuid(), Phase::applying, DockManagedState::managedStateData(parse(lastWrite)),
        fingerprintOf(lastWrite), DockManagedState::managedStateData(parse(pendingWrite)), fingerprintOf(pendingWrite));

    const std::optional<BerthixDockManagedRestoreResult> result = runTask(engine->recoverInterruptedSession());

    ASSERT_TRUE(result);
    // First pass: the pinned tiles are not the pending write's, so they are kept; "static-only" is restored.
    // Second pass: the pinned tiles are the last write's and are restored.
    EXPECT_TRUE(result->didChange);
    EXPECT_EQ(result->restoredFields, (QList<Field>{Field::staticOnly, Field::persistentApps}));
    EXPECT_TRUE(result->preservedExternalFields.isEmpty());
    EXPECT_EQ(fingerprintOf(system.domainNow()), fingerprintOf(userDock));
    // One import for each pass.
    EXPECT_EQ(system.imports().size(), 2);
    // Recovery loads twice and never persists applying or active; it goes straight to restoring,
    // then restored, then clears.
    EXPECT_EQ(sessions->log,
              (QStringList{QStringLiteral("load"), QStringLiteral("load"), QStringLiteral("persist restoring"),
                           QStringLiteral("persist restored"), QStringLiteral("clear")}));
}

TEST_F(DockSyncEngineTest, OperationsStartedTogetherRunInArrivalOrder)
{
    // Without the gate the sync would find no session yet and the restore would find nothing to undo.
    QCoro::Task<BerthixDockManagementSession> begin = engine->beginSession();
    QCoro::Task<bool> sync = engine->sync(firstLayout);
    QCoro::Task<BerthixDockManagedRestoreResult> restore = engine->restoreSession();

    // Running the three tasks in creation order yields one complete begin, sync and restore
    // sequence in the log, with no interleaving.
    runTask(std::move(begin));
    EXPECT_TRUE(runTask(std::move(sync)));
    EXPECT_TRUE(runTask(std::move(restore)).didChange);
    EXPECT_EQ(sessions->log,
              (QStringList{QStringLiteral("load"), QStringLiteral("persist prepared"), QStringLiteral("load"),
                           QStringLiteral("persist applying"), QStringLiteral("persist active"), QStringLiteral("load"),
                           QStringLiteral("persist restoring"), QStringLiteral("persist restored"),
                           QStringLiteral("clear")}));
    EXPECT_EQ(fingerprintOf(system.domainNow()), fingerprintOf(userDock));
}

// A stop requested before sync is called makes sync throw CancellationError and leaves the
// prepared session untouched. The next sync still runs, so the cancelled call does not keep the
// engine's turn.
TEST_F(DockSyncEngineTest, CancelledOperationGivesTheTurnBack)
{
    runTask(engine->beginSession());
    std::stop_source cancelled;
    cancelled.request_stop();

    thrownBy<PlatformAsync::CancellationError>(engine->sync(firstLayout, false, cancelled.get_token()));

    EXPECT_EQ(storedSession().phase, Phase::prepared);
    EXPECT_TRUE(runTask(engine->sync(firstLayout)));
}

} // namespace
