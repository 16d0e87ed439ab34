#include "IconDecodingCost.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace BerthixSystem::IconDecodingCost {

namespace {

// Up to this many scans make one pass, which leaves every encoder's files at one; each further run of them is one
// more pass.
constexpr int scansPerPass = 64;

constexpr uchar markerStart = 0xff;
constexpr uchar endOfImage = 0xd9;
constexpr uchar startOfScan = 0xda;

// Markers that stand alone, without a length: the temporary marker, the restart markers and the start of image.
bool standsAlone(uchar marker)
{
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);
}

// The start-of-scan markers of a JPEG stream. Segments are stepped over by their lengths; the entropy-coded data
// after a scan's header is stepped over byte by byte, since within it a marker byte is followed only by a stuffed
// zero or a restart marker, so the next other marker ends it.
int scansOf(const QByteArray &jpeg)
{
    const auto byteAt = [&jpeg](qsizetype at) { return uchar(jpeg.at(at)); };
    int scans = 0;
    for (qsizetype at = 0; at + 1 < jpeg.size();) {
        const uchar marker = byteAt(at + 1);
        if (byteAt(at) != markerStart || marker == markerStart || marker == 0x00) {
            ++at;
            continue;
        }
        if (marker == endOfImage)
            break;
        if (standsAlone(marker)) {
            at += 2;
            continue;
        }
        if (at + 3 >= jpeg.size())
            break;
        if (marker == startOfScan)
            ++scans;
        at += 2 + ((byteAt(at + 2) << 8) | byteAt(at + 3));
    }
    return scans;
}

} // namespace

qint64 pixelsOf(const QSize &size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

int passes(const QByteArray &picture, const QByteArray &format)
{
    if (format != "jpeg")
        return 1;
    return 1 + std::max(scansOf(picture) - 1, 0) / scansPerPass;
}

qint64 declaredCost(const QByteArray &picture)
{
    QBuffer device;
    device.setData(picture);
    if (!device.open(QIODevice::ReadOnly))
        return 0;
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    return pixelsOf(reader.size()) * passes(picture, reader.format());
}

} // namespace BerthixSystem::IconDecodingCost
