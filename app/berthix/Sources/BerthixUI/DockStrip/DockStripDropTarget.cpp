/*
 * Answers a drop over the strip from inputs passed in on each call, keeping no state between
 * calls. acceptedPayload decodes the MIME data and gates it through canAccept. dropAction picks
 * copy or move by the drag's source. visualDropInsertionIndex asks the resolver for the raw gap
 * under the pointer, passing the dragged tile's own position from sourceVisualIndex, then clamps
 * that gap to the editable span. A caller must therefore pass the current items with every query.
 */
#include "DockStripDropTarget.h"

#include <algorithm>

#include "DockDragSupport.h"
#include "DockStripTargetResolvers.h"

bool BerthixDockStripDropTarget::canAccept(const QList<BerthixDockStripItem> &items,
                                           const BerthixDockDragPayload &payload,
                                           std::optional<qsizetype> draftItemCount)
{
    switch (payload.source()) {
    case BerthixDockDragSource::dockPreview:
        // A dock-preview drag is accepted only when it carries a draft index from 0 up to, but not
        // including, the draft's count. That count is draftItemCount when given and otherwise the
        // gap helper's shown draft end. A payload without an index is rejected.
        return payload.sourceIndex() && *payload.sourceIndex() >= 0
               && *payload.sourceIndex() < draftItemCount.value_or(BerthixDockDraftGap::shownDraftEnd(items));
    case BerthixDockDragSource::hiddenDraftTray:
        return false;
    case BerthixDockDragSource::appGrid:
        break;
    }
    // An app-grid payload that is not an application, such as a separator, is always accepted;
    // only applications are checked for duplicates.
    const std::optional<BerthixDockApp> dropped = payload.item().asDockApp();
    if (!dropped)
        return true;
    // Only items inside the draft count here, so an application shown outside the draft with the
    // same bundle ID does not block the drop.
    return std::none_of(items.begin(), items.end(), [&dropped](const BerthixDockStripItem &item) {
        const std::optional<BerthixDockApp> app = item.app();
        return item.draftIndex() && app && app->bundleID() == dropped->bundleID();
    });
}

std::optional<BerthixDockDragPayload> BerthixDockStripDropTarget::acceptedPayload(
    const QMimeData *mimeData, bool isFromThisProcess, const QList<BerthixDockStripItem> &items,
    std::optional<qsizetype> draftItemCount)
{
    std::optional<BerthixDockDragPayload> payload =
        BerthixDockDragSupport::payloadFromThisProcess(mimeData, isFromThisProcess);
    if (!payload || !canAccept(items, *payload, draftItemCount))
        return std::nullopt;
    return payload;
}

Qt::DropAction BerthixDockStripDropTarget::dropAction(BerthixDockDragSource source)
{
    return source == BerthixDockDragSource::appGrid ? Qt::CopyAction : Qt::MoveAction;
}

std::optional<qsizetype> BerthixDockStripDropTarget::sourceVisualIndex(const QList<BerthixDockStripItem> &items,
                                                                       const BerthixDockDragPayload &payload)
{
    // Only dock-preview drags have a position in this strip. The match is by draft index, and the
    // first item whose draftIndex equals the payload's is returned.
    if (payload.source() != BerthixDockDragSource::dockPreview || !payload.sourceIndex())
        return std::nullopt;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items[index].draftIndex() == *payload.sourceIndex())
            return index;
    }
    return std::nullopt;
}

qsizetype BerthixDockStripDropTarget::clampedEditableVisualInsertion(const QList<BerthixDockStripItem> &items,
                                                                     qsizetype gap)
{
    std::optional<qsizetype> first;
    qsizetype last = 0;
    // Finds the first and last editable item; non-editable items between them do not split the
    // range. With editable items at 1 and 4, gap 7 gives min(max(7, 1), 5) = 5 and gap 0 gives 1.
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (!items[index].isLayoutEditable())
            continue;
        if (!first)
            first = index;
        last = index;
    }
    if (first)
        return std::min(std::max(gap, *first), last + 1);
    // Without editable items the drop goes to the first item that is not a Finder accessory, so
    // after any leading Finder accessories. If every item is one, or the list is empty, the result
    // is items.size().
    const auto notFinder = std::find_if(items.begin(), items.end(), [](const BerthixDockStripItem &item) {
        const BerthixDockPreviewAccessory *accessory = item.accessoryPayload();
        return !accessory || accessory->kind() != BerthixDockPreviewAccessoryKind::finder;
    });
    return std::distance(items.begin(), notFinder);
}

qsizetype BerthixDockStripDropTarget::visualDropInsertionIndex(QPointF point, const QList<QRectF> &tileFrames,
                                                               const QList<BerthixDockStripItem> &items,
                                                               const BerthixDockDragPayload &payload)
{
    const qsizetype gap =
        BerthixDockDropTargetResolver::insertionIndex(point, tileFrames, sourceVisualIndex(items, payload));
    return clampedEditableVisualInsertion(items, gap);
}

QSizeF BerthixDockStripDropTarget::placeholderSize(double scale)
{
    // The floors keep the placeholder visible at small scales: at scale 0.5 the size is max(26,
    // 30) = 30 wide by max(30, 44) = 44 tall.
    return QSizeF(std::max(scale * 52, 30.0), std::max(scale * 60, 44.0));
}
