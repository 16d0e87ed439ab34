/*
 * Exercises the app scanner on real bundle folders built in a temporary directory. makeBundle
 * writes an Info.plist and an optional icon; scanRoot walks one root into records; scan runs
 * several roots into a batch whose apps are merged and sorted. The tests decide which folders
 * count as bundles and how names, canonical paths and icon paths are derived. They also cover
 * where last-used dates and use counts come from, and which inputs feed the fingerprint the
 * catalog store compares between scans. Links are created throughout so that every path in a
 * record is checked in its resolved form. The closing tests cover the record type and the path
 * canonicalization that maps user-facing application folders into a host root.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <BaseFingerprint/FileRevision.h>
#include <BaseFingerprint/StableHash.h>
#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/AppScanner.h>
#include <BerthixCatalog/AppUsageMetadata.h>
#include <HostPaths/HostPaths.h>
#include <HostPlatform/Workspace/ApplicationMetadataStore.h>
#include <HostPlatform/Workspace/StandInLocations.h>

#include <TestSupport/HostileFiles.h>

#include "BundleFixtures.h"

using namespace BerthixCatalogTesting;
using HostPlatform::PropertyList;

namespace {

class AppScannerTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // No metadata index: last-used dates come from the bundles' modification times.
    BerthixAppScanner scanner{[] { return BerthixAppScanner::MetadataLookup(); }};

    // Paths are given relative to the temp directory, in the order the scanner returned them. A
    // failed scan yields an empty list rather than an error, because value_or supplies one.
    QStringList paths(const BerthixAppRootScanResult &result) const
    {
        QStringList found;
        for (const BerthixAppCatalogRecord &record : result.records().value_or(QList<BerthixAppCatalogRecord>()))
            found.append(QDir(temp.path()).relativeFilePath(record.app().path()));
        return found;
    }

    // Scans afresh on each call. It returns an empty text when the scan failed or found anything
    // other than one bundle; the test's first assertion guards against that case.
    QString fingerprintOf(const QString &root) const
    {
        const auto records = scanner.scanRoot(root).records();
        return records && records->size() == 1 ? records->first().fingerprint() : QString();
    }
};

TEST_F(AppScannerTest, FindsBundlesAtAnyDepthButNotInsidePackagesOrHiddenFolders)
{
    makeBundle(temp, QStringLiteral("Apps/Top.app"), appInfo(QStringLiteral("com.example.top")));
    makeBundle(temp, QStringLiteral("Apps/Tools/Deep/Deeper/Nested.app"), appInfo(QStringLiteral("com.example.deep")));
    // The .app suffix matches whatever its case, so CAPS.APP is a bundle.
    makeBundle(temp, QStringLiteral("Apps/CAPS.APP"), appInfo(QStringLiteral("com.example.caps")));
    // A bundle inside another bundle is not reported, because the walk does not go into Top.app.
    makeBundle(temp, QStringLiteral("Apps/Top.app/Contents/Helpers/Inner.app"),
               appInfo(QStringLiteral("com.example.inner")));
    // A .framework folder is not entered either, so its helper is skipped.
    makeBundle(temp, QStringLiteral("Apps/Kit.framework/Helper.app"), appInfo(QStringLiteral("com.example.helper")));
    // Hidden folders and dot-named bundles are skipped.
    makeBundle(temp, QStringLiteral("Apps/.hidden/Secret.app"), appInfo(QStringLiteral("com.example.secret")));
    makeBundle(temp, QStringLiteral("Apps/.Dot.app"), appInfo(QStringLiteral("com.example.dot")));
    // A bundle whose identifier is empty is left out.
    PropertyList::Dictionary noIdentifier = appInfo(QString());
    makeBundle(temp, QStringLiteral("Apps/Anonymous.app"), noIdentifier);
    // A property list that cannot be parsed drops only that bundle; the scan still succeeds.
    temp.createFile(QStringLiteral("Apps/Broken.app/Contents/Info.plist"), QByteArrayLiteral("not a plist"));
    const QString sharedInfo =
        makeBundle(temp, QStringLiteral("Elsewhere/Shared.app"), appInfo(QStringLiteral("com.example.shared")));
    // Linked.app is a real folder, but its Info.plist is a link to one outside the root. The
    // expectation shows it is still listed, under its own path.
    temp.createDirectory(QStringLiteral("Apps/Linked.app/Contents"));
    ASSERT_TRUE(QFile::link(sharedInfo + QStringLiteral("/Contents/Info.plist"),
                            temp.filePath(QStringLiteral("Apps/Linked.app/Contents/Info.plist"))));
    // A directory named Info.plist does not make a bundle.
    temp.createDirectory(QStringLiteral("Apps/Folder.app/Contents/Info.plist"));

    const BerthixAppRootScanResult result = scanner.scanRoot(temp.filePath(QStringLiteral("Apps")));

    ASSERT_TRUE(result.isSuccess());
    // The four survivors come back in name order: CAPS, Linked, Nested, Top.
    EXPECT_EQ(paths(result),
              (QStringList{QStringLiteral("Apps/CAPS.APP"), QStringLiteral("Apps/Linked.app"),
                           QStringLiteral("Apps/Tools/Deep/Deeper/Nested.app"), QStringLiteral("Apps/Top.app")}))
        << "an Info.plist reached through a link counts, a folder of that name does not";
}

TEST_F(AppScannerTest, HostileInfoPlistsAreSkippedWithoutBlockingOrReadingThemWhole)
{
    // Each hostile case gets its own temporary directory, so a file left behind by one case cannot
    // affect the next.
    for (const BerthixTesting::HostileFileCase &hostile : BerthixTesting::allHostileFiles) {
        SCOPED_TRACE(hostile.name);
        BerthixTesting::TemporaryDirectory root;
        makeBundle(root, QStringLiteral("Apps/Good.app"), appInfo(QStringLiteral("com.example.good")));
        BerthixTesting::createHostileFile(root, QStringLiteral("Apps/Hostile.app/Contents/Info.plist"), hostile.kind);

        const BerthixAppRootScanResult result = scanner.scanRoot(root.filePath(QStringLiteral("Apps")));

        ASSERT_TRUE(result.isSuccess());
        const auto records = result.records().value_or(QList<BerthixAppCatalogRecord>());
        // Only the good bundle remains, and the scan as a whole still succeeds.
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().app().bundleID(), QStringLiteral("com.example.good"));
    }
}

TEST_F(AppScannerTest, ReadsTheRecordFromTheBundle)
{
    PropertyList::Dictionary info = appInfo(QStringLiteral("com.example.editor"));
    info.set(QStringLiteral("CFBundleIconFile"), PropertyList::text(QStringLiteral("AppIcon")));
    // The fourth argument creates AppIcon.icns in Contents/Resources, which is what the
    // extensionless icon name resolves to.
    const QString bundle = makeBundle(temp, QStringLiteral("Apps/Editor.app"), info, QStringLiteral("AppIcon.icns"));
    // Moves the bundle's modification time an hour back so it cannot be mistaken for the time of
    // the scan. With no metadata index, the last-used date has to equal that time.
    touchLater(bundle, -3600);

    const auto records = scanner.scanRoot(temp.filePath(QStringLiteral("Apps"))).records();

    ASSERT_TRUE(records && records->size() == 1);
    const BerthixDockApp &app = records->first().app();
    EXPECT_EQ(app.bundleID(), QStringLiteral("com.example.editor"));
    // Here the name is the folder's name without its .app suffix.
    EXPECT_EQ(app.name(), QStringLiteral("Editor"));
    EXPECT_EQ(app.path(), BerthixAppCatalogPath::canonical(bundle));
    EXPECT_EQ(app.iconPath(),
              BerthixAppCatalogPath::canonical(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns")));
    const auto attributes = BaseFingerprint::FileRevision::of(bundle);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(app.lastUsed(), BaseTime::fromSecondsSince1970(attributes->modifiedSecondsSince1970));
    // With no index entry the use count is 0.
    EXPECT_EQ(app.useCount(), 0);
    EXPECT_EQ(records->first().scanRoot(), BerthixAppCatalogPath::canonical(temp.filePath(QStringLiteral("Apps"))));
}

TEST_F(AppScannerTest, UsesTheMetadataIndexWhenItKnowsTheBundle)
{
    const QZDate launched = BaseTime::fromSecondsSince1970(1700000000.5);
    // The factory returns a lookup that answers every path with the same metadata. Both the date
    // and the count then replace the values taken from the file.
    const BerthixAppScanner withIndex([launched] {
        return BerthixAppScanner::MetadataLookup([launched](const QString &) {
            return std::optional<BerthixAppUsageMetadata>(BerthixAppUsageMetadata{launched, 7});
        });
    });
    makeBundle(temp, QStringLiteral("Apps/Used.app"), appInfo(QStringLiteral("com.example.used")));

    const auto records = withIndex.scanRoot(temp.filePath(QStringLiteral("Apps"))).records();

    ASSERT_TRUE(records && records->size() == 1);
    EXPECT_EQ(records->first().app().lastUsed(), launched);
    EXPECT_EQ(records->first().app().useCount(), 7);
}

TEST_F(AppScannerTest, ReadsUseFromTheHostMetadataIndex)
{
    const HostPaths host(temp.filePath(QStringLiteral("root")), QStringLiteral("tester"));
    const QString used = makeBundle(temp, QStringLiteral("Apps/Used.app"), appInfo(QStringLiteral("com.example.used")));
    const QString unknown =
        makeBundle(temp, QStringLiteral("Apps/Unknown.app"), appInfo(QStringLiteral("com.example.unknown")));
    // The index entry is written through this link, so the scanner must match that other spelling
    // to the canonical bundle path.
    QFile::link(temp.filePath(QStringLiteral("Apps")), temp.filePath(QStringLiteral("Linked")));
    const QZDate launched = BaseTime::fromSecondsSince1970(1700000000.25);
    // Recorded under another spelling of the path, as a launch through a link would.
    HostPlatform::ApplicationMetadataStore(host).setMetadata(temp.filePath(QStringLiteral("Linked/Used.app")),
                                                             HostPlatform::ApplicationMetadata{launched, 4});
    // hostMetadataIndex reads the index file under the host root.
    const BerthixAppScanner withHostIndex(BerthixCatalog::hostMetadataIndex(host));

    const auto records = withHostIndex.scanRoot(temp.filePath(QStringLiteral("Apps"))).records();
    // Records come in name order, so Unknown is at 0 and Used at 1.
    ASSERT_TRUE(records && records->size() == 2);
    EXPECT_EQ(records->at(1).app().path(), BerthixAppCatalogPath::canonical(used));
    EXPECT_EQ(records->at(1).app().lastUsed(), launched);
    EXPECT_EQ(records->at(1).app().useCount(), 4);
    const auto unknownAttributes = BaseFingerprint::FileRevision::of(unknown);
    ASSERT_TRUE(unknownAttributes);
    EXPECT_EQ(records->at(0).app().lastUsed(),
              BaseTime::fromSecondsSince1970(unknownAttributes->modifiedSecondsSince1970));
    EXPECT_EQ(records->at(0).app().useCount(), 0);

    // Each scan reads the index afresh; a damaged one knows nothing, and the bundle is dated by its modification time.
    QFile index(HostPlatform::StandInLocations::metadataStoreFile(host));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write("{ damaged");
    index.close();
    const auto afterDamage = withHostIndex.scanRoot(temp.filePath(QStringLiteral("Apps"))).records();
    ASSERT_TRUE(afterDamage && afterDamage->size() == 2);
    EXPECT_EQ(afterDamage->at(1).app().useCount(), 0);
    // Here the date falls back to the bundle's modification time, so it no longer equals launched.
    EXPECT_NE(afterDamage->at(1).app().lastUsed(), launched);
}

TEST_F(AppScannerTest, IconNameRules)
{
    struct Case
    {
        const char *label;
        PropertyList iconFile;
        std::optional<QString> iconName;
        std::optional<QString> existing;
        std::optional<QString> expected;
    };
    // Columns are: label, value of CFBundleIconFile, optional CFBundleIconName, the file to create
    // in Resources, and the expected file in Resources or none. A bare name gets .icns appended,
    // and another extension is kept as is. A missing file gives none. A file key that is not text
    // falls back to the icon name plus .icns. A name that climbs out of Resources with .. gives
    // none.
    const Case cases[] = {
        {"name without extension", PropertyList::text(QStringLiteral("Icon")), std::nullopt,
         QStringLiteral("Icon.icns"), QStringLiteral("Icon.icns")},
        {"missing file", PropertyList::text(QStringLiteral("Icon")), std::nullopt, std::nullopt, std::nullopt},
        {"other extension kept", PropertyList::text(QStringLiteral("icon.png")), std::nullopt,
         QStringLiteral("icon.png"), QStringLiteral("icon.png")},
        {"icon name when the file key is not a text", PropertyList::integer(3), QStringLiteral("Named"),
         QStringLiteral("Named.icns"), QStringLiteral("Named.icns")},
        {"a name leaving the resources", PropertyList::text(QStringLiteral("../../Info.plist")), std::nullopt,
         std::nullopt, std::nullopt},
    };
    int index = 0;
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        // The same index names both the identifier and the root folder; it is bumped only once the
        // root has been named, so each case stays in its own folder.
        PropertyList::Dictionary info = appInfo(QStringLiteral("com.example.icon%1").arg(index));
        info.set(QStringLiteral("CFBundleIconFile"), item.iconFile);
        if (item.iconName)
            info.set(QStringLiteral("CFBundleIconName"), PropertyList::text(*item.iconName));
        const QString root = QStringLiteral("Icons%1").arg(index++);
        const QString bundle = makeBundle(temp, root + QStringLiteral("/App.app"), info, item.existing);

        const auto records = scanner.scanRoot(temp.filePath(root)).records();

        ASSERT_TRUE(records && records->size() == 1);
        // The expected path is canonicalized, because the scanner reports icon paths in canonical
        // form.
        const std::optional<QString> expected = item.expected ? std::optional<QString>(BerthixAppCatalogPath::canonical(
                                                    bundle + QStringLiteral("/Contents/Resources/") + *item.expected))
                                                              : std::nullopt;
        EXPECT_EQ(records->first().app().iconPath(), expected);
    }
}

TEST_F(AppScannerTest, AnIconReachedThroughALinkIsResolvedAndADanglingOneIsNone)
{
    PropertyList::Dictionary info = appInfo(QStringLiteral("com.example.linked"));
    info.set(QStringLiteral("CFBundleIconFile"), PropertyList::text(QStringLiteral("AppIcon")));
    const QString linked = makeBundle(temp, QStringLiteral("Apps/Linked.app"), info);
    const QString shared = temp.createFile(QStringLiteral("Shared/Resources/AppIcon.icns"), QByteArrayLiteral("icon"));
    ASSERT_TRUE(
        QFile::link(temp.filePath(QStringLiteral("Shared/Resources")), linked + QStringLiteral("/Contents/Resources")));
    // Reusing info with a new identifier gives the second bundle the same icon key.
    info.set(QStringLiteral("CFBundleIdentifier"), PropertyList::text(QStringLiteral("com.example.dangling")));
    const QString dangling = makeBundle(temp, QStringLiteral("Apps/Dangling.app"), info);
    QDir().mkpath(dangling + QStringLiteral("/Contents/Resources"));
    ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("Missing.icns")),
                            dangling + QStringLiteral("/Contents/Resources/AppIcon.icns")));

    const auto records = scanner.scanRoot(temp.filePath(QStringLiteral("Apps"))).records();

    ASSERT_TRUE(records && records->size() == 2);
    EXPECT_EQ(records->at(0).app().iconPath(), std::nullopt);
    // The reported path is the real file's path, not the spelling through the linked Resources
    // folder.
    EXPECT_EQ(records->at(1).app().iconPath(), BerthixAppCatalogPath::canonical(shared));
}

TEST_F(AppScannerTest, AnIconPathIsCanonicalWhereverALinkSits)
{
    struct Link
    {
        const char *item; // in the bundle
        const char *target; // in the folder "Shared" beside the scan folder
    };
    struct Case
    {
        const char *label;
        QString iconFile;
        QList<Link> links;
        QString icon; // where the icon file really is, below the case's folder
    };
    // Each case moves a different level of the path to the icon out of the bundle into Shared and
    // puts a link in its place. In every case the reported icon path must be the real file's
    // canonical path.
    const Case cases[] = {
        {"no link", QStringLiteral("AppIcon"), {}, QStringLiteral("Apps/App.app/Contents/Resources/AppIcon.icns")},
        {"the contents folder",
         QStringLiteral("AppIcon"),
         {{"Contents", "Contents"}},
         QStringLiteral("Shared/Contents/Resources/AppIcon.icns")},
        {"the resources folder",
         QStringLiteral("AppIcon"),
         {{"Contents/Resources", "Resources"}},
         QStringLiteral("Shared/Resources/AppIcon.icns")},
        {"a folder inside the resources",
         QStringLiteral("Set/AppIcon"),
         {{"Contents/Resources/Set", "Set"}},
         QStringLiteral("Shared/Set/AppIcon.icns")},
        {"the icon file",
         QStringLiteral("AppIcon"),
         {{"Contents/Resources/AppIcon.icns", "Real.icns"}},
         QStringLiteral("Shared/Real.icns")},
        {"the property list, and the resources folder",
         QStringLiteral("AppIcon"),
         {{"Contents/Info.plist", "Info.plist"}, {"Contents/Resources", "Resources"}},
         QStringLiteral("Shared/Resources/AppIcon.icns")},
    };
    int index = 0;
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        // The index is bumped between the folder and the identifier, so folder LinksN pairs with
        // identifier linkN+1; both stay unique per case.
        const QString folder = temp.filePath(QStringLiteral("Links%1").arg(index++));
        PropertyList::Dictionary info = appInfo(QStringLiteral("com.example.link%1").arg(index));
        info.set(QStringLiteral("CFBundleIconFile"), PropertyList::text(item.iconFile));
        const QString bundle =
            makeBundle(temp, QDir(temp.path()).relativeFilePath(folder) + QStringLiteral("/Apps/App.app"), info);
        for (const Link &link : item.links) {
            const QString linked = bundle + u'/' + QLatin1String(link.item);
            const QString target = folder + QStringLiteral("/Shared/") + QLatin1String(link.target);
            // Both parents are created first, so the rename and the link below have somewhere to
            // go.
            QDir().mkpath(QFileInfo(target).path());
            QDir().mkpath(QFileInfo(linked).path());
            // When makeBundle already wrote the item, such as Contents or Info.plist, it is moved
            // to the target so that its content survives behind the link.
            if (QFileInfo::exists(linked))
                ASSERT_TRUE(QDir().rename(linked, target));
            else if (!target.endsWith(QStringLiteral(".icns")))
                QDir().mkpath(target);
            ASSERT_TRUE(QFile::link(target, linked));
        }
        // The icon is written at its real location only after the links exist. For the linked-icon
        // case it therefore lands at Shared/Real.icns, and in the Contents case inside the moved
        // folder.
        const QString icon =
            temp.createFile(QDir(temp.path()).relativeFilePath(folder + u'/' + item.icon), QByteArrayLiteral("icon"));

        const auto records = scanner.scanRoot(folder + QStringLiteral("/Apps")).records();

        ASSERT_TRUE(records && records->size() == 1);
        EXPECT_EQ(records->first().app().iconPath(), BerthixAppCatalogPath::canonical(icon));
    }
}

TEST_F(AppScannerTest, FingerprintChangesWhenAndOnlyWhenItsInputsChange)
{
    const QString root = temp.filePath(QStringLiteral("Apps"));
    PropertyList::Dictionary info = appInfo(QStringLiteral("com.example.print"));
    info.set(QStringLiteral("CFBundleIconFile"), PropertyList::text(QStringLiteral("Print")));
    const QString bundle = makeBundle(temp, QStringLiteral("Apps/Print.app"), info, QStringLiteral("Print.icns"));

    // The fingerprint is stable across repeated scans, and an empty result would mean the scan did
    // not return exactly one record.
    const QString original = fingerprintOf(root);
    ASSERT_FALSE(original.isEmpty());
    EXPECT_EQ(fingerprintOf(root), original) << "an unchanged bundle keeps its fingerprint";
    // Adding a file to Resources changes the time of neither the bundle folder nor the property
    // list nor the icon, so the fingerprint stays the same.
    temp.createFile(QStringLiteral("Apps/Print.app/Contents/Resources/Other.txt"), QByteArrayLiteral("x"));
    EXPECT_EQ(fingerprintOf(root), original) << "files the fingerprint does not read change nothing";

    info.set(QStringLiteral("CFBundleShortVersionString"), PropertyList::text(QStringLiteral("2.0")));
    writeInfo(bundle, info);
    const QString afterVersion = fingerprintOf(root);
    EXPECT_NE(afterVersion, original) << "a new version";

    // Each touchLater below shifts one input's time, so each inequality isolates that input from
    // the one before it.
    touchLater(bundle + QStringLiteral("/Contents/Info.plist"), 5);
    const QString afterPlistTouch = fingerprintOf(root);
    EXPECT_NE(afterPlistTouch, afterVersion) << "the property list file changed";

    touchLater(bundle + QStringLiteral("/Contents/Resources/Print.icns"), 5);
    const QString afterIcon = fingerprintOf(root);
    EXPECT_NE(afterIcon, afterPlistTouch) << "the icon file changed";

    touchLater(bundle, 5);
    EXPECT_NE(fingerprintOf(root), afterIcon) << "the bundle folder changed";
}

// Stored fingerprints are compared with those of later scans, so the text they hash must stay as it is: the
// bundle's path, identifier, short version and version, then modification time and size of the bundle folder, the
// property list and the icon, with the icon's path, as UTF-8 with U+001F between the parts.
TEST_F(AppScannerTest, TheFingerprintHashesTheSameTextAsEver)
{
    // The non-ASCII identifier and folder name make the UTF-8 encoding part of what is fixed.
    PropertyList::Dictionary info = appInfo(QStringLiteral("com.example.\u017c\u00f3\u0142w"), QStringLiteral("2.1"));
    info.set(QStringLiteral("CFBundleVersion"), PropertyList::text(QStringLiteral("210")));
    info.set(QStringLiteral("CFBundleIconFile"), PropertyList::text(QStringLiteral("Icon")));
    const QString bundle =
        makeBundle(temp, QStringLiteral("Apps/\u017b\u00f3\u0142w.app"), info, QStringLiteral("Icon.icns"));
    const QString plist = bundle + QStringLiteral("/Contents/Info.plist");
    const QString icon = bundle + QStringLiteral("/Contents/Resources/Icon.icns");
    const struct
    {
        QString path;
        timespec modified;
    } times[] = {{plist, {1700000000, 250000000}}, {icon, {1600000000, 0}}, {bundle, {1500000000, 500000000}}};
    for (const auto &item : times) {
        const timespec both[2] = {item.modified, item.modified};
        // AT_SYMLINK_NOFOLLOW sets the times on each path itself, so a link would not pass them on
        // to its target.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(item.path).constData(), both, AT_SYMLINK_NOFOLLOW), 0);
    }
    const auto sizeOf = [](const QString &path) { return QByteArray::number(qint64(QFileInfo(path).size())); };
    struct stat folder
    {
    };
    // The bundle's size in the text is the folder's own st_size, read with lstat.
    ASSERT_EQ(::lstat(QFile::encodeName(bundle).constData(), &folder), 0);

    const QByteArray separator("\x1f");
    // Worked example: the bundle part is "1500000000.5|" plus the folder's size. Within a part,
    // the time and the size are joined by |, while the parts themselves are joined by the 0x1F
    // separator.
    const QByteArray text =
        BerthixAppCatalogPath::canonical(bundle).toUtf8() + separator
        + QStringLiteral("com.example.\u017c\u00f3\u0142w").toUtf8() + separator + "2.1" + separator + "210" + separator
        + "1500000000.5|" + QByteArray::number(qint64(folder.st_size)) + separator + "1700000000.25|" + sizeOf(plist)
        + separator + BerthixAppCatalogPath::canonical(icon).toUtf8() + separator + "1600000000.0|" + sizeOf(icon);
    // The expected value is the hash of exactly this text, so any change in order, format or
    // encoding breaks the match.
    EXPECT_EQ(fingerprintOf(temp.filePath(QStringLiteral("Apps"))), BaseFingerprint::stableHashText(text));
}

TEST_F(AppScannerTest, RootsAreCanonicalAndScannedOnce)
{
    makeBundle(temp, QStringLiteral("Real/One.app"), appInfo(QStringLiteral("com.example.one")));
    ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("Real")), temp.filePath(QStringLiteral("Link"))));
    makeBundle(temp, QStringLiteral("Elsewhere/Two.app"), appInfo(QStringLiteral("com.example.two")));
    ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("Elsewhere/Two.app")),
                            temp.filePath(QStringLiteral("Real/Alias.app"))));

    // Link resolves to Real, and Real/../Real normalizes to it, so both name one root that is
    // scanned once. Missing yields a failed result.
    const BerthixAppScanBatch batch =
        scanner.scan({temp.filePath(QStringLiteral("Link")), temp.filePath(QStringLiteral("Real/../Real")),
                      temp.filePath(QStringLiteral("Missing"))});

    ASSERT_EQ(batch.rootResults.size(), 2);
    const QString real = BerthixAppCatalogPath::canonical(temp.filePath(QStringLiteral("Real")));
    EXPECT_EQ(batch.rootResults[0].root(), real);
    // Alias.app is a link to Elsewhere/Two.app, and its record carries that resolved path even
    // though it lies outside the root.
    EXPECT_EQ(paths(batch.rootResults[0]),
              (QStringList{QStringLiteral("Real/One.app"), QStringLiteral("Elsewhere/Two.app")}))
        << "a linked bundle is read through its resolved path";
    // A root that does not exist still gets a result, in canonical form, carrying this message.
    EXPECT_EQ(batch.rootResults[1], BerthixAppRootScanResult::failure(
                                        BerthixAppCatalogPath::canonical(temp.filePath(QStringLiteral("Missing"))),
                                        QStringLiteral("Scan root is unavailable")));
    EXPECT_EQ(batch.failures().size(), 1);
}

TEST_F(AppScannerTest, AFileAsRootAndAnUnreadableFolderFail)
{
    const QString file = temp.createFile(QStringLiteral("plain-file"));
    // A regular file used as a root fails with the same message as a missing folder.
    EXPECT_EQ(scanner.scanRoot(file).message(), QStringLiteral("Scan root is unavailable"));

    makeBundle(temp, QStringLiteral("Apps/Good.app"), appInfo(QStringLiteral("com.example.good")));
    const QString locked = temp.createDirectory(QStringLiteral("Apps/Locked"));
    // Removing every permission makes Locked unreadable to an ordinary user. A privileged user can
    // still read it, hence the skip below.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    if (QDir(locked).isReadable())
        GTEST_SKIP() << "running with privileges that read any folder";

    const BerthixAppRootScanResult result = scanner.scanRoot(temp.filePath(QStringLiteral("Apps")));
    // Permissions are restored before any assertion, so the temporary directory can still be
    // removed if one of them fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_FALSE(result.isSuccess());
    // One unreadable subfolder fails the whole root, and the message names that folder.
    EXPECT_TRUE(result.message().value_or(QString()).contains(locked));
}

TEST_F(AppScannerTest, BatchAppsKeepTheFirstOfEachIdentifierInNameOrder)
{
    makeBundle(temp, QStringLiteral("First/Zed.app"), appInfo(QStringLiteral("com.example.same")));
    makeBundle(temp, QStringLiteral("First/alpha.app"), appInfo(QStringLiteral("com.example.alpha")));
    makeBundle(temp, QStringLiteral("Second/Beta.app"), appInfo(QStringLiteral("com.example.same")));

    const BerthixAppScanBatch batch =
        scanner.scan({temp.filePath(QStringLiteral("First")), temp.filePath(QStringLiteral("Second"))});

    // Zed and Beta share an identifier. The successful records keep all three, but apps() keeps
    // only the first copy, Zed from the first root, and sorts alpha ahead of it.
    EXPECT_EQ(batch.successfulRecords().size(), 3);
    QStringList names;
    for (const BerthixDockApp &app : batch.apps())
        names.append(app.name());
    EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("Zed")}));
    // No roots give no results.
    EXPECT_TRUE(scanner.scan({}).rootResults.isEmpty());
}

TEST_F(AppScannerTest, TheSameNameInEitherCompositionSortsByPath)
{
    makeBundle(temp, QStringLiteral("Apps/Caf\u00e9.app"), appInfo(QStringLiteral("com.example.top")));
    makeBundle(temp, QStringLiteral("Apps/b/Cafe\u0301.app"), appInfo(QStringLiteral("com.example.b")));
    makeBundle(temp, QStringLiteral("Apps/a/Caf\u00e9.app"), appInfo(QStringLiteral("com.example.a")));
    makeBundle(temp, QStringLiteral("Apps/Bistro.app"), appInfo(QStringLiteral("com.example.bistro")));

    // Café written precomposed and Cafe with a combining accent compare as the same name, and all
    // three carry different identifiers, so all are kept. The tie is broken by path, which puts
    // the a and b subfolders before Apps/Café.app.
    EXPECT_EQ(paths(scanner.scanRoot(temp.filePath(QStringLiteral("Apps")))),
              (QStringList{QStringLiteral("Apps/Bistro.app"), QStringLiteral("Apps/a/Caf\u00e9.app"),
                           QStringLiteral("Apps/b/Cafe\u0301.app"), QStringLiteral("Apps/Caf\u00e9.app")}));
}

// A process started with LANG=C.UTF-8 or an empty environment runs in the C locale, which has no collation rules.
TEST_F(AppScannerTest, NamesSortCaseInsensitivelyAndByLanguageEvenInTheCLocale)
{
    // The current default locale is saved so it can be put back once the scan is done.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    makeBundle(temp, QStringLiteral("Apps/Zeta.app"), appInfo(QStringLiteral("com.example.zeta")));
    makeBundle(temp, QStringLiteral("Apps/alpha.app"), appInfo(QStringLiteral("com.example.alpha")));
    makeBundle(temp, QStringLiteral("Apps/Beta.app"), appInfo(QStringLiteral("com.example.beta")));
    makeBundle(temp, QStringLiteral("Apps/Éclair.app"), appInfo(QStringLiteral("com.example.eclair")));

    const BerthixAppScanBatch batch = scanner.scan({temp.filePath(QStringLiteral("Apps"))});
    // Restored right after the scan so the rest of the run keeps its locale.
    QLocale::setDefault(previous);

    QStringList names;
    for (const BerthixDockApp &app : batch.apps())
        names.append(app.name());
    // É sorts with E between Beta and Zeta, and alpha sorts first despite its lower case, even
    // though the C locale was in force during the scan.
    EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Éclair"),
                                  QStringLiteral("Zeta")}));
}

TEST(AppCatalogRecordTest, KeepsCanonicalPathsAndNoHue)
{
    BerthixTesting::TemporaryDirectory temp;
    temp.createDirectory(QStringLiteral("Real/App.app"));
    ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("Real")), temp.filePath(QStringLiteral("Link"))));
    // The 0.5 given last is a hue, and the record is expected to drop it.
    const BerthixDockApp app(QStringLiteral("com.example.app"), temp.filePath(QStringLiteral("Link/App.app")),
                             QStringLiteral("App"), std::nullopt, std::nullopt, 2, 0.5);

    const BerthixAppCatalogRecord record(app, temp.filePath(QStringLiteral("Link")), QStringLiteral("abc"));

    // The app path and the scan root were both given through Link, and both come out under Real.
    EXPECT_EQ(record.app().path(), BerthixAppCatalogPath::canonical(temp.filePath(QStringLiteral("Real/App.app"))));
    EXPECT_EQ(record.scanRoot(), BerthixAppCatalogPath::canonical(temp.filePath(QStringLiteral("Real"))));
    EXPECT_FALSE(record.app().colorHue());
    EXPECT_EQ(record.app().useCount(), 2);
}

TEST(AppCatalogPathTest, MapsTheUserFacingFoldersIntoTheHostRoot)
{
    BerthixTesting::TemporaryDirectory temp;
    const HostPaths host(temp.path(), QStringLiteral("tester"));
    // The home-relative folder and the absolute application folders map to their directories under
    // the host root.
    EXPECT_EQ(BerthixAppCatalogPath::canonical(QStringLiteral("~/Applications"), host),
              host.userApplicationsDirectory());
    EXPECT_EQ(BerthixAppCatalogPath::canonical(QStringLiteral("/Applications"), host), host.applicationsDirectory());
    EXPECT_EQ(BerthixAppCatalogPath::canonical(QStringLiteral("/System/Applications/"), host),
              host.systemApplicationsDirectory());
    // /ApplicationsOld only shares a prefix with /Applications, so it is left as is; the mapping
    // matches whole path components.
    EXPECT_EQ(BerthixAppCatalogPath::canonical(QStringLiteral("/ApplicationsOld"), host),
              QStringLiteral("/ApplicationsOld"));
    // The .. is resolved before the mapping, which gives the applications directory plus /Tools;
    // canonicalizing that result again returns it unchanged.
    const QString inside = BerthixAppCatalogPath::canonical(QStringLiteral("/Applications/Utilities/../Tools"), host);
    EXPECT_EQ(inside, host.applicationsDirectory() + QStringLiteral("/Tools"));
    EXPECT_EQ(BerthixAppCatalogPath::canonical(inside, host), inside) << "idempotent";
}

} // namespace
