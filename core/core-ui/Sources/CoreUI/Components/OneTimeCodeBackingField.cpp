/*
 * Makes a frameless line edit that paints nothing and only takes focus and keys; clicks become
 * callbacks instead of QLineEdit's own caret placement.
 */
#include "OneTimeCodeBackingField.h"

#include <QMouseEvent>

QZOneTimeCodeBackingField::QZOneTimeCodeBackingField()
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::NoContextMenu);
    setCursor(Qt::IBeamCursor);
}

// The slots draw text, caret and selection, so nothing is painted here.
void QZOneTimeCodeBackingField::paintEvent(QPaintEvent *) {}

void QZOneTimeCodeBackingField::mousePressEvent(QMouseEvent *event)
{
    click(event, false);
}

void QZOneTimeCodeBackingField::mouseDoubleClickEvent(QMouseEvent *event)
{
    click(event, true);
}

// Dragging would move the field's own selection under the slots' feet.
void QZOneTimeCodeBackingField::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void QZOneTimeCodeBackingField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::IBeamCursor : Qt::ArrowCursor);
    QLineEdit::changeEvent(event);
}

// The base handler is never called, so the field places no caret of its own; clicks on a disabled
// field or in a hidden window are swallowed, and the callbacks fire only once focus was really
// taken.
void QZOneTimeCodeBackingField::click(QMouseEvent *event, bool multiple)
{
    event->accept();
    if (!isEnabled() || !window()->isVisible())
        return;
    setFocus(Qt::MouseFocusReason);
    if (!hasFocus())
        return;
    if (onEditingBegan)
        onEditingBegan();
    if (onMouseSelection)
        onMouseSelection(event->position().x(), multiple);
}
