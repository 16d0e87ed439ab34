#pragma once

#include <QtGlobal>

class QColor;
class QPainter;
class QRect;
class QRectF;
class QWidget;

namespace QZFocusRing {

// The least contrast a focus ring keeps with what it is drawn on: below it a person does not find the ring.
inline constexpr double minimumContrast = 3.0;

// Draws the style's focus ring inside `rect` while `control`, a view that paints itself, has the keyboard focus; the
// same ring the kit's style gives Qt's own controls. Call it last in the paint event, so that it lies on top.
void draw(QPainter &painter, const QWidget *control, const QRect &rect);

// Draws the same ring inside `rect` whatever has the focus: for a part of `control` that holds the keyboard's place
// while a view around it has the focus (a selected tile of a grid, a chosen row).
void drawAround(QPainter &painter, const QWidget *control, const QRect &rect);

// Strokes the focus ring `width` wide just inside `rect`, rounded by `radius`, in `color`, and along its inside a line
// as wide in `separator`, a colour of the control's own that stands out from it: on a fill of the ring's colour (a
// selected segment, a switch that is on, a slider's filled groove) the ring then shows round a gap, as a button's
// does round its bezel.
void drawWithGap(QPainter &painter, const QRectF &rect, qreal radius, qreal width, const QColor &color,
                 const QColor &separator);

// The colour for a ring drawn on `ground`: `preferred` (the focus colour) where it keeps the minimum contrast with
// the ground, else whichever of the two stands out more. A selection can be filled in nearly the focus colour.
QColor colorOn(const QColor &ground, const QColor &preferred, const QColor &alternative);

} // namespace QZFocusRing
