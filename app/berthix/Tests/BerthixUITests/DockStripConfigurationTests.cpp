/*
 * Tests the two presets of BerthixDockStripConfiguration under a scoped design whose spacings
 * differ from the system's. layoutPreview follows the Dock's tile size and edit flag, while
 * stylePreview allows no dragging or dropping. One test runs the strip layout policy to check that
 * the editing insets leave room for the subtitle line under the icons.
 */
#include <gtest/gtest.h>

#include <CoreUI/Design/LiveDesign.h>

#include <BerthixUI/DockStrip/DockStripConfiguration.h>
#include <BerthixUI/DockStrip/DockStripLayout.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>

namespace {

// Spacings unlike the system's, to show that the presets read the design in force.
QZUIDesignTokens oddSpacing()
{
    // The expected vertical insets of 3 and the style preview's horizontal 11 match the compact
    // and standard values here.
    return QZUIDesignTokens(QZColorTokens::system(), QZTypographyTokens::system(),
                            QZSpacingTokens{.tight = 2, .compact = 3, .standard = 11, .spacious = 13});
}

TEST(DockStripConfigurationTest, LayoutPreviewFollowsTheDock)
{
    // Installs the odd tokens only for the rest of this test.
    const CorvaneCoreUI::ScopedCoreUIDesign design(oddSpacing());
    const BerthixDockStripConfiguration viewing = BerthixDockStripConfiguration::layoutPreview(false, 48);
    EXPECT_EQ(viewing.context, BerthixItemDisplayContext::dockPreview);
    EXPECT_EQ(viewing.mode, BerthixItemDisplayMode::view);
    EXPECT_EQ(viewing.dragSource, BerthixDockDragSource::dockPreview);
    EXPECT_FALSE(viewing.allowsDrop);
    // About 0.8276 is 48/58: the Dock's tile size over the 58-point icon base.
    EXPECT_NEAR(viewing.maximumScale, 0.8276, 0.0001);
    EXPECT_EQ(viewing.contentInsets, QMarginsF(14, 3, 14, 3));
    EXPECT_EQ(viewing.baseSpacing, 5);
    EXPECT_EQ(viewing.tileBaseHeight, 76);
    EXPECT_EQ(viewing.iconBaseSize, 58);
    EXPECT_FALSE(viewing.showsLabels);
    EXPECT_EQ(viewing.cornerRadius, 22);
    EXPECT_TRUE(viewing.showsShadow);
    EXPECT_EQ(viewing.draftItemCount, std::nullopt);
    EXPECT_FALSE(viewing.emptyText.isEmpty());

    // The third argument becomes draftItemCount. A 10-point tile gives a cap of 0.28, not 10/58
    // (about 0.17), so small tiles are not scaled in proportion.
    const BerthixDockStripConfiguration editing = BerthixDockStripConfiguration::layoutPreview(true, 10, 7);
    EXPECT_EQ(editing.mode, BerthixItemDisplayMode::edit);
    EXPECT_TRUE(editing.allowsDrop);
    EXPECT_DOUBLE_EQ(editing.maximumScale, 0.28);
    EXPECT_EQ(editing.draftItemCount, 7);
}

TEST(DockStripConfigurationTest, EditingLayoutPreviewHasRoomForTheNotRunningLine)
{
    const CorvaneCoreUI::ScopedCoreUIDesign design(oddSpacing());
    // Whatever the Dock tile size, the top inset stays 3 and the subtitle must end inside the
    // canvas.
    for (const double tileSize : {16.0, 30.0, 48.0, 64.0, 128.0}) {
        SCOPED_TRACE(tileSize);
        const BerthixDockStripConfiguration editing = BerthixDockStripConfiguration::layoutPreview(true, tileSize);
        EXPECT_EQ(editing.contentInsets.top(), 3);
        const QList<double> widths{58, 58};
        // Metrics for two 58-wide tiles laid out at the strip's preferred size.
        const BerthixDockStripMetrics metrics = BerthixDockStripCanvasLayoutPolicy::metrics(
            widths, BerthixDockStripCanvasLayoutPolicy::preferredSize(editing, widths), editing.maximumScale,
            editing.tileBaseHeight, editing.baseSpacing, editing.contentInsets);
        // The bottom of the subtitle line, measured from the top of the canvas, at the scale the
        // layout settled on.
        const double lineBottom = metrics.contentInsets.top()
                                  + BerthixIconItemTileView::dockSubtitleBottom(metrics.scale, editing.iconBaseSize);
        EXPECT_LE(lineBottom, metrics.canvasSize.height() + 1e-9);
    }
}

TEST(DockStripConfigurationTest, StylePreviewOffersNoEditing)
{
    const CorvaneCoreUI::ScopedCoreUIDesign design(oddSpacing());
    const BerthixDockStripConfiguration style = BerthixDockStripConfiguration::stylePreview();
    EXPECT_EQ(style.context, BerthixItemDisplayContext::stylePreview);
    EXPECT_EQ(style.mode, BerthixItemDisplayMode::view);
    EXPECT_EQ(style.dragSource, std::nullopt);
    EXPECT_FALSE(style.allowsDrop);
    // Unlike the layout preview, the style preview is always drawn at full scale.
    EXPECT_DOUBLE_EQ(style.maximumScale, 1);
    EXPECT_EQ(style.contentInsets, QMarginsF(11, 3, 11, 3));
    EXPECT_EQ(style.baseSpacing, 6);
    EXPECT_EQ(style.tileBaseHeight, 72);
    EXPECT_EQ(style.cornerRadius, 24);
    EXPECT_FALSE(style.showsShadow);
}

} // namespace
