/*
 * Builds the strip's item list in three passes: the leading accessories, then one icon item per
 * snapshot in order, then the trailing accessories. This keeps each accessory at its end of the
 * strip, whatever the snapshots hold.
 */
#include "DockPreviewItemComposer.h"

QList<BerthixDockStripItem> BerthixDockPreviewItemComposer::items(
    const QList<BerthixDockPreviewItemSnapshot> &previewItems,
    const BerthixDockPresentationSettings &presentationSettings)
{
    QList<BerthixDockStripItem> result;
    result.reserve(presentationSettings.leadingAccessories.size() + previewItems.size()
                   + presentationSettings.trailingAccessories.size());
    for (const BerthixDockPreviewAccessory &accessory : presentationSettings.leadingAccessories)
        result.append(BerthixDockStripItem::accessory(accessory));
    for (const BerthixDockPreviewItemSnapshot &snapshot : previewItems) {
        // When a snapshot's layout item yields no icon item, that snapshot is skipped. The tiles
        // that follow are not renumbered, because each carries the draft index from its own
        // snapshot's ownership.
        std::optional<BerthixDockIconItem> item = BerthixDockIconItem::fromLayoutItem(snapshot.item);
        if (!item)
            continue;
        result.append(BerthixDockStripItem::icon(
            {std::move(*item), snapshot.identity, snapshot.ownership.draftIndex(), snapshot.ownership.editBehavior()}));
    }
    for (const BerthixDockPreviewAccessory &accessory : presentationSettings.trailingAccessories)
        result.append(BerthixDockStripItem::accessory(accessory));
    return result;
}
