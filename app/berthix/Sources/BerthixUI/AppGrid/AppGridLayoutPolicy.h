#pragma once

#include <QtCore/QRectF>

#include <cstdint>
#include <utility>

// Where the tiles of the application grid stand: rows of equal-width columns filling the visible width, centred once
// the tiles reach their widest, as many columns for a few tiles as for many. Coordinates are the grid document's, y
// growing downwards.
struct BerthixAppGridLayoutMetrics
{
    std::int64_t itemCount = 0;
    std::int64_t columns = 1;
    std::int64_t rows = 0;
    double tileWidth = 0;
    double tileHeight = 0;
    double horizontalGap = 0;
    double verticalGap = 0;
    // The same space stands right of the last column.
    double leftInset = 0;
    double topInset = 0;
    double contentHeight = 0;

    // The zero rectangle for an index outside the tiles.
    QRectF frame(std::int64_t index) const;

    bool operator==(const BerthixAppGridLayoutMetrics &) const = default;
};

// The gaps come from the live design at every call, so a changed design shows at the next layout pass.
namespace BerthixAppGridLayoutPolicy {

inline constexpr double minimumTileWidth = 112;
inline constexpr double maximumTileWidth = 148;
inline constexpr double tileHeight = 108;

double horizontalGap();
double verticalGap();
double topInset();
double bottomInset();

// A width below the narrowest tile is laid out as if it were that wide; the document is at least `minimumHeight`
// tall.
BerthixAppGridLayoutMetrics metrics(std::int64_t itemCount, double width, double minimumHeight);
// The half-open range of the tiles whose rows meet `rect`; the gap below a row and the top inset belong to the rows
// beside them, and a rectangle beyond the grid gives its first or last row.
std::pair<std::int64_t, std::int64_t> itemIndexes(const QRectF &rect, const BerthixAppGridLayoutMetrics &metrics);

} // namespace BerthixAppGridLayoutPolicy
