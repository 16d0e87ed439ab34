/*
 * Reads every property list in the real-world fixture folder with `AppBundleInfo::read` and checks
 * a few known results. The test is skipped when the folder is absent and fails when it holds no
 * plist files. Three files are checked field by field: a binary one, one with both a display name
 * and a bundle name, and one without a bundle name whose icon has no extension. Five others must
 * yield no result.
 */
#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <BerthixCatalog/AppBundleInfo.h>
#include <TestSupport/RealWorldFixtures.h>

using BerthixCatalog::AppBundleInfo;

namespace {

QString infoPlistFolder()
{
    return BerthixTesting::realWorldFixtures(QStringLiteral("infoplist"));
}

TEST(AppBundleInfoRealWorldTest, ReadsEveryRealInformationPropertyList)
{
    const QDir folder(infoPlistFolder());
    if (!folder.exists())
        GTEST_SKIP() << "no real-world fixtures at " << folder.path().toStdString();

    QHash<QString, std::optional<AppBundleInfo>> read;
    // Takes regular files matching `*.plist` only, sorted by name.
    const QStringList names = folder.entryList({QStringLiteral("*.plist")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    // Every result is stored, even an empty one. Note that `read.value` also returns an empty
    // optional for a name that is not in the folder.
    for (const QString &name : names)
        read.insert(name, AppBundleInfo::read(folder.filePath(name)));

    // Binary form, with both names.
    const auto vlc = read.value(QStringLiteral("m-dorfman__hueautotemp__1.plist"));
    // Each `ASSERT_TRUE` stops the test before an empty result would be dereferenced.
    ASSERT_TRUE(vlc);
    EXPECT_EQ(vlc->bundleIdentifier, QStringLiteral("org.videolan.vlc"));
    EXPECT_EQ(vlc->bundleName, QStringLiteral("VLC media player"));
    EXPECT_EQ(vlc->iconName, QStringLiteral("vlc.icns"));
    EXPECT_EQ(vlc->shortVersion, QStringLiteral("2.2.4"));

    const auto chrome = read.value(QStringLiteral("sustainableis__appletv-automation__1.plist"));
    ASSERT_TRUE(chrome);
    EXPECT_EQ(chrome->displayName, QStringLiteral("Google Chrome"));
    EXPECT_EQ(chrome->bundleName, QStringLiteral("Chrome"));

    // No "CFBundleName": the name comes from elsewhere; an icon named without its extension.
    const auto spotify = read.value(QStringLiteral("midorineko__alexa-home__1.plist"));
    ASSERT_TRUE(spotify);
    EXPECT_EQ(spotify->bundleIdentifier, QStringLiteral("com.spotify.client"));
    // The bundle name stays empty rather than being filled from another key.
    EXPECT_FALSE(spotify->bundleName);
    EXPECT_EQ(spotify->iconName, QStringLiteral("icon"));

    // Not applications the catalog can list: no identifier, or XML that is not well formed.
    for (const char *name :
         {"AlbertDeFusco__MyTypes.app__1.plist", "ErikBoesen__Safari__1.plist", "midorineko__alexa-home__2.plist",
          "4ARMED__BurpOSXApp__1.plist", "AmitBenAmi__zoom-opener-for-mac__1.plist"}) {
        // Streaming the name makes a failure say which file was read.
        EXPECT_FALSE(read.value(QString::fromLatin1(name))) << name;
    }
}

} // namespace
