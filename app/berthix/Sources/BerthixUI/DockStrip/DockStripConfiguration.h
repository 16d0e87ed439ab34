#pragma once

#include <QtCore/QMarginsF>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/DockDragPayload.h>
#include <BerthixDomain/ItemCapabilities.h>

// How one strip looks and behaves. Lengths are unscaled base units, in which an application tile is 58 wide.
struct BerthixDockStripConfiguration
{
    BerthixItemDisplayContext context = BerthixItemDisplayContext::dockPreview;
    BerthixItemDisplayMode mode = BerthixItemDisplayMode::view;
    // What the tiles write into the drag payloads they offer; none: they offer none.
    std::optional<BerthixDockDragSource> dragSource;
    bool allowsDrop = false;
    // Already localized.
    QString emptyText;
    // Between the canvas edge and the tiles.
    QMarginsF contentInsets;
    double baseSpacing = 0;
    // The fit to the viewport can only shrink it.
    double maximumScale = 1;
    double tileBaseHeight = 0;
    double iconBaseSize = 58;
    bool showsLabels = false;
    // Of the glass background.
    double cornerRadius = 0;
    bool showsShadow = false;
    // The number of draft items when the strip shows only part of the draft.
    std::optional<qsizetype> draftItemCount;

    bool operator==(const BerthixDockStripConfiguration &) const = default;

    // The draft layout of the main window's dock editor. Reads the design and the texts in force.
    static BerthixDockStripConfiguration layoutPreview(bool isEditing, double tileSize = 58,
                                                       std::optional<qsizetype> draftItemCount = std::nullopt);
    // The preview row of the icon style page. Reads the design and the texts in force.
    static BerthixDockStripConfiguration stylePreview(double tileSize = 58);
};
