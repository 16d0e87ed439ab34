#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QPainterPath;

namespace CorvaneCoreUI {

// What a kit view paints under its children where a platform view would have a layer: a rounded fill and a border
// drawn inside the bounds. Colours are resolved when the view restyles; an invalid colour draws nothing.
struct SurfaceLayer
{
    QColor background;
    QColor border;
    qreal borderWidth = 0;
    qreal cornerRadius = 0;

    bool operator==(const SurfaceLayer &) const = default;

    // The rounded bounds inset by `inset` on every side.
    QPainterPath path(const QRectF &bounds, qreal inset = 0) const;
    void paint(QPainter &painter, const QRectF &bounds) const;
};

} // namespace CorvaneCoreUI
