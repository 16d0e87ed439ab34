/*
 * Tests BerthixIconApplicator against a temporary host root in which each fixture builds a Notes
 * bundle and backdates it. The tests apply, capture, clear and restore the bundle's custom icon,
 * then check the icon file, the flag stored with the bundle and the bundle's modification time. A
 * captured snapshot must come back exactly on restore. A prepared change must leave the same state
 * as applying the file directly. Further tests cover finding running regular applications by
 * resolved path, spotting running copies whose shown icon differs from their icon file,
 * registering bundles through a logging shell script, and the fixed output of the fingerprint
 * hash.
 */
#include <BerthixSystem/Icons/BerthixIconApplicator.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <BerthixSystem/Icons/IconWorkspace.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/FileStamp.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <HostPlatform/Workspace/FinderInfo.h>

#include <TestSupport/HostileFiles.h>
#include <TestSupport/RealWorldFixtures.h>

#include "IconFixtures.h"

using namespace IconTesting;
using HostPlatform::ActivationPolicy;

namespace {

class IconApplicatorTest : public HostRootTest
{
protected:
    // The thirty-day age is what lets the refusal tests compare bundleDate() against now minus 29
    // days: a touch moves the date past that bound, and the day between the two leaves room for
    // clock drift.
    IconApplicatorTest()
        : m_bundle(createBundle(QStringLiteral("Notes"), QStringLiteral("com.example.notes"), Qt::red))
    {
        // A month old, so that a touch shows.
        std::filesystem::last_write_time(std::filesystem::path(m_bundle.toStdString()),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30));
    }

    // Built afresh on each call from the fixed bundle ID and the fixture's bundle path, so every
    // test addresses the same bundle.
    BerthixDockApp notes() const { return app(QStringLiteral("com.example.notes"), m_bundle); }
    const QString &bundle() const { return m_bundle; }
    QDateTime bundleDate() const { return QFileInfo(m_bundle).lastModified(); }
    // The icon file's location is derived from the bundle path. hasIconFile() checks only that the
    // file exists, not what it holds.
    QString iconFile() const { return HostPlatform::CustomIcons::iconFilePath(m_bundle); }
    bool hasIconFile() const { return QFileInfo::exists(iconFile()); }

    // Installs a register tool in the root that logs each call's arguments (one line per argument, then a blank
    // line) and exits with the given status.
    QString installRegisterTool(int status) const
    {
        // The tool path comes from the host root, and its folder is created first because the root
        // need not contain it yet.
        const QString tool = host().lsregisterTool();
        const QString log = temp.filePath(QStringLiteral("lsregister.log"));
        QDir().mkpath(QFileInfo(tool).absolutePath());
        QFile file(tool);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The script appends each argument on a line of its own and then an empty line, so that
        // calls can be told apart in the log. %1 is the log path and %2 the exit status, so
        // installRegisterTool(3) makes every call fail.
        file.write(QStringLiteral(
                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\necho >> '%1'\nexit %2\n")
                       .arg(log)
                       .arg(status)
                       .toUtf8());
        file.close();
        // Without the owner's execute bit the applicator could not run the script, and every call
        // would fail as if no tool were installed.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return log;
    }

    // Splits the log on blank lines, giving one entry per call; a missing log means the tool never
    // ran and yields an empty list. For example, a run with "-f", "/A.app", "/B.app" logs
    // "-f\n/A.app\n/B.app\n\n", which reads back as the single entry "-f\n/A.app\n/B.app".
    static QStringList loggedCalls(const QString &log)
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    }

    // Each test gets a new fixture, so the applicator and the temporary root start fresh every
    // time.
    BerthixIconApplicator applicator;

private:
    QString m_bundle;
};

TEST_F(IconApplicatorTest, RefusesAMissingFileOrOneThatIsNotAnImageWithoutTouchingTheBundle)
{
    const QString text = temp.createFile(QStringLiteral("icons/readme.png"), "just text");
    // Two inputs are refused alike: a path where nothing exists, and a file that holds text but
    // carries a picture's suffix.
    for (const QString &iconPath : {temp.filePath(QStringLiteral("icons/missing.png")), text}) {
        EXPECT_FALSE(applicator.apply(iconPath, notes())) << iconPath.toStdString();
        EXPECT_FALSE(hasIconFile());
        // A refusal must leave no icon file, no custom-icon flag and an untouched modification
        // time.
        EXPECT_FALSE(applicator.captureIcon(notes()).hadCustomIcon);
        EXPECT_LT(bundleDate(), QDateTime::currentDateTimeUtc().addDays(-29));
    }
}

TEST_F(IconApplicatorTest, HostileIconFilesAndInfoPlistsAreRefusedWithoutBlocking)
{
    // Every hostile file kind is used twice: once as the picture to apply, and once as a bundle's
    // Info.plist. The loop only finishes if none of these calls hangs.
    for (const BerthixTesting::HostileFileCase &hostile : BerthixTesting::allHostileFiles) {
        SCOPED_TRACE(hostile.name);
        const QString icon = BerthixTesting::createHostileFile(
            temp, QStringLiteral("hostile/%1.icns").arg(int(hostile.kind)), hostile.kind);
        EXPECT_FALSE(applicator.apply(icon, notes()));
        EXPECT_FALSE(hasIconFile());
        EXPECT_LT(bundleDate(), QDateTime::currentDateTimeUtc().addDays(-29));

        // A bundle whose Info.plist is hostile shows the generic icon.
        const QString bundle = temp.filePath(QStringLiteral("Applications/Hostile %1.app").arg(int(hostile.kind)));
        // createHostileFile takes a path relative to the temporary root, hence relativeFilePath.
        BerthixTesting::createHostileFile(
            temp, QDir(temp.path()).relativeFilePath(bundle) + QStringLiteral("/Contents/Info.plist"), hostile.kind);
        const BerthixIconPhysicalSnapshot captured =
            applicator.captureIcon(app(QStringLiteral("com.example.hostile"), bundle));
        EXPECT_FALSE(captured.hadCustomIcon);
        // Even when Info.plist cannot be read, the capture still carries picture data, namely the
        // generic icon.
        EXPECT_TRUE(captured.iconData);
    }
}

TEST_F(IconApplicatorTest, ApplyingMakesTheImageTheCustomIconAndTouchesTheBundle)
{
    // The fingerprint of the built-in icon, taken before anything is applied; clearing must lead
    // back to it.
    const std::optional<QString> before = applicator.currentIconFingerprint(notes());

    ASSERT_TRUE(applicator.apply(createImageFile(QStringLiteral("icons/blue.png"), Qt::blue), notes()));

    const BerthixIconPhysicalSnapshot snapshot = applicator.captureIcon(notes());
    EXPECT_TRUE(snapshot.hadCustomIcon);
    ASSERT_TRUE(snapshot.iconData);
    // The snapshot's fingerprint equals stableFingerprint of the captured bytes, so it depends on
    // the icon data alone.
    EXPECT_EQ(snapshot.fingerprint, BerthixIconApplicator::stableFingerprint(*snapshot.iconData));
    EXPECT_EQ(snapshot.fingerprint, applicator.currentIconFingerprint(notes()));
    EXPECT_NE(snapshot.fingerprint, before);
    // centreColour samples the icon the workspace now shows for the bundle, so this checks what a
    // user would see rather than the stored file.
    EXPECT_EQ(centreColour(BerthixSystem::IconWorkspace::iconForFile(bundle())), QColor(Qt::blue));
    // The bundle was thirty days old, so a date within the last minute proves the apply touched
    // it.
    EXPECT_GT(bundleDate(), QDateTime::currentDateTimeUtc().addSecs(-60));

    EXPECT_TRUE(applicator.clearIcon(notes()));
    EXPECT_FALSE(applicator.captureIcon(notes()).hadCustomIcon);
    EXPECT_EQ(applicator.currentIconFingerprint(notes()), before);
}

TEST_F(IconApplicatorTest, RestorePutsBackTheBuiltInIcon)
{
    const BerthixIconPhysicalSnapshot original = applicator.captureIcon(notes());
    ASSERT_FALSE(original.hadCustomIcon);
    // A bundle without a custom icon still has a fingerprint, that of its built-in icon.
    ASSERT_TRUE(original.fingerprint);
    ASSERT_TRUE(applicator.apply(createImageFile(QStringLiteral("icons/blue.png"), Qt::blue), notes()));

    EXPECT_TRUE(applicator.restoreIcon(original, notes()));

    EXPECT_EQ(applicator.captureIcon(notes()), original);
    // Restoring a snapshot taken without a custom icon removes the icon file that apply wrote.
    EXPECT_FALSE(hasIconFile());
}

TEST_F(IconApplicatorTest, RestorePutsBackAnEarlierCustomIconExactly)
{
    ASSERT_TRUE(applicator.apply(createImageFile(QStringLiteral("icons/green.png"), Qt::green), notes()));
    const BerthixIconPhysicalSnapshot earlier = applicator.captureIcon(notes());
    ASSERT_TRUE(applicator.apply(createImageFile(QStringLiteral("icons/blue.png"), Qt::blue), notes()));

    EXPECT_TRUE(applicator.restoreIcon(earlier, notes()));

    EXPECT_EQ(applicator.captureIcon(notes()), earlier);
    // Beyond snapshot equality, the workspace shows green again, not the blue applied last.
    EXPECT_EQ(centreColour(BerthixSystem::IconWorkspace::iconForFile(bundle())), QColor(Qt::green));
}

// An icon file may stand in a bundle without the flag (the user's own, or one an installer left), or with it in a
// form the workspace would not write: either is the bundle's, and goes back exactly as it was.
TEST_F(IconApplicatorTest, RestorePutsBackAnIconFileThatStoodThereByteForByteWithItsFlag)
{
    // Each case writes the icon file by hand, bypassing the applicator, to model a file the
    // applicator did not create.
    struct Case
    {
        const char *name;
        QByteArray contents;
        bool flag;
    };
    const QList<Case> cases{
        {"a file that is no picture, without the flag", QByteArray("my own\0icon file", 16), false},
        {"a picture, without the flag", encoded(solidImage(Qt::green), "PNG"), false},
        {"a picture, with the flag", encoded(solidImage(Qt::green), "PNG"), true},
    };
    const QString blue = createImageFile(QStringLiteral("icons/blue.png"), Qt::blue);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(iconFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.contents), c.contents.size());
        file.close();
        // The flag is set or cleared on its own, so that a file without the flag and a file with
        // it are both real starting states.
        HostPlatform::FinderInfo::setCustomIcon(bundle(), c.flag);
        // Taken from the hand-made state; restoreIcon must later reproduce it byte for byte.
        const BerthixIconPhysicalSnapshot original = applicator.captureIcon(notes());
        ASSERT_TRUE(applicator.apply(blue, notes()));

        EXPECT_TRUE(applicator.restoreIcon(original, notes()));

        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.contents);
        file.close();
        // The flag is checked apart from the snapshot, so the restore must put back the on-disk
        // flag too, not just something that captures alike.
        EXPECT_EQ(HostPlatform::CustomIcons::hasCustomIcon(bundle()), c.flag);
        EXPECT_EQ(applicator.captureIcon(notes()), original);
    }
}

// Faint pixels (low alpha) are where a premultiplied copy loses colour; real icons have them along every edge.
TEST_F(IconApplicatorTest, RestoringACapturedCustomIconIsExactForEveryRealIconAndFaintPixels)
{
    const QString folder = BerthixTesting::realWorldFixtures(QStringLiteral("icns"));
    if (!QDir(folder).exists())
        GTEST_SKIP() << "no real-world fixtures";
    QImage faint(64, 64, QImage::Format_ARGB32);
    faint.fill(QColor(200, 100, 50, 10));
    // createFile only reserves the path; save then overwrites it with PNG data chosen from the
    // suffix.
    QStringList icons{temp.createFile(QStringLiteral("icons/faint.png"))};
    ASSERT_TRUE(faint.save(icons.front()));
    // Every .icns file among the fixtures joins the faint picture, so the final count depends on
    // what that folder holds.
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.icns")}, QDir::Files))
        icons.append(file.absoluteFilePath());

    int restored = 0;
    for (const QString &icon : icons) {
        SCOPED_TRACE(icon.toStdString());
        if (!applicator.apply(icon, notes()))
            continue; // a picture the decoder cannot read (JPEG 2000 only)
        const BerthixIconPhysicalSnapshot captured = applicator.captureIcon(notes());
        // Converted to one pixel format, so the later comparison is pixel by pixel whatever format
        // the workspace returns.
        const QImage shown = BerthixSystem::IconWorkspace::iconForFile(bundle()).convertToFormat(QImage::Format_ARGB32);
        // Clearing first makes the restore rewrite the icon rather than find it already in place.
        ASSERT_TRUE(applicator.clearIcon(notes()));

        EXPECT_TRUE(applicator.restoreIcon(captured, notes()));
        EXPECT_EQ(applicator.captureIcon(notes()), captured);
        EXPECT_EQ(BerthixSystem::IconWorkspace::iconForFile(bundle()).convertToFormat(QImage::Format_ARGB32), shown);
        ++restored;
    }
    EXPECT_EQ(restored, 10); // the nine readable samples and the faint picture
}

// The change prepared ahead must leave exactly what applying the file leaves, and know the fingerprint the bundle
// then shows without reading it back: the journal compares against it to tell whether someone else changed the icon.
TEST_F(IconApplicatorTest, APreparedChangeLeavesTheBundleAsApplyingTheFileDoes)
{
    QImage faint(64, 64, QImage::Format_ARGB32);
    faint.fill(QColor(200, 100, 50, 10));
    // The inputs are a PNG, a TIFF, the faint picture and a text file; the text file must take the
    // refusal branch below.
    QStringList icons{createImageFile(QStringLiteral("icons/blue.png"), Qt::blue),
                      createImageFile(QStringLiteral("icons/green.tiff"), Qt::green, "tiff"),
                      temp.createFile(QStringLiteral("icons/faint.png")),
                      temp.createFile(QStringLiteral("icons/readme.png"), "just text")};
    ASSERT_TRUE(faint.save(icons.at(2)));
    const QString fixtures = BerthixTesting::realWorldFixtures(QStringLiteral("icns"));
    // A missing fixtures folder lists no entries, so the test then runs only the four files above.
    for (const QFileInfo &file : QDir(fixtures).entryInfoList({QStringLiteral("*.icns")}, QDir::Files))
        icons.append(file.absoluteFilePath());
    // Captured once; each iteration restores this state before moving on, so every input starts
    // from the same bundle.
    const BerthixIconPhysicalSnapshot original = applicator.captureIcon(notes());

    for (const QString &icon : std::as_const(icons)) {
        SCOPED_TRACE(icon.toStdString());
        const BerthixPreparedIcon prepared = applicator.prepare(icon, notes());
        // Preparing changes nothing: capturing through the preparation still gives the bundle's
        // current state.
        EXPECT_EQ(applicator.captureIcon(prepared, notes()), original);
        if (!applicator.apply(prepared, notes())) {
            EXPECT_FALSE(applicator.apply(icon, notes())) << "refused alike";
            EXPECT_EQ(applicator.captureIcon(notes()), original) << "and nothing changed";
            continue;
        }
        // The fingerprint predicted from the preparation matches the one read from the bundle
        // after applying it.
        EXPECT_EQ(applicator.fingerprintAfterApplying(prepared, notes()), applicator.currentIconFingerprint(notes()));
        const BerthixIconPhysicalSnapshot afterPrepared = applicator.captureIcon(notes());
        // The same file is applied again the direct way, and the two resulting snapshots must be
        // equal.
        ASSERT_TRUE(applicator.restoreIcon(original, notes()));
        ASSERT_TRUE(applicator.apply(icon, notes()));
        EXPECT_EQ(applicator.captureIcon(notes()), afterPrepared);
        ASSERT_TRUE(applicator.restoreIcon(original, notes()));
    }
}

// A preparation made while earlier applications were still being changed is only as good as the bundle's icon
// files: when they changed since, the original is captured again, or the journal would keep an icon the bundle no
// longer showed.
TEST_F(IconApplicatorTest, APreparationIsCapturedAgainOnceTheBundlesIconFilesChanged)
{
    const QString ownIcon = bundle() + QStringLiteral("/Contents/Resources/AppIcon.icns");
    const QString green = createImageFile(QStringLiteral("icons/green.png"), Qt::green);
    const QString yellow = createImageFile(QStringLiteral("icons/yellow.png"), Qt::yellow);
    // value() throws if storedPicture yields nothing, and GoogleTest then fails the test.
    const auto ownIconIn = [](const QColor &colour) {
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(colour);
        return BerthixSystem::IconWorkspace::storedPicture(picture).value();
    };
    // A picture of fixed length whatever its colour, so that a rewrite keeps the file's size.
    const auto fixedLengthIconIn = [](const QColor &colour) {
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        return bytes;
    };
    // Truncating and writing keeps the same file and inode, unlike writeFileAtomically, which puts
    // a new file in place. An ASSERT failing here returns from the lambda only.
    const auto rewriteInPlace = [&](const QByteArray &bytes) {
        QFile file(ownIcon);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    // Rewritten in place with the same length and its modification time set back: only the change time tells,
    // once the clock has moved on from the earlier write.
    const auto rewriteKeepingSizeAndTime = [&](const QColor &colour) {
        const std::optional<HostPlatform::FileStamp> before = HostPlatform::FileStamp::of(ownIcon);
        ASSERT_TRUE(before);
        // Both the access and the modification times are set back to the old modification time;
        // utimensat takes them in that order.
        const timespec times[2] = {{before->modifiedSeconds, before->modifiedNanoseconds},
                                   {before->modifiedSeconds, before->modifiedNanoseconds}};
        // Each attempt rewrites the file and checks whether its change time moved. The 1 ms sleep
        // and up to 1000 attempts give a coarse clock time to tick past the earlier write.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            rewriteInPlace(fixedLengthIconIn(colour));
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ownIcon).constData(), times, 0), 0);
            const std::optional<HostPlatform::FileStamp> after = HostPlatform::FileStamp::of(ownIcon);
            ASSERT_TRUE(after);
            ASSERT_EQ(after->size, before->size);
            // An unchanged inode proves that the file was rewritten in place and not replaced.
            ASSERT_EQ(after->inode, before->inode);
            if (std::pair(after->changedSeconds, after->changedNanoseconds)
                != std::pair(before->changedSeconds, before->changedNanoseconds))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        FAIL() << "the change time never moved";
    };
    struct Case
    {
        const char *name;
        // `before` sets the bundle up before the preparation is taken, and `change` alters it
        // afterwards.
        std::function<void()> before;
        std::function<void()> change;
    };
    const QList<Case> cases{
        {"a custom icon put on", [] {}, [&] { ASSERT_TRUE(applicator.apply(green, notes())); }},
        {"the custom icon taken off", [&] { ASSERT_TRUE(applicator.apply(green, notes())); },
         [&] { ASSERT_TRUE(applicator.clearIcon(notes())); }},
        {"another custom icon put on", [&] { ASSERT_TRUE(applicator.apply(green, notes())); },
         [&] { ASSERT_TRUE(applicator.apply(yellow, notes())); }},
        {"the bundle's own icon replaced", [] {},
         [&] { HostPlatform::writeFileAtomically(ownIcon, ownIconIn(Qt::cyan)); }},
        {"the bundle's own icon rewritten in place", [] {},
         [&] {
             QFile file(ownIcon);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(ownIconIn(Qt::magenta));
         }},
        {"the bundle's own icon rewritten in place with its size and modification time kept",
         [&] { rewriteInPlace(fixedLengthIconIn(Qt::blue)); }, [&] { rewriteKeepingSizeAndTime(Qt::magenta); }},
        {"an icon file put there without the flag", [] {},
         [&] { temp.createFile(QDir(temp.path()).relativeFilePath(iconFile()), "my own icon file"); }},
    };
    for (const Case &change : cases) {
        SCOPED_TRACE(change.name);
        // Each case starts without a custom icon. Changes to the bundle's own icon do carry over
        // into later cases, but each preparation is taken after them.
        ASSERT_TRUE(applicator.clearIcon(notes()));
        change.before();
        const BerthixPreparedIcon prepared = applicator.prepare(green, notes());
        // The preparation must hold the snapshot taken at the time; the case then makes it out of
        // date.
        ASSERT_TRUE(prepared.original);

        change.change();

        const BerthixIconPhysicalSnapshot now = applicator.captureIcon(notes());
        EXPECT_NE(*prepared.original, now);
        // Capturing through an out-of-date preparation returns a fresh capture, not its stale
        // original.
        EXPECT_EQ(applicator.captureIcon(prepared, notes()), now);
    }
}

TEST_F(IconApplicatorTest, RestoreWithoutPictureDataOrWithADifferentReadingReportsFalse)
{
    ASSERT_TRUE(applicator.apply(createImageFile(QStringLiteral("icons/blue.png"), Qt::blue), notes()));
    const std::optional<QString> applied = applicator.currentIconFingerprint(notes());

    // A snapshot that claims a custom icon but carries no picture data cannot be restored.
    EXPECT_FALSE(applicator.restoreIcon(
        BerthixIconPhysicalSnapshot{true, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, notes()));
    // Picture data that cannot be decoded is refused just the same.
    EXPECT_FALSE(applicator.restoreIcon(
        BerthixIconPhysicalSnapshot{true, QByteArray("not a tiff"), QStringLiteral("1"), std::nullopt, std::nullopt},
        notes()));
    EXPECT_EQ(applicator.currentIconFingerprint(notes()), applied) << "the bundle is untouched";

    // The built-in icon is put back, but it does not read back as the snapshot claims.
    EXPECT_FALSE(applicator.restoreIcon(
        BerthixIconPhysicalSnapshot{false, std::nullopt, QStringLiteral("abc"), std::nullopt, std::nullopt}, notes()));
    EXPECT_FALSE(hasIconFile());
}

TEST_F(IconApplicatorTest, FinderInformationShorterThanTenBytesMeansNoCustomIcon)
{
    const QByteArray path = QFile::encodeName(bundle());
    // Nine bytes put a value at offset 8, so only the record's length keeps it from reading as a
    // custom icon.
    const unsigned char info[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0x04};
    ASSERT_EQ(::setxattr(path.constData(), "user.com.apple.FinderInfo", info, sizeof info, 0), 0);
    EXPECT_FALSE(applicator.captureIcon(notes()).hadCustomIcon);

    unsigned char full[32] = {};
    full[8] = 0x04;
    ASSERT_EQ(::setxattr(path.constData(), "user.com.apple.FinderInfo", full, sizeof full, 0), 0);
    EXPECT_TRUE(applicator.captureIcon(notes()).hadCustomIcon);
}

TEST_F(IconApplicatorTest, RunningApplicationsAreRegularOnesMatchedByResolvedPath)
{
    // A symbolic link to the bundle; the query goes through it and must still match the running
    // copies.
    const QString link = temp.filePath(QStringLiteral("NotesLink.app"));
    ASSERT_TRUE(QFile::link(bundle(), link));
    const QString helper = createBundle(QStringLiteral("Helper"), QStringLiteral("com.example.helper"), Qt::green);
    // Notes is launched twice, and each running copy is reported once.
    launch(QStringLiteral("com.example.notes"), bundle(), QColor(Qt::red));
    launch(QStringLiteral("com.example.notes"), bundle(), QColor(Qt::red));
    // The helper runs with the accessory policy, which these results leave out.
    launch(QStringLiteral("com.example.helper"), helper, QColor(Qt::green), ActivationPolicy::accessory);

    EXPECT_EQ(applicator.runningAppPaths({}), QStringList());
    const QString resolved = HostPaths::resolvingSymlinks(bundle());
    // Both entries are the resolved bundle path, not the link the query was made with.
    EXPECT_EQ(applicator.runningAppPaths({app(QStringLiteral("com.example.notes"), link)}),
              QStringList({resolved, resolved}));
    EXPECT_EQ(applicator.runningAppPaths({app(QStringLiteral("com.example.helper"), helper)}), QStringList());
}

TEST_F(IconApplicatorTest, StaleRunningApplicationsShowAnotherIconThanTheirIconFile)
{
    const QString other = createBundle(QStringLiteral("Other"), QStringLiteral("com.example.other"), Qt::green);
    const QString idle = createBundle(QStringLiteral("Idle"), QStringLiteral("com.example.idle"), Qt::green);
    // Notes runs showing red and Other runs showing green; Idle is never launched.
    launch(QStringLiteral("com.example.notes"), bundle(), QColor(Qt::red));
    launch(QStringLiteral("com.example.other"), other, QColor(Qt::green));
    const QString red = createImageFile(QStringLiteral("icons/red.png"), Qt::red);
    const QString blue = createImageFile(QStringLiteral("icons/blue.png"), Qt::blue);

    EXPECT_EQ(applicator.staleRunningAppPaths({}), QStringList());
    // Each pair maps a bundle path to the icon file it should show. Red matches what Notes shows,
    // so it is not stale.
    EXPECT_EQ(applicator.staleRunningAppPaths({{bundle(), red}}), QStringList());
    EXPECT_EQ(applicator.staleRunningAppPaths({{bundle(), blue}}),
              QStringList({HostPaths::resolvingSymlinks(bundle())}));
    // An icon file that does not exist counts as different from what the running application
    // shows.
    EXPECT_EQ(applicator.staleRunningAppPaths({{other, temp.filePath(QStringLiteral("icons/deleted.png"))}}),
              QStringList({HostPaths::resolvingSymlinks(other)}));
    EXPECT_EQ(applicator.staleRunningAppPaths({{idle, blue}}), QStringList())
        << "an application not running is never stale";
}

TEST_F(IconApplicatorTest, RegistrationRunsTheToolOnceForTheDistinctExistingBundles)
{
    const QString log = installRegisterTool(0);
    const QString other = createBundle(QStringLiteral("Other"), QStringLiteral("com.example.other"), Qt::green);
    // The Gone bundle is never created, so it is dropped as not existing.
    const BerthixDockApp missing =
        app(QStringLiteral("com.example.gone"), host().applicationsDirectory() + QStringLiteral("/Gone.app"));

    EXPECT_FALSE(applicator.refreshIconRegistration({}));
    EXPECT_FALSE(applicator.refreshIconRegistration({missing}));
    EXPECT_TRUE(loggedCalls(log).isEmpty()) << "nothing to register starts nothing";

    // Notes twice, the missing bundle and Other: the tool must run once, with each existing bundle
    // named once.
    EXPECT_TRUE(applicator.refreshIconRegistration(
        {notes(), missing, app(QStringLiteral("com.example.other"), other), notes()}));
    const QStringList calls = loggedCalls(log);
    ASSERT_EQ(calls.size(), 1);
    // The arguments are one per line; "-f" must come first, and the bundles are sorted because
    // their order is not part of the contract.
    QStringList arguments = calls.first().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(arguments.value(0), QStringLiteral("-f"));
    arguments.removeFirst();
    arguments.sort();
    EXPECT_EQ(arguments, QStringList({bundle(), other}));
}

TEST_F(IconApplicatorTest, ARegisterToolThatFailsOrIsMissingGivesFalse)
{
    // With no script at the tool path, the call reports false.
    EXPECT_FALSE(applicator.refreshIconRegistration({notes()})) << "no tool installed";
    installRegisterTool(3);
    EXPECT_FALSE(applicator.refreshIconRegistration({notes()}));
}

TEST(IconFingerprintTest, IsTheHashInHexadecimalWithoutLeadingZeros)
{
    // The expected values are pinned outputs, so any change to the hash shows up as a changed
    // fingerprint.
    EXPECT_EQ(BerthixIconApplicator::stableFingerprint({}), QStringLiteral("cbf29ce484222325"));
    EXPECT_EQ(BerthixIconApplicator::stableFingerprint("a"), QStringLiteral("af63dc4c8601ec8c"));
    EXPECT_EQ(BerthixIconApplicator::stableFingerprint("foobar"), QStringLiteral("85944171f73967e8"));
    // About one input in sixteen hashes to a value whose top four bits are clear: no leading zero is written for it.
    int shorter = 0;
    // The inputs are the decimal strings "0" to "255".
    for (int number = 0; number < 256; ++number) {
        const QString fingerprint = BerthixIconApplicator::stableFingerprint(QByteArray::number(number));
        EXPECT_FALSE(fingerprint.startsWith(QLatin1Char('0')));
        shorter += fingerprint.size() < 16 ? 1 : 0;
    }
    // At least one of these values must come out shorter than 16 digits, so the no-leading-zero
    // rule is actually exercised.
    EXPECT_GT(shorter, 0);
}

} // namespace
