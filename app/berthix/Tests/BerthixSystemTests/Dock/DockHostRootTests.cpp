/*
 * Runs BerthixDockStore against a generated host root that has its own preferences tool,
 * launchctl, pgrep and Dock, so reads, writes, restarts and restores go through real processes.
 * SetUp creates Mail and Notes bundles and a Dock domain pinning them in that order, and TearDown
 * stops whatever the root started. The helpers read back the pinned paths and the domain the
 * running Dock read at its start. Faults written into the root's control directory make a chosen
 * tool fail, print given standard error or delay.
 */
#include <QFile>

#include <gtest/gtest.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <BerthixSystem/Dock/DockLiveSystem.h>
#include <BerthixSystem/Dock/DockManagedState.h>
#include <BerthixSystem/Dock/DockTiles.h>
#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/Workspace/StandInLocations.h>
#include <HostRoots/HostRootGenerator.h>
#include <HostTools/FaultInjection.h>
#include <TestSupport/RunTask.h>
#include <TestSupport/TemporaryDirectory.h>

#include "DockPlistBuilder.h"

namespace {

using namespace BerthixSystem;
using BerthixTesting::runTask;

// The live store against a host root of its own with the stand-in defaults, launchctl, pgrep and Dock.
class DockHostRootTest : public ::testing::Test
{
protected:
    // The skeleton comes first, then the tools and the bundles. The Dock domain is written last
    // because it points at the bundle paths just created.
    void SetUp() override
    {
        const HostRoots::HostRootGenerator generator(paths);
        generator.createSkeleton();
        generator.installStandIns();
        mail = generator.createApplication(paths.applicationsDirectory(),
                                           {QStringLiteral("Mail"), QStringLiteral("com.apple.mail")});
        notes = generator.createApplication(paths.systemApplicationsDirectory(),
                                            {QStringLiteral("Notes"), QStringLiteral("com.apple.Notes")});
        generator.writeDockDomain({mail, notes});
    }

    // Stops the processes started under the root, such as the Dock restarted by a sync, so none
    // outlives the temporary directory.
    void TearDown() override { HostRoots::stopRootProcesses(paths); }

    // An application layout item with only its identifier, path and name; every other field is
    // empty or zero.
    BerthixDockLayoutItem item(const QString &bundleID, const QString &path, const QString &name) const
    {
        return BerthixDockLayoutItem::fromApp(
            BerthixDockApp(bundleID, path, name, std::nullopt, std::nullopt, 0, std::nullopt));
    }

    // Flattens the pinned items into one list: a separator gives its type and an application its
    // path, else an empty string, so one comparison checks both order and kinds.
    QStringList pinnedPaths() const
    {
        QStringList result;
        for (const BerthixDockLayoutItem &pinned : runTask(store.currentPinnedDockItems()))
            result.append(pinned.separatorType().value_or(pinned.appPath().value_or(QString())));
        return result;
    }

    // What the running stand-in Dock read when it started.
    DockPlist::Dictionary shownByTheDock() const
    {
        QFile file(HostPlatform::StandInLocations::dockShownFile(paths));
        // A Dock that has not written the file yet compares as an empty dictionary.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const DockPlist::Dictionary shown = DockTesting::parse(file.readAll());
        // The file holds the domain under "domain"; if that entry is missing or is not a
        // dictionary, the result is empty too.
        const DockPlist::Dictionary *domain = DockPlist::dictionary(DockPlist::entry(shown, QStringLiteral("domain")));
        return domain ? *domain : DockPlist::Dictionary();
    }

    // scope names the tool and aspect the behaviour ("fail", "stderr", "delay"); content is the
    // fault's argument.
    void injectFault(const QString &scope, const QString &aspect, const QByteArray &content = {}) const
    {
        HostTools::FaultInjection::inject(paths.controlDirectory(), scope, aspect, content);
    }

    // Member order matters: paths is built from temp, and store is built from paths.
    BerthixTesting::TemporaryDirectory temp;
    HostPaths paths{temp.path(), HostPaths::currentUserName()};
    BerthixDockStore store{QZDefaultAppSchedulers::live(), paths};
    QString mail;
    QString notes;
};

TEST_F(DockHostRootTest, SyncWritesRestartsAndVerifiesOnce)
{
    EXPECT_EQ(pinnedPaths(), (QStringList{mail, notes}));

    const QList<BerthixDockLayoutItem> layout = {
        item(QStringLiteral("com.apple.Notes"), notes, QStringLiteral("Notes")),
        BerthixDockLayoutItem::separator(QStringLiteral("spacer")),
        item(QStringLiteral("com.apple.mail"), mail, QStringLiteral("Mail"))};
    // The first sync reports a change and pins Notes, the spacer, then Mail.
    EXPECT_TRUE(runTask(store.syncDock(layout)));
    EXPECT_EQ(pinnedPaths(), (QStringList{notes, QStringLiteral("spacer"), mail}));
    // The new Dock process started from the written preferences.
    const DockPlist::Dictionary shown = shownByTheDock();
    // Compared by content fingerprint, so the check rests on the tiles the new Dock read rather
    // than on the byte form of either copy.
    EXPECT_EQ(DockManagedState::contentFingerprint(shown),
              DockManagedState::contentFingerprint(DockTesting::parse(runTask(store.backupDock()))));

    // The same layout again changes nothing and leaves the running Dock alone.
    const QByteArray shownBefore = [this] {
        QFile file(HostPlatform::StandInLocations::dockShownFile(paths));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The same layout again reports no change.
    EXPECT_FALSE(runTask(store.syncDock(layout)));
    QFile shownAfter(HostPlatform::StandInLocations::dockShownFile(paths));
    ASSERT_TRUE(shownAfter.open(QIODevice::ReadOnly));
    EXPECT_EQ(shownAfter.readAll(), shownBefore);
}

TEST_F(DockHostRootTest, RestoreBringsTheUsersDockBack)
{
    // The baseline export is taken before anything changes, and is what restoreManagedDock later
    // returns to.
    const QByteArray baseline = runTask(store.backupDock());
    // prepareDockSync and applyDockSync are the two steps that syncDock runs together; the
    // result's managed state and fingerprint are what the restore needs.
    const BerthixDockSyncPlan plan =
        runTask(store.prepareDockSync({item(QStringLiteral("com.apple.Notes"), notes, QStringLiteral("Notes"))}));
    const BerthixDockSyncResult written = runTask(store.applyDockSync(plan));
    ASSERT_TRUE(written.didChange);
    EXPECT_EQ(pinnedPaths(), QStringList{notes});

    const BerthixDockManagedRestoreResult restored =
        runTask(store.restoreManagedDock(baseline, written.managedState, written.fingerprint));
    EXPECT_TRUE(restored.didChange);
    // Both managed fields come back: persistent-apps returns to Mail then Notes, and static-only,
    // added by the write, is taken away again.
    EXPECT_EQ(restored.restoredFields, (QList<BerthixDockManagedField>{BerthixDockManagedField::persistentApps,
                                                                       BerthixDockManagedField::staticOnly}));
    EXPECT_EQ(pinnedPaths(), (QStringList{mail, notes}));
    // The user's Dock had no "static-only": the key is gone again.
    const DockPlist::Dictionary dock = DockTesting::parse(runTask(store.backupDock()));
    EXPECT_EQ(DockPlist::entry(dock, QStringLiteral("static-only")), nullptr);
    // tilesize is not a managed field and stays as it was.
    EXPECT_NE(DockPlist::entry(dock, QStringLiteral("tilesize")), nullptr);
}

TEST_F(DockHostRootTest, PresentationSettingsComeFromTheHostsDockAndTrash)
{
    const BerthixDockPresentationSettings settings = runTask(store.currentPresentationSettings());
    // The generated domain gives a tile size of 48 and the bottom edge. Of the two trailing
    // accessories, the last is the Trash, pointing at the root's trash directory.
    EXPECT_EQ(settings.tileSize, 48);
    EXPECT_EQ(settings.screenEdge, BerthixDockScreenEdge::bottom);
    ASSERT_EQ(settings.trailingAccessories.size(), 2);
    const BerthixDockPreviewAccessory &trash = settings.trailingAccessories.last();
    EXPECT_EQ(trash.kind(), BerthixDockPreviewAccessoryKind::trash);
    EXPECT_EQ(trash.targetPath(), paths.trashDirectory());
    // The observation carries the same settings, so both read paths agree.
    EXPECT_EQ(runTask(store.currentObservation()).presentationSettings, settings);
}

TEST_F(DockHostRootTest, CommandFailuresCarryTheirStandardError)
{
    // From here on launchctl fails and prints this standard error, and the recording sink collects
    // the diagnostics raised inside this test.
    injectFault(QStringLiteral("launchctl"), QStringLiteral("fail"));
    injectFault(QStringLiteral("launchctl"), QStringLiteral("stderr"), "Could not kickstart service\n");
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scope(sink);

    // restartDock does not throw on failure; it records exactly one "restart.failed" event.
    runTask(store.restartDock());
    EXPECT_EQ(sink->events(QStringLiteral("berthix.dock"), QStringLiteral("restart.failed")).size(), 1);

    // syncDock, by contrast, throws commandFailed carrying the standard error without its trailing
    // newline.
    try {
        runTask(store.syncDock({item(QStringLiteral("com.apple.Notes"), notes, QStringLiteral("Notes"))}));
        FAIL() << "a sync whose restart failed passed";
    } catch (const BerthixDockStoreError &error) {
        EXPECT_EQ(error, BerthixDockStoreError::commandFailed(QStringLiteral("Could not kickstart service")));
    }

    // A failing export makes reads throw as well.
    injectFault(QStringLiteral("defaults-export"), QStringLiteral("fail"));
    injectFault(QStringLiteral("defaults-export"), QStringLiteral("stderr"), "Domain com.apple.dock does not exist");
    EXPECT_THROW(runTask(store.currentDockItems()), BerthixDockStoreError);
}

TEST_F(DockHostRootTest, HungCommandFailsAtItsTimeLimit)
{
    // The export is held back by the fault while run() gets only 300 ms. It must throw
    // commandFailed saying the command did not finish, rather than wait.
    injectFault(QStringLiteral("defaults-export"), QStringLiteral("delay"), "30");
    try {
        DockLiveSystem::run(paths.defaultsTool(), DockLiveSystem::exportArguments(), std::nullopt,
                            std::chrono::milliseconds(300));
        FAIL() << "a hung export returned";
    } catch (const BerthixDockStoreError &error) {
        EXPECT_EQ(error.errorCase(), BerthixDockStoreError::Case::commandFailed);
        EXPECT_TRUE(error.message().contains(QStringLiteral("did not finish"))) << error.message().toStdString();
    }
}

} // namespace

// writeDock must merge rather than replace. autohide is set after the export, so it is missing
// from the planned dictionary, yet both it and the planned static-only must be present afterwards.
TEST_F(DockHostRootTest, WritingTheDockKeepsAKeyThatAppearedAfterTheExport)
{
    const QByteArray exported = runTask(store.backupDock());
    HostPlatform::PreferenceDomain domain(paths, QStringLiteral("com.apple.dock"));
    // The Dock (or the user) sets a key between our export and our write.
    domain.setValue(QStringLiteral("autohide"), HostPlatform::PropertyList::boolean(true));
    DockPlist::Dictionary planned = DockTesting::parse(exported);
    planned.set(QStringLiteral("static-only"), DockPlist::Value::boolean(true));

    // The written XML holds static-only but not autohide.
    DockLiveSystem::writeDock(paths, DockPlist::encodeXml(planned));

    const HostPlatform::PropertyListDictionary written = domain.read();
    ASSERT_NE(written.value(QStringLiteral("autohide")), nullptr);
    EXPECT_EQ(written.value(QStringLiteral("autohide"))->asBoolean(), true);
    ASSERT_NE(written.value(QStringLiteral("static-only")), nullptr);
    EXPECT_EQ(written.value(QStringLiteral("static-only"))->asBoolean(), true);
}
