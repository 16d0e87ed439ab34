/*
 * Checks how DockPresentation turns a parsed Dock domain into presentation settings. A table of
 * domains drives one parameterized test of sizes, screen edge and magnification. A fixture over a
 * temporary host checks the trailing accessories built from persistent-others tiles and from the
 * Trash. Every domain is built as XML by DockTesting::domain and read back through
 * DockTesting::parse before a reader sees it. The fixture fixes the default locale for its
 * lifetime and restores it on destruction, and builds its Environment from directories it creates
 * under one temporary root.
 */
#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <TestSupport/TemporaryDirectory.h>

#include <BerthixSystem/Dock/DockPresentationReading.h>

#include "DockPlistBuilder.h"

namespace {

using namespace BerthixSystem;
using DockTesting::domain;
using DockTesting::parse;
using Edge = BerthixDockScreenEdge;
using Kind = BerthixDockPreviewAccessoryKind;
using Policy = BerthixDockPreviewAccessoryAccessPolicy;

// One row of the settings table: the domain's entries and the settings expected from them, with
// name labelling the instantiated test.
struct SettingsCase
{
    const char *name;
    QStringList entries;
    double tileSize;
    double magnifiedTileSize;
    Edge edge;
    bool magnification;
};

// Lets GoogleTest print a failing case by its name instead of its raw bytes.
void PrintTo(const SettingsCase &settingsCase, std::ostream *stream)
{
    *stream << settingsCase.name;
}

// The defaults, used when a key is absent or of another type, are tile size 48, magnified size 64,
// the bottom edge and magnification off. A tilesize of 72 with no largesize lifts the magnified
// size from 64 to 72. A tilesize of 10 is raised to 16, yet a given largesize of 12 stays 12,
// below the tile size. Only a boolean true turns magnification on, and a size written as a string
// falls back to the default.
const SettingsCase settingsCases[] = {
    {"EmptyDomain", {}, 48, 64, Edge::bottom, false},
    {"TileSizeRaisesMagnifiedSize",
     {QStringLiteral("<key>tilesize</key><integer>72</integer>")},
     72,
     72,
     Edge::bottom,
     false},
    {"TinyTileSizeIsRaisedButMagnifiedIsNot",
     {QStringLiteral("<key>tilesize</key><real>10</real>"),
      QStringLiteral("<key>largesize</key><integer>12</integer>")},
     16,
     12,
     Edge::bottom,
     false},
    {"UnknownOrientationIsBottom",
     {QStringLiteral("<key>orientation</key><string>top</string>")},
     48,
     64,
     Edge::bottom,
     false},
    {"LeftEdge", {QStringLiteral("<key>orientation</key><string>left</string>")}, 48, 64, Edge::left, false},
    {"MagnificationAsTextIsOff",
     {QStringLiteral("<key>magnification</key><string>yes</string>")},
     48,
     64,
     Edge::bottom,
     false},
    {"MagnificationOn",
     {QStringLiteral("<key>magnification</key><true/>"), QStringLiteral("<key>largesize</key><real>96.5</real>")},
     48,
     96.5,
     Edge::bottom,
     true},
    {"TextSizesFallBack", {QStringLiteral("<key>tilesize</key><string>60</string>")}, 48, 64, Edge::bottom, false},
};

class PresentationSettingsTest : public ::testing::TestWithParam<SettingsCase>
{
};

TEST_P(PresentationSettingsTest, ReadsSizesEdgeAndMagnification)
{
    const SettingsCase &settingsCase = GetParam();
    const BerthixDockPresentationSettings settings =
        DockPresentation::presentationSettings(parse(domain(settingsCase.entries)));
    EXPECT_EQ(settings.tileSize, settingsCase.tileSize);
    EXPECT_EQ(settings.magnifiedTileSize, settingsCase.magnifiedTileSize);
    EXPECT_EQ(settings.screenEdge, settingsCase.edge);
    EXPECT_EQ(settings.magnificationEnabled, settingsCase.magnification);
    // Whatever the domain holds, the leading accessories are expected to be the finder() accessory
    // alone.
    EXPECT_EQ(settings.leadingAccessories, QList<BerthixDockPreviewAccessory>{BerthixDockPreviewAccessory::finder()});
}

// The name generator gives each instantiation its case's name, so names must stay unique and valid
// as test names.
INSTANTIATE_TEST_SUITE_P(Domains, PresentationSettingsTest, ::testing::ValuesIn(settingsCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Builds one persistent-others tile whose file URL is the path plus a trailing slash.
// extraTileData is spliced inside tile-data, beside file-data, so keys such as showas or
// file-label reach the reader.
QString otherTile(const QString &tileType, const QString &path, const QString &extraTileData = {})
{
    return QStringLiteral("<dict><key>tile-type</key><string>") + tileType
           + QStringLiteral(
               "</string><key>tile-data</key><dict><key>file-data</key><dict><key>_CFURLString</key><string>file://")
           + path + QStringLiteral("/</string><key>_CFURLStringType</key><integer>15</integer></dict>") + extraTileData
           + QStringLiteral("</dict></dict>");
}

// A host with a Downloads folder, a stack folder, a folder shown as a folder, a file, a Trash and the Dock's artwork.
class PresentationAccessoriesTest : public ::testing::Test
{
protected:
    // m_root is declared before m_environment, so the temporary root exists when this initializer
    // creates the Downloads, Resources and .Trash directories in it. Reordering the members would
    // break that.
    PresentationAccessoriesTest()
        : m_environment{m_root.createDirectory(QStringLiteral("Users/me/Downloads")),
                        m_root.createDirectory(QStringLiteral("Dock.app/Contents/Resources")),
                        BerthixDockPreviewAccessory(
                            Kind::trash, QStringLiteral("system:trash"), QStringLiteral("Trash"),
                            m_root.createDirectory(QStringLiteral("Users/me/.Trash")), std::nullopt, std::nullopt)}
    {
        // m_previousLocale was captured when the members were built, before this call, so the
        // destructor can restore it. Fixing English keeps the results from varying with the host's
        // locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Both artwork files exist at first, so a test can remove one and see how a missing image
        // is reported.
        m_root.createFile(QStringLiteral("Dock.app/Contents/Resources/trashfull.png"), "full");
        m_root.createFile(QStringLiteral("Dock.app/Contents/Resources/trashempty.png"), "empty");
    }
    ~PresentationAccessoriesTest() override { QLocale::setDefault(m_previousLocale); }

    // Wraps the given tiles as the persistent-others array of an otherwise empty domain and
    // resolves it against m_environment. The disk is read on each call, so every call sees the
    // files made since the last.
    BerthixDockPresentationSettings read(const QStringList &otherTiles) const
    {
        return DockPresentation::resolvedPresentationSettings(
            parse(domain({DockTesting::tileArray(QStringLiteral("persistent-others"), otherTiles)})), m_environment);
    }

    // With no other tiles the Trash comes last, so its icon path shows which artwork the reader
    // chose.
    std::optional<QString> trashIcon() const { return read({}).trailingAccessories.last().iconPath(); }

    QLocale m_previousLocale;
    BerthixTesting::TemporaryDirectory m_root;
    DockPresentation::Environment m_environment;
};

TEST_F(PresentationAccessoriesTest, FolderAndFileTilesBecomeAccessoriesInOrder)
{
    const QString projects = m_root.createDirectory(QStringLiteral("Users/me/Projects"));
    m_root.createFile(QStringLiteral("Users/me/Projects/file10.txt"), "x");
    m_root.createFile(QStringLiteral("Users/me/Projects/file2.txt"), "x");
    m_root.createFile(QStringLiteral("Users/me/Projects/.DS_Store"), "x");
    const QString shared = m_root.createDirectory(QStringLiteral("Users/Shared"));
    m_root.createFile(QStringLiteral("Users/Shared/listed-only-as-a-stack.txt"), "x");
    const QString report = m_root.createFile(QStringLiteral("Users/me/Report.pdf"), "x");
    const QString downloads = m_environment.downloadsDirectory;
    m_root.createFile(QStringLiteral("Users/me/Downloads/private.txt"), "x");

    // The first tile has no tile-data and is skipped, yet it still takes index 0. The identities
    // below therefore carry indexes 1 and 2, the tiles' positions in the array.
    const BerthixDockPresentationSettings settings = read({
        QStringLiteral("<dict><key>tile-type</key><string>directory-tile</string></dict>"), // no tile-data: skipped
        otherTile(QStringLiteral("directory-tile"), projects,
                  QStringLiteral("<key>arrangement</key><integer>1</integer><key>showas</key><integer>2</integer>")),
        otherTile(
            QStringLiteral("directory-tile"), shared,
            QStringLiteral("<key>displayas</key><integer>1</integer><key>file-label</key><string>Shared</string>")),
        otherTile(QStringLiteral("file-tile"), report),
        otherTile(QStringLiteral("directory-tile"), downloads),
    });

    const QList<BerthixDockPreviewAccessory> &trailing = settings.trailingAccessories;
    // Six accessories: a section divider, the four readable tiles in array order, and the Trash.
    ASSERT_EQ(trailing.size(), 6);
    EXPECT_EQ(trailing.first(), BerthixDockPreviewAccessory::sectionDivider());
    EXPECT_EQ(trailing.last().kind(), Kind::trash);

    const BerthixDockPreviewAccessory &stack = trailing.at(1);
    EXPECT_EQ(stack.identity(), QStringLiteral("system:persistent-other:1:") + projects);
    EXPECT_EQ(stack.displayName(), QStringLiteral("Projects"));
    ASSERT_TRUE(stack.directoryPresentation());
    EXPECT_EQ(stack.directoryPresentation()->showAs(), 2);
    // Only two previews come from three files, because .DS_Store is left out. file2.txt precedes
    // file10.txt, so numbers in names compare by value rather than character by character.
    const QList<BerthixDockStackPreviewItem> &previews = stack.directoryPresentation()->previewItems();
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews.at(0).displayName(), QStringLiteral("file2.txt"));
    EXPECT_EQ(previews.at(1).displayName(), QStringLiteral("file10.txt"));

    const BerthixDockPreviewAccessory &folder = trailing.at(2);
    EXPECT_EQ(folder.identity(), QStringLiteral("system:persistent-other:2:") + shared);
    // The name comes from file-label, and displayas 1 makes the tile a folder. The expected
    // presentation is built from the tile type and numbers only, so the file inside Users/Shared
    // is not among its previews.
    EXPECT_EQ(folder.displayName(), QStringLiteral("Shared"));
    EXPECT_EQ(folder.directoryPresentation(),
              BerthixDockDirectoryPresentation(QStringLiteral("directory-tile"), 1, 1, 0));

    const BerthixDockPreviewAccessory &file = trailing.at(3);
    EXPECT_EQ(file.displayName(), QStringLiteral("Report.pdf"));
    EXPECT_FALSE(file.directoryPresentation());
    EXPECT_EQ(file.accessPolicy(), Policy::fileSystem);

    const BerthixDockPreviewAccessory &downloadsTile = trailing.at(4);
    // The tile that points at the environment's Downloads directory gets a generic folder icon and
    // an empty stack, even though private.txt is there.
    EXPECT_EQ(downloadsTile.accessPolicy(), Policy::genericFolderIcon);
    ASSERT_TRUE(downloadsTile.directoryPresentation());
    EXPECT_TRUE(downloadsTile.directoryPresentation()->rendersAsStack());
    EXPECT_TRUE(downloadsTile.directoryPresentation()->previewItems().isEmpty());
}

TEST_F(PresentationAccessoriesTest, TrashArtworkFollowsTheTrashFolder)
{
    const QString resources = m_environment.dockResourcesDirectory;
    // An empty Trash folder picks trashempty.png.
    EXPECT_EQ(trashIcon(), resources + QStringLiteral("/trashempty.png"));

    // A single hidden file is enough to count the Trash as full.
    m_root.createFile(QStringLiteral("Users/me/.Trash/.hidden"), "x");
    EXPECT_EQ(trashIcon(), resources + QStringLiteral("/trashfull.png"));

    // Without the full artwork the icon is absent; it does not fall back to the empty image.
    QFile::remove(resources + QStringLiteral("/trashfull.png"));
    EXPECT_EQ(trashIcon(), std::nullopt);

    // When the Trash folder does not exist, the accessory from the environment is expected back
    // unchanged.
    m_environment.trash =
        BerthixDockPreviewAccessory(Kind::trash, QStringLiteral("system:trash"), QStringLiteral("Trash"),
                                    m_root.filePath(QStringLiteral("missing")), std::nullopt, std::nullopt);
    EXPECT_EQ(read({}).trailingAccessories.last(), m_environment.trash);
}

} // namespace
