#pragma once

#include <QtCore/QRectF>
#include <QtCore/QStringView>

class QColor;
class QPainter;
struct BerthixDockPaintContext;

// The few symbols the dock editor draws on its tiles ("lock.fill", "xmark.circle.fill", "plus.circle.fill",
// "plus.circle", "pin.circle.fill", "checkmark.circle.fill", "chevron.left", "chevron.right"), painted as simple
// shapes in one colour so they stay crisp at every strip scale.
namespace BerthixDockSymbols {

// Draws the symbol into `rect`; an unknown name draws nothing.
void paint(QPainter &painter, QStringView symbolName, const QRectF &rect, const QColor &color);
// The lock of a tile the user cannot remove, on a disc of its own so that it reads over any icon: application and
// accessory tiles alike.
void paintLockBadge(QPainter &painter, const QRectF &rect, const BerthixDockPaintContext &context);
// The red disc with a cross that removes a tile from the Dock, opaque over whatever icon lies under it.
void paintRemoveBadge(QPainter &painter, const QRectF &rect, const BerthixDockPaintContext &context);

} // namespace BerthixDockSymbols
