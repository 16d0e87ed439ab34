/*
 * Tests the grid's pure layout policy. metrics() turns an item count and a view size into columns,
 * rows, tile width, gaps, insets and content height. itemIndexes() maps a rectangle to the
 * half-open range of items in the rows it meets. Each test installs a scoped design whose spacing
 * tokens the policy reads on every call.
 */
#include <gtest/gtest.h>

#include <CoreUI/Design/LiveDesign.h>

#include <BerthixUI/AppGrid/AppGridLayoutPolicy.h>

namespace {

namespace Policy = BerthixAppGridLayoutPolicy;

// Gaps of 8 between columns and 12 between rows.
QZUIDesignTokens spacing(double compact = 8, double standard = 12)
{
    // compact becomes the horizontal gap, and standard becomes the vertical gap and both insets,
    // as the last test shows when both change.
    return QZUIDesignTokens(QZColorTokens::system(), QZTypographyTokens::system(),
                            QZSpacingTokens{.tight = 2, .compact = compact, .standard = standard, .spacious = 20});
}

TEST(AppGridLayoutPolicyTest, FillsTheWidthWithColumnsThenCentres)
{
    const CorvaneCoreUI::ScopedCoreUIDesign design(spacing());
    struct Case
    {
        const char *name;
        std::int64_t items;
        double width;
        double height;
        std::int64_t columns;
        std::int64_t rows;
        double tileWidth;
        double leftInset;
        double contentHeight;
    };
    // Tiles span 112 to 148 wide with gaps of 8. At 472, 4×112 + 3×8 = 472 gives four columns. At
    // 471 only three fit, at the 148 maximum: 3×148 + 2×8 = 460, leaving (471 − 460)/2 = 5.5 on
    // each side. Content height is 12 + rows×108 + (rows − 1)×12 + 12, but never less than the
    // view: 24 for no tiles in a short view, and 900 when the view is taller.
    const Case table[] = {
        {"no tiles", 0, 500, 300, 4, 0, 119, 0, 300},
        {"no tiles in a short grid", 0, 500, 10, 4, 0, 119, 0, 24},
        // A search's few results stand in the columns of the whole list, not spread over the row.
        {"two tiles, wide", 2, 1000, 100, 8, 1, 118, 0, 132},
        {"exactly four columns of the narrowest", 10, 472, 100, 4, 3, 112, 0, 12 + 3 * 108 + 2 * 12 + 12},
        {"a point less: three wider columns", 10, 471, 100, 3, 4, 148, (471.0 - 444 - 16) / 2,
         12 + 4 * 108 + 3 * 12 + 12},
        {"between the bounds the row fills the width", 10, 700, 100, 5, 2, (700.0 - 32) / 5, 0, 12 + 2 * 108 + 12 + 12},
        {"narrower than a tile", 3, 50, 100, 1, 3, 112, 0, 12 + 3 * 108 + 2 * 12 + 12},
        {"taller than the tiles", 3, 400, 900, 3, 1, 128, 0, 900},
    };
    for (const Case &grid : table) {
        SCOPED_TRACE(grid.name);
        const BerthixAppGridLayoutMetrics metrics = Policy::metrics(grid.items, grid.width, grid.height);
        EXPECT_EQ(metrics.itemCount, grid.items);
        EXPECT_EQ(metrics.columns, grid.columns);
        EXPECT_EQ(metrics.rows, grid.rows);
        EXPECT_DOUBLE_EQ(metrics.tileWidth, grid.tileWidth);
        EXPECT_EQ(metrics.tileHeight, 108);
        EXPECT_EQ(metrics.horizontalGap, 8);
        EXPECT_EQ(metrics.verticalGap, 12);
        EXPECT_DOUBLE_EQ(metrics.leftInset, grid.leftInset);
        EXPECT_EQ(metrics.topInset, 12);
        EXPECT_DOUBLE_EQ(metrics.contentHeight, grid.contentHeight);
    }
}

TEST(AppGridLayoutPolicyTest, PlacesTilesAndFindsTheRowsARectangleMeets)
{
    const CorvaneCoreUI::ScopedCoreUIDesign design(spacing());
    const BerthixAppGridLayoutMetrics metrics = Policy::metrics(10, 472, 100);
    // With four columns, item 5 sits in row 1, column 1: x = 112 + 8 = 120 and y = 12 + 108 + 12 =
    // 132.
    EXPECT_EQ(metrics.frame(0), QRectF(0, 12, 112, 108));
    EXPECT_EQ(metrics.frame(5), QRectF(120, 132, 112, 108));
    // An index outside 0..itemCount−1 gives an empty rectangle.
    EXPECT_EQ(metrics.frame(10), QRectF());
    EXPECT_EQ(metrics.frame(-1), QRectF());

    using Range = std::pair<std::int64_t, std::int64_t>;
    struct Case
    {
        const char *name;
        QRectF rect;
        Range expected;
    };
    // Rectangles above the grid or in the top inset clamp to the first row, and those below clamp
    // to the last. A gap (y 122 to 130) counts with the row above it. An empty rectangle gives (0,
    // 0).
    const Case table[] = {
        {"above the grid", QRectF(0, -100, 400, 50), Range(0, 4)},
        {"the top inset", QRectF(0, 0, 400, 5), Range(0, 4)},
        {"the gap below the first row", QRectF(0, 122, 400, 8), Range(0, 4)},
        {"the second row", QRectF(0, 132, 400, 20), Range(4, 8)},
        {"two rows", QRectF(0, 100, 400, 100), Range(0, 8)},
        {"the partly filled last row", QRectF(0, 260, 400, 20), Range(8, 10)},
        {"below the grid", QRectF(0, 1000, 400, 100), Range(8, 10)},
        {"an empty rectangle", QRectF(0, 132, 400, 0), Range(0, 0)},
    };
    for (const Case &rect : table) {
        SCOPED_TRACE(rect.name);
        EXPECT_EQ(Policy::itemIndexes(rect.rect, metrics), rect.expected);
    }
    // With no items, any rectangle yields the empty range.
    EXPECT_EQ(Policy::itemIndexes(QRectF(0, 0, 100, 100), Policy::metrics(0, 472, 100)), Range(0, 0));
}

TEST(AppGridLayoutPolicyTest, ReadsTheDesignAtEveryCall)
{
    BerthixAppGridLayoutMetrics before;
    {
        const CorvaneCoreUI::ScopedCoreUIDesign design(spacing());
        before = Policy::metrics(10, 700, 100);
        // Same design and inputs give equal metrics.
        EXPECT_EQ(Policy::metrics(10, 700, 100), before);
    }
    // Changing only the tokens changes the result, so nothing is cached from an earlier design.
    const CorvaneCoreUI::ScopedCoreUIDesign design(spacing(4, 16));
    const BerthixAppGridLayoutMetrics after = Policy::metrics(10, 700, 100);
    EXPECT_EQ(after.horizontalGap, 4);
    EXPECT_EQ(after.verticalGap, 16);
    EXPECT_EQ(after.topInset, 16);
    EXPECT_EQ(Policy::bottomInset(), 16);
    EXPECT_NE(after, before);
}

} // namespace
