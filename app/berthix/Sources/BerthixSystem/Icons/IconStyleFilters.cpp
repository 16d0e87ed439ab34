#include "IconStyleFilters.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace BerthixSystem::IconStyleFilters {

namespace {

constexpr float lumaRed = 0.2125f;
constexpr float lumaGreen = 0.7154f;
constexpr float lumaBlue = 0.0721f;
// How far the film response pulls every grey towards mid-grey: the low contrast of the black-and-white look.
constexpr float monoFilmContrast = 0.9f;

struct Pixel
{
    float red;
    float green;
    float blue;
};

float luminance(const Pixel &pixel)
{
    return lumaRed * pixel.red + lumaGreen * pixel.green + lumaBlue * pixel.blue;
}

int premultiplied(float value, int alpha)
{
    return int(std::clamp(value, 0.0f, 1.0f) * float(alpha) + 0.5f);
}

// Runs the transform over every visible pixel with its colour unpremultiplied; fully transparent pixels stay as
// they are, since no colour of theirs can show.
template<typename Transform>
QImage mapColours(QImage image, Transform transform)
{
    image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb stored = line[x];
            const int alpha = qAlpha(stored);
            if (alpha == 0)
                continue;
            const float unpremultiply = 1.0f / float(alpha);
            const Pixel pixel =
                transform(Pixel{float(qRed(stored)) * unpremultiply, float(qGreen(stored)) * unpremultiply,
                                float(qBlue(stored)) * unpremultiply});
            line[x] = qRgba(premultiplied(pixel.red, alpha), premultiplied(pixel.green, alpha),
                            premultiplied(pixel.blue, alpha), alpha);
        }
    }
    return image;
}

} // namespace

std::optional<QImage> fittedCanvas(const QImage &source, int side)
{
    if (source.isNull() || source.width() < 1 || source.height() < 1 || side < 1)
        return std::nullopt;
    const qreal scale = std::min(qreal(side) / source.width(), qreal(side) / source.height());
    const qreal width = source.width() * scale;
    const qreal height = source.height() * scale;
    const QRectF target((side - width) * 0.5, (side - height) * 0.5, width, height);

    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::transparent);
    // Bilinear sampling averages the source pixels it falls between, which is all of them down to half the size;
    // beyond that it skips pixels, and an area-averaged copy at the target size keeps the detail instead.
    const QImage drawn =
        scale < 0.5 ? source.scaled(qCeil(width), qCeil(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    : source;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, drawn);
    painter.end();
    return canvas;
}

QImage colorControls(QImage image, const ColorControls &controls)
{
    const auto saturation = float(controls.saturation);
    const auto brightness = float(controls.brightness);
    const auto contrast = float(controls.contrast);
    auto adjust = [&](float value, float luma) {
        const float saturated = luma + (value - luma) * saturation + brightness;
        return (saturated - 0.5f) * contrast + 0.5f;
    };
    return mapColours(std::move(image), [&](const Pixel &pixel) {
        const float luma = luminance(pixel);
        return Pixel{adjust(pixel.red, luma), adjust(pixel.green, luma), adjust(pixel.blue, luma)};
    });
}

QImage falseColor(QImage image, const FilterColour &dark, const FilterColour &light)
{
    const Pixel from{float(dark.red), float(dark.green), float(dark.blue)};
    const Pixel span{float(light.red - dark.red), float(light.green - dark.green), float(light.blue - dark.blue)};
    return mapColours(std::move(image), [&](const Pixel &pixel) {
        const float position = std::clamp(luminance(pixel), 0.0f, 1.0f);
        return Pixel{from.red + span.red * position, from.green + span.green * position,
                     from.blue + span.blue * position};
    });
}

QImage photoEffectMono(QImage image)
{
    return mapColours(std::move(image), [](const Pixel &pixel) {
        const float grey = (luminance(pixel) - 0.5f) * monoFilmContrast + 0.5f;
        return Pixel{grey, grey, grey};
    });
}

} // namespace BerthixSystem::IconStyleFilters
