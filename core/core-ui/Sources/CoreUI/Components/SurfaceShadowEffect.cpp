/*
 * Draws a blurred rounded-rectangle shadow under the source. draw asks shadowImage for an image
 * the size of the source plus padding on each side, which is reused while the size, pixel ratio
 * and shadow stay the same; setShadow drops it and grows the bounding rect. The image starts as an
 * alpha mask, is blurred by repeated box passes and is then tinted with the shadow colour.
 */
#include "SurfaceShadowEffect.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

// One pass of a box blur along `count` lines of `length` bytes each, `step` apart within a line and `stride` apart
// between lines; what lies beyond the ends is transparent.
void boxBlurShadowLines(uchar *data, int count, int length, qsizetype step, qsizetype stride, int half)
{
    const int width = 2 * half + 1;
    // Each line is copied first because the running sum needs the unblurred values while the line
    // is overwritten.
    std::vector<int> values(static_cast<std::size_t>(length));
    for (int index = 0; index < count; ++index) {
        uchar *start = data + index * stride;
        for (int position = 0; position < length; ++position)
            values[std::size_t(position)] = start[position * step];
        int sum = 0;
        // The sum starts with the first sample and the half samples after it; samples before the
        // line count as zero.
        for (int position = 0; position <= half && position < length; ++position)
            sum += values[std::size_t(position)];
        for (int position = 0; position < length; ++position) {
            // Adding half before dividing rounds to nearest, so sum 12 over width 5 gives (12+2)/5
            // = 2; near the ends the missing samples fade the edge toward transparent.
            start[position * step] = uchar((sum + half) / width);
            if (const int entering = position + half + 1; entering < length)
                sum += values[std::size_t(entering)];
            if (const int leaving = position - half; leaving >= 0)
                sum -= values[std::size_t(leaving)];
        }
    }
}

// Three box passes each way come close to a Gaussian of the radius' half as its deviation.
void blurShadow(QImage &alpha, qreal radius)
{
    // Half is at least 1, so even a zero radius blurs a little; radius 6 gives half 3, a box 7
    // wide.
    const int half = std::max(1, int(std::lround(radius / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurShadowLines(alpha.bits(), alpha.height(), alpha.width(), 1, alpha.bytesPerLine(), half);
        // The second call walks columns: lines one byte apart, samples bytesPerLine apart.
        boxBlurShadowLines(alpha.bits(), alpha.width(), alpha.height(), alpha.bytesPerLine(), 1, half);
    }
}

} // namespace

QZSurfaceShadowEffect::QZSurfaceShadowEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

void QZSurfaceShadowEffect::setShadow(const Shadow &shadow)
{
    if (shadow == m_shadow)
        return;
    m_shadow = shadow;
    m_image = QImage();
    updateBoundingRect();
    update();
}

qreal QZSurfaceShadowEffect::padding() const
{
    // The blur radius rounded up, never negative, so the blurred edge fits inside the image.
    return std::ceil(std::max(m_shadow.blurRadius, 0.0));
}

QRectF QZSurfaceShadowEffect::boundingRectFor(const QRectF &rect) const
{
    const qreal pad = padding();
    // The painted area grows to cover the offset and padded shadow so Qt repaints around it.
    return rect.united(rect.translated(m_shadow.offset).adjusted(-pad, -pad, pad, pad));
}

void QZSurfaceShadowEffect::draw(QPainter *painter)
{
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    if (m_shadow.color.alpha() > 0 && !bounds.isEmpty()) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const qreal pad = padding();
        // The image is placed back by the padding so its shape lands under the source, moved by
        // the offset.
        painter->drawImage(bounds.topLeft() + m_shadow.offset - QPointF(pad, pad), shadowImage(bounds.size(), ratio));
    }
    drawSource(painter);
}

const QImage &QZSurfaceShadowEffect::shadowImage(const QSizeF &size, qreal devicePixelRatio)
{
    if (!m_image.isNull() && m_imageSize == size && m_image.devicePixelRatio() == devicePixelRatio)
        return m_image;
    ++m_renderCount;
    const qreal pad = padding();
    // A 100x40 source with padding 8 at ratio 2 gives 232x112 pixels.
    const QSize pixels = ((size + QSizeF(2 * pad, 2 * pad)) * devicePixelRatio).toSize();
    QImage shape(pixels, QImage::Format_Alpha8);
    shape.fill(0);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(QPointF(pad, pad), size), m_shadow.cornerRadius, m_shadow.cornerRadius);
    }
    blurShadow(shape, m_shadow.blurRadius * devicePixelRatio);
    m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    {
        QPainter painter(&m_image);
        painter.drawImage(0, 0, shape);
        // SourceIn keeps the colour only where the mask has alpha, scaled by it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(m_image.rect(), m_shadow.color);
    }
    m_image.setDevicePixelRatio(devicePixelRatio);
    m_imageSize = size;
    return m_image;
}
