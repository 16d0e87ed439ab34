#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include <optional>

#include "DockStripItem.h"

// Where a drop from outside the strip inserts: a gap from 0 to the number of frames. The frames are the rendered
// tiles' in display order, in the point's coordinates; the source index is the dropped tile's visual index when it
// comes from this strip.
namespace BerthixDockDropTargetResolver {

qsizetype insertionIndex(QPointF point, const QList<QRectF> &tileFrames, std::optional<qsizetype> sourceIndex);

} // namespace BerthixDockDropTargetResolver

// Where a tile dragged within the strip lands. Gaps are counted in the list that still holds the dragged tile.
namespace BerthixDockReorderTargetResolver {

// The frames are those taken when the reorder began; an index outside them is returned unchanged. Leaving the tile
// where it was yields the source index; the gap just after it never results.
qsizetype insertionIndex(double draggedItemCenterX, const QList<QRectF> &tileFrames, qsizetype sourceIndex);

// The same gap counted in the list without the dragged tile.
qsizetype reducedInsertionIndex(qsizetype insertionIndex, qsizetype sourceIndex);

} // namespace BerthixDockReorderTargetResolver

// The draft position that a gap of the strip's visual row stands for: before the first draft tile at or after the
// gap; past every draft tile, the end of the whole draft when the strip shows only part of it.
namespace BerthixDockDraftGap {

qsizetype draftInsertionIndex(const QList<BerthixDockStripItem> &items, qsizetype visualGap,
                              std::optional<qsizetype> draftItemCount);

// One past the largest draft index among the items; 0 when none belongs to the draft.
qsizetype shownDraftEnd(const QList<BerthixDockStripItem> &items);

} // namespace BerthixDockDraftGap
