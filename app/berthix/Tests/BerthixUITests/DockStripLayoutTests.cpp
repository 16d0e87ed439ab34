/*
 * Tests the dock strip's layout policies. They cover fitting a row of tiles into a viewport, the
 * row's preferred size, the fan of images on a stack tile, whether an accessory's icon is loaded
 * from its path, and where a separator's placeholder body sits. Each policy is a function of sizes
 * and scales alone, so each test feeds numbers in and compares frames, sizes or scales, mostly
 * within a small tolerance.
 */
#include <gtest/gtest.h>

#include <QtCore/QMarginsF>

#include <cmath>
#include <limits>

#include <BerthixDomain/DockPreviewAccessory.h>

#include <BerthixUI/DockStrip/DockStripConfiguration.h>
#include <BerthixUI/DockStrip/DockStripLayout.h>

namespace {

// The dock's content insets and its maximum scale, 48 over 58, shared by the fit and artwork
// tests.
const QMarginsF dockInsets(14, 8, 14, 8);
const double dockScale = 48.0 / 58.0;

struct FitCase
{
    const char *name;
    QList<double> widths;
    QSizeF viewport;
    double maximumScale;
    double scale;
    double displayScale;
    QSizeF canvas;
    double spacing;
};

TEST(DockStripCanvasLayoutPolicyTest, FitsTheRowIntoItsViewport)
{
    const QList<double> tenApps(10, 58);
    // Ten 58-wide tiles take 10·58 + 9·5 + 28 = 653 base units. A 400 viewport therefore gives
    // scale 400/653 ≈ 0.6126, display scale 0.6126 ÷ 0.8276 ≈ 0.7402, height (76 + 16)·0.6126 ≈
    // 56.36 and spacing 5·0.6126 ≈ 3.063. At full scale the same row is 653·0.8276 ≈ 540.41 wide.
    const FitCase cases[] = {
        {"shrinks to the width", tenApps, {400, 100}, dockScale, 0.6126, 0.7402, {400, 56.36}, 3.063},
        {"keeps the full size when it fits",
         tenApps,
         {2000, 200},
         dockScale,
         dockScale,
         1,
         {540.41, 76.14},
         5 * dockScale},
        {"shrinks to the height", {58}, {2000, 38.07}, dockScale, dockScale / 2, 0.5, {35.59, 38.07}, 2.5 * dockScale},
        {"empty strip fills the width", {}, {400, 100}, dockScale, dockScale, 1, {400, 76.14}, 5 * dockScale},
        {"empty strip in no width", {}, {0, 100}, dockScale, dockScale, 1, {1, 76.14}, 5 * dockScale},
        {"empty strip in a low viewport", {}, {400, 30}, dockScale, dockScale, 1, {400, 30}, 5 * dockScale},
        {"no maximum scale", {58}, {400, 100}, 0, 0.01, 1, {0.86, 0.92}, 0.05},
        {"negative maximum scale", {58}, {400, 100}, -3, 0.01, 1, {0.86, 0.92}, 0.05},
        {"maximum scale not a number",
         {58},
         {400, 100},
         std::numeric_limits<double>::quiet_NaN(),
         0.01,
         1,
         {0.86, 0.92},
         0.05},
        {"viewport not a number",
         {58},
         {std::numeric_limits<double>::quiet_NaN(), 100},
         1,
         1.0 / 86,
         1.0 / 86,
         {1, 92.0 / 86},
         5.0 / 86},
    };
    // A zero, negative or NaN maximum gives scale 0.01 and an 86·0.01 by 92·0.01 canvas. A NaN
    // width acts as a one-point width, so the scale becomes 1/86. Empty rows take the viewport
    // width, at least 1.
    for (const FitCase &fit : cases) {
        SCOPED_TRACE(fit.name);
        const BerthixDockStripMetrics metrics =
            BerthixDockStripCanvasLayoutPolicy::metrics(fit.widths, fit.viewport, fit.maximumScale, 76, 5, dockInsets);
        EXPECT_NEAR(metrics.scale, fit.scale, 0.0005);
        EXPECT_NEAR(metrics.displayScale, fit.displayScale, 0.0005);
        EXPECT_NEAR(metrics.canvasSize.width(), fit.canvas.width(), 0.01);
        EXPECT_NEAR(metrics.canvasSize.height(), fit.canvas.height(), 0.01);
        EXPECT_NEAR(metrics.spacing, fit.spacing, 0.001);
        // The insets always scale by the tile scale, whatever the viewport.
        EXPECT_NEAR(metrics.contentInsets.left(), 14 * metrics.scale, 1e-9);
        EXPECT_NEAR(metrics.contentInsets.top(), 8 * metrics.scale, 1e-9);
    }
}

TEST(DockStripCanvasLayoutPolicyTest, PrefersTheRowAtItsMaximumScale)
{
    BerthixDockStripConfiguration configuration;
    configuration.contentInsets = dockInsets;
    configuration.baseSpacing = 5;
    configuration.maximumScale = dockScale;
    configuration.tileBaseHeight = 76;

    // An empty row still prefers 260 wide at these insets, and 80-point side insets raise that to
    // 320; its height is the full-scale 76.14.
    const QSizeF empty = BerthixDockStripCanvasLayoutPolicy::preferredSize(configuration, {});
    EXPECT_DOUBLE_EQ(empty.width(), 260);
    EXPECT_NEAR(empty.height(), 76.14, 0.01);
    EXPECT_NEAR(BerthixDockStripCanvasLayoutPolicy::preferredSize(configuration, QList<double>(10, 58)).width(), 540.41,
                0.01);

    configuration.contentInsets = QMarginsF(80, 8, 80, 8);
    EXPECT_DOUBLE_EQ(BerthixDockStripCanvasLayoutPolicy::preferredSize(configuration, {}).width(), 320);
}

TEST(DockStackArtworkLayoutPolicyTest, FansAtMostThreeImages)
{
    const QRectF bounds(100, 0, 48, 63);
    // Zero or negative image counts give no layouts.
    EXPECT_TRUE(BerthixDockStackArtworkLayoutPolicy::layouts(0, bounds, dockScale).isEmpty());
    EXPECT_TRUE(BerthixDockStackArtworkLayoutPolicy::layouts(-2, bounds, dockScale).isEmpty());

    // At scale 0.5 one image is 29 square, centred across 58 (x 14.5) and 6·0.5 down.
    const auto single = BerthixDockStackArtworkLayoutPolicy::layouts(1, QRectF(0, 0, 58, 70), 0.5);
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0], (BerthixDockStackArtworkLayout{QRectF(14.5, 3, 29, 29), 0}));

    // Five images are capped at three. Their edges are 92%, 86% and 80% of 48, each shifted
    // sideways by its offset times the scale and given its own small rotation.
    const auto three = BerthixDockStackArtworkLayoutPolicy::layouts(5, bounds, dockScale);
    ASSERT_EQ(three.size(), 3);
    const double edges[] = {44.16, 41.28, 38.40};
    const double offsets[] = {0, -3, 3};
    const double tops[] = {8, 5, 2};
    const double rotations[] = {0, -0.07, 0.08};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(three[index].frame.width(), edges[index], 0.01);
        EXPECT_NEAR(three[index].frame.height(), edges[index], 0.01);
        // The bounds' origin is not added: frames are measured from the artwork's own origin.
        EXPECT_NEAR(three[index].frame.x(), (48 - edges[index]) / 2 + offsets[index] * dockScale, 0.01);
        EXPECT_NEAR(three[index].frame.y(), tops[index] * dockScale, 1e-9);
        EXPECT_DOUBLE_EQ(three[index].rotation, rotations[index]);
    }

    // The icon never outgrows the tile, and a negative scale draws at the smallest side.
    EXPECT_EQ(BerthixDockStackArtworkLayoutPolicy::layouts(1, QRectF(0, 0, 20, 70), 1)[0].frame, QRectF(0, 6, 20, 20));
    EXPECT_EQ(BerthixDockStackArtworkLayoutPolicy::layouts(1, QRectF(0, 0, 20, 70), -1)[0].frame, QRectF(9.5, 0, 1, 1));
}

TEST(DockAccessoryIconLoadingPolicyTest, ReadsOnlyFileSystemAccessoriesWithATarget)
{
    using Policy = BerthixDockPreviewAccessoryAccessPolicy;
    // Only an accessory with the file-system policy and a path loads its icon; the same trash
    // under the generic-folder policy, or an accessory without a path, does not.
    const BerthixDockPreviewAccessory trash(BerthixDockPreviewAccessoryKind::trash, QStringLiteral("system:trash"),
                                            QStringLiteral("Trash"), QStringLiteral("/Users/me/.Trash"), std::nullopt,
                                            std::nullopt, false, Policy::fileSystem);
    const BerthixDockPreviewAccessory noTarget(BerthixDockPreviewAccessoryKind::persistentOther,
                                               QStringLiteral("other"), QStringLiteral("Other"), std::nullopt,
                                               std::nullopt, std::nullopt, false, Policy::fileSystem);
    EXPECT_TRUE(BerthixDockAccessoryIconLoadingPolicy::shouldLoadPathBackedIcon(trash));
    EXPECT_FALSE(BerthixDockAccessoryIconLoadingPolicy::shouldLoadPathBackedIcon(
        trash.replacingAccessPolicy(Policy::genericFolderIcon)));
    EXPECT_FALSE(BerthixDockAccessoryIconLoadingPolicy::shouldLoadPathBackedIcon(noTarget));
}

TEST(DockPlaceholderBodyLayoutPolicyTest, PlacesTheSpacerBody)
{
    using Separator = BerthixDockSeparatorItem;
    using Context = BerthixItemDisplayContext;
    struct Case
    {
        const char *name;
        Separator separator;
        Context context;
        QRectF bounds;
        double scale;
        QRectF expected;
    };
    // In the grid a large body is 44 square and a small one 22 wide, centred across 80 at top 6,
    // with height cut to what the tile leaves (20 − 6 = 14). In the strip the body keeps the
    // bounds' x and width, with top 6·scale and height 58·scale. A too-low tile puts its top no
    // lower than the bounds' bottom with zero height, and a negative scale gives top 0 and zero
    // height.
    const Case cases[] = {
        {"grid large", Separator::large, Context::appGrid, {0, 0, 80, 90}, 1, {18, 6, 44, 44}},
        {"grid small", Separator::small, Context::appGrid, {0, 0, 80, 90}, 1, {29, 6, 22, 44}},
        {"grid low tile", Separator::large, Context::appGrid, {0, 0, 80, 20}, 1, {18, 6, 44, 14}},
        {"strip", Separator::small, Context::dockPreview, {0, 0, 29, 76}, 1, {0, 6, 29, 58}},
        {"strip scaled", Separator::large, Context::stylePreview, {2, 0, 29, 38}, 0.5, {2, 3, 29, 29}},
        {"strip too low", Separator::large, Context::dockPreview, {0, 0, 58, 4}, 1, {0, 4, 58, 0}},
        {"strip negative scale", Separator::large, Context::dockPreview, {0, 0, 58, 76}, -1, {0, 0, 58, 0}},
    };
    for (const Case &body : cases) {
        SCOPED_TRACE(body.name);
        EXPECT_EQ(
            BerthixDockPlaceholderBodyLayoutPolicy::frame(body.separator, body.context, body.bounds, body.scale, 58),
            body.expected);
    }
}

} // namespace
