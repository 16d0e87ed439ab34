#pragma once

#include <QtCore/QMimeData>
#include <QtCore/QPointF>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <BerthixDomain/DockDragPayload.h>

// The common ground of the dock editor's drag sources and destinations: the private type under which a payload
// travels, its writing and reading, and the pointer travel after which a press becomes a drag.
namespace BerthixDockDragSupport {

// "application/x-berthix-item".
const QString &pasteboardType();

// Points of pointer travel from the press; a travel of exactly this much starts a drag.
inline constexpr double dragThreshold = 4;

bool exceedsDragThreshold(QPointF pressPoint, QPointF currentPoint);

// The payload's JSON text under the private type.
std::unique_ptr<QMimeData> pasteboardItem(const BerthixDockDragPayload &payload);

// The decoded payload; none when the data is absent, not UTF-8 or not a complete payload.
std::optional<BerthixDockDragPayload> payload(const QMimeData *mimeData);

// A payload a destination may act on. Any program can offer data under the private type, so only a drag that this
// process started (`isFromThisProcess`) with a payload of the expected source and an index inside the draft is
// accepted; anything else is refused without a word.
std::optional<BerthixDockDragPayload> acceptedDraftPayload(const QMimeData *mimeData, bool isFromThisProcess,
                                                           BerthixDockDragSource expectedSource,
                                                           qsizetype draftItemCount);

} // namespace BerthixDockDragSupport
