#pragma once

#include <QtCore/QPointF>
#include <QtCore/Qt>

#include <optional>

#include <BerthixDomain/DockDragPayload.h>

// What an icon tile's pointer and keyboard gestures mean, decided apart from the tile that carries them out.
namespace BerthixIconTileGesture {

enum class KeyCommand { none, remove, primaryAction, moveLeft, moveRight };

// Backspace or Delete and Return, Space or Enter without modifiers; Left or Right with Alt alone. The keypad
// modifier is ignored.
KeyCommand keyCommand(int key, Qt::KeyboardModifiers modifiers);

enum class DragStep {
    none,
    // A dragging session on the pasteboard is asked for, once per press.
    requestSession,
    // The tile moves within its own strip.
    beginReorder,
    continueReorder,
};

struct DragState
{
    bool isDraggable = false;
    // The source of the press's payload; none: the tile is no drag source.
    std::optional<BerthixDockDragSource> payloadSource;
    // Where the press went down; none when no press is tracked.
    std::optional<QPointF> pressPoint;
    bool didStartDrag = false;
    bool didRequestSession = false;
};

// A travel of the drag threshold from the press starts a drag: a reorder for a tile of a dock picture, a session
// for any other source.
DragStep dragStep(const DragState &state, QPointF point);

} // namespace BerthixIconTileGesture
