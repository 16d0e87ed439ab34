/*
 * Tests the coordinator's background warming of the icon hue cache used by the grid's colour sort,
 * and the presentation list that attaches custom icons and hues. The fixture scans two apps, one
 * with a red icon file and one whose icon file is missing. It then switches the grid to colour
 * sort and sets a known status, so a finished warm-up shows up as a status change. Tests run the
 * event loop until that change or settle, then read the cache and status from the runtime state.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/DockGroupState.h>
#include <BerthixDomain/SortMode.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

class HueWarmUpTest : public AppCoordinatorTest
{
protected:
    // The status is set last, so any later change can only come from the coordinator and not from
    // the scan or the sort change.
    void SetUp() override
    {
        makeCoordinator();
        runtime->applyRuntime(BerthixAppStateIntent::appsScanned({red, blank}));
        runtime->setGridSortMode(BerthixSortMode::color);
        runtime->applyRuntime(BerthixAppStateIntent::statusChanged(before));
    }

    const BerthixDomain::TextMap<double> &hues() const { return runtime->runtimeState().iconHueCache; }
    const BerthixStatus &status() const { return runtime->runtimeState().status; }

    const BerthixStatus before = BerthixStatus::localized(QStringLiteral("before"));
    const BerthixDockApp red{QStringLiteral("com.example.red"),
                             QStringLiteral("/Red.app"),
                             QStringLiteral("Red"),
                             iconFile(QStringLiteral("red.png"), Qt::red),
                             std::nullopt,
                             0,
                             std::nullopt};
    // Its icon file does not exist, so it has no hue.
    const BerthixDockApp blank{QStringLiteral("com.example.blank"),
                               QStringLiteral("/Blank.app"),
                               QStringLiteral("Blank"),
                               temp.filePath(QStringLiteral("none.png")),
                               std::nullopt,
                               0,
                               std::nullopt};
};

TEST_F(HueWarmUpTest, FillsTheCacheOnceAndShowsTheSortAgain)
{
    coordinator->warmHueCacheForGrid();
    // A finished warm-up announces itself by replacing the status, so waiting for the change waits
    // for the publish.
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return status() != before; }));

    EXPECT_EQ(hues().size(), 2);
    EXPECT_GE(hues().value(BerthixDomain::iconHueKey(red, std::nullopt)), 0.0);
    // A missing icon is cached as -1 rather than left out, so the second warm-up below finds every
    // key already known.
    EXPECT_EQ(hues().value(BerthixDomain::iconHueKey(blank, std::nullopt)), -1.0) << "never computed again";
    const auto *shown = std::get_if<BerthixStatus::LocalizedStatus>(&status().value());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->key, QStringLiteral("coordinator.grid_sorted"));

    // Every key is known now: nothing is published, nothing shown.
    runtime->applyRuntime(BerthixAppStateIntent::statusChanged(before));
    // The runtime's generation counter. An unchanged value shows that the second warm-up published
    // no state at all.
    const std::uint64_t generation = runtime->generation();
    coordinator->warmHueCacheForGrid();
    settle();
    EXPECT_EQ(status(), before);
    EXPECT_EQ(runtime->generation(), generation);
}

TEST_F(HueWarmUpTest, StopsWhenTheGridLeavesTheColourSortOrANewerOneStarts)
{
    coordinator->warmHueCacheForGrid();
    // Leaving colour sort before the loop runs makes the pending warm-up stop without filling the
    // cache or touching the status.
    runtime->setGridSortMode(BerthixSortMode::nameAZ);
    runtime->applyRuntime(BerthixAppStateIntent::statusChanged(before));
    settle();
    EXPECT_TRUE(hues().isEmpty());
    EXPECT_EQ(status(), before);

    runtime->setGridSortMode(BerthixSortMode::color);
    runtime->applyRuntime(BerthixAppStateIntent::statusChanged(before));
    // Two warm-ups in a row: only one of them publishes, and the cache still ends with exactly two
    // entries.
    coordinator->warmHueCacheForGrid();
    coordinator->warmHueCacheForGrid();
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return status() != before; }));
    settle();
    EXPECT_EQ(hues().size(), 2) << "one warm-up published, the older one stopped";
}

TEST_F(HueWarmUpTest, PresentationListsTakeCustomIconsAndHues)
{
    BerthixDomain::TextMap<QString> customIcons;
    customIcons.insert(blank.bundleID(), red.iconPath().value());

    // An empty filter set yields no apps, while nullopt applies no filter.
    EXPECT_TRUE(runTask(coordinator->presentationApps(customIcons, true, true, BerthixDomain::TextSet())).isEmpty());
    const QList<BerthixDockApp> apps = runTask(coordinator->presentationApps(customIcons, true, true, std::nullopt));

    ASSERT_EQ(apps.size(), 2);
    // Blank is given red's icon file as its custom icon, so it is presented with red's path and
    // hashed from the same picture.
    EXPECT_EQ(apps.at(1).iconPath(), red.iconPath()) << "the custom icon in place of its own";
    EXPECT_TRUE(apps.at(0).colorHue());
    EXPECT_EQ(apps.at(1).colorHue(), apps.at(0).colorHue()) << "the same picture has the same hue";
    EXPECT_EQ(hues().size(), 2);
    EXPECT_EQ(runTask(coordinator->appWithColorHue(blank, false)).colorHue(), std::nullopt) << "not cached, not asked";
}

} // namespace
