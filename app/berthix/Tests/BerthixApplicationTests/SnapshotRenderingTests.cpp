/*
 * Checks how the coordinator draws runtime snapshots onto fake surfaces that record each call.
 * SetUp takes generation 0 from the runtime and wires the fakes in as the main window, the menu
 * bar and the icon settings page. emission() copies that snapshot under any generation number, so
 * a test can render generations in any order and see which ones are drawn.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <TestSupport/EventLoop.h>

#include "AppCoordinatorFixture.h"
#include "FakeSurfaces.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;

namespace {

class SnapshotRenderingTest : public AppCoordinatorTest
{
protected:
    void SetUp() override
    {
        runtime = makeRuntime();
        SnapshotCollector collector(runtime->snapshots());
        ASSERT_TRUE(collector.waitFor(0));
        first = collector.received().first();
        BerthixAppAdapters adapters = BerthixAppAdapters::live(runtime, lanes.schedulers(), clock, host);
        adapters.surfaces.mainWindow = surfaces;
        adapters.surfaces.menuBar = surfaces;
        adapters.surfaces.iconSettings = surfaces;
        coordinator = BerthixAppCoordinator::make(std::move(adapters));
    }

    // The content stays the same as the first snapshot, so only the generation decides whether the
    // coordinator draws.
    BerthixDockStateSnapshot emission(std::uint64_t generation) const
    {
        BerthixDockStateSnapshot result = *first;
        result.generation = generation;
        return result;
    }

    std::shared_ptr<FakeSurfaces> surfaces = std::make_shared<FakeSurfaces>();
    std::optional<BerthixDockStateSnapshot> first;
};

TEST_F(SnapshotRenderingTest, DrawsEachNewerGenerationOnceAndRefreshesAVisibleIconPage)
{
    const QString profile = runtime->activeProfileName();
    const QStringList drawn = {QStringLiteral("window.update ") + profile + QLatin1Char(' ') + profile,
                               QStringLiteral("menuBar.update")};
    struct Case
    {
        std::uint64_t generation;
        bool iconPageVisible;
        QStringList calls;
    };
    // Generation 5 draws. Rendering 5 again, or the older 4, draws nothing even with the icon page
    // shown. Generation 6 draws and also refreshes the page because it is visible. The first case
    // hides the page, so it gets no refresh.
    const Case cases[] = {
        {5, false, drawn},
        {5, true, {}},
        {4, true, {}},
        {6, true, drawn + QStringList{QStringLiteral("iconSettings.refresh")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.generation);
        surfaces->calls.clear();
        surfaces->iconSettingsVisible = c.iconPageVisible;
        coordinator->render(emission(c.generation));
        // Waits for the expected number of calls, then settles so that any extra call would still
        // show up in the comparison.
        BerthixTesting::runUntil([&] { return surfaces->calls.size() >= c.calls.size(); });
        settle();
        EXPECT_EQ(surfaces->calls, c.calls);
    }
    EXPECT_EQ(coordinator->renderedGeneration(), 6);
}

TEST_F(SnapshotRenderingTest, FollowsTheRuntimesNewestSnapshot)
{
    coordinator->observeRuntimeSnapshots();
    runtime->applyRuntime(BerthixAppStateIntent::statusChanged(BerthixStatus::localized(QStringLiteral("one"))));
    runtime->applyRuntime(BerthixAppStateIntent::statusChanged(BerthixStatus::localized(QStringLiteral("two"))));
    // The two status changes raise the generation twice, and observing must end with the
    // coordinator at the runtime's current generation.
    EXPECT_TRUE(BerthixTesting::runUntil([&] { return coordinator->renderedGeneration() == runtime->generation(); }));
}

} // namespace
