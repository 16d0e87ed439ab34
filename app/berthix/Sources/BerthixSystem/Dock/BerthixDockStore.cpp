/*
 * Builds the store's way into the system, either live or over a supplied command runner, and turns
 * each public call into one job on the serial "dock" lane that runs a synchronous method of the
 * shared DockStoreCore. All three constructors end in the one taking SystemAccess, which creates
 * the core and the lane. Each job captures the core's shared pointer and owns copies of its
 * arguments, so no job refers to the store itself. syncDock chains two such jobs, planning and
 * then applying. restartDock turns a store error into a recorded diagnostic event instead of
 * passing it to the caller.
 */
#include "BerthixDockStore.h"

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <BerthixSystem/Dock/DockLiveSystem.h>
#include <BerthixSystem/Dock/DockStoreCore.h>
#include <BerthixSystem/Dock/DockTiles.h>

namespace {

using BerthixSystem::DockStoreCore;

// Live access: commands run through DockLiveSystem::run with its default time limit, and writes go
// straight into the preference domain the host names. Process lookups use the host's pgrep, and
// sleeps really block, so a restart waits for the new Dock.
BerthixDockStore::SystemAccess liveAccess(const HostPaths &host)
{
    BerthixDockStore::SystemAccess access;
    access.commandRunner = [](const QString &executablePath, const QStringList &arguments,
                              const std::optional<QByteArray> &standardInput) {
        return BerthixSystem::DockLiveSystem::run(executablePath, arguments, standardInput);
    };
    access.dockWriter = [host](const QByteArray &propertyList) {
        BerthixSystem::DockLiveSystem::writeDock(host, propertyList);
    };
    // The pgrep path is taken once, when the access is built, and captured by value, so each
    // lookup reuses it.
    access.dockProcessIDs = [pgrep = host.pgrepTool()](std::chrono::milliseconds timeLimit) {
        return BerthixSystem::DockLiveSystem::dockProcessIDs(pgrep, timeLimit);
    };
    access.sleeper = &BerthixSystem::DockLiveSystem::sleep;
    access.waitsForDockRelaunch = true;
    return access;
}

// Access over a caller's runner: each write becomes a `defaults import` run with the property list
// as standard input, so all system traffic passes through that one runner.
BerthixDockStore::SystemAccess commandRunnerAccess(BerthixDockStore::CommandRunner commandRunner, const HostPaths &host)
{
    BerthixDockStore::SystemAccess access;
    access.dockWriter = [commandRunner, defaults = host.defaultsTool()](const QByteArray &propertyList) {
        commandRunner(defaults, BerthixSystem::DockLiveSystem::importArguments(), propertyList);
    };
    // Moved only after the writer lambda above has taken its copy; moving first would leave the
    // writer holding an empty runner.
    access.commandRunner = std::move(commandRunner);
    // Stubs: the lookup always reports no Dock process and sleeping returns at once, which matches
    // waitsForDockRelaunch being off.
    access.dockProcessIDs = [](std::chrono::milliseconds) { return QSet<std::int32_t>(); };
    access.sleeper = [](double) {};
    access.waitsForDockRelaunch = false;
    return access;
}

} // namespace

BerthixDockStore::BerthixDockStore(const QZAppSchedulers &schedulers, const HostPaths &host)
    : BerthixDockStore(schedulers, liveAccess(host), host)
{
}

BerthixDockStore::BerthixDockStore(const QZAppSchedulers &schedulers, CommandRunner commandRunner,
                                   const HostPaths &host)
    : BerthixDockStore(schedulers, commandRunnerAccess(std::move(commandRunner), host), host)
{
}

// The core is held by shared pointer, so copies of the store and queued jobs share it. The lane is
// made from the schedulers under the name "dock" at utility quality.
BerthixDockStore::BerthixDockStore(const QZAppSchedulers &schedulers, SystemAccess access, const HostPaths &host)
    : m_core(std::make_shared<DockStoreCore>(std::move(access), host))
    , m_lane(schedulers.makeSerial(QStringLiteral("dock"), QZAppWorkQuality::utility))
{
}

// Forwards to DockTiles, so the store and the tile code use one map.
const QHash<QString, QString> &BerthixDockStore::separatorTileTypes()
{
    return BerthixSystem::DockTiles::separatorTileTypes();
}

// Each job holds the core by shared pointer, so a job still queued when the last copy of the store goes away
// finds its core alive.

QCoro::Task<QList<BerthixDockLayoutItem>> BerthixDockStore::currentDockItems(std::stop_token token) const
{
    return m_lane.perform([core = m_core] { return core->currentDockItemsSync(); }, std::move(token));
}

QCoro::Task<QList<BerthixDockLayoutItem>> BerthixDockStore::currentPinnedDockItems(std::stop_token token) const
{
    return m_lane.perform([core = m_core] { return core->currentPinnedDockItemsSync(); }, std::move(token));
}

QCoro::Task<BerthixDockPresentationSettings> BerthixDockStore::currentPresentationSettings(std::stop_token token) const
{
    return m_lane.perform([core = m_core] { return core->currentPresentationSettingsSync(); }, std::move(token));
}

QCoro::Task<BerthixDockObservation> BerthixDockStore::currentObservation(std::stop_token token) const
{
    return m_lane.perform([core = m_core] { return core->currentObservationSync(); }, std::move(token));
}

QCoro::Task<QList<BerthixDockApp>> BerthixDockStore::currentDockApps(std::stop_token token) const
{
    // Keeps the Dock's order and drops each item for which asDockApp gives none, separators among
    // them.
    auto job = [core = m_core] {
        QList<BerthixDockApp> apps;
        for (const BerthixDockLayoutItem &item : core->currentDockItemsSync()) {
            if (std::optional<BerthixDockApp> app = item.asDockApp())
                apps.append(std::move(*app));
        }
        return apps;
    };
    return m_lane.perform(std::move(job), std::move(token));
}

QCoro::Task<QByteArray> BerthixDockStore::backupDock(std::stop_token token) const
{
    return m_lane.perform([core = m_core] { return core->backupDockSync(); }, std::move(token));
}

QCoro::Task<void> BerthixDockStore::restartDock(std::stop_token token) const
{
    auto job = [core = m_core] { core->restartDockAndWait(); };
    // Awaited inside the try so that a store error thrown by the job ends in the diagnostic
    // record. Any other exception passes through to the caller.
    auto restart = m_lane.perform(std::move(job), std::move(token));
    try {
        co_await std::move(restart);
    } catch (const BerthixDockStoreError &) {
        // Callers go on whether or not the Dock restarted; the failure is only recorded.
        QZDiagnosticEvent event;
        // The event carries only a fixed failure code; the error's message, which may hold command
        // output, is not recorded.
        event.level = QZDiagnosticLevel::failure;
        event.category = QStringLiteral("berthix.dock");
        event.name = QStringLiteral("restart.failed");
        event.fields.insert(QStringLiteral("failure"),
                            QZDiagnosticFieldValue::text(QStringLiteral("system_command_failed")));
        QZDiagnosticRuntime::recorder().record(event);
    }
}

QCoro::Task<BerthixDockSyncPlan> BerthixDockStore::prepareDockSync(QList<BerthixDockLayoutItem> orderedItems,
                                                                   bool refreshTileIdentities,
                                                                   std::stop_token token) const
{
    // The layout is moved into the lambda, so the job owns its copy for as long as it is queued.
    auto job = [core = m_core, items = std::move(orderedItems), refreshTileIdentities] {
        return core->prepareDockSyncSync(items, refreshTileIdentities);
    };
    return m_lane.perform(std::move(job), std::move(token));
}

QCoro::Task<BerthixDockSyncResult> BerthixDockStore::applyDockSync(BerthixDockSyncPlan plan,
                                                                   std::stop_token token) const
{
    return m_lane.perform([core = m_core, plan = std::move(plan)] { return core->applyDockSyncSync(plan); },
                          std::move(token));
}

QCoro::Task<bool> BerthixDockStore::syncDock(QList<BerthixDockLayoutItem> orderedItems, bool refreshTileIdentities,
                                             std::stop_token token) const
{
    // Copies taken before the first suspension: the coroutine never touches `this` afterwards.
    const BerthixDockStore store = *this;
    // Planning and applying are separate jobs, so another job queued on the lane may run between
    // them; the plan is applied as it was computed.
    auto preparing = store.prepareDockSync(std::move(orderedItems), refreshTileIdentities, token);
    BerthixDockSyncPlan plan = co_await std::move(preparing);
    auto applying = store.applyDockSync(std::move(plan), token);
    const BerthixDockSyncResult result = co_await std::move(applying);
    // Only whether the Dock changed reaches the caller; the verified managed state and fingerprint
    // in the result are dropped.
    co_return result.didChange;
}

QCoro::Task<BerthixDockManagedRestoreResult> BerthixDockStore::restoreManagedDock(
    QByteArray launchBaseline, std::optional<QByteArray> lastManagedState,
    std::optional<QString> lastWrittenFingerprint, std::stop_token token) const
{
    // All three inputs are moved into the job, so they stay valid however long it waits on the
    // lane.
    auto job = [core = m_core, launchBaseline = std::move(launchBaseline),
                lastManagedState = std::move(lastManagedState),
                lastWrittenFingerprint = std::move(lastWrittenFingerprint)] {
        return core->restoreManagedDockSync(launchBaseline, lastManagedState, lastWrittenFingerprint);
    };
    return m_lane.perform(std::move(job), std::move(token));
}
