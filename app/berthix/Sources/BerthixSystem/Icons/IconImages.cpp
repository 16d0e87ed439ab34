#include "IconImages.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <mutex>

#include <HostPlatform/SuppliedFile.h>

namespace BerthixSystem::IconImages {

namespace {

// Icons are at most 1024 pixels square; a picture that claims far more than that is refused before decoding.
constexpr int maximumSide = 4096;
constexpr int decodingLimitMegabytes = 128;
// An Apple icon image or an icon file holds a dozen sizes or so. A file may declare tens of thousands of pictures,
// and each one looked at costs a decode: only the first ones are considered, and no more pixels are decoded for one
// file than its largest acceptable picture holds.
constexpr int maximumEntries = 64;
constexpr qint64 maximumDecodedPixels = qint64(maximumSide) * maximumSide;

void limitDecoderAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(decodingLimitMegabytes); });
}

bool withinBounds(const QSize &declared)
{
    return !declared.isValid() || (declared.width() <= maximumSide && declared.height() <= maximumSide);
}

qint64 pixelsOf(const QSize &size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// A picture of the file as its header declares it, before anything is decoded.
struct DeclaredPicture
{
    int index;
    QSize size;
};

// What one decode gave: the picture when it is acceptable, and the pixels it cost either way.
struct DecodedPicture
{
    QImage image;
    qint64 cost;
};

// The device is read again for each decode, so that no format has to jump backwards among its pictures. A picture
// refused for its size cost all its pixels to decode, and one that failed may have cost all it declared: both count,
// or a file of pictures that each declare a small size and decode to a huge one would be decoded again and again.
DecodedPicture decodePicture(QIODevice &device, const DeclaredPicture &picture)
{
    device.seek(0);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    if (picture.index > 0 && !reader.jumpToImage(picture.index))
        return {{}, 0};
    const QImage image = reader.read();
    if (image.isNull())
        return {{}, pixelsOf(picture.size)};
    if (image.width() > maximumSide || image.height() > maximumSide)
        return {{}, pixelsOf(image.size())};
    return {image, pixelsOf(image.size())};
}

std::optional<QImage> readLargest(QIODevice &device, DecodingCost &cost)
{
    limitDecoderAllocations();
    QList<DeclaredPicture> declared;
    {
        QImageReader reader(&device);
        reader.setDecideFormatFromContent(true);
        const int count = std::clamp(reader.imageCount(), 1, maximumEntries);
        for (int index = 0; index < count; ++index) {
            if (index > 0 && !reader.jumpToImage(index))
                break;
            if (withinBounds(reader.size()))
                declared.append({index, reader.size()});
        }
    }
    // Largest declared first: the first of those that decodes is the answer, decoded once. Pictures that declare
    // no size are decoded only when none that does decodes, to be compared.
    std::stable_sort(declared.begin(), declared.end(), [](const DeclaredPicture &a, const DeclaredPicture &b) {
        return pixelsOf(a.size) > pixelsOf(b.size);
    });
    std::optional<QImage> largest;
    for (const DeclaredPicture &picture : declared) {
        if (cost.pixels + pixelsOf(picture.size) > maximumDecodedPixels)
            continue;
        const DecodedPicture decoded = decodePicture(device, picture);
        ++cost.decodes;
        cost.pixels += decoded.cost;
        const QImage &image = decoded.image;
        if (!image.isNull() && picture.size.isValid())
            return image;
        if (!image.isNull() && (!largest || pixelsOf(image.size()) > pixelsOf(largest->size())))
            largest = image;
        if (cost.pixels >= maximumDecodedPixels)
            break;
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
    DecodingCost cost;
    return load(bytes, cost);
}

std::optional<QImage> load(const QByteArray &bytes, DecodingCost &cost)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readLargest(buffer, cost);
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
