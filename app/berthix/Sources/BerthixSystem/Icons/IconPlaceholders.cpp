#include "IconPlaceholders.h"

#include <QPainter>
#include <QPainterPath>

namespace BerthixSystem::IconPlaceholders {

namespace {

constexpr int genericIconSize = 128;
constexpr int symbolPointSize = 64;

// Starts a picture with a rounded square filling it, the shape every application icon of the system shares; the
// painter is left active on it.
void beginRoundedSquare(QImage &image, QPainter &painter, int size, const QColor &fill)
{
    image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const qreal inset = size * 0.06;
    painter.drawRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size * 0.2, size * 0.2);
}

} // namespace

QImage genericApplicationIcon()
{
    QImage image;
    QPainter painter;
    beginRoundedSquare(image, painter, genericIconSize, QColor(0x8e, 0x8e, 0x93));
    // Three strokes of an "A", as the system's generic application icon shows.
    QPen pen(QColor(0xf2, 0xf2, 0xf7), genericIconSize * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal s = genericIconSize;
    painter.drawLine(QPointF(s * 0.32, s * 0.72), QPointF(s * 0.5, s * 0.28));
    painter.drawLine(QPointF(s * 0.5, s * 0.28), QPointF(s * 0.68, s * 0.72));
    painter.drawLine(QPointF(s * 0.39, s * 0.56), QPointF(s * 0.61, s * 0.56));
    painter.end();
    return image;
}

QImage missingApplicationSymbol(const QString &description)
{
    QImage image;
    QPainter painter;
    beginRoundedSquare(image, painter, symbolPointSize, QColor(0x3a, 0x3a, 0x3c));
    // The question mark is cut out of the filled square, as the ".fill" variant of the symbol is.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    const qreal s = symbolPointSize;
    QPainterPath hook;
    hook.arcMoveTo(QRectF(s * 0.34, s * 0.22, s * 0.32, s * 0.3), 160);
    hook.arcTo(QRectF(s * 0.34, s * 0.22, s * 0.32, s * 0.3), 160, -250);
    hook.lineTo(QPointF(s * 0.5, s * 0.62));
    painter.setPen(QPen(Qt::black, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(hook);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(s * 0.5, s * 0.76), s * 0.055, s * 0.055);
    painter.end();
    image.setText(QString::fromLatin1(descriptionKey), description);
    return image;
}

} // namespace BerthixSystem::IconPlaceholders
