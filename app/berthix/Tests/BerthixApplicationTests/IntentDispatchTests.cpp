/*
 * Drives a started coordinator through app intents and checks what each leaves behind: diagnostic
 * events, the runtime's status and state, analytics outcomes, the timed undo offer for deleted
 * profiles, and the unsaved-edits question. The fixture writes the user's Dock of Mail and Notes
 * before it makes and starts the coordinator, so start reads that Dock. handle runs each intent's
 * task to completion, so every check right after it sees the finished effect. Tests that look at
 * events clear the recorder first, so only the events of the step under test are counted.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/IconManagement/BerthixIconSettingsCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BaseAnalytics/QZAnalyticsSink.h>
#include <BerthixDomain/AppIntent.h>
#include <BerthixDomain/IconSettingsIntent.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;
using BerthixTesting::runUntil;

namespace {

// A started application over the user's Dock of Mail and Notes, its support actions and analytics recorded.
class IntentDispatchTest : public AppCoordinatorTest
{
protected:
    void SetUp() override
    {
        installMailAndNotes();
        writeDock({mail, notes});
        // The reporter wraps this fixture's recording sink, which outcomes() reads back, and it is
        // set before the coordinator is made.
        analyticsReporter = QZAnalyticsReporter(analytics);
        makeCoordinator();
        runTask(coordinator->start());
    }

    // runTask blocks until the intent's task ends, so intents never overlap and their events never
    // interleave.
    void handle(BerthixAppIntent intent) { runTask(coordinator->handle(std::move(intent))); }

    // Layouts are compared by their identity lists rather than as whole items.
    static QStringList identities(const QList<BerthixDockLayoutItem> &items)
    {
        return BerthixDockVerification::identities(items);
    }

    BerthixStatus status() const { return runtime->runtimeState().status; }

    // The outcome of every finished analytics operation, "success" or its error code.
    QStringList outcomes() const
    {
        // Empty while no operation has finished; the order follows the sink's records, oldest
        // first.
        QStringList result;
        for (const QZAnalyticsRecord &record : analytics->records())
            result.append(record.outcome.success ? QStringLiteral("success") : record.outcome.errorCode);
        return result;
    }

    // The pointer is const, so the fixture's reporter and this test read the same sink for the
    // test's whole life.
    const std::shared_ptr<QZRecordingAnalyticsSink> analytics = std::make_shared<QZRecordingAnalyticsSink>();
};

// The 29 cases run in order on one coordinator, so each finds the state the ones before it left.
// Every intent must log exactly one received and one completed event under one operation ID, and
// no two intents may share an ID.
TEST_F(IntentDispatchTest, EveryIntentIsReceivedAndCompletedUnderAnIdentifierOfItsOwn)
{
    const BerthixDockLayoutItem maps = application(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
    struct Case
    {
        BerthixAppIntent intent;
        const char *name;
    };
    // The order matters: editing begins before the draft edits; save_layout ends editing before
    // cancel_editing; Work is created, then renamed Play, switched to, deleted and restored. Quit
    // comes last because it asks for termination.
    const Case cases[] = {
        {BerthixAppIntent::setHideNonRunning(false), "set_hide_non_running"},
        {BerthixAppIntent::setGridSortMode(BerthixSortMode::nameAZ), "set_grid_sort_mode"},
        {BerthixAppIntent::beginEditing(), "begin_editing"},
        {BerthixAppIntent::sortDockDraft(BerthixSortMode::nameAZ), "sort_dock_draft"},
        {BerthixAppIntent::addItem(maps), "add_item"},
        {BerthixAppIntent::insertItem(BerthixDockLayoutItem::separator(QStringLiteral("spacer")), 0), "insert_item"},
        {BerthixAppIntent::pinItem(maps, 1), "pin_item"},
        {BerthixAppIntent::removeItem(0), "remove_item"},
        {BerthixAppIntent::moveItem(0, BerthixMoveDirection::right), "move_item"},
        {BerthixAppIntent::moveItemToIndex(0, 2), "move_item_to_index"},
        {BerthixAppIntent::saveLayout(), "save_layout"},
        {BerthixAppIntent::cancelEditing(), "cancel_editing"},
        {BerthixAppIntent::setCustomIcon(QStringLiteral("com.apple.mail"), QStringLiteral("/tmp/none.png")),
         "set_custom_icon"},
        {BerthixAppIntent::resetCustomIcon(QStringLiteral("com.apple.mail")), "reset_custom_icon"},
        {BerthixAppIntent::createProfile(QStringLiteral("Work")), "create_profile"},
        {BerthixAppIntent::renameProfile(QStringLiteral("Work"), QStringLiteral("Play")), "rename_profile"},
        {BerthixAppIntent::switchProfile(QStringLiteral("Play")), "switch_profile"},
        {BerthixAppIntent::deleteProfile(QStringLiteral("Play")), "delete_profile"},
        {BerthixAppIntent::undoDeleteProfile(), "undo_delete_profile"},
        {BerthixAppIntent::deleteActiveProfile(), "delete_active_profile"},
        {BerthixAppIntent::setSearchQuery(QStringLiteral("ma")), "set_search_query"},
        {BerthixAppIntent::addScanPath(temp.filePath(QStringLiteral("More Apps"))), "add_scan_path"},
        {BerthixAppIntent::removeScanPath(temp.filePath(QStringLiteral("More Apps"))), "remove_scan_path"},
        {BerthixAppIntent::openAccount(), "open_account"},
        {BerthixAppIntent::openSettings(), "open_settings"},
        {BerthixAppIntent::openFeedback(), "open_feedback"},
        {BerthixAppIntent::openIconSettings(), "open_icon_settings"},
        {BerthixAppIntent::openScanPaths(), "open_scan_paths"},
        {BerthixAppIntent::quit(), "quit"},
    };
    QSet<QString> identifiers;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so each case sees only the events of its own intent.
        events->clear();
        // The name must match before the intent runs, because the events' intent field is checked
        // against the same string.
        EXPECT_EQ(BerthixAppCoordinator::intentName(c.intent), QString::fromLatin1(c.name));

        handle(c.intent);

        const QList<QZDiagnosticEvent> recorded = events->events();
        QList<QZDiagnosticEvent> intentEvents;
        // Other categories, such as berthix.dock, may log during the same intent, so only
        // berthix.intent events are kept.
        std::copy_if(recorded.cbegin(), recorded.cend(), std::back_inserter(intentEvents),
                     [](const QZDiagnosticEvent &event) { return event.category == QStringLiteral("berthix.intent"); });
        ASSERT_EQ(intentEvents.size(), 2);
        EXPECT_EQ(intentEvents.at(0).name, QStringLiteral("received"));
        EXPECT_EQ(intentEvents.at(1).name, QStringLiteral("completed"));
        // ASSERT rather than EXPECT, because the ID is dereferenced below.
        ASSERT_TRUE(intentEvents.at(0).operationID);
        EXPECT_EQ(intentEvents.at(1).operationID, intentEvents.at(0).operationID);
        for (const QZDiagnosticEvent &event : intentEvents)
            EXPECT_EQ(event.fields.value(QStringLiteral("intent")).toText(), QString::fromLatin1(c.name));
        // The set spans every case, so an ID reused by any earlier intent fails here.
        EXPECT_FALSE(identifiers.contains(*intentEvents.at(0).operationID)) << "two intents never share one";
        identifiers.insert(*intentEvents.at(0).operationID);
    }
    // Checked once after the loop: quit, the last case, is the only one that should ask for
    // termination.
    EXPECT_EQ(terminationRequests, 1) << "quitting goes the ordinary termination road";
}

// Cancelling after a real edit reports the discard. Cancelling with no change, whether editing or
// not, reports none, and a search query clears the status.
TEST_F(IntentDispatchTest, SearchClearsTheStatusAndCancellingTellsOfADiscardOnlyWhenChangesWentWithIt)
{
    const BerthixStatus discarded = BerthixStatus::localized(QStringLiteral("coordinator.layout_changes_discarded"));
    handle(BerthixAppIntent::beginEditing());
    handle(BerthixAppIntent::removeItem(0));
    handle(BerthixAppIntent::cancelEditing());
    EXPECT_EQ(status(), discarded);

    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "editing without a change" : "not editing");
        if (editing)
            handle(BerthixAppIntent::beginEditing());
        // statusCount rises with each report, even a report of none, so the rise of exactly one
        // shows cancel reported once, not that it stayed silent.
        const std::uint64_t toldBefore = runtime->runtimeState().statusCount;
        handle(BerthixAppIntent::cancelEditing());
        EXPECT_EQ(status(), BerthixStatus::none()) << "no change was discarded";
        EXPECT_EQ(runtime->runtimeState().statusCount, toldBefore + 1) << "the line of the editing is taken back";
        EXPECT_FALSE(runtime->runtimeState().editingState.isEditing());
    }
    // The leading space is kept: the query is stored exactly as given.
    handle(BerthixAppIntent::setSearchQuery(QStringLiteral(" Ma")));
    EXPECT_EQ(status(), BerthixStatus::none());
    EXPECT_EQ(runtime->runtimeState().searchQuery, QStringLiteral(" Ma"));
}

// Setting, resetting and the settings page are all inert: neither the global icon configuration
// nor Mail's icon on the host may change.
TEST_F(IntentDispatchTest, TheIconIntentsOfTheSwitchedOffStylePageChangeNothing)
{
    const QString green = iconFile(QStringLiteral("green.png"), Qt::green);
    const BerthixGlobalIconConfig before = runtime->globalIconConfig();
    handle(BerthixAppIntent::setCustomIcon(QStringLiteral("com.apple.mail"), green));
    handle(BerthixAppIntent::resetCustomIcon(QStringLiteral("com.apple.mail")));
    handle(BerthixAppIntent::openIconSettings());
    // settle() lets any follow-up work run before the checks, so a late change would still be
    // caught.
    settle();
    EXPECT_EQ(runtime->globalIconConfig(), before);
    EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path()));
}

// A style batch holds the page's one slot until it ends, so a second start returns nothing and
// records no analytics.
TEST_F(IntentDispatchTest, StyleBatchesOfThePageRunOneAtATimeUnderTheirAnalyticsOperation)
{
    const std::shared_ptr<BerthixIconSettingsCoordinator> page = coordinator->makeIconSettingsCoordinator();
    // An empty optional means refused; a handle means the batch began.
    const std::optional<PlatformAsync::TaskHandle<void>> first =
        coordinator->startIconSettingsBatch(BerthixIconSettingsIntent::applySelectedStyle(), page);
    ASSERT_TRUE(first);
    EXPECT_FALSE(coordinator->startIconSettingsBatch(BerthixIconSettingsIntent::restoreAllSystemIcons(), page))
        << "a second batch while one runs";
    // Checked while the first batch still runs.
    EXPECT_FALSE(coordinator->isUpdateInstallationReady());
    // ASSERT, so a batch that never finishes stops the test before the record checks.
    ASSERT_TRUE(runUntil([&] { return first->isFinished(); }));

    ASSERT_EQ(analytics->records().size(), 1) << "the refused batch began no operation";
    const QZAnalyticsRecord record = analytics->records().constFirst();
    EXPECT_EQ(record.name, QStringLiteral("icon_style_apply_result"));
    EXPECT_EQ(record.attributes, (QZAnalyticsAttributes{{QStringLiteral("action"), QStringLiteral("apply")}}));
    // No style had been picked, so apply fails before it starts, yet the operation is still
    // recorded under that code.
    EXPECT_EQ(outcomes(), QStringList{QStringLiteral("icon_settings_action_not_started")}) << "no style was selected";
    // The mutation task is cleared once the batch ends, which is what lets the next batch start.
    EXPECT_FALSE(coordinator->styleMutationTask());

    const std::optional<PlatformAsync::TaskHandle<void>> next =
        coordinator->startIconSettingsBatch(BerthixIconSettingsIntent::restoreAllSystemIcons(), page);
    ASSERT_TRUE(next) << "the next batch may start once the first has ended";
    ASSERT_TRUE(runUntil([&] { return next->isFinished(); }));
    // Records accumulate, so last() is the restore batch's own record, with action restore_all.
    EXPECT_EQ(analytics->records().last().attributes.value(QStringLiteral("action")), QStringLiteral("restore_all"));
}

// Switching to the active profile finishes no operation, switching to a profile without an
// application is rejected, and a real switch reports success after its delayed sync. That sync
// runs under the switch intent's operation ID.
TEST_F(IntentDispatchTest, ASwitchReportsItsOutcomeAndItsSyncCarriesTheIntentsIdentifier)
{
    const QString first = runtime->activeProfileName();
    // These runtime calls bypass the intent path, so they log no intent events or analytics;
    // events are cleared afterwards anyway.
    ASSERT_TRUE(runtime->createProfile(QStringLiteral("Empty"),
                                       {BerthixDockLayoutItem::separator(QStringLiteral("spacer"))}, BaseTime::now()));
    ASSERT_TRUE(runtime->createProfile(QStringLiteral("Reversed"), {notes, mail}, BaseTime::now()));
    ASSERT_TRUE(runtime->switchProfile(first));
    events->clear();

    handle(BerthixAppIntent::switchProfile(first));
    // Analytics is never cleared, so this empty list also shows that setup recorded no finished
    // operation.
    EXPECT_TRUE(outcomes().isEmpty()) << "switching to the active profile leaves its operation unfinished";
    handle(BerthixAppIntent::switchProfile(QStringLiteral("Empty")));
    EXPECT_EQ(outcomes(), QStringList{QStringLiteral("profile_selection_rejected")});
    EXPECT_EQ(status(), BerthixStatus::localized(QStringLiteral("profile.empty_switch_blocked")));
    EXPECT_EQ(runtime->activeProfileName(), first);

    handle(BerthixAppIntent::switchProfile(QStringLiteral("Reversed")));
    EXPECT_EQ(status(), BerthixStatus::localized(QStringLiteral("profile.switched"), {QStringLiteral("Reversed")}));
    // Time moves on until the scheduled sync, asleep from the next turn of the loop, has run.
    ASSERT_TRUE(runUntil([&] {
        // The sync's delay is not fixed here, so the fake clock moves in 100 ms steps until the
        // second outcome appears.
        clock->advance(std::chrono::milliseconds(100));
        return outcomes().size() == 2;
    }));
    EXPECT_EQ(outcomes().last(), QStringLiteral("success"));
    // The Dock now holds Reversed's order: Notes before Mail.
    EXPECT_EQ(identities(pinnedDock()), identities({notes, mail}));

    const QList<QZDiagnosticEvent> received =
        events->events(QStringLiteral("berthix.intent"), QStringLiteral("received"));
    const QList<QZDiagnosticEvent> synced =
        events->events(QStringLiteral("berthix.dock"), QStringLiteral("sync.completed"));
    ASSERT_EQ(synced.size(), 1);
    // The last received event belongs to the switch to Reversed, the last intent handled.
    EXPECT_EQ(synced.constFirst().operationID, received.constLast().operationID);
}

// A deletion offers undo, and any later profile result replaces that offer, even one that offers
// no undo.
TEST_F(IntentDispatchTest, TheUndoOfferFollowsTheLastProfileResult)
{
    handle(BerthixAppIntent::createProfile(QStringLiteral("Work")));
    // Work survives to be renamed, so the first name in the order is the profile the app started
    // with.
    handle(BerthixAppIntent::deleteProfile(runtime->profileOrder().constFirst()));
    EXPECT_TRUE(runtime->runtimeState().canUndoProfileDeletion);
    handle(BerthixAppIntent::renameProfile(QStringLiteral("Work"), QStringLiteral("Play")));
    EXPECT_FALSE(runtime->runtimeState().canUndoProfileDeletion) << "a rename answers without an undo";
    EXPECT_EQ(runtime->profileOrder(), QStringList{QStringLiteral("Play")});
}

// Each deletion's offer runs on its own timer. Work is deleted at 0 ms and Play at 5000 ms; at
// 9000 ms the offer must still stand, since only 4000 ms of Play's time have passed. After that,
// 100 ms steps continue until it goes.
TEST_F(IntentDispatchTest, TheUndoOfferGoesWhenItsTimeEnds)
{
    for (const char *name : {"Work", "Play", "Extra"})
        handle(BerthixAppIntent::createProfile(QString::fromLatin1(name)));
    const auto offered = [this] { return runtime->runtimeState().canUndoProfileDeletion; };
    // Two event-loop turns after each advance, so work a timer posts in the first turn runs in the
    // second.
    const auto pass = [this](int milliseconds) {
        clock->advance(std::chrono::milliseconds(milliseconds));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    handle(BerthixAppIntent::deleteProfile(QStringLiteral("Work")));
    ASSERT_TRUE(offered());
    pass(5000);
    // A newer deletion has a time of its own: the earlier one's end does not take its offer away.
    handle(BerthixAppIntent::deleteProfile(QStringLiteral("Play")));
    ASSERT_TRUE(offered());
    pass(4000);
    EXPECT_TRUE(offered()) << "still within the newer deletion's time";
    EXPECT_TRUE(runUntil([&] {
        pass(100);
        return !offered();
    })) << "the offer goes when its time ends";
}

// With unsaved draft edits, every profile operation touching the active profile asks first, and
// returning to the editor cancels it. Renaming another profile does not ask and goes through,
// which is why the final order is Home and Work.
TEST_F(IntentDispatchTest, ProfileOperationsOnTheActiveProfileAskAboutUnsavedEditsFirst)
{
    handle(BerthixAppIntent::createProfile(QStringLiteral("Work")));
    const QStringList order = runtime->profileOrder();
    struct Case
    {
        const char *label;
        BerthixAppIntent intent;
        int questions;
    };
    const Case cases[] = {
        {"rename of another profile", BerthixAppIntent::renameProfile(order.constFirst(), QStringLiteral("Home")), 0},
        {"rename of the active one", BerthixAppIntent::renameProfile(QStringLiteral("Work"), QStringLiteral("Play")),
         1},
        {"deletion of the active one", BerthixAppIntent::deleteActiveProfile(), 1},
        {"switch", BerthixAppIntent::switchProfile(QStringLiteral("Home")), 1},
        {"creation", BerthixAppIntent::createProfile(QStringLiteral("New")), 1},
        {"undo", BerthixAppIntent::undoDeleteProfile(), 1},
    };
    // Set once for all cases, so every question aborts its operation.
    dialogs->unsavedChangesAnswer = BerthixUnsavedChangesResolution::returnToEditing;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        handle(BerthixAppIntent::beginEditing());
        handle(BerthixAppIntent::removeItem(0));
        // Reset after the edits, so only a question raised by the case's own intent is counted.
        dialogs->unsavedChangesQuestions = 0;
        const BerthixStatus before = status();

        handle(c.intent);

        EXPECT_EQ(dialogs->unsavedChangesQuestions, c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(status(), before) << "returning to the editor changes nothing";
            EXPECT_TRUE(runtime->runtimeState().editingState.isEditing());
            EXPECT_EQ(runtime->activeProfileName(), QStringLiteral("Work"));
        }
        // Discards the removal, so every case starts from the same saved layout.
        handle(BerthixAppIntent::cancelEditing());
    }
    EXPECT_EQ(runtime->profileOrder(), (QStringList{QStringLiteral("Home"), QStringLiteral("Work")}));
}

} // namespace
