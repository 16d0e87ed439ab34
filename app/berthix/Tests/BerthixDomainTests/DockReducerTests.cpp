/*
 * Checks the dock state and its reducer. reduce takes the state by reference, applies one action
 * to it in place, and returns a reduction holding the effects to run and, for draft edits, the
 * edit result. The tests compare the whole state against a copy changed only where the action
 * should act. They also check effect delays and the app state the dock state derives.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <BerthixDomain/DockState.h>

#include "AppStateFixtures.h"

using namespace BerthixLayoutTesting;
using namespace BerthixAppStateTesting;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Action = BerthixDockAction;
using Effect = BerthixDockEffect;
using Intent = BerthixAppStateIntent;

namespace {

// One profile Main holding tile A, with A installed; the sync state is left as the constructor
// sets it.
BerthixDockState startState()
{
    BerthixRuntimeState runtime;
    runtime.installedApps = {app(u"A"_s)};
    return BerthixDockState(config({{u"Main"_s, profile({tile(u"A"_s)})}}), runtime);
}

// The constructor normalises the configuration, giving an empty profile list the default profile
// order. It starts in the preparing sync state whatever the runtime said.
TEST(DockState, StartsPreparingWithANormalisedConfiguration)
{
    BerthixConfig configuration = config({{u"Main"_s, profile({})}});
    configuration.profiles.clear();
    BerthixRuntimeState runtime;
    runtime.dockSyncState = BerthixDockSyncState::applying();
    const BerthixDockState state(configuration, runtime);
    EXPECT_EQ(state.runtime.dockSyncState, BerthixDockSyncState::preparing());
    EXPECT_EQ(state.config.profileOrder, QStringList{BerthixConfig::defaultProfileName()});
}

// Persistence picks the effect: none saves nothing, debounced saves after 1s and immediate saves
// with no delay, each with the normalised configuration. A profile sync request changes no state
// and asks for a Dock sync after 300ms.
TEST(DockReducer, EachActionYieldsItsEffectsAndChangesOnlyItsPart)
{
    BerthixConfig changedConfig = config({{u"Other"_s, profile({tile(u"B"_s)})}});
    changedConfig.activeProfile = u"Nowhere"_s;
    BerthixConfig normalizedChange = changedConfig;
    normalizedChange.ensureProfiles();
    BerthixRuntimeState applyingRuntime;
    applyingRuntime.dockSyncState = BerthixDockSyncState::applying();
    applyingRuntime.searchQuery = u"replaced"_s;

    const struct
    {
        const char *name;
        Action action;
        QList<Effect> effects;
        std::function<void(BerthixDockState &)> expectedChange;
    } cases[] = {
        {"profile sync", Action::requestProfileSync(), {Effect::synchronizeDock(300ms)}, [](BerthixDockState &) {}},
        {"configuration kept unsaved",
         Action::configurationChanged(changedConfig, BerthixDockPersistence::none),
         {},
         [&](BerthixDockState &s) { s.config = normalizedChange; }},
        {"configuration saved later",
         Action::configurationChanged(changedConfig, BerthixDockPersistence::debounced),
         {Effect::persistConfiguration(normalizedChange, 1s)},
         [&](BerthixDockState &s) { s.config = normalizedChange; }},
        {"configuration saved now",
         Action::configurationChanged(changedConfig, BerthixDockPersistence::immediate),
         {Effect::persistConfiguration(normalizedChange, std::nullopt)},
         [&](BerthixDockState &s) { s.config = normalizedChange; }},
        // Every field as given, the Dock sync state included.
        {"runtime replaced",
         Action::replaceRuntime(applyingRuntime),
         {},
         [&](BerthixDockState &s) { s.runtime = applyingRuntime; }},
        {"runtime intent",
         Action::runtime(Intent::searchQueryChanged(u"sa"_s)),
         {},
         [](BerthixDockState &s) { s.runtime.searchQuery = u"sa"_s; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BerthixDockState state = startState();
        // A copy changed by the case's own lambda; comparing the whole state proves nothing else
        // moved.
        BerthixDockState expected = state;
        c.expectedChange(expected);
        const BerthixDockReduction reduction = BerthixDockReducer::reduce(state, c.action);
        EXPECT_EQ(state, expected);
        EXPECT_EQ(reduction.effects, c.effects);
        // None of these actions is a draft edit, so no edit result comes back.
        EXPECT_EQ(reduction.editResult, std::nullopt);
    }
}

// A delay of none differs from zero, and effects differ by configuration or by a single
// millisecond. Reducing the same action from the same state twice gives equal reductions.
TEST(DockReducer, DelaysAreExactAndEffectsCompareByConfigurationAndDelay)
{
    EXPECT_EQ(Effect::configurationSaveDelay, 1000ms);
    EXPECT_EQ(Effect::profileSyncDelay, 300ms);
    const BerthixConfig configuration = config({{u"Main"_s, profile({})}});
    EXPECT_NE(Effect::persistConfiguration(configuration, std::nullopt),
              Effect::persistConfiguration(configuration, 0ms));
    EXPECT_NE(Effect::persistConfiguration(configuration, 1s),
              Effect::persistConfiguration(config({{u"Other"_s, profile({})}}), 1s));
    EXPECT_NE(Effect::synchronizeDock(300ms), Effect::synchronizeDock(301ms));

    BerthixDockState state = startState();
    EXPECT_EQ(BerthixDockReducer::reduce(state, Action::requestProfileSync()),
              BerthixDockReducer::reduce(state, Action::requestProfileSync()));
}

// Beginning an edit yields an empty reduction. Draft edits report the editor's result but no
// effect, and they change the state in place, so the draft ends as A, B.
TEST(DockReducer, DraftEditsAnswerWithTheirResultAndNoEffect)
{
    BerthixDockState state = startState();
    EXPECT_EQ(BerthixDockReducer::reduce(state, Action::runtime(Intent::beginEditing({tile(u"A"_s)}, false))),
              BerthixDockReduction{});
    const BerthixDockReduction duplicate = BerthixDockReducer::reduce(
        state, Action::runtime(Intent::editDraft(BerthixDraftEditIntent::add(tile(u"A"_s)))));
    EXPECT_EQ(duplicate.editResult,
              BerthixDockLayoutEditResult::duplicate(BerthixDockLayoutEditCode::duplicate(u"A"_s)));
    EXPECT_TRUE(duplicate.effects.isEmpty());
    const BerthixDockReduction added = BerthixDockReducer::reduce(
        state, Action::runtime(Intent::editDraft(BerthixDraftEditIntent::add(tile(u"B"_s)))));
    EXPECT_EQ(added.editResult, BerthixDockLayoutEditResult::changed(BerthixDockLayoutEditCode::added(u"B"_s)));
    EXPECT_TRUE(added.effects.isEmpty());
    EXPECT_EQ(state.runtime.editingState.draftItems(), (QList{tile(u"A"_s), tile(u"B"_s)}));
}

// The app state takes running identifiers from the running applications, not from the stored
// identifier set. It keeps the runtime status unless a status is given.
TEST(DockState, AppStateCarriesTheRuntimeAndTheGivenStatus)
{
    BerthixDockState state = startState();
    state.runtime.status = BerthixStatus::localized(u"status.runtime"_s);
    state.runtime.runningApps = {app(u"A"_s)};
    // A stale set of running identifiers is not what the app state goes by.
    state.runtime.runningBundleIDs = {u"Stale"_s};
    state.runtime.searchQuery = u"q"_s;

    const BerthixAppState kept = state.appState(std::nullopt);
    EXPECT_EQ(kept.status(), state.runtime.status);
    EXPECT_EQ(kept.runningBundleIDs(), BerthixDomain::TextSet{u"A"_s});
    EXPECT_EQ(kept.searchQuery(), u"q"_s);
    EXPECT_EQ(kept.dockSyncState(), BerthixDockSyncState::preparing());
    EXPECT_EQ(kept.installedApps(), state.runtime.installedApps);

    const BerthixStatus given = BerthixStatus::external(u"given"_s);
    EXPECT_EQ(state.appState(given).status(), given);

    // Snapshots compare the number they carry as well as the state and the app snapshot.
    const BerthixDockStateSnapshot published{7, state, kept.makeSnapshot(std::nullopt)};
    EXPECT_EQ(published, (BerthixDockStateSnapshot{7, state, kept.makeSnapshot(std::nullopt)}));
    EXPECT_NE(published, (BerthixDockStateSnapshot{8, state, kept.makeSnapshot(std::nullopt)}));
}

} // namespace
