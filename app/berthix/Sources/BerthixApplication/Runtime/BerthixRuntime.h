#pragma once

#include <BerthixApplication/Runtime/LatestValueChannel.h>

#include <BaseConcurrencyAPI/QZAppSchedulers.h>
#include <BaseInject/QZAppEnvironment.h>
#include <BerthixDomain/DockState.h>
#include <BerthixDomain/SortMode.h>
#include <BerthixSystem/Config/BerthixConfigStoreWarning.h>
#include <PlatformAsync/TaskHandle.h>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class BerthixConfigStore;
class QThread;

namespace PlatformAsync {
class Clock;
}

// The single owner of the application's state: the persisted configuration and what exists only while the program
// runs, held as one BerthixDockState. Confined to the main thread: every operation is synchronous and atomic there,
// except opening, persistNow() and the scheduled save. Every write moves the generation and derives a new
// main-window snapshot on the cpu lane; the snapshot reaches the interface only through snapshots(), and one derived
// for a generation that is no longer current is never published. Configuration changes are saved one second after
// the last change of a burst, on the runtime's own serial "config" lane.
class BerthixRuntime final : public std::enable_shared_from_this<BerthixRuntime>
{
    struct Passkey
    {
    };

public:
    using Clock = PlatformAsync::Clock;

    // Opens the configuration store on a serial "config" lane of its own (its error is passed on and nothing is
    // built), then builds the runtime over it.
    static QCoro::Task<std::shared_ptr<BerthixRuntime>> open(std::optional<QString> configURL,
                                                             QZAppEnvironment environment, QString defaultProfileName,
                                                             QZAppSchedulers schedulers, std::shared_ptr<Clock> clock,
                                                             std::stop_token token);
    // Builds the runtime over an open store and publishes the snapshot of generation 0 at once.
    static std::shared_ptr<BerthixRuntime> make(std::shared_ptr<BerthixConfigStore> repository,
                                                QZAppSchedulers schedulers, std::shared_ptr<Clock> clock);
    // The same, opening the store on the calling thread first.
    static std::shared_ptr<BerthixRuntime> make(std::optional<QString> configURL, const QZAppEnvironment &environment,
                                                const QString &defaultProfileName, QZAppSchedulers schedulers,
                                                std::shared_ptr<Clock> clock);

    BerthixRuntime(Passkey, std::shared_ptr<BerthixConfigStore> repository, const QZAppSchedulers &schedulers,
                   std::shared_ptr<Clock> clock);
    ~BerthixRuntime();
    BerthixRuntime(const BerthixRuntime &) = delete;
    BerthixRuntime &operator=(const BerthixRuntime &) = delete;

    // --- Reading ---
    // The consumer end of the snapshot stream; its one consumer is the app coordinator.
    const BerthixApplication::LatestValueChannel<BerthixDockStateSnapshot> &snapshots() const { return m_snapshots; }
    // The snapshot of the current generation, derived now on the calling thread instead of the lane: for a window's
    // first frame, which must not wait for a turn of the event loop.
    BerthixDockStateSnapshot currentSnapshot() const;
    BerthixDockState state() const;
    const BerthixRuntimeState &runtimeState() const;
    std::optional<BerthixConfigStoreWarning> loadWarning() const;
    // Set while the store could not open its file: every save is then refused. An unsafe file blocks for the life of
    // the process. A database that another process held at the start is tried again at each save and in the
    // background, the pauses growing; once it opens, the stored configuration takes the place of the stand-in
    // defaults (a configuration grown from them never overwrites the user's), the block ends and
    // onPersistenceResumed runs.
    std::optional<QString> persistenceBlockReason() const;
    std::function<void()> onPersistenceResumed;
    QString configDirectory() const;
    std::uint64_t generation() const;
    bool isDirty() const;

    // --- Runtime state (never saved) ---
    // The draft edit result of the intent, if it edits the draft; the reduction's effects are dropped.
    std::optional<BerthixDockLayoutEditResult> applyRuntime(const BerthixAppStateIntent &intent);
    void replaceRuntime(const BerthixRuntimeState &runtime);
    // The Dock synchronisation the reducer asks for (after the profile-sync delay).
    std::optional<BerthixDockEffect> requestProfileSync();
    // Derives the snapshot again without a change, for texts that depend on the language.
    void invalidateSnapshot();

    // --- Configuration: readers ---
    BerthixConfig snapshot() const;
    QStringList appOrder() const;
    QStringList profileOrder() const;
    QString activeProfileName() const;
    // The active profile's record, or the empty profile when the entry is missing.
    BerthixProfile activeProfile() const;
    std::optional<BerthixProfile> profile(const QString &name) const;
    bool hasActiveDockLayout() const;
    QStringList scanPaths() const;
    bool hideNonRunning() const;
    // A stored value that names no mode reads as `recent`.
    BerthixSortMode gridSortMode() const;
    qint64 aliasFormatVersion() const;
    qint64 dockPersistenceFormatVersion() const;
    std::optional<QString> lastSuccessfullyAppliedProfileName() const;

    // --- Configuration: settings and markers (each schedules the debounced save when it writes) ---
    // Normalised with the defaults first; an unchanged result writes nothing.
    void setScanPaths(const QStringList &paths);
    void setHideNonRunning(bool hide);
    void setGridSortMode(BerthixSortMode mode);
    void setAliasFormatVersion(qint64 version);
    void setDockPersistenceFormatVersion(qint64 version);
    void markActiveProfileSuccessfullyApplied();

    // --- Profiles and the active layout ---
    // False, changing nothing, when no profile has the name; an active profile is still written and saved.
    bool switchProfile(const QString &name);
    // Trims the name; false for an empty or taken one. The new profile copies the active one's hideNonRunning.
    bool createProfile(const QString &name, const QList<BerthixDockLayoutItem> &dockItems, QZDate createdAt);
    // None when refused: the last profile, or an unknown name. A deleted active profile passes to the profile that
    // takes its place in the order, else to the one before it.
    std::optional<BerthixDeletedProfileSnapshot> deleteProfile(const QString &name);
    std::optional<BerthixDeletedProfileSnapshot> deleteActiveProfile();
    // Refused when a profile of that name exists again; `makeActive` restores the profile active at the deletion.
    bool restoreDeletedProfile(const BerthixDeletedProfileSnapshot &snapshot, bool makeActive);
    // Moves the active and last-applied markers along.
    bool renameProfile(const QString &name, const QString &newName);
    void setActiveDockItems(const QList<BerthixDockLayoutItem> &items);
    void setActiveDockApps(const QList<BerthixDockApp> &apps);

    // --- Global icon configuration ---
    BerthixGlobalIconConfig globalIconConfig() const;
    BerthixDomain::TextMap<QString> globalCustomIcons() const;
    BerthixDomain::TextMap<QString> globalManualCustomIcons() const;
    BerthixDomain::TextSet globalStyleExcludedBundleIDs() const;
    BerthixDomain::TextMap<QString> globalAliasMappings() const;
    BerthixDomain::TextMap<QString> globalPendingIconApplications() const;
    std::optional<QString> globalStyle() const;
    qint64 globalIconRevision() const;

    void setGlobalCustomIcon(const QString &bundleID, const QString &iconPath, bool manual);
    void clearGlobalCustomIcon(const QString &bundleID);
    void setGlobalStyleExcluded(const QString &bundleID, bool excluded);
    void setGlobalIconFollowsStyle(const QString &bundleID);
    void setGlobalAliasMapping(const QString &bundleID, const QString &aliasPath);
    void clearGlobalAliasMapping(const QString &bundleID);
    void setGlobalPendingIconApplication(const QString &bundleID, const QString &iconPath);
    void clearGlobalPendingIconApplication(const QString &bundleID);
    void setGlobalStyle(const std::optional<QString> &style);
    // Forgets every icon setting and the style; answers the applications that had any, to be given their own icons.
    BerthixDomain::TextSet resetGlobalIconState();
    // Puts a copied value back whole, revision included; an equal value writes nothing.
    void restoreGlobalIconConfig(const BerthixGlobalIconConfig &config);

    // --- Saving ---
    // Saves at once when anything is unsaved, cancelling the pending debounced save; the store's error reaches the
    // caller and leaves the configuration dirty. A change made while it saves leaves it dirty too. While a busy
    // database blocks the store, the save is a try to open it instead.
    QCoro::Task<void> persistNow();
    // persistNow() with its failure recorded as a diagnostic event instead.
    QCoro::Task<void> flush();

    // Trims each entry, expands "~" and standardises user folders, and drops later duplicates; with the defaults,
    // they come first in their written form.
    static QStringList normalizedScanPaths(const QStringList &paths, bool includingDefaults);
    static const QStringList &defaultScanPaths();

private:
    void assertOnOwnerThread() const;

    // The state write rule: each write moves the generation and schedules a derivation.
    void write(const std::function<void(BerthixDockState &)> &change);
    BerthixDockReduction reduce(const BerthixDockAction &action);
    // A direct configuration edit, then the debounced save.
    void changeConfig(const std::function<void(BerthixConfig &)> &change);
    // A global-icon edit that answers whether it changed anything; only then the revision moves and a save follows.
    void changeGlobalIcons(const std::function<bool(BerthixGlobalIconConfig &)> &change);
    void storeActiveProfile(const std::function<void(BerthixProfile &)> &change);

    void scheduleSnapshotDerivation();
    void publishSnapshot(std::uint64_t generation, BerthixDockState state, BerthixMainSnapshot mainSnapshot,
                         std::shared_ptr<const BerthixAppState> appState);

    void scheduleSave();
    static QCoro::Task<void> runScheduledSave(std::weak_ptr<BerthixRuntime> weakSelf, std::shared_ptr<Clock> clock,
                                              std::chrono::milliseconds delay, BerthixConfig config,
                                              std::uint64_t revision, std::stop_token token);
    static QCoro::Task<void> persistScheduled(std::shared_ptr<BerthixRuntime> self, BerthixConfig config,
                                              std::uint64_t revision, std::stop_token token);
    static QCoro::Task<void> persistNowFor(std::shared_ptr<BerthixRuntime> self);
    // Saves the configuration on the config lane, or, made while the store was blocked, only tries to open it: the
    // stored configuration is taken in when it opens.
    static QCoro::Task<void> saveOnLane(std::shared_ptr<BerthixRuntime> self, BerthixConfig config,
                                        std::stop_token token);
    void startReopening();
    static QCoro::Task<void> runReopening(std::weak_ptr<BerthixRuntime> weakSelf, std::shared_ptr<Clock> clock,
                                          std::stop_token token);
    void takeStoredConfig(BerthixConfig stored);

    const QThread *m_owner;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<BerthixConfigStore> m_repository;
    QZAppWorkLane m_configLane;
    QZAppWorkLane m_snapshotLane;
    std::optional<PlatformAsync::TaskHandle<void>> m_pendingSave;
    std::optional<PlatformAsync::TaskHandle<void>> m_snapshotTask;
    // The store's warning as this thread knows it: the store's own changes on the config lane when it reopens.
    std::optional<BerthixConfigStoreWarning> m_loadWarning;
    // Blocked by a busy database, and so worth another try.
    bool m_mayReopen = false;
    std::optional<PlatformAsync::TaskHandle<void>> m_reopening;
    bool m_isDirty = false;
    std::uint64_t m_persistenceRevision = 0;
    std::uint64_t m_generation = 0;
    BerthixApplication::LatestValueChannel<BerthixDockStateSnapshot> m_snapshots;
    // What the last published snapshot was made from: the next derivation takes over its groups that still hold.
    std::shared_ptr<const BerthixAppState> m_derivedAppState;
    BerthixDockState m_state;
};
