/*
 * Builds the dock state, derives the app state from it, and turns actions into state changes plus
 * effects. Actions and effects are variant wrappers with private constructors, built through the
 * static factories here. BerthixDockReducer::reduce changes the given state in place and returns
 * any draft-edit result together with the effects the caller must carry out in order.
 */
#include "DockState.h"

#include <BerthixDomain/Overloaded.h>

using Action = BerthixDockAction;

BerthixDockState::BerthixDockState(BerthixConfig config, BerthixRuntimeState runtime)
    : config(std::move(config))
    , runtime(std::move(runtime))
{
    // Uses this-> because the parameters shadow the members and were moved from in the initialiser
    // list; the bare names would reach the emptied parameters.
    this->config.ensureProfiles();
    this->runtime.dockSyncState = BerthixDockSyncState::preparing();
}

BerthixAppState BerthixDockState::appState(const std::optional<BerthixStatus> &status,
                                           const BerthixAppState *previous) const
{
    // Copies every runtime field except the installed and running applications, which go to
    // withRunningApps separately.
    BerthixAppState::RuntimeValues values;
    values.observedDockItems = runtime.observedDockItems;
    values.editingState = runtime.editingState;
    values.dockSyncState = runtime.dockSyncState;
    values.scannerState = runtime.scannerState;
    values.iconApplyState = runtime.iconApplyState;
    values.iconHueCache = runtime.iconHueCache;
    values.searchQuery = runtime.searchQuery;
    values.canUndoProfileDeletion = runtime.canUndoProfileDeletion;
    values.status = status.value_or(runtime.status);
    // The app state derives the running bundle identifiers from the applications themselves.
    return BerthixAppState::withRunningApps(config, runtime.installedApps, runtime.runningApps, std::move(values),
                                            previous);
}

BerthixDockAction::BerthixDockAction(Case value)
    : m_value(std::move(value))
{
}

BerthixDockAction BerthixDockAction::runtime(BerthixAppStateIntent intent)
{
    return BerthixDockAction(Runtime{std::move(intent)});
}

BerthixDockAction BerthixDockAction::replaceRuntime(BerthixRuntimeState runtime)
{
    return BerthixDockAction(ReplaceRuntime{std::move(runtime)});
}

BerthixDockAction BerthixDockAction::configurationChanged(BerthixConfig config, BerthixDockPersistence persistence)
{
    return BerthixDockAction(ConfigurationChanged{std::move(config), persistence});
}

BerthixDockAction BerthixDockAction::requestProfileSync()
{
    return BerthixDockAction(RequestProfileSync{});
}

BerthixDockEffect::BerthixDockEffect(Case value)
    : m_value(std::move(value))
{
}

BerthixDockEffect BerthixDockEffect::persistConfiguration(BerthixConfig config,
                                                          std::optional<std::chrono::milliseconds> delay)
{
    return BerthixDockEffect(PersistConfiguration{std::move(config), delay});
}

BerthixDockEffect BerthixDockEffect::synchronizeDock(std::chrono::milliseconds delay)
{
    return BerthixDockEffect(SynchronizeDock{delay});
}

BerthixDockReduction BerthixDockReducer::reduce(BerthixDockState &state, const BerthixDockAction &action)
{
    // Runtime intents change state.runtime in place; their edit result becomes editResult, with no
    // effects.
    return std::visit(
        BerthixDomain::Overloaded{
            [&](const Action::Runtime &change) -> BerthixDockReduction { return {state.runtime.apply(change.intent)}; },
            [&](const Action::ReplaceRuntime &change) -> BerthixDockReduction {
                // Replaces the runtime as a whole: unlike the constructor, it neither normalises
                // anything nor resets the sync state to preparing.
                state.runtime = change.runtime;
                return {};
            },
            [&](const Action::ConfigurationChanged &change) -> BerthixDockReduction {
                state.config = change.config;
                // Normalised again because the incoming configuration is taken as given; the
                // effects below save this normalised state.config, not change.config.
                state.config.ensureProfiles();
                switch (change.persistence) {
                case BerthixDockPersistence::none:
                    return {};
                case BerthixDockPersistence::debounced:
                    // A debounced save waits configurationSaveDelay, 1000 ms; an immediate one
                    // carries no delay.
                    return {std::nullopt,
                            {BerthixDockEffect::persistConfiguration(state.config,
                                                                     BerthixDockEffect::configurationSaveDelay)}};
                case BerthixDockPersistence::immediate:
                    return {std::nullopt, {BerthixDockEffect::persistConfiguration(state.config, std::nullopt)}};
                }
                // Reached only for a persistence value outside the three named ones; the
                // configuration is still taken over, but nothing is saved.
                return {};
            },
            [](const Action::RequestProfileSync &) -> BerthixDockReduction {
                // Asks for a Dock write after profileSyncDelay, 300 ms, and leaves the state
                // untouched.
                return {std::nullopt, {BerthixDockEffect::synchronizeDock(BerthixDockEffect::profileSyncDelay)}};
            },
        },
        action.value());
}
