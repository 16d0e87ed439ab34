#include "IconImages.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <mutex>

#include <HostPlatform/SuppliedFile.h>

namespace BerthixSystem::IconImages {

namespace {

// Icons are at most 1024 pixels square; a picture that claims far more than that is refused before decoding.
constexpr int maximumSide = 4096;
constexpr int decodingLimitMegabytes = 128;

void limitDecoderAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(decodingLimitMegabytes); });
}

bool withinBounds(const QSize &declared)
{
    return !declared.isValid() || (declared.width() <= maximumSide && declared.height() <= maximumSide);
}

std::optional<QImage> readLargest(QImageReader &reader)
{
    limitDecoderAllocations();
    reader.setDecideFormatFromContent(true);
    std::optional<QImage> largest;
    const int count = std::max(reader.imageCount(), 1);
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        if (!withinBounds(reader.size()))
            continue;
        const QImage image = reader.read();
        if (image.isNull() || image.width() > maximumSide || image.height() > maximumSide)
            continue;
        if (!largest || qint64(image.width()) * image.height() > qint64(largest->width()) * largest->height())
            largest = image;
    }
    return largest;
}

std::optional<QByteArray> encode(const QImage &image, const char *format)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QImage> load(const QString &path)
{
    try {
        return load(HostPlatform::SuppliedFile::read(path, HostPlatform::SuppliedFileLimits::image).bytes);
    } catch (const HostPlatform::SuppliedFileError &) {
        return std::nullopt;
    }
}

std::optional<QImage> load(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    return readLargest(reader);
}

std::optional<QByteArray> tiffRepresentation(const QImage &image)
{
    return encode(image, "tiff");
}

std::optional<QByteArray> pngRepresentation(const QImage &image)
{
    return encode(image, "png");
}

std::optional<QByteArray> icnsRepresentation(const QImage &image)
{
    return encode(image, "icns");
}

} // namespace BerthixSystem::IconImages
