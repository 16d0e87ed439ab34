/*
 * Tests the icon-style fingerprints that follow whether an app's icon source has changed.
 * stableFingerprint gives lowercase hexadecimal SHA-256 text. fileFingerprint gives
 * "seconds|size", with a missing item written as "0.0|0". sourceQuickFingerprint digests the
 * standardised bundle and icon paths together with their file fingerprints. Modification times are
 * set by hand with utimensat, so each change is the only thing that differs.
 */
#include <BerthixSystem/Icons/BerthixIconStyleEngineFingerprints.h>

#include <QFile>

#include <BerthixDomain/DockApp.h>
#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace BerthixSystem::IconStyleFingerprints;

BerthixDockApp app(const QString &path, const std::optional<QString> &iconPath)
{
    // Only the bundle path and icon path vary between calls; the bundle ID and name are fixed.
    return BerthixDockApp(QStringLiteral("com.example.App"), path, QStringLiteral("Example"), iconPath, std::nullopt, 0,
                          std::nullopt);
}

// Sets the item's modification time to the given milliseconds since 1970.
QString modifiedAt(const QString &path, qint64 milliseconds)
{
    // UTIME_OMIT keeps the access time. For example, 1712345678250 ms becomes 1712345678 s and
    // 250000000 ns.
    const timespec times[2] = {{0, UTIME_OMIT}, {milliseconds / 1000, (milliseconds % 1000) * 1000000}};
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
    return path;
}

class IconStyleFingerprintTest : public BerthixTesting::TemporaryDirectoryTest
{
};

TEST_F(IconStyleFingerprintTest, DigestsAreSha256InLowerCaseHexadecimal)
{
    // Two fixed inputs pin the digest to a 64-character lowercase hexadecimal text.
    EXPECT_EQ(stableFingerprint("abc"),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(stableFingerprint({}),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST_F(IconStyleFingerprintTest, FileFingerprintWritesTheTimeAsTheShortestDoubleWithAPoint)
{
    const struct
    {
        const char *name;
        QString path;
        QString expected;
    } rows[] = {
        {"fraction", modifiedAt(temp.createFile(QStringLiteral("a"), "12345"), 1712345678250),
         QStringLiteral("1712345678.25|5")},
        {"wholeSeconds", modifiedAt(temp.createFile(QStringLiteral("b")), 1712345678000),
         QStringLiteral("1712345678.0|0")},
        {"missing", temp.filePath(QStringLiteral("missing")), QStringLiteral("0.0|0")},
    };
    // 250 ms prints as ".25", whole seconds keep ".0", and a missing file reads as time 0 and size
    // 0.
    for (const auto &row : rows)
        EXPECT_EQ(fileFingerprint(row.path).toStdString(), row.expected.toStdString()) << row.name;
}

TEST_F(IconStyleFingerprintTest, QuickFingerprintFollowsTheBundleAndTheConfiguredIconFile)
{
    const QString bundle = temp.createDirectory(QStringLiteral("Example.app"));
    const QString info =
        modifiedAt(temp.createFile(QStringLiteral("Example.app/Contents/Info.plist"), "<plist/>"), 1000000);
    const QString icon = modifiedAt(temp.createFile(QStringLiteral("icon.png"), "png"), 2000000);
    const QString withoutIcon = sourceQuickFingerprint(app(bundle, std::nullopt));
    const QString withIcon = sourceQuickFingerprint(app(bundle, icon));

    // 64 characters is the length of a SHA-256 digest in hexadecimal.
    EXPECT_EQ(withoutIcon.size(), 64);
    EXPECT_NE(withoutIcon, withIcon);
    EXPECT_EQ(sourceQuickFingerprint(app(bundle + QStringLiteral("/./"), std::nullopt)), withoutIcon)
        << "paths are standardised";
    // "x/.." resolves away, so this path names the same icon file as before.
    EXPECT_EQ(sourceQuickFingerprint(app(bundle, temp.path() + QStringLiteral("/x/../icon.png"))), withIcon);

    // Changing only Info.plist's time by one second changes the fingerprint even when an icon file
    // is configured.
    modifiedAt(info, 1001000);
    const QString afterUpdate = sourceQuickFingerprint(app(bundle, icon));
    EXPECT_NE(afterUpdate, withIcon) << "the bundle was updated";

    QFile file(icon);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("more");
    file.close();
    // The time is put back, so only the size, from 3 bytes to 7, differs.
    modifiedAt(icon, 2000000);
    EXPECT_NE(sourceQuickFingerprint(app(bundle, icon)), afterUpdate) << "the icon file changed size";

    modifiedAt(bundle, 3000000);
    EXPECT_NE(sourceQuickFingerprint(app(bundle, std::nullopt)), withoutIcon)
        << "without an icon file the bundle folder itself counts";
}

} // namespace
