/*
 * Tests custom folder icons on application bundles and the reading of bundle information lists.
 * CustomIcons writes the picture to an "Icon\r" file inside the bundle and sets the custom-icon
 * flag through FinderInfo. That file is shown only while both are present; otherwise the bundle's
 * own icon named in Info.plist is shown. The tests pin what must never happen: writing through a
 * link planted as the icon file, or changing a folder that only looks like a bundle. A
 * parameterised suite checks how ApplicationBundle::read derives the name, icon path and
 * activation policy from Info.plist entries.
 */
#include <HostPlatform/Workspace/CustomIcons.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <HostPlatform/Workspace/ApplicationBundle.h>
#include <HostPlatform/Workspace/FinderInfo.h>
#include <TestSupport/TemporaryDirectory.h>

using namespace HostPlatform;

namespace {

// Empty for an unreadable file, so comparisons against expected bytes fail rather than throw.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wraps the given key and value elements in a minimal XML property list with one top-level
// dictionary.
QByteArray infoPlist(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

class CustomIconsTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    QString bundle = temp.createDirectory(QStringLiteral("Mail.app"));
    // Created as a member initialiser, before SetUp writes the Info.plist that names it as the
    // icon file.
    QString ownIcon = temp.createFile(QStringLiteral("Mail.app/Contents/Resources/Mail.icns"), "own icon");

    void SetUp() override
    {
        temp.createFile(QStringLiteral("Mail.app/Contents/Info.plist"),
                        infoPlist("<key>CFBundleIdentifier</key><string>com.apple.mail</string>"
                                  "<key>CFBundleIconFile</key><string>Mail</string>"));
    }
};

TEST_F(CustomIconsTest, SettingAndClearingAnIconChangesWhatTheBundleShows)
{
    EXPECT_EQ(CustomIcons::shownIconFile(bundle), ownIcon);

    ASSERT_TRUE(CustomIcons::setIcon("custom picture", bundle));
    // The custom icon lives inside the bundle in a file named Icon followed by a carriage return.
    const QString iconFile = bundle + QStringLiteral("/Icon\r");
    EXPECT_TRUE(CustomIcons::hasCustomIcon(bundle));
    EXPECT_EQ(contents(iconFile), QByteArray("custom picture"));
    EXPECT_EQ(CustomIcons::shownIconFile(bundle), iconFile);

    ASSERT_TRUE(CustomIcons::clearIcon(bundle));
    EXPECT_FALSE(CustomIcons::hasCustomIcon(bundle));
    EXPECT_FALSE(QFile::exists(iconFile));
    EXPECT_EQ(CustomIcons::shownIconFile(bundle), ownIcon);
}

TEST_F(CustomIconsTest, AnIconFileWithoutTheFlagIsNotShown)
{
    // The file alone changes nothing; only the flag set next makes it the shown icon.
    temp.createFile(QStringLiteral("Mail.app/Icon\r"), "stray picture");
    EXPECT_EQ(CustomIcons::shownIconFile(bundle), ownIcon);
    FinderInfo::setCustomIcon(bundle, true);
    EXPECT_EQ(CustomIcons::shownIconFile(bundle), bundle + QStringLiteral("/Icon\r"));
}

TEST_F(CustomIconsTest, OnlyFoldersTakeCustomIcons)
{
    const QString document = temp.createFile(QStringLiteral("notes.txt"), "text");
    // A regular file, a missing path and empty picture data are each refused, and none of them
    // sets the flag.
    EXPECT_FALSE(CustomIcons::setIcon("picture", document));
    EXPECT_FALSE(CustomIcons::setIcon("picture", temp.filePath(QStringLiteral("Missing.app"))));
    EXPECT_FALSE(CustomIcons::setIcon({}, bundle));
    EXPECT_FALSE(CustomIcons::hasCustomIcon(bundle));
    // A plain document has no shown icon at all, not even a fallback.
    EXPECT_TRUE(CustomIcons::shownIconFile(document).isEmpty());
}

// A bundle unpacked from an archive whose icon file is a link to a file the user can write.
TEST_F(CustomIconsTest, ALinkAsTheIconFileIsReplacedAndCanBePutBackNeverWrittenThrough)
{
    const QString thesis = temp.createFile(QStringLiteral("Users/me/Documents/thesis.txt"), "the thesis");
    const QString iconFile = bundle + QStringLiteral("/Icon\r");
    // Both an absolute and a relative target are tried; the relative one resolves from inside the
    // bundle folder back up to the thesis.
    for (const QString &link : {thesis, QStringLiteral("../Users/me/Documents/thesis.txt")}) {
        SCOPED_TRACE(link.toStdString());
        // Removes the previous round's icon file so the link can be created again.
        QFile::remove(iconFile);
        ASSERT_TRUE(QFile::link(link, iconFile));
        // iconFileLink reports the link text as written, not the path it resolves to.
        EXPECT_EQ(CustomIcons::iconFileLink(bundle), link);

        ASSERT_TRUE(CustomIcons::setIcon("custom picture", bundle));
        // setIcon replaced the link itself, and the file it pointed to keeps its bytes.
        EXPECT_EQ(contents(thesis), QByteArray("the thesis"));
        EXPECT_FALSE(QFileInfo(iconFile).isSymLink());
        EXPECT_EQ(contents(iconFile), QByteArray("custom picture"));
        EXPECT_EQ(CustomIcons::iconFileLink(bundle), std::nullopt);

        // Putting the link back with the flag off restores the bundle as it was found.
        ASSERT_TRUE(CustomIcons::restoreIconFileLink(bundle, link, false));
        EXPECT_EQ(CustomIcons::iconFileLink(bundle), link);
        EXPECT_FALSE(CustomIcons::hasCustomIcon(bundle));
        EXPECT_EQ(contents(thesis), QByteArray("the thesis"));
    }
}

// Every file below the folder with its bytes, links by what they say: a folder left alone reads the same after.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // Keys are paths relative to the folder; a link is recorded by its target text instead of
        // being followed, so a changed link target also shows up as a difference.
        files.insert(entry.filePath().mid(folder.size()), entry.isSymLink()
                                                              ? "link to " + QFile::encodeName(entry.symLinkTarget())
                                                              : contents(entry.filePath()));
    }
    return files;
}

// A Dock application whose bundle path leads to a folder of the user's that is no bundle: its "Icon\r" is the
// user's own, and nothing of the folder may change.
TEST_F(CustomIconsTest, AFolderThatIsNoBundleIsNeverChangedWhateverLeadsToIt)
{
    struct Case
    {
        const char *name;
        QString infoPlist; // relative to the folder; empty for none
        bool infoPlistAsLink;
    };
    // Each case tests a different way a folder can fail to be a bundle: no Info.plist, an
    // Info.plist that is a folder, and an Info.plist that is a link to a real bundle's list.
    const QList<Case> cases = {
        {"a plain folder", {}, false},
        {"an information list that is a folder", QStringLiteral("Contents/Info.plist/"), false},
        {"an information list that is a link", QStringLiteral("Contents/Info.plist"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own tree named after it, so no case sees another's files.
        const QString work = temp.createDirectory(QStringLiteral("%1/Documents/Work").arg(QLatin1String(c.name)));
        temp.createFile(QStringLiteral("%1/Documents/Work/Icon\r").arg(QLatin1String(c.name)), "my own icon file");
        temp.createFile(QStringLiteral("%1/Documents/Work/plan.txt").arg(QLatin1String(c.name)), "the plan");
        if (c.infoPlistAsLink) {
            QDir().mkpath(work + QStringLiteral("/Contents"));
            // Through this link the folder reaches a valid list, yet it must still be refused.
            ASSERT_TRUE(QFile::link(bundle + QStringLiteral("/Contents/Info.plist"), work + u'/' + c.infoPlist));
        } else if (!c.infoPlist.isEmpty()) {
            QDir().mkpath(work + u'/' + c.infoPlist);
        }
        const QString tool = temp.filePath(QStringLiteral("%1/Tool.app").arg(QLatin1String(c.name)));
        // Tool.app is a link to the folder, so the folder is reached through a bundle-like path.
        ASSERT_TRUE(QFile::link(work, tool));
        const QMap<QString, QByteArray> before = filesBelow(work);

        // Every operation is tried both through the link and on the folder itself.
        for (const QString &path : {tool, work}) {
            EXPECT_FALSE(CustomIcons::acceptsCustomIcon(path));
            EXPECT_FALSE(CustomIcons::setIcon("custom picture", path));
            EXPECT_FALSE(CustomIcons::restoreIconFile(path, "custom picture", true));
            EXPECT_FALSE(CustomIcons::restoreIconFileLink(path, QStringLiteral("plan.txt"), true));
            EXPECT_FALSE(CustomIcons::clearIcon(path));
        }
        // Compares every path, every file's bytes and every link target with the snapshot taken
        // before.
        EXPECT_EQ(filesBelow(work), before);
        EXPECT_FALSE(CustomIcons::hasCustomIcon(work));
    }
}

TEST_F(CustomIconsTest, ABundleReachedThroughALinkToAnotherBundleIsChangedWhereTheLinkLeads)
{
    // The link sits in its own Applications folder and leads to the real bundle.
    const QString linked = temp.filePath(QStringLiteral("Applications/Mail.app"));
    QDir().mkpath(temp.filePath(QStringLiteral("Applications")));
    ASSERT_TRUE(QFile::link(bundle, linked));

    EXPECT_TRUE(CustomIcons::acceptsCustomIcon(linked));
    ASSERT_TRUE(CustomIcons::setIcon("custom picture", linked));
    EXPECT_EQ(contents(bundle + QStringLiteral("/Icon\r")), QByteArray("custom picture"));
    EXPECT_TRUE(CustomIcons::hasCustomIcon(bundle));
    // The link is left in place; the icon goes into the bundle it leads to.
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    ASSERT_TRUE(CustomIcons::clearIcon(linked));
    EXPECT_FALSE(QFile::exists(bundle + QStringLiteral("/Icon\r")));
}

// An icon file that stands without the flag shows nothing, but is the bundle's all the same.
TEST_F(CustomIconsTest, ARegularIconFileIsReadAndPutBackByteForByteWithItsFlag)
{
    // The bytes hold an embedded zero, so the explicit length of 13 keeps the data from being cut
    // short there.
    const QString iconFile = temp.createFile(QStringLiteral("Mail.app/Icon\r"), QByteArray("stray\0picture", 13));
    EXPECT_EQ(CustomIcons::iconFileContents(bundle), QByteArray("stray\0picture", 13));
    ASSERT_TRUE(CustomIcons::setIcon("custom picture", bundle));

    // Passing false puts the file back without the flag, as it was found.
    ASSERT_TRUE(CustomIcons::restoreIconFile(bundle, QByteArray("stray\0picture", 13), false));
    EXPECT_EQ(contents(iconFile), QByteArray("stray\0picture", 13));
    EXPECT_FALSE(CustomIcons::hasCustomIcon(bundle));

    QFile::remove(iconFile);
    EXPECT_EQ(CustomIcons::iconFileContents(bundle), std::nullopt);
    // A link in place of the icon file is not read through.
    ASSERT_TRUE(QFile::link(ownIcon, iconFile));
    EXPECT_EQ(CustomIcons::iconFileContents(bundle), std::nullopt) << "a link is no icon file of the bundle's";
}

// One Info.plist variant and what ApplicationBundle::read should make of it; name also labels the
// instantiated test.
struct BundleCase
{
    const char *name;
    QByteArray entries;
    QString expectedName;
    QString expectedIcon; // relative to the bundle; empty for none
    ActivationPolicy expectedPolicy;
};

// gtest calls this to print a failing parameter by its name instead of as raw bytes.
void PrintTo(const BundleCase &bundleCase, std::ostream *stream)
{
    *stream << bundleCase.name;
}

class ApplicationBundleTest
    : public BerthixTesting::TemporaryDirectoryTest
    , public ::testing::WithParamInterface<BundleCase>
{
};

TEST_P(ApplicationBundleTest, ReadsNameIconAndPolicy)
{
    const BundleCase &bundleCase = GetParam();
    // The folder name, Tool, is what the name falls back to when the list gives none, as the third
    // case expects.
    const QString path = temp.createDirectory(QStringLiteral("Tool.app"));
    temp.createFile(QStringLiteral("Tool.app/Contents/Info.plist"), infoPlist(bundleCase.entries));
    temp.createFile(QStringLiteral("Tool.app/Contents/Resources/AppIcon.icns"), "icon");
    temp.createFile(QStringLiteral("Tool.app/Contents/Resources/logo.png"), "icon");

    const std::optional<ApplicationBundle> bundle = ApplicationBundle::read(path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name, bundleCase.expectedName);
    // Expected icons are relative to the bundle, so the bundle path is prefixed; an empty
    // expectation means no icon path at all.
    EXPECT_EQ(bundle->iconFilePath, bundleCase.expectedIcon.isEmpty() ? QString() : path + bundleCase.expectedIcon);
    EXPECT_EQ(bundle->activationPolicy, bundleCase.expectedPolicy);
}

// First case: the display name wins over CFBundleName, and .icns is added to a bare icon name.
// Second: an icon name with an extension is used as is, and LSUIElement gives accessory. Third: an
// icon with no file gives no path, the folder name is used, and LSBackgroundOnly gives prohibited.
INSTANTIATE_TEST_SUITE_P(
    InfoPlists, ApplicationBundleTest,
    ::testing::Values(
        BundleCase{"displayNameAndIconWithoutExtension",
                   "<key>CFBundleDisplayName</key><string>Shown</string><key>CFBundleName</key><string>Named</string>"
                   "<key>CFBundleIconFile</key><string>AppIcon</string>",
                   QStringLiteral("Shown"), QStringLiteral("/Contents/Resources/AppIcon.icns"),
                   ActivationPolicy::regular},
        BundleCase{"iconNameWithExtensionAndAgent",
                   "<key>CFBundleName</key><string>Named</string><key>CFBundleIconName</key><string>logo.png</string>"
                   "<key>LSUIElement</key><true/>",
                   QStringLiteral("Named"), QStringLiteral("/Contents/Resources/logo.png"),
                   ActivationPolicy::accessory},
        BundleCase{"missingIconFileAndBackgroundOnly",
                   "<key>CFBundleIconFile</key><string>Gone</string><key>LSBackgroundOnly</key><true/>",
                   QStringLiteral("Tool"), QString(), ActivationPolicy::prohibited}),
    [](const ::testing::TestParamInfo<BundleCase> &info) { return std::string(info.param.name); });

// Borrows the CustomIconsTest fixture only for its temporary directory.
TEST_F(CustomIconsTest, FoldersWithoutAReadableInfoPlistAreNoBundles)
{
    // A folder with no Info.plist and one whose Info.plist is cut off both read as no bundle.
    EXPECT_FALSE(ApplicationBundle::read(temp.createDirectory(QStringLiteral("Empty.app"))));
    temp.createFile(QStringLiteral("Broken.app/Contents/Info.plist"), "<plist><dict><key>");
    EXPECT_FALSE(ApplicationBundle::read(temp.filePath(QStringLiteral("Broken.app"))));
}

} // namespace
