#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <BaseConcurrencyAPI/QZAppSchedulers.h>
#include <BaseConcurrencyAPI/QZAppWorkLane.h>
#include <HostPaths/HostPaths.h>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/DockPresentationSettings.h>
#include <BerthixSystem/Dock/BerthixDockManagedRestoreResult.h>
#include <BerthixSystem/Dock/BerthixDockObservation.h>
#include <BerthixSystem/Dock/BerthixDockStoreError.h>
#include <BerthixSystem/Dock/BerthixDockSyncPlan.h>

namespace BerthixSystem {
class DockStoreCore;
}

// The adapter of the Dock and the only reader and writer of the user's Dock preferences. Copies share one
// store. Every blocking step, reads included, runs one job at a time on the store's serial lane "dock"; the
// caller's thread only awaits.
class BerthixDockStore final
{
public:
    // Runs an executable (an absolute path, never searched for) with fixed arguments and optional standard input;
    // returns its standard output or throws.
    using CommandRunner = std::function<QByteArray(const QString &executablePath, const QStringList &arguments,
                                                   const std::optional<QByteArray> &standardInput)>;
    // Writes the managed keys of the given Dock dictionary (property-list bytes) into the Dock's preferences.
    using DockWriter = std::function<void(const QByteArray &propertyList)>;
    // The Dock processes of this user that run now; a lookup that takes longer than the time limit gives none.
    using DockProcessIDs = std::function<QSet<std::int32_t>(std::chrono::milliseconds timeLimit)>;
    // Blocks the calling lane thread for the given number of seconds.
    using Sleeper = std::function<void(double seconds)>;
    // Where the wait for the new Dock reads the time from.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Everything through which the store reaches the system. All of it may be called from any thread.
    struct SystemAccess
    {
        CommandRunner commandRunner;
        DockWriter dockWriter;
        DockProcessIDs dockProcessIDs;
        Sleeper sleeper;
        Clock clock = [] { return std::chrono::steady_clock::now(); };
        bool waitsForDockRelaunch = true;
    };

    // The live store over the host's commands and preferences. The host paths name the commands' locations
    // and the Dock's preference domain.
    explicit BerthixDockStore(const QZAppSchedulers &schedulers, const HostPaths &host = HostPaths::processDefault());
    // A store over the given command runner: writes go through `defaults import`, restarts do not wait for the
    // new Dock process and nothing sleeps.
    BerthixDockStore(const QZAppSchedulers &schedulers, CommandRunner commandRunner,
                     const HostPaths &host = HostPaths::processDefault());
    // A store over any implementation of the system; tests use it to drive the restart wait and the
    // verification without waiting.
    BerthixDockStore(const QZAppSchedulers &schedulers, SystemAccess access,
                     const HostPaths &host = HostPaths::processDefault());

    // Separator type of the domain to the Dock's tile type.
    static const QHash<QString, QString> &separatorTileTypes();

    // The pinned tiles followed by the recent applications when the Dock shows them.
    QCoro::Task<QList<BerthixDockLayoutItem>> currentDockItems(std::stop_token token = {}) const;
    QCoro::Task<QList<BerthixDockLayoutItem>> currentPinnedDockItems(std::stop_token token = {}) const;
    // How the Dock is drawn, with its folder tiles' stack previews and the Trash's artwork.
    QCoro::Task<BerthixDockPresentationSettings> currentPresentationSettings(std::stop_token token = {}) const;
    // The three readings above from one reading of the Dock: each reading costs an export of the whole domain.
    QCoro::Task<BerthixDockObservation> currentObservation(std::stop_token token = {}) const;
    // The applications of `currentDockItems()`, separators left out.
    QCoro::Task<QList<BerthixDockApp>> currentDockApps(std::stop_token token = {}) const;

    // The Dock's whole preference domain as exported.
    QCoro::Task<QByteArray> backupDock(std::stop_token token = {}) const;
    // Restarts the Dock and waits for the new process. A failure of the system is recorded, never thrown; a
    // cancellation is thrown.
    QCoro::Task<void> restartDock(std::stop_token token = {}) const;

    // Plans the managed fields for the given layout; touches nothing.
    QCoro::Task<BerthixDockSyncPlan> prepareDockSync(QList<BerthixDockLayoutItem> orderedItems,
                                                     bool refreshTileIdentities = false,
                                                     std::stop_token token = {}) const;
    // Writes, restarts and verifies the plan unless the Dock already shows it.
    QCoro::Task<BerthixDockSyncResult> applyDockSync(BerthixDockSyncPlan plan, std::stop_token token = {}) const;
    // Plans and applies in two jobs; true when the Dock changed.
    QCoro::Task<bool> syncDock(QList<BerthixDockLayoutItem> orderedItems, bool refreshTileIdentities = false,
                               std::stop_token token = {}) const;

    // Puts the baseline's managed fields back where the Dock still shows the last managed state.
    QCoro::Task<BerthixDockManagedRestoreResult> restoreManagedDock(QByteArray launchBaseline,
                                                                    std::optional<QByteArray> lastManagedState,
                                                                    std::optional<QString> lastWrittenFingerprint,
                                                                    std::stop_token token = {}) const;

private:
    std::shared_ptr<BerthixSystem::DockStoreCore> m_core;
    QZAppWorkLane m_lane;
};
