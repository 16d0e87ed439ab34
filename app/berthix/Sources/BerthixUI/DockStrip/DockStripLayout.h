#pragma once

#include <QtCore/QList>
#include <QtCore/QMarginsF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <BerthixDomain/DockIconItem.h>

class BerthixDockPreviewAccessory;
struct BerthixDockStripConfiguration;

// A strip fitted into its viewport.
struct BerthixDockStripMetrics
{
    // From base units to points, as drawn.
    double scale = 1;
    double spacing = 0;
    QMarginsF contentInsets;
    // The fit factor, at most 1, by which the maximum scale was reduced.
    double displayScale = 1;
    QSizeF canvasSize;

    bool operator==(const BerthixDockStripMetrics &) const = default;
};

namespace BerthixDockStripCanvasLayoutPolicy {

// Shrinks the row uniformly, never past the maximum scale, until it fits both sides of the viewport.
BerthixDockStripMetrics metrics(const QList<double> &itemBaseWidths, QSizeF viewportSize, double maximumItemScale,
                                double tileBaseHeight, double baseSpacing, const QMarginsF &contentInsets);

// The strip's intrinsic size at its maximum scale; an empty strip asks for room for its empty text.
QSizeF preferredSize(const BerthixDockStripConfiguration &configuration, const QList<double> &itemBaseWidths);

} // namespace BerthixDockStripCanvasLayoutPolicy

// Where one preview image of a folder stack is drawn, in the tile's artwork bounds.
struct BerthixDockStackArtworkLayout
{
    QRectF frame;
    // Radians.
    double rotation = 0;

    bool operator==(const BerthixDockStackArtworkLayout &) const = default;
};

namespace BerthixDockStackArtworkLayoutPolicy {

// At most three layouts, in drawing-list order. Only the width of the bounds is used.
QList<BerthixDockStackArtworkLayout> layouts(qsizetype itemCount, const QRectF &bounds, double scale,
                                             double iconBaseSize = 58);

} // namespace BerthixDockStackArtworkLayoutPolicy

namespace BerthixDockAccessoryIconLoadingPolicy {

// Only an accessory that may be read from the file system and names a target has its icon read from disk.
bool shouldLoadPathBackedIcon(const BerthixDockPreviewAccessory &accessory);

} // namespace BerthixDockAccessoryIconLoadingPolicy

namespace BerthixDockPlaceholderBodyLayoutPolicy {

// The body rectangle of a spacer tile.
QRectF frame(BerthixDockSeparatorItem separator, BerthixItemDisplayContext context, const QRectF &bounds, double scale,
             double iconBaseSize);

} // namespace BerthixDockPlaceholderBodyLayoutPolicy
