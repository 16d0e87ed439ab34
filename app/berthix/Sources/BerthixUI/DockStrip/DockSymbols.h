#pragma once

#include <QtCore/QRectF>
#include <QtCore/QStringView>

class QColor;
class QPainter;

// The few symbols the dock editor draws on its tiles ("lock.fill", "xmark.circle.fill", "plus.circle.fill",
// "plus.circle", "pin.circle.fill", "checkmark.circle.fill", "chevron.left", "chevron.right"), painted as simple
// shapes in one colour so they stay crisp at every strip scale.
namespace BerthixDockSymbols {

// Draws the symbol into `rect`; an unknown name draws nothing.
void paint(QPainter &painter, QStringView symbolName, const QRectF &rect, const QColor &color);

} // namespace BerthixDockSymbols
