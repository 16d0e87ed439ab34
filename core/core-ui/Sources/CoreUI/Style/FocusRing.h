#pragma once

class QPainter;
class QRect;
class QWidget;

namespace QZFocusRing {

// Draws the style's focus ring inside `rect` while `control`, a view that paints itself, has the keyboard focus; the
// same ring the kit's style gives Qt's own controls. Call it last in the paint event, so that it lies on top.
void draw(QPainter &painter, const QWidget *control, const QRect &rect);

// Draws the same ring inside `rect` whatever has the focus: for a part of `control` that holds the keyboard's place
// while a view around it has the focus (a selected tile of a grid, a chosen row).
void drawAround(QPainter &painter, const QWidget *control, const QRect &rect);

} // namespace QZFocusRing
