/*
 * Pure functions that turn pointer positions and tile frames into insertion gaps, and turn a
 * visual gap into a draft position. Frames are walked left to right, and a gap is a count of the
 * tiles before it.
 */
#include "DockStripTargetResolvers.h"

#include <algorithm>

qsizetype BerthixDockDropTargetResolver::insertionIndex(QPointF point, const QList<QRectF> &tileFrames,
                                                        std::optional<qsizetype> sourceIndex)
{
    // A point over a frame of a strip-sourced drag picks that tile's slot. Example: with source 1,
    // a point over tile 0 gives 0 and a point over tile 3 gives 4, the gap after it.
    if (sourceIndex) {
        for (qsizetype index = 0; index < tileFrames.size(); ++index) {
            const QRectF &frame = tileFrames[index];
            if (point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top()
                && point.y() < frame.bottom())
                return index <= *sourceIndex ? index : index + 1;
        }
    }
    // Otherwise the gap lies before the first tile whose centre is right of the point. Empty
    // frames give 0.
    for (qsizetype index = 0; index < tileFrames.size(); ++index) {
        if (tileFrames[index].center().x() > point.x())
            return index;
    }
    return tileFrames.size();
}

qsizetype BerthixDockReorderTargetResolver::insertionIndex(double draggedItemCenterX, const QList<QRectF> &tileFrames,
                                                           qsizetype sourceIndex)
{
    // An invalid source is passed back unchanged.
    if (sourceIndex < 0 || sourceIndex >= tileFrames.size())
        return sourceIndex;
    qsizetype passed = 0;
    // Counts the other tiles whose centres the dragged centre has reached, stopping at the first
    // it has not.
    for (qsizetype index = 0; index < tileFrames.size(); ++index) {
        if (index == sourceIndex)
            continue;
        if (draggedItemCenterX < tileFrames[index].center().x())
            break;
        ++passed;
    }
    // Counts above the source skip the gap just after it. With source 1, passing one tile gives 1
    // and passing two gives 3, never 2.
    return passed <= sourceIndex ? passed : passed + 1;
}

qsizetype BerthixDockReorderTargetResolver::reducedInsertionIndex(qsizetype insertionIndex, qsizetype sourceIndex)
{
    // Gaps past the source lose one place: 3 with source 1 gives 2. Gaps at or before it are
    // unchanged.
    return sourceIndex < insertionIndex ? insertionIndex - 1 : insertionIndex;
}

qsizetype BerthixDockDraftGap::draftInsertionIndex(const QList<BerthixDockStripItem> &items, qsizetype visualGap,
                                                   std::optional<qsizetype> draftItemCount)
{
    // A negative gap counts from 0. The first item at or after the gap that belongs to the draft
    // gives its draft index.
    for (qsizetype index = std::max<qsizetype>(visualGap, 0); index < items.size(); ++index) {
        if (const std::optional<qsizetype> draftIndex = items[index].draftIndex())
            return *draftIndex;
    }
    // Past every draft item, the full draft count wins over the shown end when it is known.
    return draftItemCount ? *draftItemCount : shownDraftEnd(items);
}

qsizetype BerthixDockDraftGap::shownDraftEnd(const QList<BerthixDockStripItem> &items)
{
    qsizetype end = 0;
    for (const BerthixDockStripItem &item : items) {
        if (const std::optional<qsizetype> draftIndex = item.draftIndex())
            end = std::max(end, *draftIndex + 1);
    }
    return end;
}
