/*
 * Builds the runtime over a configuration store and keeps its state on the thread that created it.
 * Each write runs a change on m_state, moves the generation and spawns a task that derives the
 * main snapshot from a copy of that state on the cpu lane. The task holds the runtime only weakly
 * and comes back to publishSnapshot, which drops the result unless its generation is still
 * current. A newer write cancels the tracked task before spawning its own. Each derivation builds
 * on the app state of the last published snapshot, and publishing replaces it.
 */
#include "BerthixRuntime.h"

#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Clock.h>

#include <QThread>

namespace {

// Used by open() and the constructor alike, so the store opens and the runtime saves on serial
// lanes of the same label.
const QString configLaneLabel = QStringLiteral("config");

// A main snapshot with the app state it was made from.
struct DerivedSnapshot
{
    BerthixMainSnapshot snapshot;
    std::shared_ptr<const BerthixAppState> appState;
};

// `previous` is null only for the first derivation; otherwise the app state reuses what still
// holds from it. The status count and recent statuses are then copied straight from the runtime
// state onto the snapshot.
DerivedSnapshot deriveMainSnapshot(const BerthixDockState &state, const BerthixAppState *previous)
{
    auto appState = std::make_shared<const BerthixAppState>(state.appState(std::nullopt, previous));
    BerthixMainSnapshot snapshot = appState->makeSnapshot(std::nullopt);
    snapshot.statusCount = state.runtime.statusCount;
    snapshot.recentStatuses = state.runtime.recentStatuses;
    return {std::move(snapshot), std::move(appState)};
}

} // namespace

QCoro::Task<std::shared_ptr<BerthixRuntime>> BerthixRuntime::open(std::optional<QString> configURL,
                                                                  QZAppEnvironment environment,
                                                                  QString defaultProfileName,
                                                                  QZAppSchedulers schedulers,
                                                                  std::shared_ptr<Clock> clock, std::stop_token token)
{
    const QZAppWorkLane openLane = schedulers.makeSerial(configLaneLabel);
    QCoro::Task<std::shared_ptr<BerthixConfigStore>> opening = BerthixConfigStore::open(
        openLane, std::move(token), std::move(configURL), std::move(environment), std::move(defaultProfileName));
    // An exception from opening, cancellation included, leaves the coroutine here, so make() never
    // runs without a store.
    std::shared_ptr<BerthixConfigStore> store = co_await std::move(opening);
    co_return make(std::move(store), std::move(schedulers), std::move(clock));
}

std::shared_ptr<BerthixRuntime> BerthixRuntime::make(std::shared_ptr<BerthixConfigStore> repository,
                                                     QZAppSchedulers schedulers, std::shared_ptr<Clock> clock)
{
    auto runtime = std::make_shared<BerthixRuntime>(Passkey(), std::move(repository), schedulers, std::move(clock));
    // Started only after make_shared has returned, because the reopening task needs a weak
    // reference to the runtime, which the constructor cannot yet give.
    if (runtime->m_mayReopen)
        runtime->startReopening();
    return runtime;
}

std::shared_ptr<BerthixRuntime> BerthixRuntime::make(std::optional<QString> configURL,
                                                     const QZAppEnvironment &environment,
                                                     const QString &defaultProfileName, QZAppSchedulers schedulers,
                                                     std::shared_ptr<Clock> clock)
{
    auto store = std::make_shared<BerthixConfigStore>(configURL, environment, defaultProfileName);
    return make(std::move(store), std::move(schedulers), std::move(clock));
}

// Members initialise in their declaration order, not this list's: m_repository comes before the
// three fields that read it and m_state is last, so reordering the header's fields could read an
// empty store pointer.
BerthixRuntime::BerthixRuntime(Passkey, std::shared_ptr<BerthixConfigStore> repository,
                               const QZAppSchedulers &schedulers, std::shared_ptr<Clock> clock)
    : m_owner(QThread::currentThread())
    , m_clock(std::move(clock))
    , m_repository(std::move(repository))
    , m_configLane(schedulers.makeSerial(configLaneLabel))
    , m_snapshotLane(schedulers.cpu())
    , m_loadWarning(m_repository->loadWarning())
    , m_mayReopen(m_repository->blockCause() == BerthixConfigStore::BlockCause::databaseBusy)
    , m_state(m_repository->load())
{
    // The first snapshot is derived here, on the caller's thread, so a consumer always finds generation 0.
    DerivedSnapshot first = deriveMainSnapshot(m_state, nullptr);
    m_derivedAppState = std::move(first.appState);
    // Published synchronously, so the channel already holds generation 0 when make() returns.
    m_snapshots.publish(BerthixDockStateSnapshot{0, m_state, std::move(first.snapshot)});
}

BerthixRuntime::~BerthixRuntime()
{
    // The tasks hold the runtime weakly and would end on their own; cancelling spares them their work.
    if (m_snapshotTask)
        m_snapshotTask->cancel();
    if (m_pendingSave)
        m_pendingSave->cancel();
    if (m_reopening)
        m_reopening->cancel();
}

void BerthixRuntime::assertOnOwnerThread() const
{
    // Checked only in builds with Qt assertions enabled; otherwise a call from another thread goes
    // unnoticed.
    Q_ASSERT_X(QThread::currentThread() == m_owner, "BerthixRuntime", "used off the thread that owns it");
}

BerthixDockState BerthixRuntime::state() const
{
    assertOnOwnerThread();
    return m_state;
}

const BerthixRuntimeState &BerthixRuntime::runtimeState() const
{
    assertOnOwnerThread();
    return m_state.runtime;
}

std::optional<BerthixConfigStoreWarning> BerthixRuntime::loadWarning() const
{
    assertOnOwnerThread();
    return m_loadWarning;
}

std::optional<QString> BerthixRuntime::persistenceBlockReason() const
{
    assertOnOwnerThread();
    const auto *blocked =
        m_loadWarning ? std::get_if<BerthixConfigStoreWarning::PersistenceBlocked>(&m_loadWarning->warningCase())
                      : nullptr;
    return blocked ? std::optional<QString>(blocked->reason) : std::nullopt;
}

QString BerthixRuntime::configDirectory() const
{
    // Reads the store directly, without the owner-thread check.
    return m_repository->configDirectory();
}

std::uint64_t BerthixRuntime::generation() const
{
    assertOnOwnerThread();
    return m_generation;
}

bool BerthixRuntime::isDirty() const
{
    assertOnOwnerThread();
    return m_isDirty;
}

void BerthixRuntime::write(const std::function<void(BerthixDockState &)> &change)
{
    assertOnOwnerThread();
    // The change edits m_state in place; the generation moves even when it changed nothing, which
    // invalidateSnapshot relies on to force a new derivation.
    change(m_state);
    ++m_generation; // unsigned: wraps on overflow
    scheduleSnapshotDerivation();
}

BerthixDockReduction BerthixRuntime::reduce(const BerthixDockAction &action)
{
    BerthixDockReduction reduction;
    // The lambda fills `reduction` by reference while write runs, so it is complete once write
    // returns.
    write([&](BerthixDockState &state) { reduction = BerthixDockReducer::reduce(state, action); });
    return reduction;
}

std::optional<BerthixDockLayoutEditResult> BerthixRuntime::applyRuntime(const BerthixAppStateIntent &intent)
{
    return reduce(BerthixDockAction::runtime(intent)).editResult;
}

void BerthixRuntime::replaceRuntime(const BerthixRuntimeState &runtime)
{
    reduce(BerthixDockAction::replaceRuntime(runtime));
}

std::optional<BerthixDockEffect> BerthixRuntime::requestProfileSync()
{
    const BerthixDockReduction reduction = reduce(BerthixDockAction::requestProfileSync());
    if (reduction.effects.isEmpty())
        return std::nullopt;
    // Only the first effect is answered; any further effects are dropped.
    return reduction.effects.first();
}

void BerthixRuntime::invalidateSnapshot()
{
    write([](BerthixDockState &) {});
}

BerthixDockStateSnapshot BerthixRuntime::currentSnapshot() const
{
    assertOnOwnerThread();
    // Derives synchronously from m_derivedAppState but stores and publishes nothing, so the
    // channel and the reused app state stay as they were.
    return BerthixDockStateSnapshot{m_generation, m_state,
                                    deriveMainSnapshot(m_state, m_derivedAppState.get()).snapshot};
}

void BerthixRuntime::scheduleSnapshotDerivation()
{
    if (m_snapshotTask)
        m_snapshotTask->cancel();
    std::weak_ptr<BerthixRuntime> weakSelf = weak_from_this();
    // The state, generation and previous app state are copied at spawn time, so later writes
    // cannot change what this derivation works from.
    m_snapshotTask = PlatformAsync::spawn([weakSelf, lane = m_snapshotLane, state = m_state, generation = m_generation,
                                           previous = m_derivedAppState](std::stop_token token) -> QCoro::Task<void> {
        QCoro::Task<DerivedSnapshot> derivation =
            lane.perform([state, previous] { return deriveMainSnapshot(state, previous.get()); }, token);
        std::optional<DerivedSnapshot> derived;
        try {
            derived = co_await std::move(derivation);
        } catch (const PlatformAsync::CancellationError &) {
            co_return; // superseded by a newer write
        }
        // Covers a cancel that arrives after the lane has finished but before this coroutine
        // resumes.
        if (token.stop_requested())
            co_return;
        // If the runtime is gone, the derived snapshot is simply dropped.
        if (const std::shared_ptr<BerthixRuntime> self = weakSelf.lock())
            self->publishSnapshot(generation, state, std::move(derived->snapshot), std::move(derived->appState));
    });
}

void BerthixRuntime::publishSnapshot(std::uint64_t generation, BerthixDockState state, BerthixMainSnapshot mainSnapshot,
                                     std::shared_ptr<const BerthixAppState> appState)
{
    assertOnOwnerThread();
    if (generation != m_generation)
        return; // stale: the newer write has its own derivation
    m_derivedAppState = std::move(appState);
    m_snapshots.publish(BerthixDockStateSnapshot{generation, std::move(state), std::move(mainSnapshot)});
    // The derivation is finished, so a later write finds no handle to cancel.
    m_snapshotTask.reset();
}
