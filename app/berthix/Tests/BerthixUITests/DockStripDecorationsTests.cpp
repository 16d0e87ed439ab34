/*
 * Checks the dock strip's decorations. One is a section divider that insets its separator line
 * inside its tile and shows a lock badge only while editing. The other is a glass background whose
 * shadow scales with its geometry and whose drawn picture is cached by shape. Each test drives a
 * view through its setters and reads the computed frames or counters back.
 */
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <BerthixUI/DockStrip/DockStripDecorations.h>

namespace {

TEST(DockSectionDividerTest, InsetsTheLineAndPlacesTheBadge)
{
    BerthixDockSectionDividerView divider(true);
    divider.setTileSize(QSizeF(10, 76));
    // A 76-high tile loses 10 at the top and 10 at the bottom, leaving a 56-high line centred at x
    // 5 of the 10-wide tile; the 12-wide badge centred there starts at x -1.
    EXPECT_DOUBLE_EQ(divider.separatorFrame().top(), 10);
    EXPECT_DOUBLE_EQ(divider.separatorFrame().height(), 56);
    EXPECT_DOUBLE_EQ(divider.separatorFrame().center().x(), 5);
    EXPECT_EQ(divider.lockBadgeFrame(), QRectF(-1, 6.08, 12, 12));
    EXPECT_TRUE(divider.isShowingLockBadge());

    // A zero height collapses the line to zero height rather than a negative one.
    divider.setTileSize(QSizeF(10, 0));
    EXPECT_DOUBLE_EQ(divider.separatorFrame().height(), 0);
    divider.setEditing(false);
    EXPECT_FALSE(divider.isShowingLockBadge());
}

TEST(DockGlassBackgroundTest, ShadowFollowsScaleAndSwitch)
{
    BerthixDockGlassBackgroundView glass;
    // Scale 0 is floored to 0.01, so radius 18 and offset 6 shrink to 0.18 and 0.06 instead of
    // vanishing, while opacity stays 0.18.
    glass.setGeometryScale(0);
    EXPECT_DOUBLE_EQ(glass.shadowRadius(), 18 * 0.01);
    EXPECT_DOUBLE_EQ(glass.shadowOffset(), 6 * 0.01);
    EXPECT_DOUBLE_EQ(glass.shadowOpacity(), 0.18);

    glass.setGeometryScale(0.5);
    // Turning the shadow off zeroes opacity and radius but leaves the offset at 6 × 0.5.
    glass.setShowsShadow(false);
    EXPECT_DOUBLE_EQ(glass.shadowOpacity(), 0);
    EXPECT_DOUBLE_EQ(glass.shadowRadius(), 0);
    EXPECT_DOUBLE_EQ(glass.shadowOffset(), 3);

    // 0.5009 reads back as 0.5 and 26.0005 as 26, so such tiny drifts do not count as new values.
    glass.setGeometryScale(0.5009);
    EXPECT_DOUBLE_EQ(glass.geometryScale(), 0.5);
    glass.setCornerRadius(26.0005);
    EXPECT_DOUBLE_EQ(glass.cornerRadius(), 26);
}

TEST(DockGlassBackgroundTest, RedrawsItsPictureOnlyForANewShape)
{
    BerthixDockGlassBackgroundView glass;
    QImage canvas(400, 120, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    // Moving the rect without resizing reuses the picture; a new corner radius and then a new
    // width each force one more build, giving 3.
    glass.paint(painter, QRectF(20, 20, 300, 70), BerthixDockPaintContext::current());
    glass.paint(painter, QRectF(40, 20, 300, 70), BerthixDockPaintContext::current());
    EXPECT_EQ(glass.pictureBuildCount(), 1);
    glass.setCornerRadius(12);
    glass.paint(painter, QRectF(40, 20, 300, 70), BerthixDockPaintContext::current());
    glass.paint(painter, QRectF(40, 20, 310, 70), BerthixDockPaintContext::current());
    EXPECT_EQ(glass.pictureBuildCount(), 3);
}

} // namespace
