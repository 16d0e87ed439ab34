/*
 * Table tests for the pure functions that turn a position over a row of tile frames into an
 * insertion gap: one for drops, one for a lifted tile's centre during a reorder, and a reduction
 * that removes the source's slot from a gap.
 */
#include <gtest/gtest.h>

#include <BerthixUI/DockStrip/DockStripTargetResolvers.h>

namespace {

// Five 50-wide tiles with 10 between them: midpoints at 25, 85, 145, 205, 265.
QList<QRectF> fiveTiles()
{
    QList<QRectF> frames;
    for (int index = 0; index < 5; ++index)
        frames.append(QRectF(index * 60.0, 0, 50, 60));
    return frames;
}

TEST(DockDropTargetResolverTest, ChoosesTheInsertionGap)
{
    struct Case
    {
        const char *name;
        QPointF point;
        std::optional<qsizetype> sourceIndex;
        qsizetype expected;
    };
    // Without a source, the gap is the count of midpoints at or left of x. With a source in the
    // same strip, a point on a tile goes after a later tile, before an earlier one, and to its own
    // gap on itself. Points in gaps or below the tiles fall back to midpoints.
    const Case cases[] = {
        {"left of every midpoint", {0, 30}, std::nullopt, 0},
        {"exactly on the midpoint of tile 2", {145, 30}, std::nullopt, 3},
        {"just left of that midpoint", {144.9, 30}, std::nullopt, 2},
        {"right of every midpoint", {500, 30}, std::nullopt, 5},
        {"own strip over a later tile", {250, 30}, 2, 5},
        {"own strip over an earlier tile", {70, 30}, 2, 1},
        {"own strip over its own tile", {130, 30}, 2, 2},
        {"own strip in a gap between tiles", {55, 30}, 2, 1},
        {"own strip below the tiles", {230, 70}, 2, 4},
    };
    const QList<QRectF> frames = fiveTiles();
    for (const Case &drop : cases) {
        SCOPED_TRACE(drop.name);
        EXPECT_EQ(BerthixDockDropTargetResolver::insertionIndex(drop.point, frames, drop.sourceIndex), drop.expected);
    }
    // No frames give gap 0.
    EXPECT_EQ(BerthixDockDropTargetResolver::insertionIndex({10, 10}, {}, std::nullopt), 0);
}

TEST(DockReorderTargetResolverTest, ChoosesTheLandingGap)
{
    struct Case
    {
        const char *name;
        double centerX;
        qsizetype sourceIndex;
        qsizetype expected;
        qsizetype reduced;
    };
    // The source's own midpoint is skipped, and the gap follows the last tile passed, counted with
    // the source slot: at 210 with source 2, tiles 0, 1 and 3 are passed, so the gap is 4. The
    // reduced gap drops the source slot for gaps after it, so 4 becomes 3; a source outside the
    // frames comes back unchanged as the gap.
    const Case cases[] = {
        {"passed tiles 0, 1 and 3", 210, 2, 4, 3},
        {"passed only tiles 0 and 1", 150, 2, 2, 2},
        {"exactly on a midpoint counts as passed", 205, 2, 4, 3},
        {"back before every tile", 0, 2, 0, 0},
        {"past the last tile", 900, 2, 5, 4},
        {"first tile to the end", 900, 0, 5, 4},
        {"source below the frames", 100, -1, -1, -1},
        {"source past the frames", 100, 5, 5, 5},
    };
    const QList<QRectF> frames = fiveTiles();
    for (const Case &reorder : cases) {
        SCOPED_TRACE(reorder.name);
        const qsizetype gap =
            BerthixDockReorderTargetResolver::insertionIndex(reorder.centerX, frames, reorder.sourceIndex);
        EXPECT_EQ(gap, reorder.expected);
        EXPECT_EQ(BerthixDockReorderTargetResolver::reducedInsertionIndex(gap, reorder.sourceIndex), reorder.reduced);
    }
}

} // namespace
