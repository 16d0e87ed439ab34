/*
 * Tests the alias app manager, which builds small application bundles in the alias_apps folder of
 * a configuration directory. Each bundle's Info.plist marks it as an alias of an original bundle
 * identifier, a launcher script opens the original, and an icon is set by a separate call. The
 * fixture, built on HostRootTest, creates fake applications under its temporary directory. It also
 * writes alias bundles by hand with chosen markers, format versions and launcher presence, to
 * probe how lookup, creation and removal treat them. Further tests cover identifier checks and
 * naming, file-name sanitizing, links leading outside the folder, and leftovers of an unfinished
 * creation.
 */
#include <BerthixSystem/Icons/BerthixAliasAppManager.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPlatform/PropertyListCodec.h>

#include <TestSupport/HostileFiles.h>

#include "IconFixtures.h"

using namespace IconTesting;
using HostPlatform::PropertyList;

namespace {

class AliasAppManagerTest : public HostRootTest
{
protected:
    QString configDirectory() const { return temp.filePath(QStringLiteral("config")); }

    // The startsWith check fails the test if the manager writes any property-list format other
    // than XML. The decoded value is then used as a dictionary.
    static PropertyList::Dictionary infoOf(const QString &bundle)
    {
        QFile file(bundle + QStringLiteral("/Contents/Info.plist"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("<?xml")) << "written as an XML property list";
        return *HostPlatform::PropertyListCodec::decode(bytes).asDictionary();
    }

    // A system application with version keys of its own.
    QString systemApp(const QString &name, const QString &bundleID, bool withVersions) const
    {
        const QString bundle = createBundle(name, bundleID, Qt::gray, QStringLiteral("System/Applications"));
        if (withVersions) {
            PropertyList::Dictionary info = infoOf(bundle);
            info.set(QStringLiteral("CFBundleVersion"), PropertyList::text(QStringLiteral("612.1")));
            info.set(QStringLiteral("CFBundleShortVersionString"), PropertyList::text(QStringLiteral("17.2")));
            info.set(QStringLiteral("LSMinimumSystemVersion"), PropertyList::text(QStringLiteral("14.0")));
            QFile file(bundle + QStringLiteral("/Contents/Info.plist"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(HostPlatform::PropertyListCodec::encode(info, HostPlatform::PropertyListFormat::Xml));
        }
        return bundle;
    }

    // An alias bundle written by hand, as an older build or a damaged one would leave it.
    QString handMadeBundle(const QString &name, std::optional<bool> marker, const QString &original, qint64 version,
                           bool launcher) const
    {
        const QString bundle = configDirectory() + QStringLiteral("/alias_apps/") + name;
        QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
        QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
        PropertyList::Dictionary info;
        // nullopt leaves the BerthixAlias key out and false writes it as false; lookups treat both
        // as not an alias.
        if (marker)
            info.set(QStringLiteral("BerthixAlias"), PropertyList::boolean(*marker));
        info.set(QStringLiteral("BerthixOriginalBundleID"), PropertyList::text(original));
        info.set(QStringLiteral("BerthixAliasFormatVersion"), PropertyList::integer(version));
        info.set(QStringLiteral("CFBundleIconFile"), PropertyList::text(QStringLiteral("BerthixAliasIcon")));
        QFile plist(bundle + QStringLiteral("/Contents/Info.plist"));
        EXPECT_TRUE(plist.open(QIODevice::WriteOnly));
        plist.write(HostPlatform::PropertyListCodec::encode(info, HostPlatform::PropertyListFormat::Xml));
        // An empty icon file is always created because usableAliasPath treats a bundle without one
        // as unusable, as TheIconMakesTheAliasUsableForThatIconOnly shows.
        QFile(bundle + QStringLiteral("/Contents/Resources/BerthixAliasIcon.icns")).open(QIODevice::WriteOnly);
        // Without the launcher file, aliasPath does not report the bundle, but creation and
        // removal still treat it as one of the original's aliases.
        if (launcher)
            QFile(bundle + QStringLiteral("/Contents/MacOS/launcher")).open(QIODevice::WriteOnly);
        return bundle;
    }

    QStringList aliasEntries() const
    {
        // Hidden and System are included so dot-named entries, such as the index marker and
        // partial bundles, show up; entries are sorted by name so comparisons are stable.
        return QDir(configDirectory() + QStringLiteral("/alias_apps"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
};

// A new manager creates alias_apps holding only the .metadata_never_index marker.
// removeAllAliasApps on it reports zero for both counts.
TEST_F(AliasAppManagerTest, PreparesTheAliasDirectoryWithItsIndexMarker)
{
    const BerthixAliasAppManager manager(configDirectory());
    EXPECT_EQ(manager.aliasDirectory(), configDirectory() + QStringLiteral("/alias_apps"));
    EXPECT_EQ(aliasEntries(), QStringList({QStringLiteral(".metadata_never_index")}));
    EXPECT_EQ(manager.removeAllAliasApps(), (BerthixAliasAppRemovalCounts{0, 0}));
}

// The plist must hold exactly these keys. The display name keeps its colon, but the bundle's file
// name turns it into "-", as safeFileName does. Version keys and LSMinimumSystemVersion are copied
// from the original when it has them.
TEST_F(AliasAppManagerTest, WritesTheInformationPropertyListOfTheAlias)
{
    const BerthixAliasAppManager manager(configDirectory());
    const QString safari = systemApp(QStringLiteral("Safari"), QStringLiteral("com.apple.Safari"), true);
    const QString chess = systemApp(QStringLiteral("Chess"), QStringLiteral("com.apple.Chess"), false);

    const std::optional<QString> alias =
        manager.createAliasApp(QStringLiteral("com.apple.Safari"), safari, QStringLiteral("Safari: Web"));
    ASSERT_TRUE(alias);
    EXPECT_EQ(*alias, manager.aliasDirectory() + QStringLiteral("/Safari- Web.app"));

    PropertyList::Dictionary expected;
    const auto text = [](const char *value) { return PropertyList::text(QString::fromUtf8(value)); };
    // The identifier is aliasBundleID applied to the original's identifier.
    expected.set(QStringLiteral("CFBundleIdentifier"), text("com.tzv.corvane.berthix.alias.com.apple.Safari"));
    expected.set(QStringLiteral("CFBundleExecutable"), text("launcher"));
    expected.set(QStringLiteral("CFBundleName"), text("Safari: Web"));
    expected.set(QStringLiteral("CFBundleDisplayName"), text("Safari: Web"));
    expected.set(QStringLiteral("CFBundleIconFile"), text("BerthixAliasIcon"));
    expected.set(QStringLiteral("CFBundlePackageType"), text("APPL"));
    expected.set(QStringLiteral("CFBundleVersion"), text("612.1"));
    expected.set(QStringLiteral("CFBundleShortVersionString"), text("17.2"));
    expected.set(QStringLiteral("CFBundleInfoDictionaryVersion"), text("6.0"));
    expected.set(QStringLiteral("LSUIElement"), PropertyList::boolean(true));
    expected.set(QStringLiteral("LSHandlerRank"), text("none"));
    expected.set(QStringLiteral("BerthixAlias"), PropertyList::boolean(true));
    expected.set(QStringLiteral("BerthixOriginalBundleID"), text("com.apple.Safari"));
    expected.set(QStringLiteral("BerthixAliasFormatVersion"), PropertyList::integer(3));
    expected.set(QStringLiteral("LSMinimumSystemVersion"), text("14.0"));
    EXPECT_EQ(infoOf(*alias), expected);

    // The original here has no version keys: both versions fall back to "1.0" and
    // LSMinimumSystemVersion is left out.
    const PropertyList::Dictionary fallback =
        infoOf(*manager.createAliasApp(QStringLiteral("com.apple.Chess"), chess, QStringLiteral("Chess")));
    EXPECT_EQ(fallback.value(QStringLiteral("CFBundleVersion"))->asText(), QStringLiteral("1.0"));
    EXPECT_EQ(fallback.value(QStringLiteral("CFBundleShortVersionString"))->asText(), QStringLiteral("1.0"));
    EXPECT_FALSE(fallback.contains(QStringLiteral("LSMinimumSystemVersion")));
    EXPECT_FALSE(QFileInfo::exists(*alias + QStringLiteral("/Contents/Resources/BerthixAliasIcon.icns")))
        << "the icon comes with setAliasIcon";
}

// The launcher is a bash script that single-quotes both the open tool's path and the identifier.
// Its mode is checked against rwx for the owner and r-x for group and others.
TEST_F(AliasAppManagerTest, TheLauncherOpensTheOriginalByItsQuotedIdentifierThroughOpensAbsolutePath)
{
    const BerthixAliasAppManager manager(configDirectory());
    const QString maps = systemApp(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"), false);
    const std::optional<QString> alias =
        manager.createAliasApp(QStringLiteral("com.apple.Maps"), maps, QStringLiteral("Maps"));
    ASSERT_TRUE(alias);

    const QString launcher = *alias + QStringLiteral("/Contents/MacOS/launcher");
    QFile file(launcher);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("#!/bin/bash\n'") + host().openTool() + QStringLiteral("' -b 'com.apple.Maps'\n"));
    // Masking with 0x7777 keeps only the four permission groups that QFile reports, dropping any
    // other bits before the comparison.
    EXPECT_EQ(QFileInfo(launcher).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);

    // Run it against an `open` that records its arguments.
    const QString recorded = temp.filePath(QStringLiteral("open-arguments"));
    // Replaces the host's open tool with a script that writes each argument followed by "|".
    // Running the launcher then shows the shell passed exactly "-b" and the identifier, with the
    // quotes removed.
    QDir().mkpath(QFileInfo(host().openTool()).absolutePath());
    QFile open(host().openTool());
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(recorded).toUtf8());
    open.close();
    open.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess run;
    run.start(launcher, {});
    ASSERT_TRUE(run.waitForFinished());
    QFile arguments(recorded);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), QByteArray("-b|com.apple.Maps|"));
}

TEST_F(AliasAppManagerTest, AnOriginalWithAHostileInfoPlistGetsAnAliasWithoutBlocking)
{
    const BerthixAliasAppManager manager(configDirectory());
    for (const BerthixTesting::HostileFileCase &hostile : BerthixTesting::allHostileFiles) {
        SCOPED_TRACE(hostile.name);
        // The name comes from the kind's integer value, so each case gets its own bundle and
        // identifier in the same temporary directory.
        const QString name = QStringLiteral("Hostile%1").arg(int(hostile.kind));
        const QString original = systemApp(name, QStringLiteral("com.example.") + name, false);
        QFile::remove(original + QStringLiteral("/Contents/Info.plist"));
        // createHostileFile takes a path relative to temp, so the original's absolute path is
        // converted first.
        BerthixTesting::createHostileFile(
            temp, QDir(temp.path()).relativeFilePath(original) + QStringLiteral("/Contents/Info.plist"), hostile.kind);

        const std::optional<QString> alias =
            manager.createAliasApp(QStringLiteral("com.example.") + name, original, name);
        ASSERT_TRUE(alias);
        // Whatever the hostile file is, creation returns an alias and falls back to version "1.0",
        // as for an original without version keys.
        EXPECT_EQ(infoOf(*alias).value(QStringLiteral("CFBundleVersion"))->asText(), QStringLiteral("1.0"));
    }
}

TEST_F(AliasAppManagerTest, RefusesIdentifiersOutsideTheBundleIdentifierCharacterSet)
{
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scoped(sink);
    const BerthixAliasAppManager manager(configDirectory());
    const QString maps = systemApp(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"), false);

    // Each identifier holds a quote, a shell substitution, a space, an underscore or a non-ASCII
    // letter, or is empty. Creation must return nullopt for each.
    for (const QString &crafted : {QStringLiteral("com.x\"; touch /tmp/owned; \""), QStringLiteral("com.x$(id)"),
                                   QStringLiteral("com.x`id`"), QStringLiteral("com.x'y"), QStringLiteral("com.x y"),
                                   QStringLiteral("com.x_y"), QStringLiteral("com.cafè"), QString()}) {
        EXPECT_EQ(manager.createAliasApp(crafted, maps, QStringLiteral("Maps")), std::nullopt) << crafted.toStdString();
    }
    // No refused identifier leaves anything behind in alias_apps.
    EXPECT_EQ(aliasEntries(), QStringList({QStringLiteral(".metadata_never_index")}));
    const QList<QZDiagnosticEvent> events =
        sink->events(QStringLiteral("berthix.icon"), QStringLiteral("alias_creation.failed"));
    // One failure event for each of the eight refused identifiers, the empty one included.
    ASSERT_EQ(events.size(), 8);
    EXPECT_EQ(events.first().level, QZDiagnosticLevel::failure);
    EXPECT_EQ(events.first().fields.value(QStringLiteral("failure")),
              QZDiagnosticFieldValue::text(QStringLiteral("invalid_bundle_identifier")));
    // ASCII letters of either case, digits, "-" and "." are accepted.
    EXPECT_TRUE(BerthixAliasAppManager::isBundleIdentifier(QStringLiteral("com.Apple-Maps.2")));
}

// aliasBundleID replaces each disallowed character with exactly one "-": "_" and " " in the first
// case. Unlike isBundleIdentifier, it keeps the non-ASCII letters of the second case.
TEST(AliasNamingTest, TheAliasIdentifierReplacesEveryOtherCharacterOneForOne)
{
    const QString prefix = QStringLiteral("com.tzv.corvane.berthix.alias.");
    EXPECT_EQ(BerthixAliasAppManager::aliasBundleID(QStringLiteral("com.example.my_app two")),
              prefix + QStringLiteral("com.example.my-app-two"));
    EXPECT_EQ(BerthixAliasAppManager::aliasBundleID(QStringLiteral("jp.co.カメラ-2")),
              prefix + QStringLiteral("jp.co.カメラ-2"));
    // A scalar outside the basic plane is one character of the identifier and becomes one "-".
    EXPECT_EQ(BerthixAliasAppManager::aliasBundleID(QStringLiteral("a\U0001F600b")), prefix + QStringLiteral("a-b"));
}

// Runs of "/" and ":" split the name, and the non-empty pieces are joined with "-". So "A//::B"
// becomes "A-B", "/A:" becomes "A", and spaces and dots are kept. A name with no pieces left,
// empty included, becomes "Berthix Alias".
TEST(AliasNamingTest, SafeFileNamesJoinThePiecesBetweenSeparators)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("Safari"), QStringLiteral("Safari")},
        {QStringLiteral("A/B:C"), QStringLiteral("A-B-C")},
        {QStringLiteral("/A:"), QStringLiteral("A")},
        {QStringLiteral("A//::B"), QStringLiteral("A-B")},
        {QStringLiteral("A: B"), QStringLiteral("A- B")},
        {QStringLiteral("My App 2.0"), QStringLiteral("My App 2.0")},
        {QStringLiteral("/:/"), QStringLiteral("Berthix Alias")},
        {QString(), QStringLiteral("Berthix Alias")},
    };
    for (const auto &[displayName, safe] : cases)
        EXPECT_EQ(BerthixAliasAppManager::safeFileName(displayName), safe) << displayName.toStdString();
}

// Two originals with the same display name get separate alias paths. Creating an alias again
// replaces only that original's own alias.
TEST_F(AliasAppManagerTest, AnotherApplicationsAliasOfTheSameNameIsNeverReplaced)
{
    const BerthixAliasAppManager manager(configDirectory());
    const QString first = systemApp(QStringLiteral("Preview"), QStringLiteral("com.apple.Preview"), false);
    const QString second = systemApp(QStringLiteral("Preview2"), QStringLiteral("com.example.Preview"), false);

    const std::optional<QString> firstAlias =
        manager.createAliasApp(QStringLiteral("com.apple.Preview"), first, QStringLiteral("Preview"));
    const std::optional<QString> secondAlias =
        manager.createAliasApp(QStringLiteral("com.example.Preview"), second, QStringLiteral("Preview"));
    ASSERT_TRUE(firstAlias && secondAlias);
    EXPECT_NE(*firstAlias, *secondAlias);
    EXPECT_EQ(manager.aliasPath(QStringLiteral("com.apple.Preview")), firstAlias);
    EXPECT_EQ(manager.aliasPath(QStringLiteral("com.example.Preview")), secondAlias);

    // Creating again replaces only that application's own alias.
    const std::optional<QString> again =
        manager.createAliasApp(QStringLiteral("com.apple.Preview"), first, QStringLiteral("Preview"));
    EXPECT_EQ(again, firstAlias);
    EXPECT_EQ(manager.aliasPath(QStringLiteral("com.example.Preview")), secondAlias);

    // Something that is not an alias at the name is left alone too.
    temp.createFile(QStringLiteral("config/alias_apps/Chess.app/notes.txt"), "mine");
    const QString chess = systemApp(QStringLiteral("Chess"), QStringLiteral("com.apple.Chess"), false);
    const std::optional<QString> chessAlias =
        manager.createAliasApp(QStringLiteral("com.apple.Chess"), chess, QStringLiteral("Chess"));
    EXPECT_EQ(chessAlias, manager.aliasDirectory() + QStringLiteral("/Chess 2.app"));
    EXPECT_TRUE(QFileInfo::exists(manager.aliasDirectory() + QStringLiteral("/Chess.app/notes.txt")));
}

// Creating an alias deletes every other marked alias of the same original, including one of format
// version 2 and one without a launcher. removeAliasApp likewise deletes every alias of that
// original and leaves other originals' aliases.
TEST_F(AliasAppManagerTest, CreatingAndRemovingReachEveryAliasOfTheOriginal)
{
    const BerthixAliasAppManager manager(configDirectory());
    const QString maps = systemApp(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"), false);
    const QString older =
        handMadeBundle(QStringLiteral("Old Maps.app"), true, QStringLiteral("com.apple.Maps"), 2, true);
    const QString halfBuilt =
        handMadeBundle(QStringLiteral("Maps Draft.app"), true, QStringLiteral("com.apple.Maps"), 3, false);

    const std::optional<QString> alias =
        manager.createAliasApp(QStringLiteral("com.apple.Maps"), maps, QStringLiteral("Maps"));
    ASSERT_TRUE(alias);
    EXPECT_FALSE(QFileInfo::exists(older));
    EXPECT_FALSE(QFileInfo::exists(halfBuilt));

    handMadeBundle(QStringLiteral("Another Maps.app"), true, QStringLiteral("com.apple.Maps"), 3, true);
    const QString unrelated =
        handMadeBundle(QStringLiteral("Chess.app"), true, QStringLiteral("com.apple.Chess"), 3, true);
    manager.removeAliasApp(QStringLiteral("com.apple.Maps"));
    EXPECT_EQ(manager.aliasPath(QStringLiteral("com.apple.Maps")), std::nullopt);
    EXPECT_EQ(aliasEntries(), QStringList({QStringLiteral(".metadata_never_index"), QStringLiteral("Chess.app")}));
    EXPECT_EQ(manager.aliasPath(QStringLiteral("com.apple.Chess")), unrelated);
}

// aliasPath needs BerthixAlias set to true and a launcher, but accepts format version 2.
// usableAliasPath also needs the current format, version 3, which is what creation writes.
TEST_F(AliasAppManagerTest, LookupsNeedTheMarkersAndUseTakesTheCurrentFormat)
{
    const BerthixAliasAppManager manager(configDirectory());
    handMadeBundle(QStringLiteral("NoLauncher.app"), true, QStringLiteral("com.example.a"), 3, false);
    handMadeBundle(QStringLiteral("NotMarked.app"), false, QStringLiteral("com.example.b"), 3, true);
    handMadeBundle(QStringLiteral("Unmarked.app"), std::nullopt, QStringLiteral("com.example.c"), 3, true);
    const QString old = handMadeBundle(QStringLiteral("Old.app"), true, QStringLiteral("com.example.d"), 2, true);
    const QString current =
        handMadeBundle(QStringLiteral("Current.app"), true, QStringLiteral("com.example.e"), 3, true);
    temp.createFile(QStringLiteral("config/alias_apps/notes.txt"), "kept");

    for (const char *absent : {"com.example.a", "com.example.b", "com.example.c"})
        EXPECT_EQ(manager.aliasPath(QString::fromLatin1(absent)), std::nullopt) << absent;
    EXPECT_EQ(manager.aliasPath(QStringLiteral("com.example.d")), old);
    EXPECT_EQ(manager.usableAliasPath(QStringLiteral("com.example.d"), std::nullopt), std::nullopt);
    EXPECT_EQ(manager.usableAliasPath(QStringLiteral("com.example.e"), std::nullopt), current);
    // An expected icon path that does not exist is not compared, so the alias stays usable.
    EXPECT_EQ(manager.usableAliasPath(QStringLiteral("com.example.e"), temp.filePath(QStringLiteral("gone.png"))),
              current);

    // removeAllAliasApps deletes all five hand-made bundles, marked or not, and keeps the plain
    // notes.txt file.
    EXPECT_EQ(manager.removeAllAliasApps(), (BerthixAliasAppRemovalCounts{5, 0}));
    EXPECT_EQ(aliasEntries(), QStringList({QStringLiteral(".metadata_never_index"), QStringLiteral("notes.txt")}));
}

// setAliasIcon refuses a source that is not an image and a bundle path that does not exist, and it
// writes or creates nothing for either. usableAliasPath returns nullopt until an icon is set. Then
// it returns the alias only when the expected icon is that image, and it skips the comparison when
// the expected file is not an image.
TEST_F(AliasAppManagerTest, TheIconMakesTheAliasUsableForThatIconOnly)
{
    const BerthixAliasAppManager manager(configDirectory());
    const QString maps = systemApp(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"), false);
    const QString alias = *manager.createAliasApp(QStringLiteral("com.apple.Maps"), maps, QStringLiteral("Maps"));
    const QString red = createImageFile(QStringLiteral("icons/red.png"), Qt::red);
    const QString blue = createImageFile(QStringLiteral("icons/blue.png"), Qt::blue);
    const QString text = temp.createFile(QStringLiteral("icons/text.png"), "text");

    EXPECT_FALSE(manager.setAliasIcon(alias, text));
    EXPECT_FALSE(manager.setAliasIcon(manager.aliasDirectory() + QStringLiteral("/Nothing.app"), red));
    EXPECT_FALSE(QFileInfo::exists(alias + QStringLiteral("/Contents/Resources/BerthixAliasIcon.icns")));
    EXPECT_FALSE(QFileInfo::exists(manager.aliasDirectory() + QStringLiteral("/Nothing.app")));
    EXPECT_EQ(manager.usableAliasPath(QStringLiteral("com.apple.Maps"), std::nullopt), std::nullopt) << "no icon yet";

    ASSERT_TRUE(manager.setAliasIcon(alias, red));
    EXPECT_TRUE(QFileInfo::exists(alias + QStringLiteral("/Contents/Resources/BerthixAliasIcon.icns")));
    EXPECT_EQ(manager.usableAliasPath(QStringLiteral("com.apple.Maps"), red), alias);
    EXPECT_EQ(manager.usableAliasPath(QStringLiteral("com.apple.Maps"), blue), std::nullopt);
    EXPECT_EQ(manager.usableAliasPath(QStringLiteral("com.apple.Maps"), text), alias)
        << "an expected icon that is not an image is not compared";
}

// Links to a folder outside alias_apps sit both at alias_apps/Linked.app and inside a bundle.
// Removal deletes the links themselves and leaves the file they lead to.
TEST_F(AliasAppManagerTest, RemovalNeverFollowsLinksOutOfTheAliasDirectory)
{
    const BerthixAliasAppManager manager(configDirectory());
    const QString outside = temp.createFile(QStringLiteral("precious/Contents/Info.plist"), "keep me");
    const QString outsideFolder = QFileInfo(QFileInfo(outside).absolutePath()).absolutePath();
    ASSERT_TRUE(QFile::link(outsideFolder, manager.aliasDirectory() + QStringLiteral("/Linked.app")));
    const QString alias = handMadeBundle(QStringLiteral("Maps.app"), true, QStringLiteral("com.apple.Maps"), 3, true);
    ASSERT_TRUE(QFile::link(outsideFolder, alias + QStringLiteral("/Contents/Resources/shared")));

    manager.removeAliasApp(QStringLiteral("com.apple.Maps"));
    EXPECT_FALSE(QFileInfo::exists(alias));
    // The Linked.app link is the one entry left, and it counts as one removal.
    EXPECT_EQ(manager.removeAllAliasApps(), (BerthixAliasAppRemovalCounts{1, 0}));
    EXPECT_FALSE(QFileInfo(manager.aliasDirectory() + QStringLiteral("/Linked.app")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside));
}

// A link at the icon file is replaced without writing through it, so setAliasIcon succeeds. A link
// at the Resources folder makes it fail. In both cases the outside file keeps its 7 bytes and
// gains no neighbour.
TEST_F(AliasAppManagerTest, TheAliasIconIsNeverWrittenThroughALinkInsideTheBundle)
{
    struct Case
    {
        const char *name;
        QString linkAt; // inside the bundle
        bool linksTheFolder;
        bool set;
    };
    const QList<Case> cases = {
        {"link at the icon file", QStringLiteral("/Contents/Resources/BerthixAliasIcon.icns"), false, true},
        {"link at the resources folder", QStringLiteral("/Contents/Resources"), true, false},
    };
    const BerthixAliasAppManager manager(configDirectory());
    const QString red = createImageFile(QStringLiteral("icons/red.png"), Qt::red);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString outside =
            temp.createFile(QString::fromLatin1(c.name) + QStringLiteral("/BerthixAliasIcon.icns"), "keep me");
        const QString alias =
            handMadeBundle(QStringLiteral("Maps.app"), true, QStringLiteral("com.apple.Maps"), 3, true);
        // Deletes whatever sits at the spot, folder or file, so the link can be made there.
        QDir(alias + c.linkAt).removeRecursively();
        QFile::remove(alias + c.linkAt);
        ASSERT_TRUE(QFile::link(c.linksTheFolder ? QFileInfo(outside).absolutePath() : outside, alias + c.linkAt));

        EXPECT_EQ(manager.setAliasIcon(alias, red), c.set);

        EXPECT_EQ(QFileInfo(outside).size(), qint64(7)) << "what the link leads to is left as it was";
        EXPECT_EQ(QDir(QFileInfo(outside).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("BerthixAliasIcon.icns")});
        // Removes the alias so the next case's handMadeBundle starts fresh at the same name.
        manager.removeAliasApp(QStringLiteral("com.apple.Maps"));
    }
}

// A dot-prefixed .partial folder does not count as an alias for lookup or removeAll. The next
// creation under that name succeeds at Maps.app and leaves no partial folder.
TEST_F(AliasAppManagerTest, WhatACreationEndedHalfwayLeftIsNoAliasAndGivesWayToTheNextCreation)
{
    const BerthixAliasAppManager manager(configDirectory());
    const QString maps = systemApp(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"), false);
    temp.createFile(QStringLiteral("config/alias_apps/.Maps.app.partial/Contents/MacOS/launcher"), "#!/bin/bash\n");

    EXPECT_EQ(manager.aliasPath(QStringLiteral("com.apple.Maps")), std::nullopt);
    EXPECT_EQ(manager.removeAllAliasApps(), (BerthixAliasAppRemovalCounts{0, 0}));
    EXPECT_EQ(manager.createAliasApp(QStringLiteral("com.apple.Maps"), maps, QStringLiteral("Maps")),
              manager.aliasDirectory() + QStringLiteral("/Maps.app"));
    EXPECT_EQ(aliasEntries(), QStringList({QStringLiteral(".metadata_never_index"), QStringLiteral("Maps.app")}));
}

// A regular file at the config path means alias_apps cannot exist. removeAllAliasApps reports zero
// and one, lookups return nullopt, and creation returns nullopt with one file_write_failed event
// that carries no operation ID.
TEST_F(AliasAppManagerTest, AMissingAliasDirectoryFailsListingsAndCreationIsReported)
{
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scoped(sink);
    // A file where the configuration directory should be: nothing can be created inside it.
    temp.createFile(QStringLiteral("config"), "a file");
    const BerthixAliasAppManager manager(configDirectory());
    const QString maps = systemApp(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"), false);

    EXPECT_EQ(manager.removeAllAliasApps(), (BerthixAliasAppRemovalCounts{0, 1}));
    EXPECT_EQ(manager.aliasPath(QStringLiteral("com.apple.Maps")), std::nullopt);
    EXPECT_EQ(manager.createAliasApp(QStringLiteral("com.apple.Maps"), maps, QStringLiteral("Maps")), std::nullopt);
    const QList<QZDiagnosticEvent> events =
        sink->events(QStringLiteral("berthix.icon"), QStringLiteral("alias_creation.failed"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().fields.value(QStringLiteral("failure")),
              QZDiagnosticFieldValue::text(QStringLiteral("file_write_failed")));
    EXPECT_EQ(events.first().operationID, std::nullopt);
}

// With BERTHIX_HOST_ROOT set to the temporary directory, a bundle under its System/Applications
// counts as a system app and one under Applications does not. The variable is unset afterwards so
// later tests do not see it.
TEST(AliasSystemAppTest, SystemApplicationsAreThoseInTheSystemFolder)
{
    BerthixTesting::TemporaryDirectory temp;
    qputenv("BERTHIX_HOST_ROOT", QFile::encodeName(temp.path()));
    EXPECT_TRUE(BerthixAliasAppManager::isSystemApp(temp.path() + QStringLiteral("/System/Applications/Maps.app")));
    EXPECT_FALSE(BerthixAliasAppManager::isSystemApp(temp.path() + QStringLiteral("/Applications/Maps.app")));
    qunsetenv("BERTHIX_HOST_ROOT");
}

} // namespace
