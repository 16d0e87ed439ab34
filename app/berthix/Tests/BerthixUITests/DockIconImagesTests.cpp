/*
 * Tests the asynchronous readers of BerthixDockIconImages, running each task to completion with
 * runTask inside the fixture's temporary directory. readIconFile must accept only a regular,
 * decodable file of modest size. decode must refuse empty data and pictures whose decoded pixels
 * would be too large.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <TestSupport/RunTask.h>
#include <TestSupport/TemporaryDirectory.h>

#include <BerthixUI/DockStrip/DockImageProvider.h>

#include "FakeImageProvider.h"

namespace {

using BerthixTesting::runTask;

class DockIconImagesTest : public BerthixTesting::TemporaryDirectoryTest
{
};

TEST_F(DockIconImagesTest, ReadsOnlyRegularIconFilesOfReasonableSize)
{
    const QString icon = temp.createFile(QStringLiteral("icon.png"), BerthixUITesting::pngOf(Qt::blue, 16));
    const QString link = temp.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(icon, link));
    // This is 33 MiB of filler. It is refused along with a symlink to the valid icon, a directory
    // with an icon name, non-image bytes and a missing path.
    const QString huge = temp.createFile(QStringLiteral("huge.png"), QByteArray(33 * 1024 * 1024, 'x'));
    const QString folder = temp.createDirectory(QStringLiteral("folder.png"));
    const QString garbage = temp.createFile(QStringLiteral("garbage.png"), QByteArray("no picture"));

    const std::optional<QImage> read = runTask(BerthixDockIconImages::readIconFile(icon));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), QSize(16, 16));
    for (const QString &refused : {link, huge, folder, garbage, temp.filePath(QStringLiteral("missing.png"))}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_EQ(runTask(BerthixDockIconImages::readIconFile(refused)), std::nullopt);
    }
}

TEST_F(DockIconImagesTest, RefusesPicturesTooLargeToDecode)
{
    // A small file whose pixels would need 72 megabytes once decoded.
    QImage oversized(24000, 24000, QImage::Format_Mono);
    oversized.fill(0);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Format_Mono keeps the saved PNG small, so the refusal below depends on the decoded size
    // rather than the byte count.
    ASSERT_TRUE(oversized.save(&buffer, "PNG"));
    EXPECT_EQ(runTask(BerthixDockIconImages::decode(data)), std::nullopt);

    // A 4×4 PNG decodes, while an empty array gives no image.
    EXPECT_TRUE(runTask(BerthixDockIconImages::decode(BerthixUITesting::pngOf(Qt::green, 4))).has_value());
    EXPECT_EQ(runTask(BerthixDockIconImages::decode(QByteArray())), std::nullopt);
}

} // namespace
