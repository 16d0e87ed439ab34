#include "IconImages.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <mutex>
#include <utility>

#include <BerthixSystem/Icons/IconDecodingCost.h>
#include <HostPlatform/SuppliedFile.h>

namespace BerthixSystem::IconImages {

namespace {

using IconDecodingCost::pixelsOf;

// Icons are at most 1024 pixels square; a picture that claims far more than that is refused before decoding.
constexpr int maximumSide = 4096;
constexpr int decodingLimitMegabytes = 128;
// An Apple icon image or an icon file holds a dozen sizes or so. A file may declare tens of thousands of pictures,
// and each one looked at costs a decode: only the first ones are considered, and no more pixels are decoded for one
// file than its largest acceptable picture holds.
constexpr int maximumEntries = 64;
constexpr qint64 maximumDecodedPixels = qint64(maximumSide) * maximumSide;

// The token of the thread's innermost StopScope. A plain pointer: a thread-local with a destructor made the leak
// checker's scan of the threads crash at the end of a sanitizer build's process.
thread_local const std::stop_token *scopedStop = nullptr;

std::mutex observerMutex;
std::function<void()> decodeObserver;

void limitDecoderAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(decodingLimitMegabytes); });
}

void tellObserver()
{
    std::function<void()> observer;
    {
        const std::lock_guard lock(observerMutex);
        observer = decodeObserver;
    }
    if (observer)
        observer();
}

bool withinBounds(const QSize &declared)
{
    return !declared.isValid() || (declared.width() <= maximumSide && declared.height() <= maximumSide);
}

// The file's bytes, remembering the largest single read made of them. The Windows and Apple icon readers hand a
// picture they hold to another decoder as one read of its bytes, so after a decode that failed, that read is the
// picture the decoder was given, whose own header tells what the failure may have cost.
class ReadRecordingBuffer final : public QBuffer
{
public:
    explicit ReadRecordingBuffer(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    QByteArray largestRead() const { return data().mid(m_largestOffset, m_largestLength); }

protected:
    qint64 readData(char *into, qint64 maximum) override
    {
        const qint64 offset = pos();
        const qint64 read = QBuffer::readData(into, maximum);
        if (read > m_largestLength) {
            m_largestOffset = offset;
            m_largestLength = read;
        }
        return read;
    }

private:
    qint64 m_largestOffset = 0;
    qint64 m_largestLength = 0;
};

// A picture of the file as its header declares it, before anything is decoded.
struct DeclaredPicture
{
    int index;
    QSize size;
    int passes;

    qint64 cost() const { return pixelsOf(size) * passes; }
};

// What one decode gave: the picture when it is acceptable, and the pixels it cost either way.
struct DecodedPicture
{
    QImage image;
    qint64 cost;
};

QList<DeclaredPicture> declaredPictures(const QByteArray &bytes)
{
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const int passes = IconDecodingCost::passes(bytes, reader.format());
    const int count = std::clamp(reader.imageCount(), 1, maximumEntries);
    QList<DeclaredPicture> declared;
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        if (withinBounds(reader.size()))
            declared.append({index, reader.size(), passes});
    }
    return declared;
}

// The device is made anew for each decode, so that no format has to jump backwards among its pictures. Every decode
// counts what it really cost: a picture refused for its size cost all its pixels, and one that failed may have cost
// all that its own header declares, which for a picture inside an icon file is not the size its entry declares. Or a
// file of entries that each declare a small size over a large picture that fails would be decoded again and again.
DecodedPicture decodePicture(const QByteArray &bytes, const DeclaredPicture &picture)
{
    ReadRecordingBuffer device(bytes);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    if (picture.index > 0 && !reader.jumpToImage(picture.index))
        return {{}, 0};
    tellObserver();
    const QImage image = reader.read();
    if (image.isNull())
        return {{}, std::max(picture.cost(), IconDecodingCost::declaredCost(device.largestRead()))};
    const qint64 cost = pixelsOf(image.size()) * picture.passes;
    if (image.width() > maximumSide || image.height() > maximumSide)
        return {{}, cost};
    return {image, cost};
}

std::optional<QImage> readLargest(const QByteArray &bytes, DecodingCost &cost)
{
    limitDecoderAllocations();
    QList<DeclaredPicture> declared = declaredPictures(bytes);
    // Largest declared first: the first of those that decodes is the answer, decoded once. Pictures that declare
    // no size are decoded only when none that does decodes, to be compared.
    std::stable_sort(declared.begin(), declared.end(), [](const DeclaredPicture &a, const DeclaredPicture &b) {
        return pixelsOf(a.size) > pixelsOf(b.size);
    });
    std::optional<QImage> largest;
    for (const DeclaredPicture &picture : declared) {
        if (scopedStop && scopedStop->stop_requested())
            return std::nullopt;
        if (cost.pixels + picture.cost() > maximumDecodedPixels)
            continue;
        const DecodedPicture decoded = decodePicture(bytes, picture);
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
    return readLargest(bytes, cost);
}

StopScope::StopScope(std::stop_token token)
    : m_token(std::move(token))
    , m_outer(std::exchange(scopedStop, &m_token))
{
}

StopScope::~StopScope()
{
    scopedStop = m_outer;
}

DecodeObservation::DecodeObservation(std::function<void()> observer)
{
    const std::lock_guard lock(observerMutex);
    Q_ASSERT(!decodeObserver);
    decodeObserver = std::move(observer);
}

DecodeObservation::~DecodeObservation()
{
    const std::lock_guard lock(observerMutex);
    decodeObserver = nullptr;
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
