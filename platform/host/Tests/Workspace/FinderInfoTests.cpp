/*
 * Tests FinderInfo's custom-icon flag against the raw extended attribute, which the helpers here
 * read and write with getxattr and setxattr. Setting or clearing the flag must leave the other
 * bytes as they were. Clearing the only set bit removes the attribute. A short or absent attribute
 * reads as no custom icon, and reads follow links.
 */
#include <HostPlatform/Workspace/FinderInfo.h>

#include <QFile>

#include <gtest/gtest.h>

#include <TestSupport/TemporaryDirectory.h>

#include <sys/xattr.h>

using namespace HostPlatform;

namespace {

QByteArray attribute(const QString &path)
{
    // The 64-byte buffer is larger than any attribute these tests write; a failed read, such as
    // when no attribute is present, returns an empty array.
    QByteArray bytes(64, '\0');
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), FinderInfo::attributeName, bytes.data(),
                                    static_cast<size_t>(bytes.size()));
    return size < 0 ? QByteArray() : bytes.left(size);
}

void setAttribute(const QString &path, const QByteArray &bytes)
{
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), FinderInfo::attributeName, bytes.constData(),
                         static_cast<size_t>(bytes.size()), 0),
              0);
}

class FinderInfoTest : public BerthixTesting::TemporaryDirectoryTest
{
};

TEST_F(FinderInfoTest, FlagRoundTripKeepsTheOtherFinderInformation)
{
    const QString bundle = temp.createDirectory(QStringLiteral("Mail.app"));
    QByteArray existing(32, '\0');
    existing.replace(0, 8, "APPLMACS");
    existing[8] = char(0x40); // invisible, a neighbour of the custom-icon bit
    setAttribute(bundle, existing);

    FinderInfo::setCustomIcon(bundle, true);
    EXPECT_TRUE(FinderInfo::hasCustomIcon(bundle));
    QByteArray expected = existing;
    // Adding the custom-icon bit 0x04 to 0x40 gives 0x44, and the other 31 bytes must stay as they
    // were written.
    expected[8] = char(0x44);
    EXPECT_EQ(attribute(bundle), expected);

    FinderInfo::setCustomIcon(bundle, false);
    EXPECT_FALSE(FinderInfo::hasCustomIcon(bundle));
    EXPECT_EQ(attribute(bundle), existing);
}

TEST_F(FinderInfoTest, ClearingTheOnlyFlagRemovesTheAttribute)
{
    const QString bundle = temp.createDirectory(QStringLiteral("Notes.app"));
    FinderInfo::setCustomIcon(bundle, true);
    // Setting the flag on a folder without the attribute creates one of full size, with byte 8
    // holding exactly the flag bit.
    EXPECT_EQ(attribute(bundle).size(), FinderInfo::attributeSize);
    EXPECT_EQ(static_cast<unsigned char>(attribute(bundle).at(8)), 0x04);

    FinderInfo::setCustomIcon(bundle, false);
    EXPECT_TRUE(attribute(bundle).isEmpty());
    FinderInfo::setCustomIcon(bundle, false); // clearing an absent flag is no error
}

TEST_F(FinderInfoTest, ShortOrMissingInformationMeansNoCustomIcon)
{
    const QString bundle = temp.createDirectory(QStringLiteral("Maps.app"));
    EXPECT_FALSE(FinderInfo::hasCustomIcon(bundle));
    QByteArray shortInfo(9, '\0');
    // The bit is set, but nine bytes are shorter than a full attribute, so it must not count.
    shortInfo[8] = char(0x04);
    setAttribute(bundle, shortInfo);
    EXPECT_FALSE(FinderInfo::hasCustomIcon(bundle));
    EXPECT_FALSE(FinderInfo::hasCustomIcon(temp.filePath(QStringLiteral("missing.app"))));
}

TEST_F(FinderInfoTest, ReadsFollowSymbolicLinks)
{
    const QString bundle = temp.createDirectory(QStringLiteral("Music.app"));
    FinderInfo::setCustomIcon(bundle, true);
    const QString link = temp.filePath(QStringLiteral("Link.app"));
    ASSERT_TRUE(QFile::link(bundle, link));
    // The flag was set on the bundle, and reading through the link finds it.
    EXPECT_TRUE(FinderInfo::hasCustomIcon(link));
}

} // namespace
