#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <TestSupport/RunTask.h>

#include "DockPlistBuilder.h"
#include "FakeDockSystem.h"

namespace {

using namespace DockTesting;
using BerthixTesting::runTask;

const QList<BerthixDockLayoutItem> oneApp = {BerthixDockLayoutItem::fromApp(
    BerthixDockApp(QStringLiteral("com.apple.mail"), QStringLiteral("/System/Applications/Mail.app"),
                   QStringLiteral("Mail"), std::nullopt, std::nullopt, 0, std::nullopt))};

TEST(DockRestart, KickstartsTheUsersDockAgent)
{
    FakeDockSystem system;
    runTask(system.makeStore().restartDock());
    const QString target = QStringLiteral("gui/%1/com.apple.Dock.agent").arg(::geteuid());
    EXPECT_EQ(system.calls(), QStringList{QStringLiteral("/bin/launchctl kickstart -k -p ") + target});
}

TEST(DockRestart, FailureIsRecordedNotThrown)
{
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scope(sink);
    FakeDockSystem system;
    system.failKickstart(QStringLiteral("Could not find service"));

    EXPECT_NO_THROW(runTask(system.makeStore().restartDock()));

    const QList<QZDiagnosticEvent> events = sink->events(QStringLiteral("berthix.dock"), QStringLiteral("restart.failed"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front().level, QZDiagnosticLevel::failure);
    EXPECT_EQ(events.front().operationID, std::nullopt);
    EXPECT_EQ(events.front().fields,
              (QZDiagnosticFields{{QStringLiteral("failure"), QZDiagnosticFieldValue::text(QStringLiteral("system_command_failed"))}}));
}

// The new Dock process is looked for up to 100 times with 0.05 s between misses.
struct RelaunchCase
{
    const char *name;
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
        [&checks, misses] {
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
    EXPECT_EQ(pauses.count(0.05), GetParam().expectedChecks - 1);
}

INSTANTIATE_TEST_SUITE_P(Checks, DockRelaunchTest,
                         ::testing::Values(RelaunchCase{"runningAtOnce", 0, 1, true},
                                           RelaunchCase{"startsLate", 2, 3, true},
                                           RelaunchCase{"lastChance", 99, 100, true},
                                           RelaunchCase{"neverAppears", -1, 100, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DockRestart, StoreOverACommandRunnerDoesNotWait)
{
    FakeDockSystem system;
    system.setDomain(pinnedDomain({}, {booleanEntry(QStringLiteral("static-only"), true)}));
    EXPECT_TRUE(runTask(system.makeStore().syncDock(oneApp)));
    EXPECT_EQ(system.countCalls(QStringLiteral("/usr/bin/pgrep")), 0);
}

} // namespace
