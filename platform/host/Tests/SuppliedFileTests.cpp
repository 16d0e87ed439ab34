/*
 * Tests reading a supplied file whole under a size limit. SuppliedFile::read returns the bytes,
 * the stat status and whether the path went through a link, or throws a SuppliedFileError carrying
 * a kind and the path. The cases cover regular files, links, devices, pipes, folders, missing
 * paths and files on either side of the limit.
 */
#include <QFile>

#include <gtest/gtest.h>

#include <HostPlatform/SuppliedFile.h>
#include <TestSupport/HostileFiles.h>

using namespace HostPlatform;
using BerthixTesting::HostileFile;

namespace {

TEST(SuppliedFile, ReadsARegularFileWholeAndThroughALink)
{
    BerthixTesting::TemporaryDirectory temp;
    const QString path = temp.createFile(QStringLiteral("Info.plist"), QByteArray(70000, 'x'));
    const SuppliedFile direct = SuppliedFile::read(path, SuppliedFileLimits::propertyList);
    EXPECT_EQ(direct.bytes, QByteArray(70000, 'x'));
    EXPECT_FALSE(direct.throughLink);
    EXPECT_EQ(direct.status.st_size, 70000);

    ASSERT_TRUE(QFile::link(path, temp.filePath(QStringLiteral("Linked.plist"))));
    // The limit equals the file size exactly, so this read passes only because the limit is
    // inclusive.
    const SuppliedFile linked = SuppliedFile::read(temp.filePath(QStringLiteral("Linked.plist")), 70000);
    EXPECT_EQ(linked.bytes, direct.bytes);
    EXPECT_TRUE(linked.throughLink);
}

TEST(SuppliedFile, RefusesWhatIsNotASmallRegularFileWithoutBlockingOrReadingIt)
{
    // Opening and reading any of these naively would block or stream without end; each case passes
    // only if read refuses before that.
    const struct
    {
        const char *name;
        HostileFile kind;
        SuppliedFileError::Kind expected;
    } cases[] = {
        {"link to /dev/zero", HostileFile::linkToZeroDevice, SuppliedFileError::Kind::notARegularFile},
        {"named pipe", HostileFile::namedPipe, SuppliedFileError::Kind::notARegularFile},
        {"link to a named pipe", HostileFile::linkToNamedPipe, SuppliedFileError::Kind::notARegularFile},
        {"1 GiB file", HostileFile::oversized, SuppliedFileError::Kind::tooLarge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BerthixTesting::TemporaryDirectory temp;
        const QString path = BerthixTesting::createHostileFile(temp, QStringLiteral("Info.plist"), c.kind);
        try {
            SuppliedFile::read(path, SuppliedFileLimits::propertyList);
            // Reaching this line means read returned instead of throwing.
            ADD_FAILURE() << "read";
        } catch (const SuppliedFileError &error) {
            EXPECT_EQ(error.kind(), c.expected);
            EXPECT_EQ(error.path(), path);
        }
    }
}

TEST(SuppliedFile, MissingFilesAndFoldersAreToldApart)
{
    BerthixTesting::TemporaryDirectory temp;
    // Returns unreadable when read succeeds, a kind none of these expectations uses, so a success
    // shows up as a mismatch.
    const auto kindOf = [](const QString &path) {
        try {
            SuppliedFile::read(path, 10);
        } catch (const SuppliedFileError &error) {
            return error.kind();
        }
        return SuppliedFileError::Kind::unreadable;
    };
    EXPECT_EQ(kindOf(temp.filePath(QStringLiteral("none"))), SuppliedFileError::Kind::missing);
    EXPECT_EQ(kindOf(temp.createDirectory(QStringLiteral("folder"))), SuppliedFileError::Kind::notARegularFile);
    // Eleven bytes against a limit of 10 is too large, while the next line reads ten bytes whole,
    // so the limit is inclusive.
    EXPECT_EQ(kindOf(temp.createFile(QStringLiteral("eleven"), "0123456789A")), SuppliedFileError::Kind::tooLarge);
    EXPECT_EQ(SuppliedFile::read(temp.createFile(QStringLiteral("ten"), "0123456789"), 10).bytes, "0123456789");
}

} // namespace
