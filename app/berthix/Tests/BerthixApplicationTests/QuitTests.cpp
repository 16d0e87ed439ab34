/*
 * Tests the coordinator's quit, prepareForTermination, over a fixture whose own profile of Notes
 * then Mail is pinned over the user's Dock of Mail then Notes. A quit runs its stages in order,
 * icons, then Dock, then verification, and the fake dialogs record each in restoration, ending in
 * "dismissed" or "failed". The tests inject launchctl faults, race writers against the quit, start
 * a quit inside a style batch, leave edits unsaved and refuse single icon restores, then check the
 * retry, the unattended quit and the way back through returnToApplication and resumeTask. After a
 * full restore the icon-management journal file is gone; after a way back it still holds every
 * original.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include "AppCoordinatorFixture.h"
#include "ForwardingIconApplicator.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

// A started application that has written a profile of its own over the user's Dock of Mail and Notes.
class QuitTest : public OwnProfileOverMailAndNotesTest
{
protected:
    void SetUp() override
    {
        OwnProfileOverMailAndNotesTest::SetUp();
        // The profile's order differs from the user's, so a restore that worked shows up as the
        // order Mail then Notes.
        ASSERT_EQ(identities(pinnedDock()), identities({notes, mail}));
    }

    static QStringList identities(const QList<BerthixDockLayoutItem> &items)
    {
        return BerthixDockVerification::identities(items);
    }

    // The icon-management journal's file in the runtime's config directory; a quit that restored
    // everything leaves none behind.
    QString journal() const { return runtime->configDirectory() + QStringLiteral("/icon-management-session.plist"); }

    // Mail wears a custom icon when the user quits; the quit takes it off, and then the icon stage's restart of the
    // Dock and the Dock stage fail.
    void failAQuitAfterItsIconStage()
    {
        const QString green = iconFile(QStringLiteral("green.png"), Qt::green);
        ASSERT_EQ(runTask(coordinator->iconCoordinator()->applyCustomIcon(green, *mail.asDockApp(), true, {})),
                  BerthixIconApplyResult::direct());
        injectFault(QStringLiteral("launchctl"), QStringLiteral("fail"), "2");
        ASSERT_FALSE(runTask(coordinator->prepareForTermination()));
        // The quit fails with "failed" as its last stage, leaving the dialog that offers a retry
        // or the way back.
        ASSERT_EQ(dialogs->restoration.last(), QStringLiteral("failed"));
        // The icon stage has already taken Mail's custom icon off before the later failure.
        ASSERT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path())) << "the icon stage ran";
    }
};

TEST_F(QuitTest, PutsTheUsersDockBackEvenWhenAWriterRacesTheQuit)
{
    runTask(coordinator->scheduleProfileSync(BerthixStatus::localized(QStringLiteral("pending")), std::nullopt));

    // The quit's task is created before the racing sync runs, so that sync finds the quit under
    // way and must return false.
    QCoro::Task<bool> quitting = coordinator->prepareForTermination();
    // Both arrive while the quit runs: neither may write the Dock again.
    const bool racingSync = runTask(coordinator->syncNow(BerthixOperationContext{}, std::nullopt, false, false));
    EXPECT_TRUE(runTask(std::move(quitting)));

    EXPECT_FALSE(racingSync);
    // Moving the clock gives the "pending" profile sync time to wake; the Dock must still hold the
    // user's order afterwards.
    clock->advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(identities(pinnedDock()), identities({mail, notes}));
    EXPECT_EQ(dialogs->restoration, (QStringList{QStringLiteral("icons"), QStringLiteral("dock"),
                                                 QStringLiteral("verification"), QStringLiteral("dismissed")}));
    EXPECT_FALSE(QFile::exists(journal()));
    // The quit put the user's Dock back without touching the stored profile, which still has its
    // two items.
    EXPECT_EQ(storedConfig().profiles.value(storedConfig().activeProfile).dockLayout.size(), 2);
    const QStringList restoreEvents = eventNames(QStringLiteral("berthix.restore"));
    // A quit that completes logs exactly a start and a completion under berthix.restore, with no
    // unrestored entry.
    EXPECT_EQ(restoreEvents,
              (QStringList{QStringLiteral("termination.started"), QStringLiteral("termination.completed")}));
}

TEST_F(QuitTest, AStyleBatchRunningAtQuitRollsBackBeforeTheIconsGoBack)
{
    // The quit begins while the batch is between its first and its second application.
    std::optional<QCoro::Task<bool>> quitting;
    // Starts the quit once, when the batch reports it is processing item 1 of 2 (Notes); the
    // !quitting guard keeps later events from starting a second quit.
    const auto quitAtSecond = [&](const BerthixIconBatchEvent &event) {
        if (!quitting
            && event
                   == BerthixIconBatchEvent::stateChanged(
                       BerthixIconBatchState::processing(1, 2, notes.asDockApp()->name())))
            quitting = coordinator->prepareForTermination();
    };
    const BerthixStyleBatchResult batch = runTask(coordinator->styleCoordinator()->apply(
        BerthixIconStyleID::sakura, {*mail.asDockApp(), *notes.asDockApp()}, false, {}, quitAtSecond));
    ASSERT_TRUE(quitting);
    EXPECT_TRUE(runTask(std::move(*quitting)));

    EXPECT_TRUE(batch.rolledBack);
    EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path()));
    EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(notes.asDockApp()->path()));
    // The rolled-back batch also leaves no active style in the global icon configuration.
    EXPECT_EQ(runtime->globalIconConfig().activeStyle, std::nullopt);
    EXPECT_EQ(identities(pinnedDock()), identities({mail, notes}));
    EXPECT_FALSE(QFile::exists(journal()));
}

TEST_F(QuitTest, AFailedRestoreOffersARetryThatRunsEveryStageAgainOrTheWayBack)
{
    injectFault(QStringLiteral("launchctl"), QStringLiteral("fail"), "1");
    // With the launchctl fault in place the Dock stage fails, so the quit returns false after
    // "icons" and "dock".
    EXPECT_FALSE(runTask(coordinator->prepareForTermination()));

    EXPECT_EQ(dialogs->restoration,
              (QStringList{QStringLiteral("icons"), QStringLiteral("dock"), QStringLiteral("failed")}));
    ASSERT_TRUE(dialogs->restorationFailure);
    // The runtime's Dock sync state carries the same failure the dialog was shown.
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::failed(*dialogs->restorationFailure));
    // The coordinator stays terminating after the failure until the user retries or returns.
    EXPECT_TRUE(coordinator->isTerminating());
    ASSERT_TRUE(dialogs->retry);
    dialogs->retry();
    // The retry goes through the host rather than straight to the coordinator, so the fixture
    // counts one termination request.
    EXPECT_EQ(terminationRequests, 1) << "a retry asks the host to terminate, which asks the coordinator again";

    // Quitting again runs the whole road once more, and now it succeeds.
    dialogs->restoration.clear();
    // The fault is not injected again for this quit, so every stage runs and the dialog is
    // dismissed.
    EXPECT_TRUE(runTask(coordinator->prepareForTermination()));
    EXPECT_EQ(dialogs->restoration, (QStringList{QStringLiteral("icons"), QStringLiteral("dock"),
                                                 QStringLiteral("verification"), QStringLiteral("dismissed")}));
    EXPECT_EQ(identities(pinnedDock()), identities({mail, notes}));
}

// A termination signal's quit has nobody to answer: unsaved edits are not asked about and stay unsaved, and a failed
// restore offers no retry but is logged with what failed.
TEST_F(QuitTest, AnUnattendedQuitAsksNothingAndLogsWhatItCouldNotRestore)
{
    // The recording sink is installed only for this test's scope, so it holds just the events of
    // this quit.
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scopedSink(sink);
    runtime->applyRuntime(BerthixAppStateIntent::beginEditing({mail}, false));
    injectFault(QStringLiteral("launchctl"), QStringLiteral("fail"), "1");

    // The unattended request skips the unsaved-changes question and the retry dialog that the
    // attended quit shows.
    EXPECT_FALSE(runTask(coordinator->prepareForTermination(BerthixTerminationRequest::unattended)));

    EXPECT_EQ(dialogs->unsavedChangesQuestions, 0);
    EXPECT_FALSE(dialogs->restorationFailure);
    EXPECT_FALSE(dialogs->retry);
    // value() yields an empty string on an empty list instead of failing, so an empty restoration
    // list fails the comparison rather than the test run.
    EXPECT_EQ(dialogs->restoration.value(dialogs->restoration.size() - 1), QStringLiteral("dismissed"));
    // The draft held only Mail; the stored profile differing from it shows the edits were dropped,
    // not saved.
    EXPECT_NE(identities(storedConfig().profiles.value(storedConfig().activeProfile).dockLayout), identities({mail}))
        << "the edits were not saved";
    const QList<QZDiagnosticEvent> unrestored =
        sink->events(QStringLiteral("berthix.restore"), QStringLiteral("termination.left_unrestored"));
    ASSERT_EQ(unrestored.size(), 1);
    EXPECT_TRUE(unrestored.first().fields.contains(QStringLiteral("detail")));
}

TEST_F(QuitTest, ReturningToTheApplicationPutsTheIconsBackOnAndLetsItWriteTheDockAgain)
{
    ASSERT_NO_FATAL_FAILURE(failAQuitAfterItsIconStage());
    ASSERT_TRUE(dialogs->returnToApplication);

    dialogs->returnToApplication();
    // The way back runs as a task the coordinator keeps; the test waits for it to finish before
    // checking its effects.
    ASSERT_TRUE(coordinator->resumeTask());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return coordinator->resumeTask()->isFinished(); }));

    EXPECT_FALSE(coordinator->isTerminating());
    EXPECT_TRUE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path()));
    EXPECT_EQ(identities(pinnedDock()), identities({notes, mail}));
    // After the way back the runtime has written its profile again, so the sync state is Applied.
    EXPECT_TRUE(std::holds_alternative<BerthixDockSyncState::Applied>(runtime->runtimeState().dockSyncState.value()));

    // The journal belongs to the new session, so the next quit runs through and puts everything back.
    dialogs->restoration.clear();
    // A full quit after the way back restores both the icon and the user's Dock.
    EXPECT_TRUE(runTask(coordinator->prepareForTermination()));
    EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path()));
    EXPECT_EQ(identities(pinnedDock()), identities({mail, notes}));
}

// The failed quit's window stays while the user edits on; a retry then taken back to the editor is the way back too.
TEST_F(QuitTest, ARetryTakenBackToTheEditorBringsTheApplicationBackAsReturnWould)
{
    ASSERT_NO_FATAL_FAILURE(failAQuitAfterItsIconStage());
    // Editing begins while the failed quit's window is still up, so the next quit asks about
    // unsaved changes first.
    runtime->applyRuntime(BerthixAppStateIntent::beginEditing({mail}, false));
    dialogs->unsavedChangesAnswer = BerthixUnsavedChangesResolution::returnToEditing;

    // Answering returnToEditing takes the quit back, and that doubles as the way back from the
    // earlier failure.
    EXPECT_FALSE(runTask(coordinator->prepareForTermination()));

    EXPECT_EQ(dialogs->restoration.last(), QStringLiteral("dismissed")) << "the failed quit's window went";
    EXPECT_FALSE(coordinator->isTerminating());
    ASSERT_TRUE(coordinator->resumeTask());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return coordinator->resumeTask()->isFinished(); }));
    EXPECT_TRUE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path()));
    EXPECT_TRUE(runtime->runtimeState().editingState.isEditing());
}

// The live icon applicator, except that it cannot put back the original icon of the application the test names.
class RestoreRefusingIconApplicator final : public ForwardingIconApplicator
{
public:
    using ForwardingIconApplicator::ForwardingIconApplicator;

    // None when empty.
    void refuseRestoring(const QString &bundleID)
    {
        // The test sets the refused ID while restoreIcon reads it, so both sides take the lock.
        const QMutexLocker locker(&m_lock);
        m_refused = bundleID;
    }

    bool restoreIcon(const BerthixIconPhysicalSnapshot &snapshot, const BerthixDockApp &app) override
    {
        {
            const QMutexLocker locker(&m_lock);
            // Refusing returns false before the live applicator is reached, leaving that
            // application's custom icon on.
            if (app.bundleID() == m_refused)
                return false;
        }
        // Every other application is passed to the live applicator unchanged.
        return ForwardingIconApplicator::restoreIcon(snapshot, app);
    }

private:
    QMutex m_lock;
    QString m_refused;
};

// Maps joins the profile, and Maps, Notes and Mail wear a custom icon each, put on by the product. The journal keeps
// its records by bundle identifier: Maps goes back first, Mail last.
class QuitWithIconsTest : public QuitTest
{
protected:
    QuitWithIconsTest()
    {
        // Set in the constructor, before SetUp runs, so the adapters are wrapped with the refusing
        // applicator and the test keeps a handle to it.
        adaptAdapters = [this](BerthixAppAdapters &adapters) {
            applicator = std::make_shared<RestoreRefusingIconApplicator>(adapters.iconApplicator);
            adapters.iconApplicator = applicator;
        };
    }

    void SetUp() override
    {
        QuitTest::SetUp();
        maps = application(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
        runtime->setActiveDockItems({notes, mail, maps});
        // The profile with Maps is written to the Dock before any icon goes on, so the pinned
        // order is Notes, Mail, Maps.
        ASSERT_TRUE(runTask(coordinator->syncNow(BerthixOperationContext{}, std::nullopt, false, false)));
        const QString green = iconFile(QStringLiteral("green.png"), Qt::green);
        // Each of the three gets the green icon directly, and the journal records each original.
        for (const BerthixDockLayoutItem &tile : {maps, notes, mail})
            ASSERT_EQ(runTask(coordinator->iconCoordinator()->applyCustomIcon(green, *tile.asDockApp(), true, {})),
                      BerthixIconApplyResult::direct());
    }

    // Names the applications that still wear a custom icon, always in the order Maps, Notes, Mail.
    QStringList customised() const
    {
        QStringList names;
        for (const BerthixDockLayoutItem &tile : {maps, notes, mail}) {
            if (HostPlatform::CustomIcons::hasCustomIcon(*tile.appPath()))
                names.append(tile.asDockApp()->name());
        }
        return names;
    }

    std::shared_ptr<RestoreRefusingIconApplicator> applicator;
    BerthixDockLayoutItem maps;
};

// An icon that waits for the catalog to find its application still goes on once it does, after a way back that put
// other icons on again.
TEST_F(QuitWithIconsTest, AnIconWaitingForTheCatalogStillGoesOnAfterTheWayBack)
{
    // The icon is set for a bundle identifier with no application yet, so it waits for the catalog
    // to find one.
    runtime->setGlobalCustomIcon(QStringLiteral("com.example.atlas"), iconFile(QStringLiteral("blue.png"), Qt::blue),
                                 true);
    runTask(coordinator->reapplyConfiguredIcons());
    // Refusing Notes makes the icon stage fail, so the quit stops there and offers the way back.
    applicator->refuseRestoring(QStringLiteral("com.apple.Notes"));
    ASSERT_FALSE(runTask(coordinator->prepareForTermination()));
    applicator->refuseRestoring({});
    ASSERT_TRUE(dialogs->returnToApplication);
    dialogs->returnToApplication();
    ASSERT_TRUE(coordinator->resumeTask());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return coordinator->resumeTask()->isFinished(); }));
    ASSERT_EQ(customised(), (QStringList{QStringLiteral("Maps"), QStringLiteral("Notes"), QStringLiteral("Mail")}));

    // Atlas is created only after the way back, and the loop moves the clock until its waiting
    // icon goes on.
    const QString atlas = *application(QStringLiteral("Atlas"), QStringLiteral("com.example.atlas")).appPath();
    EXPECT_TRUE(BerthixTesting::runUntil([&] {
        clock->advance(std::chrono::seconds(1));
        return HostPlatform::CustomIcons::hasCustomIcon(atlas);
    }));
}

// Quits whose icon restores stop part-way, each refusing to put back the icon of one application, and the names of
// the applications that still wear a custom icon after them.
struct PartWayRestores
{
    const char *name;
    QStringList refusedBundleIDs;
    QStringList stillCustomised;
};

class PartWayRestoreTest
    : public QuitWithIconsTest
    , public testing::WithParamInterface<PartWayRestores>
{
};

// The way back puts on again the icons the restores took off, leaves those they never reached as they are, and
// keeps every original in the journal for the next quit.
TEST_P(PartWayRestoreTest, ReturningAfterRestoresThatStoppedPartWayPutsBackOnWhatTheyTookOff)
{
    // Each refused ID runs one more quit that fails in the icon stage. In "OneQuit" Maps goes back
    // first and Notes is refused, so Notes and Mail stay customised; in the second case the retry
    // also restores Notes and is refused at Mail, leaving only Mail.
    for (const QString &refused : GetParam().refusedBundleIDs) {
        applicator->refuseRestoring(refused);
        ASSERT_FALSE(runTask(coordinator->prepareForTermination()));
        ASSERT_EQ(dialogs->restoration.mid(dialogs->restoration.size() - 2),
                  (QStringList{QStringLiteral("icons"), QStringLiteral("failed")}));
    }
    ASSERT_EQ(customised(), GetParam().stillCustomised);
    applicator->refuseRestoring({});
    ASSERT_TRUE(dialogs->returnToApplication);

    dialogs->returnToApplication();
    ASSERT_TRUE(coordinator->resumeTask());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return coordinator->resumeTask()->isFinished(); }));

    EXPECT_FALSE(coordinator->isTerminating());
    EXPECT_EQ(customised(), (QStringList{QStringLiteral("Maps"), QStringLiteral("Notes"), QStringLiteral("Mail")}));
    QStringList journalled;
    for (const BerthixManagedIconRecord &record : coordinator->iconCoordinator()->managementSessionStore()->records())
        journalled.append(record.bundleID);
    // Records are ordered by bundle identifier, case-sensitively: "com.apple.Maps" and
    // "com.apple.Notes" sort before "com.apple.mail".
    EXPECT_EQ(journalled, (QStringList{QStringLiteral("com.apple.Maps"), QStringLiteral("com.apple.Notes"),
                                       QStringLiteral("com.apple.mail")}));
    // No icon is reported as changed from outside, since the journal matches what each application
    // wears.
    EXPECT_TRUE(runTask(coordinator->iconCoordinator()->externallyModifiedBundleIDs({})).isEmpty())
        << "the journal knows the icon each application wears";
    EXPECT_EQ(identities(pinnedDock()), identities({notes, mail, maps}));

    // With nothing refused, the next quit restores all three icons and the user's Dock, and
    // removes the journal.
    EXPECT_TRUE(runTask(coordinator->prepareForTermination()));
    EXPECT_EQ(customised(), QStringList());
    EXPECT_EQ(identities(pinnedDock()), identities({mail, notes}));
    EXPECT_FALSE(QFile::exists(journal()));
}

// The empty prefix and the name lambda make each case's name its test name.
INSTANTIATE_TEST_SUITE_P(
    , PartWayRestoreTest,
    testing::Values(PartWayRestores{"OneQuit",
                                    {QStringLiteral("com.apple.Notes")},
                                    {QStringLiteral("Notes"), QStringLiteral("Mail")}},
                    // The retry finds Maps wearing its own icon, as if someone else had changed it, and leaves it.
                    PartWayRestores{"ARetryThatStopsFurtherOn",
                                    {QStringLiteral("com.apple.Notes"), QStringLiteral("com.apple.mail")},
                                    {QStringLiteral("Mail")}}),
    [](const testing::TestParamInfo<PartWayRestores> &info) { return std::string(info.param.name); });

TEST_F(QuitTest, UnsavedEditsAreSettledBeforeAnythingIsRestored)
{
    struct Case
    {
        const char *name;
        QList<BerthixDockLayoutItem> draft;
        BerthixUnsavedChangesResolution answer;
        bool quits;
        int questions;
    };
    // A draft equal to the profile needs no question; a save of a draft with only a separator is
    // refused, so the quit does not go on.
    const Case cases[] = {
        {"edits back where they began", {notes, mail}, BerthixUnsavedChangesResolution::save, true, 0},
        {"return to editing", {mail}, BerthixUnsavedChangesResolution::returnToEditing, false, 1},
        {"discard", {mail}, BerthixUnsavedChangesResolution::discard, true, 1},
        {"save of a draft without an application",
         {BerthixDockLayoutItem::separator(QStringLiteral("spacer"))},
         BerthixUnsavedChangesResolution::save,
         false,
         1},
        {"save", {mail}, BerthixUnsavedChangesResolution::save, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runtime->applyRuntime(BerthixAppStateIntent::beginEditing(c.draft, false));
        dialogs->unsavedChangesQuestions = 0;
        dialogs->unsavedChangesAnswer = c.answer;
        dialogs->restoration.clear();

        EXPECT_EQ(runTask(coordinator->prepareForTermination()), c.quits);

        EXPECT_EQ(dialogs->unsavedChangesQuestions, c.questions);
        EXPECT_EQ(runtime->runtimeState().editingState.isEditing(), !c.quits);
        EXPECT_EQ(dialogs->restoration.isEmpty(), !c.quits) << "nothing is restored while the editor stays open";
        // Only a quit that went ahead leaves the coordinator terminating.
        EXPECT_EQ(coordinator->isTerminating(), c.quits);
        if (c.quits) {
            EXPECT_EQ(identities(pinnedDock()), identities({mail, notes}));
            // Bringing the application back and syncing rewrites the profile to the Dock, so the
            // next case starts from the same state.
            coordinator->returnToApplication();
            ASSERT_TRUE(runTask(coordinator->syncNow(BerthixOperationContext{}, std::nullopt, false, false)));
        } else {
            if (c.answer == BerthixUnsavedChangesResolution::save) {
                // The refused save reports coordinator.empty_layout_not_applied in the runtime
                // status.
                EXPECT_EQ(runtime->runtimeState().status,
                          BerthixStatus::localized(QStringLiteral("coordinator.empty_layout_not_applied")))
                    << "the refused save told why";
            }
            // Ending the edit here leaves the next case free to begin its own.
            runtime->applyRuntime(BerthixAppStateIntent::endEditing());
        }
    }
    // The empty-profile refusal is not also shown as a dialog error.
    EXPECT_EQ(dialogs->errors.count(BerthixStatus::localized(QStringLiteral("coordinator.empty_profile"))), 0)
        << "a refusal is told once, in the status";
    const BerthixConfig stored = storedConfig();
    // Only the last "save" case stores a new layout, Mail alone, while the quit's restore left the
    // user's Dock of Mail then Notes.
    EXPECT_EQ(identities(stored.profiles.value(stored.activeProfile).dockLayout), identities({mail}))
        << "the saved edits are the profile's layout, while the quit put the user's own Dock back";
}

} // namespace
