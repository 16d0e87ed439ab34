#include "DockStripConfiguration.h"

#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>

#include <BerthixUI/Localization/BerthixL10n.h>

namespace {

// The Dock's tile size relative to a 58-point tile; a tiny Dock still draws a readable picture.
double maximumScaleForTileSize(double tileSize)
{
    return std::max(tileSize / 58.0, 0.28);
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
    configuration.contentInsets = QMarginsF(14, layout.compact, 14, layout.compact);
    configuration.baseSpacing = 5;
    configuration.maximumScale = maximumScaleForTileSize(tileSize);
    configuration.tileBaseHeight = 76;
    configuration.iconBaseSize = 58;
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
