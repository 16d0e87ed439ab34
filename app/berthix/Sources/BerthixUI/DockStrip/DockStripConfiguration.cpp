#include "DockStripConfiguration.h"

#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>

#include <BerthixUI/Localization/BerthixL10n.h>

#include "IconItemTileView.h"

namespace {

// The Dock's tile size relative to a 58-point tile; a tiny Dock still draws a readable picture.
double maximumScaleForTileSize(double tileSize)
{
    return std::max(tileSize / 58.0, 0.28);
}

// While editing, applications that are not running say so in a line under their icon that hangs below the tile; the
// bottom inset grows by as much, in unscaled points, so the strip at its full size shows the whole line.
double notRunningLineRoom(bool isEditing, double maximumScale, double tileBaseHeight, double iconBaseSize)
{
    if (!isEditing)
        return 0;
    const double overhang =
        BerthixIconItemTileView::dockSubtitleBottom(maximumScale, iconBaseSize) - tileBaseHeight * maximumScale;
    return std::max(overhang, 0.0) / maximumScale;
}

} // namespace

BerthixDockStripConfiguration BerthixDockStripConfiguration::layoutPreview(bool isEditing, double tileSize,
                                                                           std::optional<qsizetype> draftItemCount)
{
    const QZAtomicTokens::Layout layout = QZUIDesign::current().atom().layout;
    BerthixDockStripConfiguration configuration;
    configuration.context = BerthixItemDisplayContext::dockPreview;
    configuration.mode = isEditing ? BerthixItemDisplayMode::edit : BerthixItemDisplayMode::view;
    configuration.dragSource = BerthixDockDragSource::dockPreview;
    configuration.allowsDrop = isEditing;
    configuration.emptyText = BerthixL10n::text(BerthixL10n::Key::dockStripEmptyLayout);
    configuration.baseSpacing = 5;
    configuration.maximumScale = maximumScaleForTileSize(tileSize);
    configuration.tileBaseHeight = 76;
    configuration.iconBaseSize = 58;
    configuration.contentInsets =
        QMarginsF(14, layout.compact, 14,
                  layout.compact
                      + notRunningLineRoom(isEditing, configuration.maximumScale, configuration.tileBaseHeight,
                                           configuration.iconBaseSize));
    configuration.showsLabels = false;
    configuration.cornerRadius = 22;
    configuration.showsShadow = true;
    configuration.draftItemCount = draftItemCount;
    return configuration;
}

BerthixDockStripConfiguration BerthixDockStripConfiguration::stylePreview(double tileSize)
{
    const QZAtomicTokens::Layout layout = QZUIDesign::current().atom().layout;
    BerthixDockStripConfiguration configuration;
    configuration.context = BerthixItemDisplayContext::stylePreview;
    configuration.mode = BerthixItemDisplayMode::view;
    configuration.dragSource = std::nullopt;
    configuration.allowsDrop = false;
    configuration.emptyText = BerthixL10n::text(BerthixL10n::Key::dockStripEmptyStylePreview);
    configuration.contentInsets = QMarginsF(layout.standard, layout.compact, layout.standard, layout.compact);
    configuration.baseSpacing = 6;
    configuration.maximumScale = maximumScaleForTileSize(tileSize);
    configuration.tileBaseHeight = 72;
    configuration.iconBaseSize = 58;
    configuration.showsLabels = false;
    configuration.cornerRadius = 24;
    configuration.showsShadow = false;
    configuration.draftItemCount = std::nullopt;
    return configuration;
}
