#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixCatalog/WorkspaceMonitor.h>

#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/Workspace/HostProcesses.h>
#include <HostPlatform/Workspace/RunningApplicationRegistry.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>
#include <TestSupport/SleepingProcess.h>

#include <QDir>
#include <QFile>

#include "AppCoordinatorFixture.h"
#include "StatusKey.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;
using BerthixTesting::runUntil;

namespace {

class ObservedDockTest : public PinnedMailAndNotesTest
{
protected:
    // A process of the test's own registered as the running application of the tile.
    void run(const BerthixDockLayoutItem &tile)
    {
        processes.push_back(std::make_unique<BerthixTesting::SleepingProcess>());
        const pid_t pid = processes.back()->pid();
        registry.add({*tile.bundleID(),
                      *tile.appPath(),
                      tile.asDockApp()->name(),
                      pid,
                      HostPlatform::HostProcesses::inspect(pid).value().startTime,
                      HostPlatform::ActivationPolicy::regular,
                      {}});
    }

    // The Dock keeps `pinned` and shows `recents` as its recent applications, both as the product writes tiles.
    void writeDockWithRecents(const QList<BerthixDockLayoutItem> &pinned,
                              const QList<BerthixDockLayoutItem> &recents) const
    {
        writeDock(recents);
        HostPlatform::PreferenceDomain dock(host, QStringLiteral("com.apple.dock"));
        const HostPlatform::PropertyList recentTiles = *dock.read().value(QStringLiteral("persistent-apps"));
        writeDock(pinned);
        dock.update([&](HostPlatform::PropertyListDictionary &domain) {
            domain.set(QStringLiteral("recent-apps"), recentTiles);
            domain.set(QStringLiteral("show-recents"), HostPlatform::PropertyList::boolean(true));
        });
    }

    HostPlatform::RunningApplicationRegistry registry{host};
    std::vector<std::unique_ptr<BerthixTesting::SleepingProcess>> processes;
};

TEST_F(ObservedDockTest, PinnedTilesComeFirstThenRunningApplicationsButNeverTheFinder)
{
    const BerthixDockLayoutItem calendar = application(QStringLiteral("Calendar"), QStringLiteral("com.apple.iCal"));
    const BerthixDockLayoutItem finder = application(QStringLiteral("Finder"), QStringLiteral("com.apple.finder"));
    run(calendar);
    run(notes);
    run(finder);

    runTask(coordinator->refreshObservedDock());

    EXPECT_EQ(BerthixDockVerification::identities(runtime->runtimeState().observedDockItems),
              BerthixDockVerification::identities({mail, notes, calendar}));
}

TEST_F(ObservedDockTest, RecentApplicationsFollowTheRunningOnesAndOnlyThePinnedPartKeepsItsSeparators)
{
    const BerthixDockLayoutItem smallSpacer = BerthixDockLayoutItem::separator(QStringLiteral("small-spacer"));
    const BerthixDockLayoutItem flexSpacer = BerthixDockLayoutItem::separator(QStringLiteral("flex-spacer"));
    const BerthixDockLayoutItem calendar = application(QStringLiteral("Calendar"), QStringLiteral("com.apple.iCal"));
    const BerthixDockLayoutItem maps = application(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
    const BerthixDockLayoutItem terminal =
        application(QStringLiteral("Terminal"), QStringLiteral("com.apple.Terminal"));
    writeDockWithRecents({mail, smallSpacer, notes}, {calendar, flexSpacer, notes, maps, terminal});
    run(maps);
    run(notes);

    runTask(coordinator->refreshObservedDock());

    EXPECT_EQ(BerthixDockVerification::identities(runtime->runtimeState().observedDockItems),
              BerthixDockVerification::identities({mail, smallSpacer, notes, maps, calendar, terminal}));
}

TEST_F(ObservedDockTest, OnlyARunningListTheStateDoesNotHoldYetIsNews)
{
    const BerthixDockLayoutItem calendar = application(QStringLiteral("Calendar"), QStringLiteral("com.apple.iCal"));
    run(calendar);
    runTask(coordinator->start());
    // The catalog's first snapshot shows its own status: it is over before the monitor speaks.
    ASSERT_TRUE(runUntil([&] {
        return runtime->runtimeState().status == key("coordinator.app_catalog_updated", {QStringLiteral("3")});
    }));
    settle();
    runtime->applyRuntime(BerthixAppStateIntent::statusChanged(BerthixStatus::none()));
    const int sleepersBefore = clock->sleeperCount();

    // The monitor's first list is what the start already read.
    monitor->handleWorkspaceChange();
    settle();
    EXPECT_EQ(runtime->runtimeState().status, BerthixStatus::none());
    EXPECT_EQ(clock->sleeperCount(), sleepersBefore) << "no re-reading of the Dock is scheduled";

    run(notes);
    monitor->handleWorkspaceChange();
    ASSERT_TRUE(runUntil([&] { return runtime->runtimeState().runningBundleIDs.contains(*notes.bundleID()); }));
    settle();
    EXPECT_EQ(runtime->runtimeState().status,
              BerthixStatus::localized(QStringLiteral("coordinator.running_apps_changed")));
}

// The catalog's snapshot stores the monitor's list too: when it lands between an application's exit and the
// monitor's notice, the notice holds no news, but the Dock still has to show the icon that application kept showing.
TEST_F(ObservedDockTest, AnApplicationThatQuitWithItsOldIconRestartsTheDockThoughTheCatalogToldTheExitFirst)
{
    run(notes);
    runTask(coordinator->start());
    ASSERT_TRUE(runUntil([&] {
        const auto *shown = std::get_if<BerthixStatus::Localized>(&runtime->runtimeState().status.value());
        return shown && shown->key == QStringLiteral("coordinator.app_catalog_updated");
    }));
    settle();
    // Notes still shows its old icon after it was given a new one: its refresh waits until it quits.
    const int sleepersBefore = clock->sleeperCount();
    coordinator->iconCoordinator()->scheduleStaleIconCheck(*notes.asDockApp(),
                                                           iconFile(QStringLiteral("green.png"), Qt::green));
    ASSERT_TRUE(runUntil([&] { return clock->sleeperCount() > sleepersBefore; }));
    clock->advance(std::chrono::milliseconds(2500));
    ASSERT_TRUE(runUntil(
        [&] { return eventNames(QStringLiteral("berthix.icon")).contains(QStringLiteral("registration.stale")); }));
    settle();
    // The notices come only when the test gives them, in the order it gives them.
    monitor->stop();
    const int restartsBefore = dockRestarts();

    registry.remove(processes.back()->pid());
    const QString scanned = temp.filePath(QStringLiteral("more apps"));
    ASSERT_TRUE(QDir().mkpath(scanned));
    runTask(coordinator->addScanPath(scanned));
    ASSERT_TRUE(runUntil([&] { return !runtime->runtimeState().runningBundleIDs.contains(*notes.bundleID()); }))
        << "the catalog's snapshot tells the exit first";
    settle();
    EXPECT_EQ(dockRestarts(), restartsBefore);

    monitor->handleWorkspaceChange();
    EXPECT_TRUE(runUntil([&] { return dockRestarts() == restartsBefore + 1; }));
}

// Each reading exports the Dock's whole domain, which for a large Dock takes seconds: the items, the pinned items and
// the presentation settings came from a reading each.
TEST_F(ObservedDockTest, OneRefreshReadsTheDockOnce)
{
    const int readingsBefore = dockReadings();
    runTask(coordinator->refreshObservedDock());
    EXPECT_EQ(dockReadings() - readingsBefore, 1);
    EXPECT_EQ(BerthixDockVerification::identities(runtime->runtimeState().observedDockItems),
              BerthixDockVerification::identities({mail, notes}));
}

TEST_F(ObservedDockTest, ABurstOfRequestsEndsInOneReadAfterTheDelay)
{
    int readsBefore = dockReadings();
    runTask(coordinator->refreshObservedDock());
    const int exportsPerRead = dockReadings() - readsBefore;
    ASSERT_GT(exportsPerRead, 0);
    runtime->applyRuntime(BerthixAppStateIntent::observedDockChanged({}));

    readsBefore = dockReadings();
    for (int request = 0; request < 3; ++request)
        coordinator->scheduleObservedDockRefresh();
    ASSERT_TRUE(runUntil([&] { return clock->sleeperCount() >= 1; }));
    settle();
    clock->advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(runUntil([&] { return dockReadings() - readsBefore >= exportsPerRead; }));
    clock->advance(std::chrono::milliseconds(300));
    settle();
    EXPECT_EQ(dockReadings() - readsBefore, exportsPerRead);
}

} // namespace
