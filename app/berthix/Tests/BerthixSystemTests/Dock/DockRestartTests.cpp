/*
 * Tests how BerthixDockStore restarts the Dock and waits for it after a sync. The store is driven
 * through FakeDockSystem and through variants whose process lookup, sleeper and clock are
 * replaced. A plain restart kickstarts the user's Dock agent and records a failure as a diagnostic
 * instead of throwing, while cancellation and running out of memory still propagate. The
 * parameterized relaunch cases fix how many lookups and 0.05-second pauses a sync makes before it
 * finds the new Dock or gives up. A fake clock shows that hung lookups share one 30-second
 * deadline.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <stop_token>
#include <unistd.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <PlatformAsync/CancellationError.h>
#include <TestSupport/RunTask.h>

#include "DockPlistBuilder.h"
#include "FakeDockSystem.h"

namespace {

using namespace DockTesting;
using BerthixTesting::runTask;

// The single-app layout that each sync below writes.
const QList<BerthixDockLayoutItem> oneApp = {BerthixDockLayoutItem::fromApp(
    BerthixDockApp(QStringLiteral("com.apple.mail"), QStringLiteral("/System/Applications/Mail.app"),
                   QStringLiteral("Mail"), std::nullopt, std::nullopt, 0, std::nullopt))};

TEST(DockRestart, KickstartsTheUsersDockAgent)
{
    FakeDockSystem system;
    runTask(system.makeStore().restartDock());
    // The target names the current effective user's GUI domain, so the agent restarted belongs to
    // the user running the tests.
    const QString target = QStringLiteral("gui/%1/com.apple.Dock.agent").arg(::geteuid());
    // The kickstart is the only command: a restart runs no export or process lookup of its own.
    EXPECT_EQ(system.calls(), QStringList{QStringLiteral("/bin/launchctl kickstart -k -p ") + target});
}

TEST(DockRestart, FailureIsRecordedNotThrown)
{
    // The scoped sink collects diagnostics only while scope lives.
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scope(sink);
    FakeDockSystem system;
    system.failKickstart(QStringLiteral("Could not find service"));

    EXPECT_NO_THROW(runTask(system.makeStore().restartDock()));

    const QList<QZDiagnosticEvent> events =
        sink->events(QStringLiteral("berthix.dock"), QStringLiteral("restart.failed"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front().level, QZDiagnosticLevel::failure);
    EXPECT_EQ(events.front().operationID, std::nullopt);
    // The event carries only a failure category, not the command's error text.
    EXPECT_EQ(events.front().fields,
              (QZDiagnosticFields{
                  {QStringLiteral("failure"), QZDiagnosticFieldValue::text(QStringLiteral("system_command_failed"))}}));
}

TEST(DockRestart, ACancelledRestartIsThrownNotRecordedAsAFailure)
{
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scope(sink);
    FakeDockSystem system;
    std::stop_source cancelled;
    // The token is stopped before the restart begins, so the restart must raise CancellationError
    // and record no restart.failed event.
    cancelled.request_stop();

    EXPECT_THROW(runTask(system.makeStore().restartDock(cancelled.get_token())), PlatformAsync::CancellationError);
    EXPECT_TRUE(sink->events(QStringLiteral("berthix.dock"), QStringLiteral("restart.failed")).isEmpty());
}

TEST(DockRestart, RunningOutOfMemoryWhileVerifyingIsNotAMiss)
{
    FakeDockSystem system;
    system.setDomain(pinnedDomain({}, {booleanEntry(QStringLiteral("static-only"), true)}));
    // Exports after the write (the verification reads) run out of memory.
    const auto written = std::make_shared<std::atomic<bool>>(false);
    BerthixDockStore::SystemAccess access;
    // Commands pass through to the fake until the write sets written. After that, each export
    // throws bad_alloc, which must reach the caller instead of counting as a failed verification
    // read.
    access.commandRunner = [&system, written](const QString &executable, const QStringList &arguments,
                                              const std::optional<QByteArray> &input) {
        if (*written && arguments.value(0) == QStringLiteral("export"))
            throw std::bad_alloc();
        return system.runner()(executable, arguments, input);
    };
    access.dockWriter = [&system, written](const QByteArray &bytes) {
        system.runner()(QStringLiteral("/usr/bin/defaults"),
                        {QStringLiteral("import"), QStringLiteral("com.apple.dock"), QStringLiteral("-")}, bytes);
        *written = true;
    };
    // No process lookups, no real sleeps and no relaunch wait keep the test on the verification
    // path alone.
    access.dockProcessIDs = [](std::chrono::milliseconds) { return QSet<std::int32_t>(); };
    access.sleeper = [](double) {};
    access.waitsForDockRelaunch = false;
    const BerthixDockStore store(QZDefaultAppSchedulers::live(), access);

    EXPECT_THROW(runTask(store.syncDock(oneApp)), std::bad_alloc);
}

// The new Dock process is looked for up to 100 times with 0.05 s between misses.
struct RelaunchCase
{
    const char *name;
    // The number of lookups that return no new process before one does.
    int missesBeforeFound; // -1: never found
    int expectedChecks;
    bool succeeds;
};

void PrintTo(const RelaunchCase &relaunchCase, std::ostream *stream)
{
    *stream << relaunchCase.name;
}

class DockRelaunchTest : public ::testing::TestWithParam<RelaunchCase>
{
};

TEST_P(DockRelaunchTest, WaitsForTheNewDockProcess)
{
    FakeDockSystem system;
    system.setDomain(pinnedDomain({}, {booleanEntry(QStringLiteral("static-only"), true)}));
    std::atomic<int> checks = 0;
    QList<double> pauses;
    const int misses = GetParam().missesBeforeFound;
    const BerthixDockStore store = system.makeWaitingStore(
        [&checks, misses](std::chrono::milliseconds) {
            // Check numbers start at 1. With 2 misses, checks 1 and 2 see only 17, and check 3
            // also sees 4242, the new process.
            const int check = ++checks;
            // An old Dock and other processes are listed too; only the kickstarted one counts.
            if (misses >= 0 && check > misses)
                return QSet<std::int32_t>{17, 4242};
            return QSet<std::int32_t>{17};
        },
        [&pauses](double seconds) { pauses.append(seconds); });

    // The write is where a relaunch failure surfaces: a plain restart only records it.
    if (GetParam().succeeds) {
        EXPECT_TRUE(runTask(store.syncDock(oneApp)));
    } else {
        try {
            runTask(store.syncDock(oneApp));
            FAIL() << "the Dock never came back, yet the sync passed";
        } catch (const BerthixDockStoreError &error) {
            EXPECT_EQ(error.errorCase(), BerthixDockStoreError::Case::dockRelaunchTimedOut);
        }
    }
    EXPECT_EQ(checks.load(), GetParam().expectedChecks);
    // A pause after every miss but the last check; the verification's own pauses follow.
    EXPECT_EQ(pauses.mid(0, GetParam().expectedChecks - 1), QList<double>(GetParam().expectedChecks - 1, 0.05));
    // Counting every 0.05-second pause pins their number, so any verification pauses that follow
    // must use another length.
    EXPECT_EQ(pauses.count(0.05), GetParam().expectedChecks - 1);
}

// lastChance is found on the 100th and final lookup; neverAppears spends all 100 lookups and times
// out.
INSTANTIATE_TEST_SUITE_P(Checks, DockRelaunchTest,
                         ::testing::Values(RelaunchCase{"runningAtOnce", 0, 1, true},
                                           RelaunchCase{"startsLate", 2, 3, true},
                                           RelaunchCase{"lastChance", 99, 100, true},
                                           RelaunchCase{"neverAppears", -1, 100, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DockRestart, HungProcessLookupsShareOneDeadlineForTheWholeWait)
{
    FakeDockSystem system;
    system.setDomain(pinnedDomain({}, {booleanEntry(QStringLiteral("static-only"), true)}));
    // Every lookup hangs until its time limit: the clock moves on by exactly the limit it was given.
    std::mutex mutex;
    // A fake clock moved only by the callbacks. The mutex guards it and the recorded limits, which
    // all three callbacks share.
    std::chrono::steady_clock::time_point now{};
    QList<std::chrono::milliseconds> limits;
    const BerthixDockStore store = system.makeWaitingStore(
        [&](std::chrono::milliseconds timeLimit) {
            const std::lock_guard lock(mutex);
            limits.append(timeLimit);
            now += timeLimit;
            return QSet<std::int32_t>{};
        },
        [&](double seconds) {
            const std::lock_guard lock(mutex);
            now +=
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        },
        [&] {
            const std::lock_guard lock(mutex);
            return now;
        });

    try {
        runTask(store.syncDock(oneApp));
        FAIL() << "the Dock never came back, yet the sync passed";
    } catch (const BerthixDockStoreError &error) {
        EXPECT_EQ(error.errorCase(), BerthixDockStoreError::Case::dockRelaunchTimedOut);
    }
    const std::lock_guard lock(mutex);
    ASSERT_EQ(limits.size(), 1);
    // The first lookup is given the whole 30-second deadline. A hung lookup therefore spends it at
    // once, and the wait ends after that one lookup.
    EXPECT_EQ(limits.front(), std::chrono::seconds(30));
    // One pause after the miss; never a second lookup of up to a minute.
    EXPECT_LE(now, std::chrono::steady_clock::time_point(std::chrono::milliseconds(30'050)));
}

TEST(DockRestart, StoreOverACommandRunnerDoesNotWait)
{
    FakeDockSystem system;
    system.setDomain(pinnedDomain({}, {booleanEntry(QStringLiteral("static-only"), true)}));
    EXPECT_TRUE(runTask(system.makeStore().syncDock(oneApp)));
    // A store made over the command runner alone never looks for Dock processes with pgrep, yet
    // its sync still succeeds.
    EXPECT_EQ(system.countCalls(QStringLiteral("/usr/bin/pgrep")), 0);
}

} // namespace
