#include "HostilePictures.h"

#include <QDataStream>
#include <QIODevice>

namespace BerthixTesting {

namespace {

quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    QByteArray chunk;
    QDataStream stream(&chunk, QIODevice::WriteOnly);
    stream << quint32(data.size());
    stream.writeRawData(typed.constData(), int(typed.size()));
    stream << crc32Of(typed);
    return chunk;
}

QByteArray bigEndian16(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xff);
}

// A JPEG marker segment: the marker, then the body behind its length.
QByteArray jpegSegment(quint8 marker, const QByteArray &body)
{
    return QByteArray(1, char(0xff)) + char(marker) + bigEndian16(int(body.size()) + 2) + body;
}

// Entropy-coded bits, most significant first, with a zero stuffed after every 0xff byte, padded with ones.
class JpegBits
{
public:
    void put(quint32 value, int count)
    {
        for (int bit = count - 1; bit >= 0; --bit) {
            m_byte = quint8((m_byte << 1) | ((value >> bit) & 1u));
            if (++m_filled == 8)
                flush();
        }
    }

    QByteArray finished()
    {
        while (m_filled != 0)
            put(1, 1);
        return m_bytes;
    }

private:
    void flush()
    {
        m_bytes.append(char(m_byte));
        if (m_byte == 0xff)
            m_bytes.append('\0');
        m_byte = 0;
        m_filled = 0;
    }

    QByteArray m_bytes;
    quint8 m_byte = 0;
    int m_filled = 0;
};

} // namespace

QByteArray truncatedPng(int side)
{
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    stream << quint32(side) << quint32(side) << quint8(8) << quint8(0) << quint8(0) << quint8(0) << quint8(0);
    // Every row a filter byte and its grey samples, all zero; qCompress puts the length before the zlib stream.
    const QByteArray rows(qsizetype(side) * (side + 1), '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", qCompress(rows, 9).mid(4));
}

QByteArray iconFileOver(const QByteArray &picture, int entries, int declaredSide)
{
    QByteArray file;
    QDataStream stream(&file, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << quint16(0) << quint16(1) << quint16(entries);
    for (int entry = 0; entry < entries; ++entry)
        stream << quint8(declaredSide) << quint8(declaredSide) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
               << quint32(picture.size()) << quint32(6 + 16 * entries);
    return file + picture;
}

QByteArray appleIconImageOver(const QByteArray &picture, int entries)
{
    const quint32 elementLength = quint32(8 + picture.size());
    QByteArray file;
    QDataStream stream(&file, QIODevice::WriteOnly);
    stream.writeRawData("icns", 4);
    stream << quint32(8 + entries * elementLength);
    for (int entry = 0; entry < entries; ++entry) {
        stream.writeRawData("ic07", 4);
        stream << elementLength;
        stream.writeRawData(picture.constData(), int(picture.size()));
    }
    return file;
}

QByteArray progressiveJpeg(int side, int scans)
{
    const int blocks = (side / 8) * (side / 8);
    const QByteArray dimensions = bigEndian16(side) + bigEndian16(side);
    QByteArray jpeg("\xff\xd8", 2);
    jpeg += jpegSegment(0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
    // Eight bits, the size, one component (1) sampled 1 × 1 with quantisation table 0.
    jpeg += jpegSegment(0xc2, QByteArray(1, char(8)) + dimensions + QByteArray("\x01\x01\x11\x00", 4));
    // DC table 0: the one code "0" for a difference of 0. AC table 0: "0" for a run of 2^14 blocks and more without
    // coefficients (14 more bits tell how many more), "10" for a single such block.
    QByteArray lengths(16, '\0');
    lengths[0] = 1;
    QByteArray tables = QByteArray(1, char(0x00)) + lengths + char(0x00);
    lengths[1] = 1;
    tables += QByteArray(1, char(0x10)) + lengths + char(0xe0) + char(0x00);
    jpeg += jpegSegment(0xc4, tables);

    JpegBits differences;
    for (int block = 0; block < blocks; ++block)
        differences.put(0, 1);
    // Component 1 with tables 0, coefficients 0 to 0, no successive approximation.
    jpeg += jpegSegment(0xda, QByteArray("\x01\x01\x00\x00\x00\x00", 6)) + differences.finished();

    JpegBits endsOfBands;
    constexpr int longestRun = (1 << 14) + (1 << 14) - 1;
    int left = blocks;
    for (; left >= longestRun; left -= longestRun) {
        endsOfBands.put(0, 1);
        endsOfBands.put(longestRun - (1 << 14), 14);
    }
    for (; left > 0; --left)
        endsOfBands.put(2, 2);
    // Coefficients 1 to 63.
    const QByteArray acScan = jpegSegment(0xda, QByteArray("\x01\x01\x00\x01\x3f\x00", 6)) + endsOfBands.finished();
    for (int scan = 1; scan < scans; ++scan)
        jpeg += acScan;
    return jpeg + QByteArray("\xff\xd9", 2);
}

} // namespace BerthixTesting
