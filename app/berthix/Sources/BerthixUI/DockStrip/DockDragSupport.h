#pragma once

#include <QtCore/QMimeData>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>
#include <optional>

#include <BerthixDomain/DockDragPayload.h>

class BerthixDockStripTile;

// The common ground of the dock editor's drag sources and destinations: the private type under which a payload
// travels, its writing and reading, and the pointer travel after which a press becomes a drag.
namespace BerthixDockDragSupport {

// "application/x-berthix-item".
const QString &pasteboardType();

// Points of pointer travel from the press; a travel of exactly this much starts a drag.
inline constexpr double dragThreshold = 4;

bool exceedsDragThreshold(QPointF pressPoint, QPointF currentPoint);

// The payload's JSON text under the private type, on data marked as made by this process.
std::unique_ptr<QMimeData> pasteboardItem(const BerthixDockDragPayload &payload);

// Whether the data is an object that pasteboardItem() made. A drag inside the process delivers its own data
// object, while another program's drag always arrives as data the platform made; so this tells a drag of this
// process also where the drop names no source (a platform without drag sessions of its own, such as offscreen).
bool isMadeByThisProcess(const QMimeData *mimeData);

// The decoded payload; none when the data is absent, not UTF-8 or not a complete payload.
std::optional<BerthixDockDragPayload> payload(const QMimeData *mimeData);

// The payload of a drag that this process started; none for a drag from any other program, whose data under the
// private type could name any path or application.
std::optional<BerthixDockDragPayload> payloadFromThisProcess(const QMimeData *mimeData, bool isFromThisProcess);

// A payload a destination may act on. Any program can offer data under the private type, so only a drag that this
// process started (`isFromThisProcess`) with a payload of the expected source and an index inside the draft is
// accepted; anything else is refused without a word.
std::optional<BerthixDockDragPayload> acceptedDraftPayload(const QMimeData *mimeData, bool isFromThisProcess,
                                                           BerthixDockDragSource expectedSource,
                                                           qsizetype draftItemCount);

// The image that is dragged or lifted: the tile's current drawing at its size; none for an empty tile.
std::optional<QImage> snapshotImage(const BerthixDockStripTile &tile, double devicePixelRatio);
// An application's icon as it is dragged: scaled to the size the tile draws it at, on a transparent ground, so that
// only the icon's own shape follows the pointer; a window system without a compositor cuts the drag window to the
// opaque pixels. None for an empty icon or size.
std::optional<QImage> iconImage(const QImage &icon, QSizeF size, double devicePixelRatio);
// The picture a drag window shows, each pixel wholly clear or wholly opaque. Without a compositor the window system
// cuts the drag window to the pixels that are not wholly clear and shows the window's white ground through any that
// are partly so, which turns a soft edge or shadow into a white square; cut to one bit, only the icon's own shape
// shows, alike with a compositor and without. A null image stays null.
QImage dragWindowImage(const QImage &picture);

// The number a drag operation is logged as: 1 copy, 16 move, 0 none.
int rawDragOperation(Qt::DropAction action);

// "[BerthixDrag] trace=<id> event=<event> source=<source> sourceIndex=<index>" and, when given, a blank and the
// details; "none", "unknown" and "nil" stand in for what is absent.
QString traceLine(const QString &event, const BerthixDockDragPayload *payload, const QString &details = {});
// Records the trace line.
void trace(const QString &event, const BerthixDockDragPayload *payload, const QString &details = {});

} // namespace BerthixDockDragSupport
