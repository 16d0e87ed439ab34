/*
 * Draws the icon of a generated application and encodes it as an Apple icon image. render paints
 * on a fixed 256-unit canvas scaled to the requested size, and toIcns passes the result to Qt's
 * image writer for the "icns" format.
 */
#include "IconArtwork.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace HostRoots::IconArtwork {

QImage render(const QColor &color, Mark mark, int size)
{
    // The image starts fully transparent, so the corners outside the rounded square stay
    // see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in a 256 by 256 design space; at size 512 the scale is 2, so the
    // 224-unit square becomes 448 pixels.
    painter.scale(size / 256.0, size / 256.0);

    // The gradient runs top to bottom over the square's span (16 to 240), lighter at the top and
    // darker at the bottom.
    QLinearGradient background(0, 16, 0, 240);
    background.setColorAt(0, color.lighter(125));
    background.setColorAt(1, color.darker(115));
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(16, 16, 224, 224), 50, 50);

    painter.setBrush(QColor(255, 255, 255, 230));
    switch (mark) {
    case Mark::circle:
        painter.drawEllipse(QPointF(128, 128), 60, 60);
        break;
    case Mark::triangle:
        painter.drawPolygon(QPolygonF({QPointF(128, 64), QPointF(196, 184), QPointF(60, 184)}));
        break;
    case Mark::bars:
        for (int bar = 0; bar < 3; ++bar) {
            // The bars sit at y 76, 116 and 156, each 24 units high, leaving 16-unit gaps between
            // them.
            painter.drawRoundedRect(QRectF(72, 76 + bar * 40, 112, 24), 10, 10);
        }
        break;
    case Mark::ring: {
        QPainterPath ring;
        ring.addEllipse(QPointF(128, 128), 66, 66);
        // Both circles go into one path, so the path's default odd-even fill leaves the inner disc
        // empty and draws a ring 28 units wide.
        ring.addEllipse(QPointF(128, 128), 38, 38);
        painter.drawPath(ring);
        break;
    }
    case Mark::diamond:
        painter.drawPolygon(QPolygonF({QPointF(128, 56), QPointF(200, 128), QPointF(128, 200), QPointF(56, 128)}));
        break;
    case Mark::grid:
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                painter.drawRoundedRect(QRectF(70 + column * 62, 70 + row * 62, 54, 54), 12, 12);
            }
        }
        break;
    }
    painter.end();
    return image;
}

QByteArray toIcns(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "icns");
    // A failed write yields an empty array rather than whatever the buffer partly holds.
    return writer.write(image) ? buffer.data() : QByteArray();
}

} // namespace HostRoots::IconArtwork
