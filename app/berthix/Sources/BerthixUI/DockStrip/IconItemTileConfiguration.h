#pragma once

#include <QtCore/QPointF>

#include <functional>
#include <optional>

#include <BerthixDomain/DockDragPayload.h>
#include <BerthixDomain/DockIconItem.h>

#include "DockImageProvider.h"

// What one icon tile shows. Its presentation's capabilities decide everything the tile shows or allows.
struct BerthixIconItemTileConfiguration
{
    BerthixDockIconItemPresentation presentation;
    // The strip's scale; the dock layout only.
    double scale = 1;
    // Unscaled icon side in the dock layout.
    double iconBaseSize = 48;
    // The host's wish; the name label capability must also be present.
    bool showsLabel = true;
    // The host starts the icon load itself (ensureIconLoaded).
    bool lazyIcon = false;
    // What a drag of this tile carries; none: the tile is no drag source.
    std::optional<BerthixDockDragPayload> dragPayload;
    BerthixDockImageProvider imageProvider;
};

// What the tile's gestures call; an absent callback switches its gesture off.
struct BerthixIconItemTileActions
{
    std::function<void(const BerthixDockIconItem &)> add;
    std::function<void()> remove;
    std::function<void()> moveLeft;
    std::function<void()> moveRight;
    // Points in the host window's coordinates.
    std::function<void(QPointF)> reorderBegan;
    std::function<void(QPointF)> reorderChanged;
    std::function<void(QPointF)> reorderEnded;
    std::function<void()> changeIcon;
    std::function<void()> resetIcon;
};
