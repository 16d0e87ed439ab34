/*
 * Turns a key press or a pointer move into a tile command without touching any tile. keyCommand
 * maps a key and its modifiers to a command, and dragStep reads a snapshot of the press state to
 * pick the next drag step, so the tile view only carries out what these functions decide.
 */
#include "IconItemTileGesture.h"

#include <QtCore/QLineF>

#include "DockDragSupport.h"

BerthixIconTileGesture::KeyCommand BerthixIconTileGesture::keyCommand(int key, Qt::KeyboardModifiers modifiers)
{
    // Clearing the keypad bit first lets the keypad's Enter and arrow keys match the plain
    // comparisons below.
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return KeyCommand::remove;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return KeyCommand::primaryAction;
        default:
            return KeyCommand::none;
        }
    }
    if (modifiers == Qt::AltModifier && key == Qt::Key_Left)
        return KeyCommand::moveLeft;
    if (modifiers == Qt::AltModifier && key == Qt::Key_Right)
        return KeyCommand::moveRight;
    return KeyCommand::none;
}

BerthixIconTileGesture::DragStep BerthixIconTileGesture::dragStep(const DragState &state, QPointF point)
{
    if (!state.isDraggable || !state.payloadSource || !state.pressPoint
        || !BerthixDockDragSupport::exceedsDragThreshold(*state.pressPoint, point))
        return DragStep::none;
    // A source other than a dock preview asks for one session per press; a preview tile first
    // begins its reorder, then continues it on each later move.
    if (*state.payloadSource != BerthixDockDragSource::dockPreview)
        return state.didRequestSession ? DragStep::none : DragStep::requestSession;
    return state.didStartDrag ? DragStep::continueReorder : DragStep::beginReorder;
}
