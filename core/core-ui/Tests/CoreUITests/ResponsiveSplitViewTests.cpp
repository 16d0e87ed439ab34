/*
 * Checks the split layout metrics, the resolver that decides when the divider moves, and the view
 * controller that applies both when its container resizes. The metrics bound the sidebar between
 * 320 and 440 and prefer 0.28 of the width left after the divider. The value 560, with 320 and a
 * 1-pixel divider, gives the 881-pixel narrowest split.
 */
#include <QLabel>
#include <QSplitter>

#include <CoreUI/PageStack/ResponsiveSplitView.h>

#include "KitWidgetFixture.h"

#include <gtest/gtest.h>

namespace {

const QZSplitLayoutMetrics standard(320, 0.28, 440, 560);

struct PassCase
{
    const char *name;
    qreal width;
    bool force;
    std::optional<qreal> placed;
    std::optional<qreal> remembered;
};

TEST(SplitDividerResolver, PlacesThePreferredWidthOnlyWhenTheWidthMovedOrWhenForced)
{
    // One resolver through the whole table: each pass starts where the previous one left it.
    QZSplitDividerResolver resolver(standard);
    // Worked from the metrics: 1200 less the 1-pixel divider is 1199, and 1199 × 0.28 = 335.72.
    // Since 999 × 0.28 falls below 320 and 1599 × 0.28 rises above 440, both clamp. A 0.4 change
    // from the remembered width places nothing, while a 0.6 change does.
    const PassCase passes[] = {
        {"1200 wide", 1200, false, 335.72, 1200},
        {"0.4 narrower moves nothing", 1199.6, false, std::nullopt, 1200},
        {"forced at the same width", 1200, true, 335.72, 1200},
        {"0.6 narrower places again", 1199.4, false, 335.552, 1199.4},
        {"minimum", 1000, false, 320, 1000},
        {"maximum", 1600, false, 440, 1600},
        {"880 is too narrow and forgets", 880, false, std::nullopt, std::nullopt},
        {"881 places at the minimum", 881, false, 320, 881},
    };
    for (const PassCase &pass : passes) {
        SCOPED_TRACE(pass.name);
        // The middle argument is the divider thickness, 1 throughout.
        const std::optional<qreal> placed = resolver.resolve(pass.width, 1, pass.force);
        ASSERT_EQ(placed.has_value(), pass.placed.has_value());
        if (placed) {
            EXPECT_NEAR(*placed, *pass.placed, 1e-9);
        }
        EXPECT_EQ(resolver.lastResolvedContainerWidth(), pass.remembered);
    }
}

TEST(SplitLayoutMetrics, WidthsFromTheStandardMetrics)
{
    EXPECT_EQ(standard.minimumContentWidth(1), 881);
    // 0.5 less a 1-pixel divider is negative, which counts as 0, and 0 × 0.28 rises to the 320
    // minimum.
    EXPECT_EQ(standard.preferredSidebarWidth(0.5, 1), 320) << "the available width counts as 0";
}

class SplitLayoutMetricsDeathTest : public ::testing::Test
{
protected:
    SplitLayoutMetricsDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SplitLayoutMetricsDeathTest, MetricsOutsideTheirLimitsStopTheProgram)
{
    // The fraction must lie strictly between 0 and 1 and not be NaN, the minimum must not exceed
    // the maximum, and the divider thickness cannot be negative.
    EXPECT_DEATH(QZSplitLayoutMetrics(320, 1, 440, 560), "fraction must be below 1");
    EXPECT_DEATH(QZSplitLayoutMetrics(320, 0, 440, 560), "fraction must be positive");
    EXPECT_DEATH(QZSplitLayoutMetrics(320, -0.2, 440, 560), "fraction must be positive");
    EXPECT_DEATH(QZSplitLayoutMetrics(500, 0.28, 440, 560), "must not exceed");
    EXPECT_DEATH(QZSplitLayoutMetrics(320, qQNaN(), 440, 560), "fraction");
    EXPECT_DEATH(standard.minimumContentWidth(-1), "divider thickness");
}

class ResponsiveSplitViewTest : public CoreUITesting::KitWidgetTest
{
protected:
    QWidget window;
    QZResponsiveSplitViewController *split = new QZResponsiveSplitViewController(
        standard, new QLabel(QStringLiteral("sidebar")), new QLabel(QStringLiteral("detail")));
};

TEST_F(ResponsiveSplitViewTest, ResizingTheWindowPutsTheDividerBackAtThePreferredWidth)
{
    // 1201 less the divider is 1200, and 1200 × 0.28 = 336.
    window.resize(1201, 700);
    split->mount(&window);
    window.show();
    EXPECT_EQ(split->sidebarWidth(), 336);
    split->splitter()->setSizes({400, 800});
    // Only the height changes, so the dragged divider stays. The next width change puts it back:
    // 1600 × 0.28 = 448, clamped to 440.
    window.resize(1201, 650);
    EXPECT_EQ(split->sidebarWidth(), 400) << "a dragged divider stays while the width does";
    window.resize(1601, 650);
    EXPECT_EQ(split->sidebarWidth(), 440);
    // Mounting again into the same container is allowed and keeps it as the parent.
    split->mount(&window);
    EXPECT_EQ(split->parentWidget(), &window);
}

TEST_F(ResponsiveSplitViewTest, MountingIntoASecondContainerStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    split->mount(&window);
    QWidget other;
    // A second, different container is refused.
    EXPECT_DEATH(split->mount(&other), "one container");
}

} // namespace
