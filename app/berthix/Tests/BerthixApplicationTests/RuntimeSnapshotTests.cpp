/*
 * Tests the runtime's stream of state snapshots. Each snapshot carries a generation number:
 * applyRuntime, requestProfileSync and invalidateSnapshot each raise it by one, and a derivation
 * on the CPU lane turns the state into the published snapshot. Setting lanes.holdCpu parks those
 * derivations, so a test can stack up writes, release them with runAll, and check which
 * generations a SnapshotCollector or a later next() receives. The cases show that only the newest
 * generation is delivered, that a late reader gets the newest one, and that a released runtime
 * publishes nothing.
 */
#include "RuntimeFixture.h"

#include <BerthixDomain/DraftEditIntent.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using Intent = BerthixAppStateIntent;

namespace {

class RuntimeSnapshotTest : public RuntimeTest
{
};

// Builds a dock app for a bundle ID with a path formed from it, so com.a gives
// /Applications/com.a.app. The remaining fields are left empty or zero.
BerthixDockApp app(const QString &bundleID)
{
    return BerthixDockApp(bundleID, QStringLiteral("/Applications/%1.app").arg(bundleID), bundleID, std::nullopt,
                          std::nullopt, 0, std::nullopt);
}

} // namespace

TEST_F(RuntimeSnapshotTest, AFreshRuntimeDeliversGenerationZeroFirst)
{
    const auto runtime = makeRuntime();
    const BerthixDockStateSnapshot first = BerthixTesting::runTask(runtime->snapshots().next());
    EXPECT_EQ(first.generation, 0u);
    EXPECT_EQ(first.state.config.activeProfile, QStringLiteral("Studio"));
    // The main snapshot must equal what the state derives with both optional arguments empty, so
    // the derivation adds nothing of its own to generation 0.
    EXPECT_EQ(first.mainSnapshot, first.state.appState(std::nullopt).makeSnapshot(std::nullopt));
}

TEST_F(RuntimeSnapshotTest, TwoWritesWhileADerivationIsHeldDeliverOnlyTheNewerOne)
{
    lanes.holdCpu = true;
    const auto runtime = makeRuntime();
    SnapshotCollector collector(runtime->snapshots());
    ASSERT_TRUE(collector.waitFor(0));

    runtime->applyRuntime(Intent::searchQueryChanged(QStringLiteral("first")));
    // Waits until the first write's derivation is parked before the second write, so both
    // derivations are in flight at once.
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return lanes.heldCpu.heldCount() == 1; }));
    runtime->applyRuntime(Intent::searchQueryChanged(QStringLiteral("second")));
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return lanes.heldCpu.heldCount() == 2; }));
    lanes.heldCpu.runAll(); // the first derivation completes too, after its generation has passed

    ASSERT_TRUE(collector.waitFor(2));
    // Generation 1 never reaches the collector because its derivation finished after generation 2
    // had been written.
    EXPECT_EQ(collector.generations(), (QList<std::uint64_t>{0, 2}));
    EXPECT_EQ(collector.received().last().state.runtime.searchQuery, QStringLiteral("second"));
    EXPECT_EQ(collector.received().last().mainSnapshot.searchQuery, QStringLiteral("second"));
}

TEST_F(RuntimeSnapshotTest, ALateConsumerSkipsStraightToTheNewestSnapshot)
{
    lanes.holdCpu = true;
    const auto runtime = makeRuntime();
    runtime->applyRuntime(Intent::searchQueryChanged(QStringLiteral("a")));
    // The write and the invalidation raise the generation to 2 before anyone reads, so next() must
    // return 2 and not 0 or 1.
    runtime->invalidateSnapshot();
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return lanes.heldCpu.heldCount() >= 1; }));
    lanes.heldCpu.runAll();
    settle();

    const BerthixDockStateSnapshot newest = BerthixTesting::runTask(runtime->snapshots().next());
    EXPECT_EQ(newest.generation, 2u);
    EXPECT_EQ(newest.state.runtime.searchQuery, QStringLiteral("a"));
}

TEST_F(RuntimeSnapshotTest, RuntimeOperationsMoveTheGenerationButNeverSave)
{
    const auto runtime = makeRuntime();
    runtime->applyRuntime(Intent::beginEditing({}, false));
    const std::optional<BerthixDockLayoutEditResult> edited = runtime->applyRuntime(
        Intent::editDraft(BerthixDraftEditIntent::add(BerthixDockLayoutItem::fromApp(app(QStringLiteral("com.a"))))));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->kind(), BerthixDockLayoutEditResult::Kind::changed);
    EXPECT_EQ(runtime->applyRuntime(Intent::searchQueryChanged(QStringLiteral("x"))), std::nullopt);

    BerthixRuntimeState replaced = runtime->runtimeState();
    replaced.searchQuery = QStringLiteral("y");
    runtime->replaceRuntime(replaced);
    EXPECT_EQ(runtime->runtimeState().searchQuery, QStringLiteral("y"));

    const std::uint64_t before = runtime->generation();
    // A profile sync request returns a Dock synchronization effect with a 300 ms delay, and it
    // also counts as a write.
    EXPECT_EQ(runtime->requestProfileSync(), BerthixDockEffect::synchronizeDock(std::chrono::milliseconds(300)));
    EXPECT_EQ(runtime->generation(), before + 1);
    runtime->invalidateSnapshot();
    EXPECT_EQ(runtime->generation(), before + 2);

    // None of these operations marks the configuration dirty, starts a sleeper on the clock or
    // queues a config job, so runtime state is not persisted.
    EXPECT_FALSE(runtime->isDirty());
    EXPECT_EQ(clock->sleeperCount(), 0);
    EXPECT_EQ(lanes.configJobCount(), 0);
}

TEST_F(RuntimeSnapshotTest, ReleasingTheRuntimeWhileADerivationIsHeldPublishesNothing)
{
    lanes.holdCpu = true;
    auto runtime = makeRuntime();
    SnapshotCollector collector(runtime->snapshots());
    ASSERT_TRUE(collector.waitFor(0));
    runtime->applyRuntime(Intent::searchQueryChanged(QStringLiteral("gone")));
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return lanes.heldCpu.heldCount() == 1; }));
    // Drops the only owner while its derivation is parked. When the lane runs it afterwards, its
    // result must not reach the collector.
    runtime.reset();
    lanes.heldCpu.runAll();
    settle();
    EXPECT_EQ(collector.generations(), QList<std::uint64_t>{0});
}
