#pragma once

#include <QtCore/QList>
#include <QtCore/QMimeData>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <optional>

#include <BerthixDomain/DockDragPayload.h>

#include "DockStripItem.h"

// The strip's decisions about a drop from outside, as functions of the strip's items, the tiles' frames, the pointer
// and the payload. Gaps are visual: 0 before the first item up to the number of items after the last.
namespace BerthixDockStripDropTarget {

// An application already in the draft cannot come from the app grid a second time; a tray card never lands here;
// a tile of a dock picture must say where it came from in the draft.
bool canAccept(const QList<BerthixDockStripItem> &items, const BerthixDockDragPayload &payload,
               std::optional<qsizetype> draftItemCount);

// The payload of a drag the strip may act on: started in this process, decoded and accepted.
std::optional<BerthixDockDragPayload> acceptedPayload(const QMimeData *mimeData, bool isFromThisProcess,
                                                      const QList<BerthixDockStripItem> &items,
                                                      std::optional<qsizetype> draftItemCount);

// Copy for the app grid, move for anything else, whatever the modifiers.
Qt::DropAction dropAction(BerthixDockDragSource source);

// The position of the dragged tile among the items when it comes from this dock picture.
std::optional<qsizetype> sourceVisualIndex(const QList<BerthixDockStripItem> &items,
                                           const BerthixDockDragPayload &payload);

// Drops land from just before the first editable tile to just after the last one; without an editable tile, right
// after the leading Finder accessories.
qsizetype clampedEditableVisualInsertion(const QList<BerthixDockStripItem> &items, qsizetype gap);

// The gap the pointer marks, clamped to the editable range.
qsizetype visualDropInsertionIndex(QPointF point, const QList<QRectF> &tileFrames,
                                   const QList<BerthixDockStripItem> &items, const BerthixDockDragPayload &payload);

// The size of the gap opened for a drop at the strip's scale.
QSizeF placeholderSize(double scale);

} // namespace BerthixDockStripDropTarget
