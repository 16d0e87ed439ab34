#include "SurfaceLayer.h"

#include <QPainter>
#include <QPainterPath>

namespace CorvaneCoreUI {

QPainterPath SurfaceLayer::path(const QRectF &bounds, qreal inset) const
{
    QPainterPath rounded;
    rounded.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    return rounded;
}

void SurfaceLayer::paint(QPainter &painter, const QRectF &bounds) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is stroked inside the bounds, so the fill stops at its middle.
    const QPainterPath shape = path(bounds, borderWidth / 2);
    if (background.isValid())
        painter.fillPath(shape, background);
    if (borderWidth > 0 && border.isValid())
        painter.strokePath(shape, QPen(border, borderWidth));
    painter.restore();
}

} // namespace CorvaneCoreUI
