/*
 * Checks recovery from a run that ended mid-operation. The test builds real leftover state: custom
 * icons, an open style-batch transaction and a Dock session marked as applying. It then releases
 * the coordinator and runtime without stopping them, and starts new ones over the same folder. The
 * checks show that the next start removes the product's icons but not another party's, restores
 * the batch's earlier style, deletes the transaction file, puts the user's Dock back and writes
 * the profile again.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconPhysicalApplying.h>
#include <BerthixApplication/IconManagement/IconAdapterConformances.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/IconStyle.h>
#include <BerthixSystem/DockSync/BerthixDockManagementSessionStore.h>
#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

class CrashRecoveryTest : public PinnedMailAndNotesTest
{
protected:
    // The previous run ends without a quit, as a crash or a kill ends it.
    void crash()
    {
        // Releasing without stop() skips every shutdown save and restore, which is what leaves the
        // state below for the next start.
        coordinator.reset();
        runtime.reset();
        settle();
    }

    // Applies and reads icons directly, outside the coordinator, so its changes look like another
    // party's.
    BerthixApplication::IconApplicatorConformance bundles;
};

TEST_F(CrashRecoveryTest, TheNextStartPutsBackTheIconsAndTheUsersDockBeforeTheProfile)
{
    // The previous run: a profile of its own on the Dock, and custom icons on both applications.
    runTask(coordinator->start());
    runtime->setActiveDockItems({notes, mail});
    ASSERT_TRUE(runTask(coordinator->syncNow(BerthixOperationContext{}, std::nullopt, false, false)));
    // Snapshot taken before any icon is applied; the batch record below is built from it.
    const BerthixGlobalIconConfig withoutIcons = runtime->globalIconConfig();
    const QString green = iconFile(QStringLiteral("green.png"), Qt::green);
    const auto iconCoordinator = coordinator->iconCoordinator();
    ASSERT_EQ(runTask(iconCoordinator->applyCustomIcon(green, *mail.asDockApp(), true, {})),
              BerthixIconApplyResult::direct());
    ASSERT_EQ(runTask(iconCoordinator->applyCustomIcon(green, *notes.asDockApp(), true, {})),
              BerthixIconApplyResult::direct());
    // Someone else gives Notes an icon of their own afterwards.
    ASSERT_TRUE(bundles.apply(iconFile(QStringLiteral("red.png"), Qt::red), *notes.asDockApp()));
    // The other party's icon; recovery must leave this fingerprint unchanged.
    const std::optional<QString> notesByOthers = bundles.currentIconFingerprint(*notes.asDockApp());
    // A style batch had begun over a configuration without icons and saved its style; the next Dock write was under
    // way when the run ended.
    BerthixGlobalIconConfig beforeBatch = withoutIcons;
    // The record says the style was obsidian before the batch and sakura is the target. Ending on
    // obsidian proves recovery read the record, not the saved configuration.
    beforeBatch.activeStyle = toRaw(BerthixIconStyleID::obsidian);
    BerthixIconBatchTransactionRecord batch;
    batch.kind = BerthixIconBatchTransactionKind::applyStyle;
    batch.previousConfig = beforeBatch;
    batch.targetStyle = toRaw(BerthixIconStyleID::sakura);
    const QString transactionPath =
        QDir(runtime->configDirectory()).filePath(BerthixIconBatchTransactionStore::fileName());
    BerthixIconBatchTransactionStore(transactionPath).begin(batch);
    // The saved configuration has no icons but already holds the target style, as a batch that has
    // saved its style but not finished would leave it.
    runtime->restoreGlobalIconConfig(withoutIcons);
    runtime->setGlobalStyle(toRaw(BerthixIconStyleID::sakura));
    runTask(runtime->persistNow());
    BerthixDockManagementSessionStore sessions(runtime->configDirectory() + QLatin1Char('/')
                                               + BerthixDockManagementSessionStore::fileName());
    std::optional<BerthixDockManagementSession> session = runTask(sessions.loadDockManagementSession());
    ASSERT_TRUE(session && session->lastManagedState);
    // Marks the session as mid-write, with the pending state and fingerprint equal to the last
    // written ones, as if a Dock write began and never ended.
    session->phase = BerthixDockManagementPhase::applying;
    session->pendingManagedState = session->lastManagedState;
    session->pendingFingerprint = session->lastWrittenFingerprint;
    runTask(sessions.persistDockManagementSession(*session));
    crash();

    // Cleared so that only events from the restart are checked.
    events->clear();
    runtime = makeRuntime();
    makeCoordinator();
    runTask(coordinator->start());

    EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path())) << "Mail shows its own icon again";
    EXPECT_EQ(bundles.currentIconFingerprint(*notes.asDockApp()), notesByOthers) << "the other icon is left alone";
    EXPECT_EQ(runtime->globalIconConfig().activeStyle, beforeBatch.activeStyle) << "the batch's earlier configuration";
    EXPECT_EQ(storedConfig().globalIcons.activeStyle, beforeBatch.activeStyle);
    EXPECT_FALSE(QFileInfo::exists(transactionPath));
    EXPECT_EQ(BerthixDockVerification::identities(pinnedDock()), BerthixDockVerification::identities({notes, mail}));
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::applied(true))
        << "the recovery put the user's Dock back, so the profile had to be written again";
    // Exactly one activation containing one sync, with no failure and no second sync.
    EXPECT_EQ(eventNames(QStringLiteral("berthix.dock")),
              (QStringList{QStringLiteral("activation.started"), QStringLiteral("sync.started"),
                           QStringLiteral("sync.completed"), QStringLiteral("activation.completed")}));
}

} // namespace
