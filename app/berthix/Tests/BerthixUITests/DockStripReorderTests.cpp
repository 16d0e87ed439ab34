/*
 * Checks that dragging tiles inside an edited dock strip reports moves and pins through the
 * strip's hooks and keeps its reorder state consistent. The fixture shows a 700-wide strip with
 * reduced motion and logs every onMoveItemToIndex and onPinItem call. Each drag is driven by
 * calling a tile's reorder callbacks directly, in began, changed, ended order. The strip is never
 * updated from the logged moves, so visual indices stay those of the last show call.
 */
#include <gtest/gtest.h>

#include <CoreUI/Style/DisplayOptions.h>
#include <TestSupport/EventLoop.h>

#include <BerthixUI/DockStrip/DockStripView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>

#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;
using Move = std::pair<qsizetype, qsizetype>;

// One logged pin: the pinned app's bundle ID and the draft index the strip chose; the defaulted
// equality lets whole lists compare in EXPECT_EQ.
struct Pin
{
    QString bundleID;
    qsizetype draftIndex;
    bool operator==(const Pin &) const = default;
};

// The strip is its own window, so window points are strip points. Tiles report the pointer through their reorder
// callbacks, as a drag past the threshold makes them do.
class DockStripReorderTest : public ::testing::Test
{
protected:
    DockStripReorderTest()
    {
        // With motion reduced a released tile settles at once, so tests can check that the reorder
        // has ended right after the release.
        QZDisplayOptions::shared().setReduceMotion(true);
        strip.resize(700, 100);
        strip.show();
        strip.onMoveItemToIndex = [this](qsizetype from, qsizetype to) { moves.append({from, to}); };
        strip.onPinItem = [this](const BerthixDockIconItem &item, qsizetype draftIndex) {
            pins.append({item.app()->bundleID(), draftIndex});
        };
    }
    ~DockStripReorderTest() override { QZDisplayOptions::shared().setReduceMotion(false); }

    // Five editable draft tiles, the divider and a running application outside the draft.
    static QList<BerthixDockStripItem> draft(std::initializer_list<const char *> names = {"A", "B", "C", "D", "E"})
    {
        QList<BerthixDockStripItem> items;
        for (const char *name : names)
            items.append(appIcon(QString::fromUtf8(name), items.size()));
        items.append(BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::sectionDivider()));
        // Music has no draft index and is pinnable, and sits at visual index 6 after the five
        // tiles and the divider.
        items.append(appIcon(QStringLiteral("Music"), std::nullopt, BerthixDockItemEditBehavior::pinnable));
        return items;
    }

    void show(const QList<BerthixDockStripItem> &items, bool isEditing = true)
    {
        // The arguments after the items are the running set, the custom icon set and the icon
        // revision, all empty or zero here.
        strip.update(items, {}, {}, 0, BerthixDockStripConfiguration::layoutPreview(isEditing, 58));
    }

    const BerthixIconItemTileActions &actions(qsizetype visualIndex) const
    {
        // Only valid for the index of an icon tile; the divider at index 5 is not an icon tile
        // view.
        return static_cast<BerthixIconItemTileView *>(strip.arrangedItemViews()[visualIndex])->actions();
    }

    // Picks up the tile at the index by its centre and lets go at the point.
    void drag(qsizetype visualIndex, QPointF release)
    {
        const QPointF start = strip.renderedViewFrames()[visualIndex].center();
        actions(visualIndex).reorderBegan(start);
        // The 4-point nudge gives one changed report before the release, as a real drag does.
        actions(visualIndex).reorderChanged(start + QPointF(4, 0));
        actions(visualIndex).reorderEnded(release);
    }

    double beyond(qsizetype visualIndex) const { return strip.renderedViewFrames()[visualIndex].right() + 20; }

    BerthixDockStripView strip;
    QList<Move> moves;
    QList<Pin> pins;
};

TEST_F(DockStripReorderTest, ReleasingAMovedTileRaisesTheMoveToItsGap)
{
    show(draft());
    const double y = strip.renderedViewFrames()[2].center().y();
    drag(2, {beyond(4), y});
    // Releasing a tile over its own place raises no move, so only two moves are logged; the gap
    // counts the source's own slot, so C dropped after E gives 5, not 4.
    drag(2, strip.renderedViewFrames()[2].center());
    drag(3, {strip.renderedViewFrames()[0].left() - 40, y});
    EXPECT_EQ(moves, (QList<Move>{{2, 5}, {3, 0}}));
    EXPECT_FALSE(strip.isInternalReorderRunning());
    EXPECT_EQ(strip.dropInsertionIndex(), std::nullopt);
}

TEST_F(DockStripReorderTest, APinnableTileIsPinnedWhereverItIsReleased)
{
    show(draft());
    // A release over its own tile still pins, at 5, the end of the five-tile draft; over the left
    // edge of C it pins at 2, before C.
    drag(6, strip.renderedViewFrames()[6].center());
    const QRectF c = strip.renderedViewFrames()[2];
    drag(6, {c.left() + 5, c.center().y()});
    EXPECT_EQ(pins, (QList<Pin>{{QStringLiteral("com.example.music"), 5}, {QStringLiteral("com.example.music"), 2}}));
    EXPECT_TRUE(moves.isEmpty());
}

TEST_F(DockStripReorderTest, TheLiftedTileFollowsThePointerAndOpensAGap)
{
    show(draft());
    const QRectF source = strip.renderedViewFrames()[1];
    actions(1).reorderBegan(source.center());
    EXPECT_TRUE(strip.isInternalReorderRunning());
    EXPECT_EQ(strip.dropPlaceholderFrame(), source);
    // Reports for another tile change nothing.
    actions(3).reorderChanged(QPointF(0, 0));
    EXPECT_EQ(strip.internalReorderTargetIndex(), 1);

    actions(1).reorderChanged(source.center() + QPointF(130, 0));
    EXPECT_EQ(strip.internalReorderProxyFrame(), source.translated(130, 0));
    // Gap 4 is counted with B's slot included: B's centre has passed A, C and D, so it lands
    // before E.
    EXPECT_EQ(strip.internalReorderTargetIndex(), 4);
    EXPECT_EQ(strip.dropInsertionIndex(), 4);
    // C and D slid left into the place B left.
    EXPECT_EQ(strip.renderedViewFrames()[2].left(), source.left());
}

TEST_F(DockStripReorderTest, OnlyEditableOrPinnableTilesOfAnEditedStripLift)
{
    QList<BerthixDockStripItem> items = draft();
    items[0] = appIcon(QStringLiteral("Locked"), std::nullopt, BerthixDockItemEditBehavior::locked);
    show(items);
    // A locked tile gets no reorder callback at all, so it can never start a drag.
    EXPECT_FALSE(actions(0).reorderBegan);
    actions(1).reorderBegan(strip.renderedViewFrames()[1].center());
    EXPECT_TRUE(strip.isInternalReorderRunning());
    actions(1).reorderEnded(strip.renderedViewFrames()[1].center());

    show(draft(), false);
    actions(1).reorderBegan(strip.renderedViewFrames()[1].center());
    // While viewing, the tile still has the callback, but beginning does not start a reorder.
    EXPECT_FALSE(strip.isInternalReorderRunning());
}

TEST_F(DockStripReorderTest, AnUpdateDuringTheReorderIsDrawnOnceAfterTheCopySettles)
{
    // Motion stays on here, so the release leaves a settling animation that the test can observe.
    QZDisplayOptions::shared().setReduceMotion(false);
    show(draft());
    const int renders = strip.tileSetRenderCount();
    const QRectF source = strip.renderedViewFrames()[2];
    actions(2).reorderBegan(source.center());
    actions(2).reorderChanged(QPointF(beyond(4), source.center().y()));
    show(draft({"A", "B", "D", "E", "C"}));
    show(draft({"A", "B", "D", "E", "C", "F"}));
    // Updates during the drag are held back and draw nothing yet.
    EXPECT_EQ(strip.tileSetRenderCount(), renders);

    actions(2).reorderEnded(QPointF(beyond(4), source.center().y()));
    EXPECT_TRUE(strip.isInternalReorderRunning());
    EXPECT_EQ(strip.renderedItemCount(), 7);
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return !strip.isInternalReorderRunning(); }));
    // Only the last held update, with F added, is drawn, in one render: six tiles, the divider and
    // Music.
    EXPECT_EQ(strip.tileSetRenderCount(), renders + 1);
    EXPECT_EQ(strip.renderedItemCount(), 8);
    EXPECT_TRUE(strip.internalReorderProxyFrame().isEmpty());
}

TEST_F(DockStripReorderTest, AReorderWhoseReleaseNeverComesEndsWhenTheStripIsHidden)
{
    show(draft());
    actions(1).reorderBegan(strip.renderedViewFrames()[1].center());
    show(draft({"B", "A", "C", "D", "E"}));
    strip.hide();
    // Hiding ends the reorder without raising a move, and the held update with B first is then
    // drawn.
    EXPECT_FALSE(strip.isInternalReorderRunning());
    EXPECT_TRUE(moves.isEmpty());
    EXPECT_EQ(strip.arrangedItemViews()[0]->accessibleName(), QStringLiteral("B"));
}

} // namespace
