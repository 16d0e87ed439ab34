/*
 * Geometry for the strip, with no state. It computes the canvas metrics that shrink a row of tiles
 * uniformly to fit its viewport and the preferred size at the maximum scale. It also computes the
 * fanned frames of a folder stack's previews and a spacer's body rectangle, and gives the rule for
 * loading an accessory icon from disk. Several inputs, NaN included, are clamped before they are
 * used as divisors or sizes.
 */
#include "DockStripLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <BerthixDomain/DockPreviewAccessory.h>

#include "DockStripConfiguration.h"

namespace {

// A side below one point, or not a number, counts as one point.
double atLeastOne(double value)
{
    return std::isnan(value) ? 1.0 : std::max(value, 1.0);
}

double sum(const QList<double> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

} // namespace

BerthixDockStripMetrics BerthixDockStripCanvasLayoutPolicy::metrics(const QList<double> &itemBaseWidths,
                                                                    QSizeF viewportSize, double maximumItemScale,
                                                                    double tileBaseHeight, double baseSpacing,
                                                                    const QMarginsF &contentInsets)
{
    // The scale is floored at 0.01 so that content sizes, and the fit divisors built from them,
    // stay positive for a positive tile height.
    const double maximumScale = std::isnan(maximumItemScale) ? 0.01 : std::max(maximumItemScale, 0.01);
    const double contentHeight = (tileBaseHeight + contentInsets.top() + contentInsets.bottom()) * maximumScale;
    BerthixDockStripMetrics result;
    // With no items there is nothing to shrink: the canvas fills the viewport width and is at most
    // one content height tall.
    if (itemBaseWidths.isEmpty()) {
        result.scale = maximumScale;
        result.displayScale = 1;
        result.canvasSize =
            QSizeF(atLeastOne(viewportSize.width()), std::min(atLeastOne(viewportSize.height()), contentHeight));
    } else {
        const double count = static_cast<double>(itemBaseWidths.size());
        // The width at maximum scale is the base widths plus count - 1 gaps plus the side insets.
        // For widths 64 and 64, spacing 8, insets 10 + 10 and scale 2, that is (128 + 8 + 20) * 2
        // = 312. In a viewport 156 wide with enough height, fit is 0.5, the scale is 1 and the
        // canvas is 156 wide.
        const double contentWidth =
            (sum(itemBaseWidths) + (count - 1) * baseSpacing + contentInsets.left() + contentInsets.right())
            * maximumScale;
        const double fit = std::min({1.0, atLeastOne(viewportSize.width()) / atLeastOne(contentWidth),
                                     atLeastOne(viewportSize.height()) / atLeastOne(contentHeight)});
        result.scale = maximumScale * fit;
        result.displayScale = fit;
        result.canvasSize = QSizeF(contentWidth * fit, contentHeight * fit);
    }
    // Spacing and insets use the final scale rather than the maximum, so they shrink along with
    // the tiles.
    result.spacing = baseSpacing * result.scale;
    result.contentInsets = contentInsets * result.scale;
    return result;
}

QSizeF BerthixDockStripCanvasLayoutPolicy::preferredSize(const BerthixDockStripConfiguration &configuration,
                                                         const QList<double> &itemBaseWidths)
{
    const QMarginsF &insets = configuration.contentInsets;
    const double sides = insets.left() + insets.right();
    const double count = static_cast<double>(itemBaseWidths.size());
    // An empty strip asks for at least 260 wide, or 160 beyond its side insets if that is more.
    // That width is not multiplied by the maximum scale, while the height always is.
    const double width =
        itemBaseWidths.isEmpty()
            ? std::max(sides + 160, 260.0)
            : (sides + (count - 1) * configuration.baseSpacing + sum(itemBaseWidths)) * configuration.maximumScale;
    const double height = (configuration.tileBaseHeight + insets.top() + insets.bottom()) * configuration.maximumScale;
    return {width, height};
}

QList<BerthixDockStackArtworkLayout> BerthixDockStackArtworkLayoutPolicy::layouts(qsizetype itemCount,
                                                                                  const QRectF &bounds, double scale,
                                                                                  double iconBaseSize)
{
    struct Fan
    {
        double edgeFactor;
        double dx;
        double yFactor;
        double rotation;
    };
    static constexpr Fan fan[] = {{0.92, 0, 8, 0}, {0.86, -3, 5, -0.07}, {0.80, 3, 2, 0.08}};

    const qsizetype count =
        std::min(std::max<qsizetype>(itemCount, 0), BerthixDockDirectoryPresentation::maximumPreviewItemCount);
    if (count == 0)
        return {};
    const double s = std::isnan(scale) ? 0.0 : std::max(scale, 0.0);
    const double width = bounds.width();
    // The side is the scaled icon size, at least one point unless the bounds are narrower, and
    // never wider than the bounds. Scale 1 with the default 58 in bounds 40 wide gives 40.
    const double side = std::min(std::max(s * iconBaseSize, 1.0), width);
    // A single preview is centered, unrotated, and placed 6 scaled points down.
    if (count == 1)
        return {{QRectF((width - side) * 0.5, 6 * s, side, side), 0}};

    QList<BerthixDockStackArtworkLayout> result;
    for (qsizetype index = 0; index < count; ++index) {
        const Fan &step = fan[index];
        // Each fanned preview takes its entry's fraction of the side, never below 0.78 of it. It
        // is centered, shifted sideways by the entry's offset times the scale, and its vertical
        // offset is kept at zero or more.
        const double edge = std::max(step.edgeFactor, 0.78) * side;
        result.append(
            {QRectF((width - edge) * 0.5 + step.dx * s, std::max(step.yFactor * s, 0.0), edge, edge), step.rotation});
    }
    return result;
}

bool BerthixDockAccessoryIconLoadingPolicy::shouldLoadPathBackedIcon(const BerthixDockPreviewAccessory &accessory)
{
    // Both conditions are needed: a file-system access policy and a target path.
    return accessory.accessPolicy() == BerthixDockPreviewAccessoryAccessPolicy::fileSystem
           && accessory.targetPath().has_value();
}

QRectF BerthixDockPlaceholderBodyLayoutPolicy::frame(BerthixDockSeparatorItem separator,
                                                     BerthixItemDisplayContext context, const QRectF &bounds,
                                                     double scale, double iconBaseSize)
{
    const double width = bounds.width();
    const double height = bounds.height();
    // In the app grid the body ignores the scale. It is 44 wide for a large separator and
    // proportionally narrower for others by their base dock widths, capped at the bounds' width,
    // sits 6 down and is at most 44 tall.
    if (context == BerthixItemDisplayContext::appGrid) {
        const double ratio = baseDockWidth(separator) / baseDockWidth(BerthixDockSeparatorItem::large);
        const double bodyWidth = std::min(44 * ratio, width);
        return QRectF((width - bodyWidth) / 2, 6, bodyWidth, std::min(std::max(height - 6, 0.0), 44.0));
    }
    // Elsewhere the body spans the full bounds width and starts 6 scaled points down, but no lower
    // than the bounds' height. Its height is the scaled icon size, cut to the room left below that
    // top edge.
    const double s = std::max(scale, 0.0);
    const double y = std::min(6 * s, height);
    return QRectF(bounds.x(), y, width, std::min(std::max(s * iconBaseSize, 0.0), std::max(height - y, 0.0)));
}
