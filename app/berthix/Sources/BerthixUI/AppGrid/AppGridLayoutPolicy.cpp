/*
 * Turns an item count and a viewport width into a column count, tile size and insets, then maps
 * indexes to frames and visible rectangles back to index ranges. The column count depends only on
 * the width, and the vertical gap serves as top and bottom inset.
 */
#include "AppGridLayoutPolicy.h"

#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>
#include <cmath>

namespace BerthixAppGridLayoutPolicy {

double horizontalGap()
{
    return QZUIDesign::current().atom().layout.compact;
}

double verticalGap()
{
    return QZUIDesign::current().atom().layout.standard;
}

double topInset()
{
    return verticalGap();
}

double bottomInset()
{
    return verticalGap();
}

BerthixAppGridLayoutMetrics metrics(std::int64_t itemCount, double width, double minimumHeight)
{
    const double g = horizontalGap();
    const double v = verticalGap();
    const double effectiveWidth = std::max(width, minimumTileWidth);
    // A short list (a search's few results) keeps the columns of the width, so that its tiles stand where and as
    // wide as they do in the whole list instead of spreading over the row.
    const auto columns =
        std::max<std::int64_t>(static_cast<std::int64_t>((effectiveWidth + g) / (minimumTileWidth + g)), 1);
    // Ceiling division: 10 items in 4 columns take 3 rows.
    const std::int64_t rows = itemCount == 0 ? 0 : (itemCount + columns - 1) / columns;
    // Gaps stand only between rows, so n rows carry n − 1 of them.
    const double blockHeight = rows == 0 ? 0 : double(rows) * tileHeight + double(rows - 1) * v;
    // With a gap of 8 and a width of 200: (200 + 8) / (112 + 8) gives 1 column, its 200 is clamped
    // to 148, and the left inset becomes (200 − 148) / 2 = 26.
    const double tileWidth =
        std::clamp((effectiveWidth - g * double(columns - 1)) / double(columns), minimumTileWidth, maximumTileWidth);
    const double leftInset =
        std::max((effectiveWidth - (double(columns) * tileWidth + double(columns - 1) * g)) / 2, 0.0);
    return {
        .itemCount = itemCount,
        .columns = columns,
        .rows = rows,
        .tileWidth = tileWidth,
        .tileHeight = tileHeight,
        .horizontalGap = g,
        .verticalGap = v,
        .leftInset = leftInset,
        .topInset = v,
        .contentHeight = std::max(minimumHeight, v + blockHeight + v),
    };
}

std::pair<std::int64_t, std::int64_t> itemIndexes(const QRectF &rect, const BerthixAppGridLayoutMetrics &metrics)
{
    if (metrics.itemCount <= 0 || metrics.rows <= 0 || rect.isEmpty())
        return {0, 0};
    const double pitch = metrics.tileHeight + metrics.verticalGap;
    // A y inside the top inset gives row −1 and is clamped to row 0; a y in the gap under a row
    // floors to that row.
    const auto rowAt = [&](double y) { return static_cast<std::int64_t>(std::floor((y - metrics.topInset) / pitch)); };
    const std::int64_t firstRow = std::clamp<std::int64_t>(rowAt(rect.top()), 0, metrics.rows - 1);
    // Clamped to at least the first row, so the range never runs backwards.
    const std::int64_t lastRow = std::clamp<std::int64_t>(rowAt(rect.bottom()), firstRow, metrics.rows - 1);
    // With a top inset of 16, a pitch of 124 and 4 columns, a rectangle from 0 to 300 covers rows
    // 0 to 2, items [0, 12), cut to the item count.
    return {std::min(firstRow * metrics.columns, metrics.itemCount),
            std::min((lastRow + 1) * metrics.columns, metrics.itemCount)};
}

} // namespace BerthixAppGridLayoutPolicy

QRectF BerthixAppGridLayoutMetrics::frame(std::int64_t index) const
{
    if (index < 0 || index >= itemCount)
        return {};
    // Row-major order: index 5 in 4 columns stands at column 1, row 1.
    const std::int64_t column = index % columns;
    const std::int64_t row = index / columns;
    return {leftInset + double(column) * (tileWidth + horizontalGap),
            topInset + double(row) * (tileHeight + verticalGap), tileWidth, tileHeight};
}
