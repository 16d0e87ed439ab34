#include <BerthixSystem/Icons/IconImages.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageWriter>
#include <QMap>
#include <QtEndian>

#include <stop_token>

#include <TestSupport/HostilePictures.h>
#include <TestSupport/RealWorldFixtures.h>
#include <TestSupport/TemporaryDirectory.h>
#include <gtest/gtest.h>

namespace {

// Whether every picture element of an Apple icon image is JPEG 2000, which the image plugins here cannot decode.
bool holdsOnlyJpeg2000(const QByteArray &icns)
{
    const QByteArray jp2Box("\x00\x00\x00\x0cjP  ", 8);
    const QByteArray jp2Stream("\xff\x4f\xff\x51", 4);
    bool onlyJpeg2000 = true;
    for (qsizetype offset = 8; offset + 8 <= icns.size();) {
        const quint32 length = qFromBigEndian<quint32>(icns.constData() + offset + 4);
        if (length < 8)
            break;
        const QByteArray type = icns.mid(offset, 4);
        const QByteArray data = icns.mid(offset + 8, 8);
        if (type != "TOC " && type != "icnV" && type != "info" && !data.startsWith(jp2Box)
            && !data.startsWith(jp2Stream))
            onlyJpeg2000 = false;
        offset += length;
    }
    return onlyJpeg2000;
}

TEST(IconImagesTest, EveryRealWorldAppleIconImageLoadsByPathUnlessItHoldsOnlyJpeg2000)
{
    const QString folder = BerthixTesting::realWorldFixtures(QStringLiteral("icns"));
    if (!QDir(folder).exists())
        GTEST_SKIP() << "no real-world fixtures";
    int count = 0;
    QDirIterator files(folder, {QStringLiteral("*.icns")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        const std::optional<QImage> image = BerthixSystem::IconImages::load(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ++count;
        if (holdsOnlyJpeg2000(file.readAll())) {
            EXPECT_FALSE(image.has_value()) << path.toStdString();
            continue;
        }
        ASSERT_TRUE(image) << path.toStdString();
        EXPECT_GE(image->width(), 16) << path.toStdString();
        EXPECT_TRUE(BerthixSystem::IconImages::tiffRepresentation(*image)) << path.toStdString();
    }
    EXPECT_GT(count, 0);
}

// A Windows icon file of `sides.size()` square pictures, each fully transparent.
QByteArray iconFile(const QList<quint8> &sides)
{
    const auto append16 = [](QByteArray &bytes, quint16 value) {
        bytes.append(char(value & 0xff)).append(char(value >> 8));
    };
    const auto append32 = [&append16](QByteArray &bytes, quint32 value) {
        append16(bytes, quint16(value & 0xffff));
        append16(bytes, quint16(value >> 16));
    };
    // One bitmap per distinct side, shared by every entry of that side.
    QMap<quint8, QByteArray> bitmaps;
    for (const quint8 side : sides) {
        if (bitmaps.contains(side))
            continue;
        QByteArray bitmap;
        append32(bitmap, 40);
        append32(bitmap, side);
        append32(bitmap, side * 2u); // the colour rows and the mask rows
        append16(bitmap, 1);
        append16(bitmap, 32);
        bitmap.append(QByteArray(24, '\0'));
        bitmap.append(QByteArray(side * side * 4, '\0'));
        bitmap.append(QByteArray(((side + 31) / 32) * 4 * side, '\0'));
        bitmaps.insert(side, bitmap);
    }
    QByteArray file;
    append16(file, 0);
    append16(file, 1);
    append16(file, quint16(sides.size()));
    QMap<quint8, quint32> offsets;
    quint32 offset = quint32(6 + 16 * sides.size());
    for (auto bitmap = bitmaps.cbegin(); bitmap != bitmaps.cend(); ++bitmap) {
        offsets.insert(bitmap.key(), offset);
        offset += quint32(bitmap.value().size());
    }
    for (const quint8 side : sides) {
        file.append(char(side)).append(char(side)).append('\0').append('\0');
        append16(file, 1);
        append16(file, 32);
        append32(file, quint32(bitmaps.value(side).size()));
        append32(file, offsets.value(side));
    }
    for (const QByteArray &bitmap : std::as_const(bitmaps))
        file.append(bitmap);
    return file;
}

TEST(IconImagesTest, OnlyTheFirstPicturesOfAnIconFileAreLookedAtAndTheLargestIsTaken)
{
    const std::optional<QImage> few = BerthixSystem::IconImages::load(iconFile({16, 48, 32}));
    ASSERT_TRUE(few);
    EXPECT_EQ(few->size(), QSize(48, 48));

    // 65,535 pictures cost a decode each: past the first ones, even a larger picture is not looked at.
    QList<quint8> sides(64, 8);
    sides.append(QList<quint8>(65535 - 64, 48));
    const std::optional<QImage> crowded = BerthixSystem::IconImages::load(iconFile(sides));
    ASSERT_TRUE(crowded);
    EXPECT_EQ(crowded->size(), QSize(8, 8));
}

// A Windows icon file of `entries` pictures whose directory declares each 256 pixels square, all of them one PNG
// picture `side` pixels square.
QByteArray iconFileOfOnePng(int entries, int side)
{
    QImage picture(side, side, QImage::Format_Grayscale8);
    picture.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return BerthixTesting::iconFileOver(png, entries, 0);
}

TEST(IconImagesTest, APictureRefusedOrFailedCountsAgainstTheFilesDecodingBudget)
{
    // Each picture declares 256 pixels square and decodes to one past the largest side accepted: the first decode
    // spends the whole budget, where each of the 64 used to be decoded and refused at no cost.
    BerthixSystem::IconImages::DecodingCost lying;
    EXPECT_EQ(BerthixSystem::IconImages::load(iconFileOfOnePng(64, 4097), lying), std::nullopt);
    EXPECT_EQ(lying.decodes, 1);
    EXPECT_EQ(lying.pixels, qint64(4097) * 4097);

    // A sound file costs its largest picture, decoded once.
    BerthixSystem::IconImages::DecodingCost sound;
    const std::optional<QImage> image = BerthixSystem::IconImages::load(iconFile({16, 48, 32}), sound);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(48, 48));
    EXPECT_EQ(sound.decodes, 1);
    EXPECT_EQ(sound.pixels, 48 * 48);
}

struct CostCase
{
    const char *name;
    QByteArray file;
    bool loads;
    int decodes;
    qint64 pixels;
};

TEST(IconImagesTest, EachDecodeCostsWhatItsPictureReallyCosts)
{
    // Each entry declares a small picture over one whose own header says 2048 pixels square and that fails once
    // all its rows are decoded: four such failures spend the budget, where each of the 64 used to cost only what
    // its entry declared. A JPEG is walked once per scan: past 64 scans it costs another walk of its pixels.
    const QByteArray failingPng = BerthixTesting::truncatedPng(2048);
    const CostCase cases[] = {
        {"icon file over a failing PNG", BerthixTesting::iconFileOver(failingPng, 64, 16), false, 4,
         qint64(4) * 2048 * 2048},
        {"Apple icon image over a failing PNG", BerthixTesting::appleIconImageOver(failingPng, 64), false, 4,
         qint64(4) * 2048 * 2048},
        {"JPEG of 64 scans", BerthixTesting::progressiveJpeg(512, 64), true, 1, 512 * 512},
        {"JPEG of 65 scans", BerthixTesting::progressiveJpeg(512, 65), true, 1, 2 * 512 * 512},
        {"JPEG of 1000 scans", BerthixTesting::progressiveJpeg(2048, 1000), false, 0, 0},
    };
    for (const CostCase &row : cases) {
        SCOPED_TRACE(row.name);
        BerthixSystem::IconImages::DecodingCost cost;
        const std::optional<QImage> image = BerthixSystem::IconImages::load(row.file, cost);
        EXPECT_EQ(image.has_value(), row.loads);
        EXPECT_EQ(cost.decodes, row.decodes);
        EXPECT_EQ(cost.pixels, row.pixels);
    }
}

TEST(IconImagesTest, AnOrdinaryProgressiveJpegStillLoads)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(writer.write(picture));

    BerthixSystem::IconImages::DecodingCost cost;
    const std::optional<QImage> image = BerthixSystem::IconImages::load(jpeg, cost);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(64, 64));
    EXPECT_EQ(cost.decodes, 1);
}

struct StopCase
{
    const char *name;
    bool stopFirst;
    int decodes;
};

TEST(IconImagesTest, AStoppedThreadDecodesNoFurtherPictureOfAFile)
{
    // 64 pictures that each fail at once: a file that without a stop is decoded to its last picture.
    const QByteArray file = BerthixTesting::appleIconImageOver(BerthixTesting::truncatedPng(16), 64);
    const StopCase cases[] = {
        {"stopped before the file", true, 0},
        {"stopped as its first picture is decoded", false, 1},
    };
    for (const StopCase &row : cases) {
        SCOPED_TRACE(row.name);
        std::stop_source stop;
        if (row.stopFirst)
            stop.request_stop();
        int decodes = 0;
        const BerthixSystem::IconImages::DecodeObservation observation([&] {
            ++decodes;
            stop.request_stop();
        });
        const BerthixSystem::IconImages::StopScope scope(stop.get_token());
        BerthixSystem::IconImages::DecodingCost cost;
        EXPECT_EQ(BerthixSystem::IconImages::load(file, cost), std::nullopt);
        EXPECT_EQ(decodes, row.decodes);
        EXPECT_EQ(cost.decodes, row.decodes);
    }

    BerthixSystem::IconImages::DecodingCost unstopped;
    EXPECT_EQ(BerthixSystem::IconImages::load(file, unstopped), std::nullopt);
    EXPECT_EQ(unstopped.decodes, 64);
}

TEST(IconImagesTest, RefusesFilesThatAreNotImagesAndPicturesBeyondTheDecodingBound)
{
    BerthixTesting::TemporaryDirectory temp;
    const QString text = temp.createFile(QStringLiteral("a.png"), "not an image");
    // A header that declares a 100000 × 100000 picture; refused before anything is decoded.
    const QString huge = temp.createFile(QStringLiteral("huge.ppm"), "P6\n100000 100000\n255\n");

    EXPECT_EQ(BerthixSystem::IconImages::load(text), std::nullopt);
    EXPECT_EQ(BerthixSystem::IconImages::load(huge), std::nullopt);
    EXPECT_EQ(BerthixSystem::IconImages::load(QByteArray("GIF89a")), std::nullopt);
}

} // namespace
