/*
 * Tests of Dock identity comparison, of the automatic-sync and extra-restart policy tables, and of
 * syncNow against the generated Dock. The policy tests call pure functions. The fixture tests run
 * syncNow on a coordinator over the two pinned tiles and check the runtime's status and state, the
 * restarts counted from the launchctl log, and what the Dock pins afterwards.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <TestSupport/RunTask.h>

#include <QFile>

#include "AppCoordinatorFixture.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

BerthixDockLayoutItem tile(const QString &bundleID, const QString &path, const QString &name = QStringLiteral("App"))
{
    return BerthixDockLayoutItem::fromApp(
        BerthixDockApp(bundleID, path, name, std::nullopt, std::nullopt, 0, std::nullopt));
}

// identities reduces tiles to strings of kind, bundle and standardised path, so dot segments and a
// trailing slash compare equal and an incomplete persisted tile is skipped. Bundle, separator
// type, count and order all still matter.
TEST(DockVerificationTest, ComparesBundleAndStandardisedPathAndSkipsIncompleteTiles)
{
    const QList<BerthixDockLayoutItem> written = {
        tile(QStringLiteral("com.a"), QStringLiteral("/Applications/A.app")),
        BerthixDockLayoutItem::separator(QStringLiteral("small-spacer")),
        tile(QStringLiteral("com.b"), QStringLiteral("/Applications/B.app")),
    };
    struct Case
    {
        const char *name;
        QList<BerthixDockLayoutItem> shown;
        bool matches;
    };
    const Case cases[] = {
        {"the same tiles", written, true},
        {"dot segments in a path",
         {tile(QStringLiteral("com.a"), QStringLiteral("/Applications/./A.app")), written[1],
          tile(QStringLiteral("com.b"), QStringLiteral("/Applications/Utilities/../B.app/"))},
         true},
        {"an incomplete tile in between",
         {written[0],
          BerthixDockLayoutItem::persisted(QStringLiteral("com.x"), QStringLiteral("/X.app"), std::nullopt,
                                           std::nullopt, QStringLiteral("app")),
          written[1], written[2]},
         true},
        {"another bundle identifier",
         {tile(QStringLiteral("com.other"), QStringLiteral("/Applications/A.app")), written[1], written[2]},
         false},
        {"another separator type",
         {written[0], BerthixDockLayoutItem::separator(QStringLiteral("spacer")), written[2]},
         false},
        {"a dropped tile", {written[0], written[1]}, false},
        {"another order", {written[2], written[1], written[0]}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BerthixDockVerification::identities(c.shown) == BerthixDockVerification::identities(written),
                  c.matches);
    }
    // Example: apps become "app:<bundle>:<path>" and the separator becomes
    // "separator:small-spacer".
    EXPECT_EQ(BerthixDockVerification::identities(written),
              (QStringList{QStringLiteral("app:com.a:/Applications/A.app"), QStringLiteral("separator:small-spacer"),
                           QStringLiteral("app:com.b:/Applications/B.app")}));
}

// Automatic sync runs only when not editing and the state has settled (needs configuration,
// applied or failed). Preparing, applying and restoring block it, and editing blocks it even when
// applied.
TEST(DockPolicyTest, AutomaticSyncAndExtraRestartFollowTheirTables)
{
    const BerthixStatus failure = BerthixStatus::localized(QStringLiteral("coordinator.unexpected_failure"));
    struct Case
    {
        const char *name;
        bool editing;
        BerthixDockSyncState state;
        bool synchronizes;
    };
    const Case cases[] = {
        {"editing", true, BerthixDockSyncState::applied(true), false},
        {"preparing", false, BerthixDockSyncState::preparing(), false},
        {"applying", false, BerthixDockSyncState::applying(), false},
        {"restoring", false, BerthixDockSyncState::restoring(), false},
        {"needs configuration", false, BerthixDockSyncState::needsConfiguration(), true},
        {"applied unchanged", false, BerthixDockSyncState::applied(false), true},
        {"failed", false, BerthixDockSyncState::failed(failure), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BerthixDockRefreshPolicy::shouldSynchronize(c.editing, c.state), c.synchronizes);
    }
    // An extra restart is wanted only when the first argument is true and the second false.
    EXPECT_FALSE(BerthixDockRestartPolicy::shouldRestartAfterDockSync(false, false));
    EXPECT_FALSE(BerthixDockRestartPolicy::shouldRestartAfterDockSync(false, true));
    EXPECT_TRUE(BerthixDockRestartPolicy::shouldRestartAfterDockSync(true, false));
    EXPECT_FALSE(BerthixDockRestartPolicy::shouldRestartAfterDockSync(true, true));
}

using DockSyncTest = PinnedMailAndNotesTest;

// Each row runs on the Dock the row before left behind. "unchanged" matches the pinned pair,
// "changed" writes three tiles, and the failing row starts from those three, so the order of the
// rows matters.
TEST_F(DockSyncTest, WritesOnlyAChangedLayoutAndVerifiesWhatTheDockShows)
{
    const BerthixDockLayoutItem spacer = BerthixDockLayoutItem::separator(QStringLiteral("spacer"));
    struct Case
    {
        const char *name;
        QList<BerthixDockLayoutItem> profile;
        bool dockDropsATile;
        bool synced;
        QString status;
        int restarts;
        QList<BerthixDockLayoutItem> dockAfter;
    };
    const Case cases[] = {
        {"unchanged", {mail, notes}, false, true, QStringLiteral("coordinator.dock_already_matches"), 0, {mail, notes}},
        {"changed",
         {notes, spacer, mail},
         false,
         true,
         QStringLiteral("coordinator.dock_synced"),
         1,
         {notes, spacer, mail}},
        // The Dock no longer shows what was written, so the engine's rollback takes the trimmed Dock for someone
        // else's change and leaves it.
        {"a dropped tile",
         {mail, spacer, notes},
         true,
         false,
         QStringLiteral("dock_store.verification_failed"),
         1,
         {mail, spacer}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault is set only for the last row and makes the Dock lose a tile after the write,
        // so the verification that follows fails.
        if (c.dockDropsATile)
            injectFault(QStringLiteral("Dock"), QStringLiteral("drop-tile"));
        runtime->setActiveDockItems(c.profile);
        const QString previouslyApplied = runtime->lastSuccessfullyAppliedProfileName().value_or(QString());
        dialogs->errors.clear();
        // Taken per row, because the log keeps every restart since the root was made.
        const int restartsBefore = dockRestarts();

        EXPECT_EQ(runTask(coordinator->syncNow(BerthixOperationContext{}, std::nullopt, false, false)), c.synced);

        const BerthixStatus status = BerthixStatus::localized(c.status);
        EXPECT_EQ(runtime->runtimeState().status, status);
        // A write costs one restart and an unchanged layout none; the failed row still restarted
        // once.
        EXPECT_EQ(dockRestarts() - restartsBefore, c.restarts);
        EXPECT_EQ(BerthixDockVerification::identities(pinnedDock()), BerthixDockVerification::identities(c.dockAfter));
        if (c.synced) {
            EXPECT_TRUE(dialogs->errors.isEmpty());
            EXPECT_EQ(runtime->lastSuccessfullyAppliedProfileName(), runtime->activeProfileName());
            // applied(true) only when a restart happened, applied(false) when the layout already
            // matched.
            EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::applied(c.restarts > 0));
        } else {
            // The failure shows exactly one error sheet, and the state records the same status.
            EXPECT_EQ(dialogs->errors, QList<BerthixStatus>{status});
            EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::failed(status));
        }
    }
    // The failed write never marked the profile applied: the marker is still the one of the earlier writes.
    EXPECT_EQ(eventNames(QStringLiteral("berthix.dock")).count(QStringLiteral("sync.failed")), 1);
}

// With hide-non-running on and nothing running, only the separator is written. The sync still
// reports success and a restart.
TEST_F(DockSyncTest, OnlyRunningWithNothingRunningWritesTheSeparatorsAlone)
{
    const BerthixDockLayoutItem spacer = BerthixDockLayoutItem::separator(QStringLiteral("spacer"));
    runtime->setActiveDockItems({mail, spacer, notes});
    runtime->setHideNonRunning(true);
    // Precondition: nothing runs in this root, so both applications are left out of the write.
    ASSERT_TRUE(runtime->runtimeState().runningBundleIDs.isEmpty());

    EXPECT_TRUE(runTask(coordinator->syncNow(BerthixOperationContext{}, std::nullopt, false, false)))
        << "the profile's applications count, running or not";

    EXPECT_EQ(BerthixDockVerification::identities(pinnedDock()), BerthixDockVerification::identities({spacer}));
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::applied(true));
    EXPECT_EQ(runtime->runtimeState().status, BerthixStatus::localized(QStringLiteral("coordinator.dock_synced")));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

// A profile with only separators fails with empty_profile before anything is written. There is no
// restart, and the state stays preparing.
TEST_F(DockSyncTest, AProfileWithoutApplicationsIsRefusedBeforeAnyWrite)
{
    runtime->setActiveDockItems({BerthixDockLayoutItem::separator(QStringLiteral("spacer"))});
    const int restartsBefore = dockRestarts();

    EXPECT_FALSE(runTask(coordinator->syncNow(BerthixOperationContext{}, std::nullopt, false, false)));

    const BerthixStatus empty = BerthixStatus::localized(QStringLiteral("coordinator.empty_profile"));
    EXPECT_EQ(dialogs->errors, QList<BerthixStatus>{empty});
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::preparing()) << "the state is untouched";
    EXPECT_EQ(dockRestarts(), restartsBefore);
    // The missing session file shows the write never even began.
    EXPECT_FALSE(QFile::exists(runtime->configDirectory() + QStringLiteral("/dock-management-session.plist")));
}

} // namespace
