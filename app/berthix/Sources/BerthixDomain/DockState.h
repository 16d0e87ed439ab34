#pragma once

#include <QtCore/QList>

#include <chrono>
#include <cstdint>
#include <optional>
#include <variant>

#include <BerthixDomain/AppState.h>
#include <BerthixDomain/AppStateIntent.h>
#include <BerthixDomain/Config.h>
#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/MainSnapshot.h>
#include <BerthixDomain/RuntimeState.h>
#include <BerthixDomain/Status.h>

// The whole state the application layer's store holds: the persisted configuration and what exists only while
// the program runs. It changes only through BerthixDockReducer.
struct BerthixDockState
{
    // The configuration is normalised; the Dock synchronisation starts as `preparing`, whatever the runtime says.
    explicit BerthixDockState(BerthixConfig config, BerthixRuntimeState runtime = {});

    // The derived picture; a given status replaces the runtime's own. The groups of `previous` that still hold are
    // taken over (see `BerthixAppState::withRunningApps`).
    BerthixAppState appState(const std::optional<BerthixStatus> &status,
                             const BerthixAppState *previous = nullptr) const;

    bool operator==(const BerthixDockState &) const = default;

    BerthixConfig config;
    BerthixRuntimeState runtime;
};

// How a configuration change is to be saved.
enum class BerthixDockPersistence {
    none, // not saved because of this change
    debounced, // after the save delay; a later save request replaces a pending one
    immediate, // without waiting
};

// A change for the reducer.
class BerthixDockAction
{
public:
    struct Runtime
    {
        BerthixAppStateIntent intent;
        bool operator==(const Runtime &) const = default;
    };
    // Every field as given; nothing is reset.
    struct ReplaceRuntime
    {
        BerthixRuntimeState runtime;
        bool operator==(const ReplaceRuntime &) const = default;
    };
    // The store changed the configuration: take it over and say how to save it.
    struct ConfigurationChanged
    {
        BerthixConfig config;
        BerthixDockPersistence persistence;
        bool operator==(const ConfigurationChanged &) const = default;
    };
    // The active profile must be written to the Dock.
    struct RequestProfileSync
    {
        bool operator==(const RequestProfileSync &) const = default;
    };
    using Case = std::variant<Runtime, ReplaceRuntime, ConfigurationChanged, RequestProfileSync>;

    static BerthixDockAction runtime(BerthixAppStateIntent intent);
    static BerthixDockAction replaceRuntime(BerthixRuntimeState runtime);
    static BerthixDockAction configurationChanged(BerthixConfig config, BerthixDockPersistence persistence);
    static BerthixDockAction requestProfileSync();

    const Case &value() const { return m_value; }

    bool operator==(const BerthixDockAction &) const = default;

private:
    explicit BerthixDockAction(Case value);

    Case m_value;
};

// Work the store must do after a reduction. The reducer only describes it.
class BerthixDockEffect
{
public:
    // Save this configuration: after the delay when there is one, else at once.
    struct PersistConfiguration
    {
        BerthixConfig config;
        std::optional<std::chrono::milliseconds> delay;
        bool operator==(const PersistConfiguration &) const = default;
    };
    // Write the active profile to the Dock after the delay.
    struct SynchronizeDock
    {
        std::chrono::milliseconds delay;
        bool operator==(const SynchronizeDock &) const = default;
    };
    using Case = std::variant<PersistConfiguration, SynchronizeDock>;

    static constexpr std::chrono::milliseconds configurationSaveDelay{1000};
    // Also the application layer's wait before it reads the Dock again after the Dock reported a change.
    static constexpr std::chrono::milliseconds profileSyncDelay{300};

    static BerthixDockEffect persistConfiguration(BerthixConfig config, std::optional<std::chrono::milliseconds> delay);
    static BerthixDockEffect synchronizeDock(std::chrono::milliseconds delay);

    const Case &value() const { return m_value; }

    bool operator==(const BerthixDockEffect &) const = default;

private:
    explicit BerthixDockEffect(Case value);

    Case m_value;
};

// What a reduction answers: the outcome of a draft edit for the status line, and the effects in the order they
// are to be carried out.
struct BerthixDockReduction
{
    std::optional<BerthixDockLayoutEditResult> editResult;
    QList<BerthixDockEffect> effects = {};

    bool operator==(const BerthixDockReduction &) const = default;
};

// What the store publishes after each change; observers keep the highest generation.
struct BerthixDockStateSnapshot
{
    std::uint64_t generation;
    BerthixDockState state;
    BerthixMainSnapshot mainSnapshot;

    bool operator==(const BerthixDockStateSnapshot &) const = default;
};

// The one way the dock state changes. Pure: it waits for nothing, saves nothing and synchronises nothing; it
// describes that work as effects.
class BerthixDockReducer
{
public:
    BerthixDockReducer() = delete;

    // Refuses no action. Only `configurationChanged` asks for a save and only `requestProfileSync` for a Dock
    // synchronisation; runtime intents never yield an effect.
    static BerthixDockReduction reduce(BerthixDockState &state, const BerthixDockAction &action);
};
