#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/Config.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockGroupState.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/EditingSession.h>
#include <BerthixDomain/MainSnapshot.h>
#include <BerthixDomain/RuntimeProgressStates.h>
#include <BerthixDomain/Status.h>

namespace BerthixDomain {

// The app state's runtime values besides the applications. A builder that sets none gets these.
struct AppStateRuntimeValues
{
    QList<BerthixDockLayoutItem> observedDockItems{};
    BerthixEditingState editingState = BerthixEditingState::viewing();
    // Absent: `preparing`.
    std::optional<BerthixDockSyncState> dockSyncState{};
    // Absent: ready, counting the installed applications.
    std::optional<BerthixScannerState> scannerState{};
    BerthixIconApplyState iconApplyState = BerthixIconApplyState::idle();
    BerthixDomain::TextMap<double> iconHueCache{};
    QString searchQuery{};
    bool canUndoProfileDeletion = false;
    BerthixStatus status = BerthixStatus::none();
};

} // namespace BerthixDomain

// The derived, read-only picture of the configuration and the runtime that the main window is drawn from, with one
// group per profile. Built in one step and never changed; nothing of it is cached between derivations, though each
// group builds its icon states only when they are first read.
class BerthixAppState
{
public:
    using RuntimeValues = BerthixDomain::AppStateRuntimeValues;

    // The running applications as given; the dock state derives its app state this way. A group of `previous` built
    // from the same profile, icons, applications, running set and hue cache is taken as it is, with the icon states
    // it has built: a change that leaves them alone (a search, a status) builds no group again.
    static BerthixAppState withRunningApps(BerthixConfig config, QList<BerthixDockApp> installedApps,
                                           QList<BerthixDockApp> runningApps, RuntimeValues values = {},
                                           const BerthixAppState *previous = nullptr);
    // The running applications are the known ones (installed, then those of the profiles' tiles) whose bundle
    // identifiers are given; an identifier of no known application is dropped.
    static BerthixAppState withRunningBundleIDs(BerthixConfig config, QList<BerthixDockApp> installedApps,
                                                const BerthixDomain::TextSet &runningBundleIDs,
                                                RuntimeValues values = {});
    // The state of a fresh session.
    static BerthixAppState initial(BerthixConfig config, QList<BerthixDockApp> installedApps,
                                   QList<BerthixDockApp> runningApps, BerthixDomain::TextMap<double> iconHueCache = {},
                                   BerthixStatus status = BerthixStatus::none());

    // Normalised by `ensureProfiles()`.
    const BerthixConfig &config() const { return m_config; }
    // One per profile, keyed by the profile's name.
    const BerthixDomain::TextMap<BerthixDockGroupState> &groups() const { return m_groups; }
    const QString &activeProfileName() const { return m_activeProfileName; }
    const QList<BerthixDockApp> &installedApps() const { return m_installedApps; }
    const QList<BerthixDockApp> &runningApps() const { return m_runningApps; }
    // Always those of `runningApps`.
    const BerthixDomain::TextSet &runningBundleIDs() const { return m_runningBundleIDs; }
    const QList<BerthixDockLayoutItem> &observedDockItems() const { return m_observedDockItems; }
    const BerthixEditingState &editingState() const { return m_editingState; }
    const BerthixDockSyncState &dockSyncState() const { return m_dockSyncState; }
    const BerthixScannerState &scannerState() const { return m_scannerState; }
    // No applications, and no scan has handed any over or failed yet: the catalog is still being read.
    bool isCatalogLoading() const;
    const BerthixIconApplyState &iconApplyState() const { return m_iconApplyState; }
    const BerthixDomain::TextMap<double> &iconHueCache() const { return m_iconHueCache; }
    // As typed.
    const QString &searchQuery() const { return m_searchQuery; }
    bool canUndoProfileDeletion() const { return m_canUndoProfileDeletion; }
    const BerthixStatus &status() const { return m_status; }

    // The active profile's group; should it be missing, the group of an empty profile of that name.
    BerthixDockGroupState activeGroup() const;

    // The main window's picture of this state; a given status replaces the state's own in the snapshot.
    BerthixMainSnapshot makeSnapshot(const std::optional<BerthixStatus> &status) const;

    bool operator==(const BerthixAppState &other) const;

private:
    BerthixAppState(BerthixConfig config, QList<BerthixDockApp> installedApps, QList<BerthixDockApp> runningApps,
                    RuntimeValues values, const BerthixAppState *previous = nullptr);

    // The applications of every profile's complete tiles, in profile order and tile order, repeats kept.
    static QList<BerthixDockApp> normalizedConfiguredApps(const BerthixConfig &config);
    // Running applications with the icon path, dates, use count and hue of the known application of their bundle
    // identifier (installed first, then of the given tiles); their own bundle identifier, path and name are kept.
    static QList<BerthixDockApp> resolvedRunningApps(const BerthixDockGroupState &group,
                                                     const QList<BerthixDockLayoutItem> &configuredItems,
                                                     const QList<BerthixDockApp> &runningApps);

    BerthixConfig m_config;
    BerthixDomain::TextMap<BerthixDockGroupState> m_groups;
    QString m_activeProfileName;
    QList<BerthixDockApp> m_installedApps;
    QList<BerthixDockApp> m_runningApps;
    BerthixDomain::TextSet m_runningBundleIDs;
    QList<BerthixDockLayoutItem> m_observedDockItems;
    BerthixEditingState m_editingState;
    BerthixDockSyncState m_dockSyncState;
    BerthixScannerState m_scannerState;
    BerthixIconApplyState m_iconApplyState;
    BerthixDomain::TextMap<double> m_iconHueCache;
    QString m_searchQuery;
    bool m_canUndoProfileDeletion;
    BerthixStatus m_status;
};
