/*
 * Drives the icon coordinator against real application bundles generated inside a temporary host
 * root, and checks the bundles on disk rather than a record of calls. The fixture creates the
 * root's skeleton and starts a runtime. Each coordinator gets that runtime, the fixture's
 * scheduler lanes, an alias manager over the runtime's configuration folder, an optional session
 * journal and the fixture clock. Each test binds a fresh management session first, then applies,
 * prepares, restores or clears icons. The results are compared with fingerprints and snapshots
 * taken by a separate system icon applicator.
 */
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/IconAdapterConformances.h>

#include <QDir>
#include <QFile>

#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <HostRoots/HostRootGenerator.h>
#include <TestSupport/RunTask.h>

#include "RuntimeFixture.h"
#include <TestSupport/ScopedHostRoot.h>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

// Real bundles in a generated host root, changed through the system's own icon applicator and alias manager.
class IconCoordinatorHostRootTest : public RuntimeTest
{
protected:
    IconCoordinatorHostRootTest()
    {
        // The skeleton is created before the runtime, and the alias folder comes from the
        // runtime's configuration directory, so it can only be read once makeRuntime has run.
        generator.createSkeleton();
        runtime = makeRuntime();
        aliasDirectory = BerthixAliasAppManager(runtime->configDirectory()).aliasDirectory();
    }

    // Lets the runtime's cancelled save end before the process does.
    void TearDown() override
    {
        // The runtime is reset and settled before the base teardown, so the base fixture's state
        // is still in place while that save winds down.
        runtime.reset();
        settle();
        RuntimeTest::TearDown();
    }

    // A null journal is passed through as it stands; the restore test reaches whatever store the
    // coordinator then holds through managementSessionStore().
    std::shared_ptr<BerthixIconCoordinator> makeCoordinator(
        std::shared_ptr<BerthixIconManagementSessionStore> journal = nullptr)
    {
        // Each coordinator gets its own alias manager, wrapped in the conformance adapter, over
        // the same configuration folder that aliasDirectory was read from, so aliasBundles() sees
        // the aliases it creates.
        auto aliases = std::make_shared<BerthixApplication::AliasAppManagerConformance>(
            BerthixAliasAppManager(runtime->configDirectory()));
        return BerthixIconCoordinator::make(runtime, lanes.schedulers(), nullptr, aliases, std::move(journal), {},
                                            clock);
    }

    // Writes a real bundle through the generator, in the host's applications folder unless another
    // folder is given, and describes it as a Dock entry with its optional fields empty.
    BerthixDockApp bundle(const QString &name, const QString &bundleID, const QColor &colour,
                          const QString &folder = {}) const
    {
        HostRoots::ApplicationSpec spec{name, bundleID, colour};
        const QString path =
            generator.createApplication(folder.isEmpty() ? host.applicationsDirectory() : folder, spec);
        return BerthixDockApp(bundleID, path, name, std::nullopt, std::nullopt, 0, std::nullopt);
    }

    QString iconFile(const QString &name, const QColor &colour) const
    {
        // Icons are kept under icons/ in the temporary folder, beside the generated root at root/
        // rather than inside it.
        const QString path = temp.filePath(QStringLiteral("icons/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // A 64-pixel ring in the given colour, saved as PNG; a failed save marks the test failed
        // but the path is still returned.
        EXPECT_TRUE(HostRoots::IconArtwork::render(colour, HostRoots::IconArtwork::Mark::ring, 64).save(path, "PNG"));
        return path;
    }

    // The bundle carries the custom-icon flag and its "Icon\r" file.
    static bool carriesCustomIcon(const BerthixDockApp &app)
    {
        // Both halves are checked: the flag alone would pass a bundle whose icon file has gone,
        // and the file alone would pass one whose flag was cleared.
        return HostPlatform::CustomIcons::hasCustomIcon(app.path())
               && QFile::exists(HostPlatform::CustomIcons::iconFilePath(app.path()));
    }

    QStringList aliasBundles() const
    {
        // Aliases are counted as *.app folders in the alias directory itself, not read from the
        // runtime's mappings.
        return QDir(aliasDirectory).entryList({QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // First, so that nothing below ever sees another root.
    const BerthixTesting::ScopedHostRoot scopedRoot{temp.filePath(QStringLiteral("root"))};
    // Declared after scopedRoot, so processDefault() is read once the scoped root is in force, and
    // host and the generator both describe it.
    const HostPaths host = HostPaths::processDefault();
    const HostRoots::HostRootGenerator generator{host};
    // A system applicator separate from the coordinator's, used to seed bundles with icons and to
    // fingerprint and capture them directly.
    BerthixIconApplicator applicator;
    std::shared_ptr<BerthixRuntime> runtime;
    QString aliasDirectory;
};

TEST_F(IconCoordinatorHostRootTest, ChoosesTheBundleOrAnAliasApplicationAsTheBundleAllows)
{
    const auto coordinator = makeCoordinator();
    coordinator->bindManagementSession(QUuid::createUuid());
    const BerthixDockApp notes = bundle(QStringLiteral("Notes"), QStringLiteral("com.example.notes"), Qt::yellow);
    const BerthixDockApp calculator = bundle(QStringLiteral("Calculator"), QStringLiteral("com.apple.calculator"),
                                             Qt::gray, host.systemApplicationsDirectory());
    const BerthixDockApp locked = bundle(QStringLiteral("Locked"), QStringLiteral("com.example.locked"), Qt::blue);
    // A folder where the icon file would go: the bundle takes no custom icon.
    ASSERT_TRUE(QDir().mkpath(HostPlatform::CustomIcons::iconFilePath(locked.path())));
    const QString icon = iconFile(QStringLiteral("green.png"), Qt::green);

    // A writable bundle in the ordinary folder takes the icon itself: the result is direct, and
    // both the flag and the icon file are on disk.
    EXPECT_EQ(runTask(coordinator->applyCustomIcon(icon, notes, true, {})), BerthixIconApplyResult::direct());
    EXPECT_TRUE(carriesCustomIcon(notes));

    // Calculator sits in the system applications folder, so it goes through an alias application;
    // the runtime's mapping must equal the path usableAliasPath reports for the same icon.
    EXPECT_EQ(runTask(coordinator->applyCustomIcon(icon, calculator, true, {})), BerthixIconApplyResult::alias());
    EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(calculator.path())) << "a system bundle is never written";
    EXPECT_EQ(runtime->globalAliasMappings().value(calculator.bundleID()),
              runTask(coordinator->usableAliasPath(calculator.bundleID(), icon, {})));

    // Locked is in the ordinary folder but cannot take the icon file, so it falls back to an alias
    // too; with Calculator's alias that makes two.
    EXPECT_EQ(runTask(coordinator->applyCustomIcon(icon, locked, true, {})), BerthixIconApplyResult::alias());
    EXPECT_EQ(aliasBundles().size(), 2);
}

TEST_F(IconCoordinatorHostRootTest, AnIconThatNoAliasCanCarryFailsWithNoAliasApplicationLeft)
{
    const auto coordinator = makeCoordinator();
    coordinator->bindManagementSession(QUuid::createUuid());
    const BerthixDockApp calculator = bundle(QStringLiteral("Calculator"), QStringLiteral("com.apple.calculator"),
                                             Qt::gray, host.systemApplicationsDirectory());
    // Text bytes under a .png name, which no alias can be built from.
    const QString notAnImage = temp.createFile(QStringLiteral("icons/broken.png"), "not an image");

    // The failure names the application and reports the state as restored: no alias bundle is left
    // and the global icon configuration equals the empty one.
    EXPECT_EQ(runTask(coordinator->applyCustomIcon(notAnImage, calculator, true, {})),
              BerthixIconApplyResult::failed(BerthixStatus::localized(QStringLiteral("icon.apply_failed_restored"),
                                                                      {QStringLiteral("Calculator")})));
    EXPECT_TRUE(aliasBundles().isEmpty());
    EXPECT_TRUE(runtime->globalIconConfig() == BerthixGlobalIconConfig::empty());
}

TEST_F(IconCoordinatorHostRootTest, PutsEveryIconOfTheSessionBackAsItWas)
{
    const auto coordinator = makeCoordinator();
    coordinator->bindManagementSession(QUuid::createUuid());
    const BerthixDockApp notes = bundle(QStringLiteral("Notes"), QStringLiteral("com.example.notes"), Qt::yellow);
    const BerthixDockApp mail = bundle(QStringLiteral("Mail"), QStringLiteral("com.example.mail"), Qt::blue);
    const BerthixDockApp calculator = bundle(QStringLiteral("Calculator"), QStringLiteral("com.apple.calculator"),
                                             Qt::gray, host.systemApplicationsDirectory());
    // Mail starts with a magenta custom icon of its own, so the restore must put that icon back,
    // not merely remove the flag.
    ASSERT_TRUE(applicator.apply(iconFile(QStringLiteral("mail-own.png"), Qt::magenta), mail));
    // These fingerprints, taken before any of the session's changes, are what the restore is
    // checked against.
    const std::optional<QString> notesBefore = applicator.currentIconFingerprint(notes);
    const std::optional<QString> mailBefore = applicator.currentIconFingerprint(mail);
    const QString icon = iconFile(QStringLiteral("green.png"), Qt::green);
    // All three take the same green icon; any failure stops the test and names the application.
    for (const BerthixDockApp &app : {notes, mail, calculator})
        ASSERT_FALSE(runTask(coordinator->applyCustomIcon(icon, app, false, {})).isFailed())
            << app.name().toStdString();
    // Proves Mail's icon really changed, so matching mailBefore later shows a restore rather than
    // a change that never happened.
    ASSERT_NE(applicator.currentIconFingerprint(mail), mailBefore);

    // The result lists every restored bundle ID with 0 as its second member. Here the IDs come in
    // bundle-ID order (com.apple.calculator, com.example.mail, com.example.notes), not in the
    // order the icons were applied (notes, mail, calculator).
    EXPECT_EQ(runTask(coordinator->restoreManagedIconsForSession({})),
              (BerthixIconSessionRestoreResult{{calculator.bundleID(), mail.bundleID(), notes.bundleID()}, 0}));

    // Notes had no custom icon before, so the restore removes both the flag and the icon file.
    EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(notes.path()));
    EXPECT_FALSE(QFile::exists(HostPlatform::CustomIcons::iconFilePath(notes.path())));
    EXPECT_EQ(applicator.currentIconFingerprint(notes), notesBefore);
    EXPECT_TRUE(carriesCustomIcon(mail));
    EXPECT_EQ(applicator.currentIconFingerprint(mail), mailBefore);
    EXPECT_TRUE(aliasBundles().isEmpty());
    // Clearing the restored journal deletes the store's record file.
    coordinator->clearRestoredManagementJournal();
    EXPECT_FALSE(QFile::exists(coordinator->managementSessionStore()->recordURL()));
}

TEST_F(IconCoordinatorHostRootTest, ADirectWriteTheJournalCannotRecordPutsTheCapturedIconBack)
{
    // A shared flag read by the writer lambda, so failure can be switched on after setup without
    // rebuilding the store.
    auto failing = std::make_shared<bool>(false);
    // The store writes through the given callback. While the flag is false it writes atomically;
    // once it is true it throws AtomicFileError with a full-disk message.
    auto journal = std::make_shared<BerthixIconManagementSessionStore>(
        QDir(runtime->configDirectory()).filePath(BerthixIconManagementSessionStore::fileName()),
        BerthixSystem::FileManager::standard(), [failing](const QString &path, const QByteArray &bytes) {
            if (*failing)
                throw HostPlatform::AtomicFileError(path, QStringLiteral("the disk is full"));
            HostPlatform::writeFileAtomically(path, bytes);
        });
    const auto coordinator = makeCoordinator(journal);
    coordinator->bindManagementSession(QUuid::createUuid());
    const BerthixDockApp mail = bundle(QStringLiteral("Mail"), QStringLiteral("com.example.mail"), Qt::blue);
    ASSERT_TRUE(applicator.apply(iconFile(QStringLiteral("mail-own.png"), Qt::magenta), mail));
    const std::optional<QString> before = applicator.currentIconFingerprint(mail);
    // Mail's capture is taken while journal writes still succeed; only the writes after this point
    // fail.
    runTask(coordinator->preparePhysicalMutation(mail, {}));
    *failing = true;

    // applyIconFile makes the direct write and its journal update fails. The result must be
    // failed, and Mail must again show the magenta icon it had, flag and file included.
    const BerthixIconApplyResult result =
        runTask(coordinator->applyIconFile(iconFile(QStringLiteral("green.png"), Qt::green), mail, {}));

    EXPECT_TRUE(result.isFailed());
    EXPECT_TRUE(carriesCustomIcon(mail));
    EXPECT_EQ(applicator.currentIconFingerprint(mail), before);
}

// Changes are prepared ahead while earlier ones are still made; the journal must keep the icon the bundle shows in
// the change's own turn, and the fingerprint the bundle shows after it.
TEST_F(IconCoordinatorHostRootTest, APreparedChangeJournalsTheIconTheBundleShowsInItsTurn)
{
    const auto coordinator = makeCoordinator();
    coordinator->bindManagementSession(QUuid::createUuid());
    const BerthixDockApp mail = bundle(QStringLiteral("Mail"), QStringLiteral("com.example.mail"), Qt::blue);
    const BerthixDockApp notes = bundle(QStringLiteral("Notes"), QStringLiteral("com.example.notes"), Qt::yellow);
    const QString green = iconFile(QStringLiteral("green.png"), Qt::green);
    // Both preparations happen before Mail is changed, so forMail was prepared against Mail's old
    // blue icon.
    const BerthixPreparedIcon forMail = runTask(coordinator->prepareIconChange(green, mail, {}));
    const BerthixPreparedIcon forNotes = runTask(coordinator->prepareIconChange(green, notes, {}));
    // The change made between preparation and application: Mail now carries magenta.
    ASSERT_TRUE(applicator.apply(iconFile(QStringLiteral("mail-own.png"), Qt::magenta), mail));
    const BerthixIconPhysicalSnapshot mailInItsTurn = applicator.captureIcon(mail);
    const BerthixIconPhysicalSnapshot notesBefore = applicator.captureIcon(notes);

    // Mail goes through reapplyPreparedIcon and Notes, whose bundle did not change, through
    // applyPreparedIcon; both are written directly.
    EXPECT_EQ(runTask(coordinator->reapplyPreparedIcon(forMail, mail, {})), BerthixIconApplyResult::direct());
    EXPECT_EQ(runTask(coordinator->applyPreparedIcon(forNotes, notes, false, {})), BerthixIconApplyResult::direct());

    // The records follow the order the changes were made, Mail first and Notes second.
    const QList<BerthixManagedIconRecord> records = coordinator->managementSessionStore()->records();
    ASSERT_EQ(records.size(), 2);
    // Record 0 must hold the magenta icon Mail showed just before the write, not the blue one it
    // showed when the change was prepared.
    EXPECT_EQ(records.at(0).original, mailInItsTurn) << "captured again: the bundle changed after the preparation";
    EXPECT_EQ(records.at(1).original, notesBefore);
    // Each record's last fingerprint is what its bundle shows now, which is why
    // externallyModifiedBundleIDs reports nothing.
    EXPECT_EQ(records.at(0).lastAppliedFingerprint, applicator.currentIconFingerprint(mail));
    EXPECT_EQ(records.at(1).lastAppliedFingerprint, applicator.currentIconFingerprint(notes));
    EXPECT_EQ(runtime->globalCustomIcons().value(notes.bundleID()), green);
    EXPECT_TRUE(runTask(coordinator->externallyModifiedBundleIDs({})).isEmpty());
}

} // namespace
