#include <BerthixSystem/Icons/IconImages.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtEndian>

#include <TestSupport/TemporaryDirectory.h>

#include <TestSupport/RealWorldFixtures.h>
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
