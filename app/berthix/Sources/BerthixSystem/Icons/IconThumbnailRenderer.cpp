/*
 * Turns an application's icon bytes into a square thumbnail: the bytes are decoded within
 * IconImages' bounds, the application's default icon stands in when they are absent or do not
 * decode, and the picture is drawn onto a transparent bitmap and encoded as PNG.
 */
#include "IconThumbnailRenderer.h"

#include <QImage>
#include <QPainter>

#include <BerthixSystem/Icons/BerthixIconResolver.h>
#include <BerthixSystem/Icons/IconImages.h>

namespace BerthixSystem::IconThumbnailRenderer {

std::optional<QByteArray> rasterData(const std::optional<QByteArray> &sourceData, const BerthixDockApp &app)
{
    std::optional<QImage> decoded = sourceData ? IconImages::load(*sourceData) : std::nullopt;
    const QImage image = decoded ? std::move(*decoded) : BerthixIconResolver::defaultIcon(app);

    QImage bitmap(thumbnailSide, thumbnailSide, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull())
        return IconImages::tiffRepresentation(image);
    bitmap.fill(Qt::transparent);
    QPainter painter;
    if (!painter.begin(&bitmap))
        return IconImages::tiffRepresentation(image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The target rectangle is the whole bitmap, so a picture that is not square is stretched to
    // fill it rather than fitted; SmoothPixmapTransform filters the scaling.
    painter.drawImage(QRect(0, 0, thumbnailSide, thumbnailSide), image);
    painter.end();
    return IconImages::pngRepresentation(bitmap);
}

} // namespace BerthixSystem::IconThumbnailRenderer
