/*
 * Tests the coordinator's start and quit against a fake host with a real temporary state folder.
 * The cases check which steps start runs, what it writes to the Dock, the configuration database
 * and the state files, and which status, sync state and diagnostic events it leaves behind. Each
 * case prepares a Dock, leftovers in the state folder or a database lock, then calls
 * makeCoordinator and runs start(). catalogReady waits for the catalog's scanner, which can still
 * be running when start's task returns. Further cases cover scan folders, the catalog's fallback
 * list and when an update may be installed.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/IconStyle.h>
#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <BerthixSystem/Dock/DockTiles.h>
#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>
#include <BerthixUI/Localization/BerthixL10n.h>
#include <HostPlatform/PreferenceDomain.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <QDir>
#include <QFile>

#include "AppCoordinatorFixture.h"
#include "StateDatabaseFixtures.h"
#include "StatusKey.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;
using BerthixTesting::runUntil;

namespace {

class FirstRunTest : public AppCoordinatorTest
{
protected:
    // Every case starts with Mail and Notes set up on the fake host, so they can be pinned and
    // found by the catalog.
    void SetUp() override { installMailAndNotes(); }

    QString stateFile(const QString &name) const { return temp.filePath(QStringLiteral("state/") + name); }

    bool catalogReady() const
    {
        // Returns runUntil's result, so false means the scanner state never became Ready.
        return runUntil([this] {
            return std::holds_alternative<BerthixScannerState::Ready>(runtime->runtimeState().scannerState.value());
        });
    }

    // Mail pinned once more than the Dock may hold tiles.
    void writeDockBeyondTheTileLimit()
    {
        writeDock({mail});
        // Replaces persistent-apps with tileLimit + 1 copies of the single Mail tile.
        HostPlatform::PreferenceDomain(host, QStringLiteral("com.apple.dock"))
            .update([](HostPlatform::PropertyListDictionary &domain) {
                const HostPlatform::PropertyList tile =
                    domain.value(QStringLiteral("persistent-apps"))->asArray()->front();
                domain.set(QStringLiteral("persistent-apps"),
                           HostPlatform::PropertyList::Array(BerthixSystem::DockTiles::tileLimit + 1, tile));
            });
    }

    const BerthixDockLayoutItem smallSpacer = BerthixDockLayoutItem::separator(QStringLiteral("small-spacer"));
};

TEST_F(FirstRunTest, TheDockBecomesTheFirstProfileWithoutARestart)
{
    writeDock({mail, smallSpacer, notes});
    const int restartsBefore = dockRestarts();
    makeCoordinator();

    runTask(coordinator->start());

    const BerthixConfig stored = storedConfig();
    ASSERT_EQ(stored.profiles.size(), 1);
    const QList<BerthixDockLayoutItem> imported = stored.profiles.value(stored.activeProfile).dockLayout;
    EXPECT_EQ(BerthixDockVerification::identities(imported),
              BerthixDockVerification::identities({mail, smallSpacer, notes}));
    EXPECT_EQ(imported.size(), 3);
    // The imported Dock already matches the profile, so start must not restart the Dock.
    EXPECT_EQ(dockRestarts(), restartsBefore);
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::applied(false));
    EXPECT_EQ(runtime->runtimeState().status,
              BerthixStatus::localized(QStringLiteral("coordinator.dock_already_matches")));
    EXPECT_TRUE(QFile::exists(stateFile(QStringLiteral("dock-management-session.plist"))));
    EXPECT_EQ(eventNames(QStringLiteral("berthix.dock")),
              (QStringList{QStringLiteral("activation.started"), QStringLiteral("sync.started"),
                           QStringLiteral("sync.completed"), QStringLiteral("activation.completed")}));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(FirstRunTest, ADockWithoutApplicationsLeavesTheProfileToConfigure)
{
    writeDock({smallSpacer});
    const int restartsBefore = dockRestarts();
    makeCoordinator();

    runTask(coordinator->start());

    EXPECT_TRUE(runtime->activeProfile().dockLayout.isEmpty());
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::needsConfiguration());
    EXPECT_EQ(runtime->runtimeState().status, BerthixStatus::localized(QStringLiteral("coordinator.empty_profile")));
    EXPECT_EQ(dockRestarts(), restartsBefore);
    // With no applications nothing is imported, and no Dock management session file is written.
    EXPECT_FALSE(QFile::exists(stateFile(QStringLiteral("dock-management-session.plist"))));
}

TEST_F(FirstRunTest, AFailedActivationShowsItsStatusRunsNoLaterStepAndTheCatalogStillStarts)
{
    writeDock({mail, notes});
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("state"))));
    // The journal of the last run's icons no longer decodes, so its icons cannot be put back: the first step fails.
    QFile journal(stateFile(BerthixIconManagementSessionStore::fileName()));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    // Bytes that are not a property list make the icon journal unreadable.
    journal.write("not a property list");
    journal.close();
    // A style batch that the last run left open: recovering it is the step after the icons.
    const QString transaction = stateFile(BerthixIconBatchTransactionStore::fileName());
    BerthixIconBatchTransactionRecord batch;
    batch.targetStyle = toRaw(BerthixIconStyleID::sakura);
    // Opening the batch writes its transaction file. The file still being there after start shows
    // that the recovery step did not run.
    BerthixIconBatchTransactionStore(transaction).begin(batch);
    makeCoordinator();

    runTask(coordinator->start());

    const BerthixStatus failure = BerthixStatus::localized(QStringLiteral("coordinator.unexpected_failure"));
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::failed(failure));
    EXPECT_EQ(runtime->runtimeState().status, failure);
    EXPECT_TRUE(dialogs->errors.isEmpty()) << "the failed state is the report; no sheet";
    EXPECT_EQ(BerthixDockVerification::identities(runtime->runtimeState().observedDockItems),
              BerthixDockVerification::identities({mail, notes}))
        << "the failure path reads the Dock once more";
    EXPECT_EQ(eventNames(QStringLiteral("berthix.dock")),
              (QStringList{QStringLiteral("activation.started"), QStringLiteral("activation.failed")}));
    EXPECT_TRUE(QFile::exists(transaction)) << "the batch recovery did not run";
    EXPECT_TRUE(runtime->activeProfile().dockLayout.isEmpty()) << "the first-run import did not run";
    EXPECT_FALSE(QFile::exists(stateFile(QStringLiteral("dock-management-session.plist"))))
        << "no Dock management session was opened";
    // The catalog's scanner still reaches Ready despite the failed activation.
    EXPECT_TRUE(catalogReady());
}

// Each reading of a Dock beyond the tile limit takes seconds before it is refused, and the start read one six times
// over, and once more in the presentation task it leaves running: half a minute before the refusal showed.
TEST_F(FirstRunTest, ADockBeyondTheTileLimitIsReadOnceByTheWholeStart)
{
    writeDockBeyondTheTileLimit();
    const int readingsBefore = dockReadings();
    makeCoordinator();

    runTask(coordinator->start());
    ASSERT_TRUE(catalogReady());
    settle();

    const BerthixStatus refused = key("dock_store.too_many_tiles", {QStringLiteral("2000")});
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::failed(refused));
    // Across start and the presentation task it leaves running, the Dock is read exactly once.
    EXPECT_EQ(dockReadings() - readingsBefore, 1);
    // With the Dock refused, the presentation settings fall back to the system default.
    EXPECT_EQ(coordinator->dockPresentationSettings(), BerthixDockPresentationSettings::systemDefault());
}

// Nothing of a refused Dock was ever written, so nothing is left to restore: the quit's reading of it, refused too,
// reported the quit as failed, and the window's Quit offered only Try Again and Return.
TEST_F(FirstRunTest, AQuitAfterTheDockWasRefusedEnds)
{
    writeDockBeyondTheTileLimit();
    makeCoordinator();
    runTask(coordinator->start());

    // prepareForTermination returns true: the quit may end even though the Dock could not be read.
    EXPECT_TRUE(runTask(coordinator->prepareForTermination()));

    EXPECT_EQ(dialogs->restoration, (QStringList{QStringLiteral("icons"), QStringLiteral("dock"),
                                                 QStringLiteral("verification"), QStringLiteral("dismissed")}));
    EXPECT_EQ(eventNames(QStringLiteral("berthix.restore")),
              (QStringList{QStringLiteral("termination.started"), QStringLiteral("termination.completed")}));
}

TEST_F(FirstRunTest, TheDevelopmentResetRunsOnlyForAnOlderStoredFormat)
{
    writeDock({mail, notes});
    struct Case
    {
        const char *name;
        qint64 storedVersion;
        bool cleaned;
    };
    // Stored format 0 triggers the reset. Format 1 is current and leaves the files alone. Both
    // cases end with 1 stored.
    const Case cases[] = {{"format 0", 0, true}, {"current format", 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events->clear();
        runtime = makeRuntime();
        // The version is set and then written with persistNow, so the coordinator's start reads it
        // back from the database.
        runtime->setDockPersistenceFormatVersion(c.storedVersion);
        runTask(runtime->persistNow());
        // Creates the two leftovers the reset removes, the styled_icons folder and an empty
        // hue_cache.db, so a cleaned run reports a count of 2.
        ASSERT_TRUE(QDir().mkpath(stateFile(QStringLiteral("styled_icons"))));
        QFile leftover(stateFile(QStringLiteral("hue_cache.db")));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        makeCoordinator();

        runTask(coordinator->start());

        // EXPECT_NE on exists: a cleaned case must lack the file, and a kept case must still have
        // it.
        EXPECT_NE(QFile::exists(stateFile(QStringLiteral("hue_cache.db"))), c.cleaned);
        EXPECT_NE(QFile::exists(stateFile(QStringLiteral("styled_icons"))), c.cleaned);
        EXPECT_EQ(storedConfig().dockPersistenceFormatVersion, 1);
        const QList<QZDiagnosticEvent> removed =
            events->events(QStringLiteral("berthix.maintenance"), QStringLiteral("development_artifacts.removed"));
        ASSERT_EQ(removed.size(), c.cleaned ? 1 : 0);
        if (c.cleaned) {
            EXPECT_EQ(removed.first().fields.value(QStringLiteral("count")), QZDiagnosticFieldValue::integer(2));
        }
        // Stops and drops the coordinator so the next case starts with a fresh runtime and
        // coordinator.
        runTask(coordinator->stop());
        coordinator.reset();
    }
}

TEST_F(FirstRunTest, TheResetOfAMigratedDatabaseRunsBeforeTheCatalogOpensItsOwn)
{
    writeDock({mail, notes});
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("state"))));
    // A database of an older schema whose settings still carry the format of the development builds.
    StateDatabaseFixtures::create(
        stateFile(BerthixConfigStore::databaseFileName()),
        StateDatabaseFixtures::version3() + "UPDATE app_settings SET dock_persistence_format_version = 0;");
    // What a development build's catalog left: the reset removes it, then the catalog makes its own.
    QFile leftover(stateFile(QStringLiteral("app-catalog.sqlite3")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    // Bytes that are not SQLite: the check below fails if the reset runs after the catalog or if
    // the catalog never replaces the file.
    leftover.write("left by an earlier build");
    leftover.close();
    runtime = makeRuntime();
    ASSERT_EQ(runtime->dockPersistenceFormatVersion(), 0);
    makeCoordinator();

    runTask(coordinator->start());
    ASSERT_TRUE(catalogReady());

    EXPECT_EQ(storedConfig().dockPersistenceFormatVersion, 1);
    EXPECT_EQ(
        events->events(QStringLiteral("berthix.maintenance"), QStringLiteral("development_artifacts.removed")).size(),
        1);
    QFile catalog(stateFile(QStringLiteral("app-catalog.sqlite3")));
    ASSERT_TRUE(catalog.open(QIODevice::ReadOnly)) << "the catalog's database was removed after it was made";
    // Every SQLite database file begins with the header "SQLite format 3", so the file must be the
    // catalog's own database made after the reset.
    EXPECT_TRUE(catalog.read(16).startsWith("SQLite format 3"));
}

TEST_F(FirstRunTest, AStartOverADatabaseHeldByAnotherProcessTakesUpTheStoredProfileOnceItIsFree)
{
    using namespace std::chrono_literals;
    writeDock({mail, notes});
    runtime = makeRuntime();
    // Stores a profile whose Dock holds only Mail, while the real Dock holds Mail and Notes.
    runtime->setActiveDockItems({mail});
    runTask(runtime->persistNow());
    // Holds the database exclusively, so the start below finds it blocked and shows one warning.
    StateDatabaseFixtures::ExclusiveHold backup(stateFile(BerthixConfigStore::databaseFileName()));
    runtime = makeRuntime();
    makeCoordinator();

    runTask(coordinator->start());
    const QString blockedTitle = BerthixL10n::text(BerthixL10n::Key::coordinatorConfigBlockedWarningTitle);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages.first().first(), blockedTitle);
    EXPECT_TRUE(dialogs->dismissedMessages.isEmpty());

    backup.release();
    // Releasing the hold and advancing the fake clock five seconds lets start take up the stored
    // profile; activation then completes once.
    clock->advance(5s);
    ASSERT_TRUE(runUntil(
        [&] { return eventNames(QStringLiteral("berthix.dock")).count(QStringLiteral("activation.completed")) == 1; }));

    EXPECT_EQ(dialogs->dismissedMessages, QStringList{blockedTitle});
    EXPECT_EQ(runtime->persistenceBlockReason(), std::nullopt);
    EXPECT_EQ(runtime->activeProfileName(), QStringLiteral("Studio"));
    // The stored Studio profile wins over the Dock, so the Dock is rewritten to Mail alone.
    EXPECT_EQ(BerthixDockVerification::identities(pinnedDock()), BerthixDockVerification::identities({mail}));
    EXPECT_EQ(storedConfig().profileOrder, QStringList{QStringLiteral("Studio")})
        << "the stand-in profile the blocked start made from the Dock is never written";
}

TEST_F(FirstRunTest, TheCatalogFillsTheInstalledApplicationsAndFollowsTheScanFolders)
{
    writeDock({mail, notes});
    makeCoordinator();
    runTask(coordinator->start());
    ASSERT_TRUE(catalogReady());
    ASSERT_TRUE(runUntil([this] { return runtime->runtimeState().installedApps.size() == 2; }));
    EXPECT_EQ(runtime->runtimeState().status,
              BerthixStatus::localized(QStringLiteral("coordinator.app_catalog_updated"), {QStringLiteral("2")}));

    const QStringList defaults = runtime->scanPaths();
    const QString tools = host.homeDirectory() + QStringLiteral("/Tools");
    struct Case
    {
        const char *name;
        bool adds;
        QString path;
        QStringList stored;
        BerthixStatus status;
    };
    // The cases run in order and build on each other. Tools is added, and adding it again with a
    // trailing slash counts as the same folder. Removing a default folder is refused. Removing
    // tools spelled with "/." succeeds. Removing it once more changes nothing and sets no status.
    const Case cases[] = {
        {"a new folder", true, tools, defaults + QStringList{tools},
         BerthixStatus::localized(QStringLiteral("coordinator.scan_path_added"), {tools})},
        {"the same folder again", true, tools + QLatin1Char('/'), defaults + QStringList{tools},
         BerthixStatus::localized(QStringLiteral("coordinator.scan_path_already_scanned"), {tools + QLatin1Char('/')})},
        {"a default folder in another spelling", false, host.applicationsDirectory() + QLatin1Char('/'),
         defaults + QStringList{tools},
         BerthixStatus::localized(QStringLiteral("coordinator.default_scan_path_required"))},
        {"the folder in another spelling", false, tools + QStringLiteral("/."), defaults,
         BerthixStatus::localized(QStringLiteral("coordinator.scan_path_removed"), {tools + QStringLiteral("/.")})},
        {"a folder that is not scanned", false, tools, defaults, BerthixStatus::none()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the status first, so each case sees only its own status.
        runtime->applyRuntime(BerthixAppStateIntent::statusChanged(BerthixStatus::none()));
        runTask(c.adds ? coordinator->addScanPath(c.path) : coordinator->removeScanPath(c.path));
        EXPECT_EQ(runtime->scanPaths(), c.stored);
        EXPECT_EQ(runtime->runtimeState().status, c.status);
    }
}

TEST_F(FirstRunTest, EveryProfilesApplicationsAreTheCatalogsFallbackOnceEach)
{
    makeCoordinator();
    runtime->setActiveDockItems({mail, smallSpacer});
    ASSERT_TRUE(runtime->createProfile(QStringLiteral("Second"), {notes, mail}, QZDate()));
    const QList<BerthixDockApp> fallback = coordinator->configuredAppsAcrossProfiles();
    // Mail is in both profiles and the spacer is no app, so two apps remain, in first-seen order:
    // Mail from the active profile, then Notes from Second.
    ASSERT_EQ(fallback.size(), 2);
    EXPECT_EQ(fallback[0], *mail.asDockApp());
    EXPECT_EQ(fallback[1], *notes.asDockApp());
}

TEST_F(FirstRunTest, AnUpdateWaitsForEveryDockAndIconChange)
{
    writeDock({mail, notes});
    makeCoordinator();
    runTask(coordinator->start());
    ASSERT_TRUE(coordinator->isUpdateInstallationReady());

    const BerthixDockSyncState settled = runtime->runtimeState().dockSyncState;
    struct Case
    {
        const char *name;
        BerthixDockSyncState dock;
        BerthixIconApplyState icons;
        bool ready;
    };
    // The settled sync states (applied, needs configuration, failed) allow an update while icons
    // are idle. Preparing, applying or restoring the Dock, or applying an icon, holds the update
    // back.
    const Case cases[] = {
        {"applied", settled, BerthixIconApplyState::idle(), true},
        {"needs configuration", BerthixDockSyncState::needsConfiguration(), BerthixIconApplyState::idle(), true},
        {"failed", BerthixDockSyncState::failed(BerthixStatus::none()), BerthixIconApplyState::idle(), true},
        {"preparing", BerthixDockSyncState::preparing(), BerthixIconApplyState::idle(), false},
        {"applying", BerthixDockSyncState::applying(), BerthixIconApplyState::idle(), false},
        {"restoring", BerthixDockSyncState::restoring(), BerthixIconApplyState::idle(), false},
        {"an icon being applied", settled, BerthixIconApplyState::applying(QStringLiteral("com.apple.mail")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runtime->applyRuntime(BerthixAppStateIntent::dockSyncChanged(c.dock));
        runtime->applyRuntime(BerthixAppStateIntent::iconApplyChanged(c.icons));
        EXPECT_EQ(coordinator->isUpdateInstallationReady(), c.ready);
    }
    // Resets both states to settled, so only the style batch decides the next check.
    runtime->applyRuntime(BerthixAppStateIntent::dockSyncChanged(settled));
    runtime->applyRuntime(BerthixAppStateIntent::iconApplyChanged(BerthixIconApplyState::idle()));
    std::optional<bool> readyWhileBatchRuns;
    runTask(coordinator->styleCoordinator()->apply(
        BerthixIconStyleID::sakura, {*mail.asDockApp()}, false, {}, [&](const BerthixIconBatchEvent &) {
            if (!readyWhileBatchRuns)
                readyWhileBatchRuns = coordinator->isUpdateInstallationReady();
        }));
    EXPECT_EQ(readyWhileBatchRuns, false) << "a style batch runs";
    EXPECT_TRUE(coordinator->isUpdateInstallationReady());
    // Scheduling a profile sync leaves it pending, which holds back the update.
    runTask(coordinator->scheduleProfileSync(BerthixStatus::none(), std::nullopt));
    EXPECT_FALSE(coordinator->isUpdateInstallationReady()) << "a profile sync is pending";
}

} // namespace
