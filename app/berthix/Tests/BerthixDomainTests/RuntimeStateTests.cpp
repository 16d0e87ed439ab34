/*
 * Tests BerthixRuntimeState, a value that holds installed, running and observed dock apps, the
 * sync, scanner, icon and editing progress, search text and status, and changes only through
 * apply(intent). Plain intents are checked to change just their own fields and to return a result
 * that converts to false. Editing intents are checked to open a session from the apps running at
 * that moment and to route draft edits into it. The progress types are checked to compare by both
 * case and payload.
 */
#include <gtest/gtest.h>

#include <BerthixDomain/RuntimeState.h>

#include "LayoutFixtures.h"

using namespace BerthixLayoutTesting;
using namespace Qt::StringLiterals;
using BerthixDomain::TextSet;
using Intent = BerthixAppStateIntent;
using Result = BerthixDockLayoutEditResult;
using Code = BerthixDockLayoutEditCode;

namespace {

TEST(RuntimeState, StartsEmptyViewingPreparingAndIdle)
{
    // A default-constructed state is the baseline that every later test starts from or compares
    // against.
    const BerthixRuntimeState state;
    EXPECT_EQ(state, BerthixRuntimeState());
    EXPECT_TRUE(state.installedApps.isEmpty());
    EXPECT_TRUE(state.runningBundleIDs.isEmpty());
    EXPECT_EQ(state.editingState, BerthixEditingState::viewing());
    EXPECT_EQ(state.dockSyncState, BerthixDockSyncState::preparing());
    EXPECT_EQ(state.scannerState, BerthixScannerState::idle());
    EXPECT_EQ(state.iconApplyState, BerthixIconApplyState::idle());
    EXPECT_TRUE(state.searchQuery.isEmpty());
    EXPECT_FALSE(state.canUndoProfileDeletion);
    EXPECT_EQ(state.status, BerthixStatus::none());
}

TEST(RuntimeState, EachIntentChangesItsOwnFieldsAndAnswersNothing)
{
    const BerthixStatus failure = BerthixStatus::external(u"no disk"_s);
    // Each case pairs an intent with a lambda that applies the expected change by hand to a copy
    // of the start state. Comparing the whole state afterwards catches any field the intent
    // touches beyond its own.
    const struct
    {
        const char *name;
        Intent intent;
        std::function<void(BerthixRuntimeState &)> expectedChange;
    } cases[] = {
        {"apps scanned", Intent::appsScanned({app(u"A"_s), app(u"A"_s)}),
         [](BerthixRuntimeState &s) {
             // Duplicate apps are kept as given, and the scanner reports the list size, 2, not the
             // count of distinct IDs.
             s.installedApps = {app(u"A"_s), app(u"A"_s)};
             s.scannerState = BerthixScannerState::ready(2);
         }},
        {"nothing scanned", Intent::appsScanned({}),
         [](BerthixRuntimeState &s) { s.scannerState = BerthixScannerState::ready(0); }},
        {"running apps", Intent::runningAppsChanged({app(u"A"_s), app(u"A"_s), app(u"B"_s)}),
         [](BerthixRuntimeState &s) {
             // runningApps keeps all three entries, duplicates included, while runningBundleIDs
             // holds the distinct set {A, B}.
             s.runningApps = {app(u"A"_s), app(u"A"_s), app(u"B"_s)};
             s.runningBundleIDs = {u"A"_s, u"B"_s};
         }},
        {"observed dock", Intent::observedDockChanged({tile(u"A"_s), spacer()}),
         [](BerthixRuntimeState &s) {
             // The observed dock is stored as given, separators included.
             s.observedDockItems = {tile(u"A"_s), spacer()};
         }},
        {"dock sync", Intent::dockSyncChanged(BerthixDockSyncState::failed(failure)),
         [&failure](BerthixRuntimeState &s) { s.dockSyncState = BerthixDockSyncState::failed(failure); }},
        {"icon apply", Intent::iconApplyChanged(BerthixIconApplyState::applied(u"A"_s, BerthixIconApplyRoute::alias)),
         [](BerthixRuntimeState &s) {
             s.iconApplyState = BerthixIconApplyState::applied(u"A"_s, BerthixIconApplyRoute::alias);
         }},
        {"hue cache", Intent::hueCacheUpdated({{u"B"_s, 0.25}}),
         [](BerthixRuntimeState &s) {
             // The update replaces the whole cache: the start state holds A at 0.5, and afterwards
             // only B at 0.25 remains.
             s.iconHueCache = {{u"B"_s, 0.25}};
         }},
        {"emptied hue cache", Intent::hueCacheUpdated({}), [](BerthixRuntimeState &s) { s.iconHueCache.clear(); }},
        {"search", Intent::searchQueryChanged(u"  Sa "_s), [](BerthixRuntimeState &s) { s.searchQuery = u"  Sa "_s; }},
        {"undo availability", Intent::profileDeletionUndoAvailabilityChanged(true),
         [](BerthixRuntimeState &s) { s.canUndoProfileDeletion = true; }},
        {"status", Intent::statusChanged(failure),
         [&failure](BerthixRuntimeState &s) {
             // Besides setting status, a status change sets statusCount to 1 from a fresh start
             // and records the status in recentStatuses.
             s.status = failure;
             s.statusCount = 1;
             s.recentStatuses = {failure};
         }},
        {"scan started", Intent::scanStarted(),
         [](BerthixRuntimeState &s) { s.scannerState = BerthixScannerState::scanning(); }},
        {"end editing", Intent::endEditing(),
         [](BerthixRuntimeState &s) { s.editingState = BerthixEditingState::viewing(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BerthixRuntimeState start;
        // The start state is deliberately non-default in the hue cache, scanner and editing
        // fields, so an intent that resets them by mistake shows up as a difference. For example,
        // only endEditing may turn the open session back into viewing.
        start.iconHueCache = {{u"A"_s, 0.5}};
        start.scannerState = BerthixScannerState::failed(failure);
        start.editingState = BerthixEditingState::editing({tile(u"E"_s)});
        BerthixRuntimeState expected = start;
        c.expectedChange(expected);

        BerthixRuntimeState state = start;
        // None of these intents produce an edit result, so every one must answer false.
        EXPECT_FALSE(state.apply(c.intent));
        EXPECT_EQ(state, expected);
    }
}

TEST(RuntimeState, EditingStartsFromTheCurrentRunningApplicationsAndEndsDiscardingTheDraft)
{
    BerthixRuntimeState state;
    // With no open session, a draft edit is ignored and the state stays exactly the default.
    EXPECT_EQ(state.apply(Intent::editDraft(BerthixDraftEditIntent::add(tile(u"A"_s)))), Result::ignored());
    EXPECT_EQ(state, BerthixRuntimeState());

    state.apply(Intent::runningAppsChanged({app(u"A"_s)}));
    // The running set is {A} and the layout holds A and B, so the baseline of visible profile IDs
    // is {A} alone: B is in the draft but not running. Beginning reports no edit result.
    EXPECT_FALSE(state.apply(Intent::beginEditing({tile(u"A"_s), tile(u"B"_s)}, true)));
    ASSERT_TRUE(state.editingState.editingSession());
    EXPECT_EQ(state.editingState.editingSession()->baselineVisibleProfileBundleIDs(), TextSet{u"A"_s});

    // Removing index 0 drops tile A, and the result names the bundle ID that was removed.
    EXPECT_EQ(state.apply(Intent::editDraft(BerthixDraftEditIntent::remove(0))),
              Result::changed(Code::removed(u"A"_s)));
    EXPECT_EQ(state.editingState.draftItems(), QList<BerthixDockLayoutItem>{tile(u"B"_s)});

    // Running applications change under an open session without touching it.
    const BerthixEditingState editing = state.editingState;
    state.apply(Intent::runningAppsChanged({app(u"B"_s)}));
    EXPECT_EQ(state.editingState, editing);

    // A second beginning replaces the session, with baselines from what runs now.
    state.apply(Intent::beginEditing({tile(u"A"_s), tile(u"B"_s)}, true));
    // The second session starts from the full given layout again, so the earlier removal of A is
    // gone.
    EXPECT_EQ(state.editingState.draftItems(), (QList<BerthixDockLayoutItem>{tile(u"A"_s), tile(u"B"_s)}));
    // The baselines now follow the running set {B}, not the {A} seen when the first session began.
    EXPECT_EQ(state.editingState.editingSession()->baselineVisibleProfileBundleIDs(), TextSet{u"B"_s});
    EXPECT_EQ(state.editingState.baselineRunningApps(), QList<BerthixDockApp>{app(u"B"_s)});

    state.apply(Intent::endEditing());
    EXPECT_FALSE(state.editingState.isEditing());
    const BerthixRuntimeState viewing = state;
    // Ending while already viewing changes nothing and answers false.
    EXPECT_FALSE(state.apply(Intent::endEditing()));
    EXPECT_EQ(state, viewing);
}

TEST(RuntimeState, ProgressStatesCompareCaseAndPayload)
{
    const BerthixStatus one = BerthixStatus::external(u"one"_s);
    // Equal cases with equal payloads compare equal. A differing bool, status, count, optional
    // bundle ID or icon route makes them differ.
    EXPECT_EQ(BerthixDockSyncState::applied(true), BerthixDockSyncState::applied(true));
    EXPECT_NE(BerthixDockSyncState::applied(true), BerthixDockSyncState::applied(false));
    EXPECT_NE(BerthixDockSyncState::failed(one), BerthixDockSyncState::failed(BerthixStatus::none()));
    EXPECT_NE(BerthixDockSyncState::applying(), BerthixDockSyncState::restoring());
    EXPECT_NE(BerthixScannerState::ready(1), BerthixScannerState::ready(2));
    EXPECT_NE(BerthixIconApplyState::failed(std::nullopt, one), BerthixIconApplyState::failed(u"A"_s, one));
    EXPECT_NE(BerthixIconApplyState::applied(u"A"_s, BerthixIconApplyRoute::direct),
              BerthixIconApplyState::applied(u"A"_s, BerthixIconApplyRoute::retry));
    // Bundle IDs compare after Unicode normalization: the precomposed and decomposed spellings of
    // the same accented name give equal pending states.
    EXPECT_EQ(BerthixIconApplyState::pending(u"caf\u00e9"_s, u"/i.icns"_s),
              BerthixIconApplyState::pending(u"cafe\u0301"_s, u"/i.icns"_s));
    EXPECT_NE(BerthixIconApplyState::applying(u"A"_s), BerthixIconApplyState::idle());
}

} // namespace
