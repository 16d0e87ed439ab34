#pragma once

#include <QtCore/QList>

#include <BerthixDomain/DockPresentationSettings.h>
#include <BerthixDomain/PreviewComposition.h>

#include "DockStripItem.h"

// Turns the dock slice of a snapshot into strip items: the leading accessories, the tiles, the trailing
// accessories. Tiles whose layout item is neither a separator nor a complete application are left out; nothing
// else is filtered, duplicates included.
namespace BerthixDockPreviewItemComposer {

QList<BerthixDockStripItem> items(const QList<BerthixDockPreviewItemSnapshot> &previewItems,
                                  const BerthixDockPresentationSettings &presentationSettings);

} // namespace BerthixDockPreviewItemComposer
