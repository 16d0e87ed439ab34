/*
 * Edits a draft Dock layout through intents on a started app whose user's Dock holds Mail and
 * Notes, and checks the draft, the status, the stored config, the pinned Dock and the traced
 * events. SetUp records the Dock restart count after start, so a test can compare with it to prove
 * a step never reached the Dock. The helpers read the draft, the active profile's stored layout,
 * and the operation IDs and trace details of recorded events. Cases inside a test usually end by
 * cancelling the edit, so each starts from Mail and Notes.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/AppIntent.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

// A separator item, shared by the tests that need a gap in the draft.
const BerthixDockLayoutItem spacer = BerthixDockLayoutItem::separator(QStringLiteral("spacer"));

// A started application over the user's Dock of Mail and Notes, with Maps installed but in no Dock.
class LayoutEditingTest : public PinnedMailAndNotesTest
{
protected:
    void SetUp() override
    {
        // The base fixture prepares the pinned Mail and Notes; the coordinator is started here,
        // after Maps is set up.
        PinnedMailAndNotesTest::SetUp();
        maps = application(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
        runTask(coordinator->start());
        ASSERT_EQ(identities(runtime->activeProfile().dockLayout), identities({mail, notes}));
        // Taken after start, so restarts made while starting are not counted against later steps.
        restartsAtStart = dockRestarts();
    }

    void handle(BerthixAppIntent intent) { runTask(coordinator->handle(std::move(intent))); }

    static QStringList identities(const QList<BerthixDockLayoutItem> &items)
    {
        return BerthixDockVerification::identities(items);
    }

    QList<BerthixDockLayoutItem> draft() const
    {
        // Outside editing there is no draft and this yields an empty list.
        return runtime->runtimeState().editingState.draftItems().value_or(QList<BerthixDockLayoutItem>());
    }

    BerthixStatus status() const { return runtime->runtimeState().status; }

    QList<BerthixDockLayoutItem> storedLayout(const QString &folder = QStringLiteral("state")) const
    {
        const BerthixConfig stored = storedConfig(folder);
        // The layout of whichever profile the stored config names as active; a missing profile
        // gives an empty layout.
        return stored.profiles.value(stored.activeProfile).dockLayout;
    }

    // The operation identifiers of the events of one category and name.
    QList<std::optional<QString>> operationIDs(const QString &category, const QString &name) const
    {
        // Event order is kept and a missing ID stays as nullopt, so comparing lists catches both a
        // wrong ID and an absent one.
        QList<std::optional<QString>> ids;
        for (const QZDiagnosticEvent &event : events->events(category, name))
            ids.append(event.operationID);
        return ids;
    }

    QStringList traces() const
    {
        QStringList details;
        for (const QZDiagnosticEvent &event :
             events->events(QStringLiteral("berthix.interaction"), QStringLiteral("trace")))
            details.append(event.fields.value(QStringLiteral("detail")).toText());
        return details;
    }

    BerthixDockLayoutItem maps;
    int restartsAtStart = 0;
};

// The save must reach the stored config whether or not the Dock then takes it. Only a Dock that
// takes it yields the saved-and-synced status; a failed write shows one error dialog instead. In
// both cases the sync's start and end events carry the save intent's operation ID.
TEST_F(LayoutEditingTest, ASavedDraftIsStoredBeforeTheDockIsWrittenAndTheSyncCarriesTheIntentsIdentifier)
{
    const BerthixStatus savedAndSynced = BerthixStatus::localized(QStringLiteral("coordinator.layout_saved_synced"));
    struct Case
    {
        const char *label;
        bool dockWriteFails;
    };
    const Case cases[] = {{"the Dock takes it", false}, {"the Dock's restart fails", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        events->clear();
        dialogs->errors.clear();
        // The Dock and active items are reset per case, so the second case does not start with the
        // first case's Maps.
        writeDock({mail, notes});
        runtime->setActiveDockItems({mail, notes});
        // The injected launchctl fault stands for a failing Dock restart.
        if (c.dockWriteFails)
            injectFault(QStringLiteral("launchctl"), QStringLiteral("fail"), "1");

        handle(BerthixAppIntent::beginEditing());
        EXPECT_EQ(status(), BerthixStatus::localized(QStringLiteral("coordinator.layout_editing")));
        handle(BerthixAppIntent::addItem(maps));
        handle(BerthixAppIntent::saveLayout());

        EXPECT_FALSE(runtime->runtimeState().editingState.isEditing()) << "a failed Dock write keeps the save";
        EXPECT_EQ(identities(storedLayout()), identities({mail, notes, maps}));
        EXPECT_EQ(status() == savedAndSynced, !c.dockWriteFails);
        EXPECT_EQ(dialogs->errors.size(), c.dockWriteFails ? 1 : 0);
        if (!c.dockWriteFails) {
            EXPECT_EQ(identities(pinnedDock()), identities({mail, notes, maps}));
        }

        const QList<std::optional<QString>> saveIntents =
            operationIDs(QStringLiteral("berthix.intent"), QStringLiteral("received")).mid(2, 1);
        const QString syncEnd = c.dockWriteFails ? QStringLiteral("sync.failed") : QStringLiteral("sync.completed");
        EXPECT_EQ(operationIDs(QStringLiteral("berthix.dock"), QStringLiteral("sync.started")), saveIntents);
        EXPECT_EQ(operationIDs(QStringLiteral("berthix.dock"), syncEnd), saveIntents);
    }
}

// Insert gives spacer, Mail, Notes, and removing index 1 twice leaves only the spacer. Saving that
// draft is refused with a status alone; the draft stays open, and the profile and Dock are
// untouched.
TEST_F(LayoutEditingTest, ADraftWithoutAnApplicationIsRefusedAndStaysOpen)
{
    handle(BerthixAppIntent::beginEditing());
    handle(BerthixAppIntent::insertItem(spacer, 0));
    handle(BerthixAppIntent::removeItem(1));
    handle(BerthixAppIntent::removeItem(1));
    ASSERT_EQ(draft(), QList<BerthixDockLayoutItem>{spacer});

    handle(BerthixAppIntent::saveLayout());

    EXPECT_TRUE(dialogs->errors.isEmpty()) << "one message, not a modal error beside it";
    EXPECT_EQ(status(), BerthixStatus::localized(QStringLiteral("coordinator.empty_layout_not_applied")));
    EXPECT_EQ(draft(), QList<BerthixDockLayoutItem>{spacer});
    EXPECT_EQ(identities(runtime->activeProfile().dockLayout), identities({mail, notes}));
    EXPECT_EQ(dockRestarts(), restartsAtStart);
}

// Each case edits a fresh draft of Mail and Notes. On that draft, moveItemToIndex(0, 2) targets
// the slot past the end, giving Notes, Mail. Removing index 5 falls outside both items, so it is
// ignored but still traced.
TEST_F(LayoutEditingTest, EachDraftEditTellsItsResultAndRemovalsAndDragsLeaveATrace)
{
    struct Case
    {
        const char *label;
        BerthixAppIntent intent;
        std::optional<BerthixStatus> status;
        QStringList traces;
        QList<BerthixDockLayoutItem> draftAfter;
    };
    const Case cases[] = {
        {"a duplicate",
         BerthixAppIntent::addItem(mail),
         BerthixStatus::localized(QStringLiteral("dock_layout.duplicate"), {QStringLiteral("Mail")}),
         {},
         {mail, notes}},
        {"a drag",
         BerthixAppIntent::moveItemToIndex(0, 2),
         BerthixStatus::localized(QStringLiteral("dock_layout.reordered")),
         {QStringLiteral("[BerthixDrag] trace=ui event=reducer-result source=dockPreview sourceIndex=0 targetIndex=2 "
                         "result=changed(reordered)")},
         {notes, mail}},
        {"a removal past the end",
         BerthixAppIntent::removeItem(5),
         std::nullopt,
         {QStringLiteral("[BerthixDelete] event=reducer-result index=5 result=ignored")},
         {mail, notes}},
        {"a removal",
         BerthixAppIntent::removeItem(0),
         BerthixStatus::localized(QStringLiteral("dock_layout.removed"), {QStringLiteral("Mail")}),
         {QStringLiteral("[BerthixDelete] event=reducer-result index=0 result=changed(removed(Mail))")},
         {notes}},
        {"a step to the right",
         BerthixAppIntent::moveItem(0, BerthixMoveDirection::right),
         BerthixStatus::localized(QStringLiteral("dock_layout.reordered")),
         {},
         {notes, mail}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        handle(BerthixAppIntent::beginEditing());
        events->clear();
        const BerthixStatus before = status();

        handle(c.intent);

        // A case without a status expects the status from before the intent to remain.
        EXPECT_EQ(status(), c.status.value_or(before));
        EXPECT_EQ(traces(), c.traces);
        EXPECT_EQ(identities(draft()), identities(c.draftAfter));
        handle(BerthixAppIntent::cancelEditing());
    }
    // Every case ended by cancelling, so the restart count must still match the one taken at
    // start.
    EXPECT_EQ(dockRestarts(), restartsAtStart) << "no edit reaches the Dock";
}

// Sorting without an open draft does nothing. The draft is built up as Notes, Mail, then spacer,
// then Maps. none and recent leave it and its status alone. nameAZ sorts Notes, Mail into Mail,
// Notes but keeps Maps after the separator.
TEST_F(LayoutEditingTest, OnlyTheNameUseAndColourOrdersSortAnOpenDraft)
{
    handle(BerthixAppIntent::sortDockDraft(BerthixSortMode::nameAZ));
    EXPECT_FALSE(runtime->runtimeState().editingState.isEditing());

    handle(BerthixAppIntent::beginEditing());
    handle(BerthixAppIntent::moveItem(0, BerthixMoveDirection::right));
    handle(BerthixAppIntent::addItem(spacer));
    handle(BerthixAppIntent::addItem(maps));
    const BerthixStatus added = status();
    for (const BerthixSortMode mode : {BerthixSortMode::none, BerthixSortMode::recent}) {
        handle(BerthixAppIntent::sortDockDraft(mode));
        EXPECT_EQ(identities(draft()), identities({notes, mail, spacer, maps}));
        EXPECT_EQ(status(), added);
    }

    handle(BerthixAppIntent::sortDockDraft(BerthixSortMode::nameAZ));
    EXPECT_EQ(identities(draft()), identities({mail, notes, spacer, maps})) << "each run between separators apart";
    EXPECT_EQ(status(), BerthixStatus::localizedStatus(QStringLiteral("coordinator.dock_sorted"),
                                                       BerthixStatus::localized(QStringLiteral("sort.name"))));
}

// The profile sync is only scheduled here and waits for its delay. Beginning an edit before that
// delay ends means that even after a second, the Dock keeps Mail and Notes and does not restart.
TEST_F(LayoutEditingTest, EditingStopsAProfileSyncThatWaitsForItsDelay)
{
    runtime->setActiveDockItems({notes, mail});
    runTask(coordinator->scheduleProfileSync(BerthixStatus::none(), std::nullopt));
    handle(BerthixAppIntent::beginEditing());
    clock->advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(identities(pinnedDock()), identities({mail, notes}));
    EXPECT_EQ(dockRestarts(), restartsAtStart);
}

// Persisting first clears the dirty flag. In the second round the mode is already useCount, yet
// setting it again still marks the runtime dirty and reports the sort, and neither round restarts
// the Dock.
TEST_F(LayoutEditingTest, TheGridOrderIsStoredEvenWhenUnchangedAndNeverWritesTheDock)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        waitForPendingSave();
        runTask(runtime->persistNow());
        handle(BerthixAppIntent::setGridSortMode(BerthixSortMode::useCount));
        EXPECT_TRUE(runtime->isDirty());
        EXPECT_EQ(runtime->gridSortMode(), BerthixSortMode::useCount);
        EXPECT_EQ(status(), BerthixStatus::localizedStatus(QStringLiteral("coordinator.grid_sorted"),
                                                           BerthixStatus::localized(QStringLiteral("sort.use_count"))));
    }
    EXPECT_EQ(dockRestarts(), restartsAtStart);
}

} // namespace
