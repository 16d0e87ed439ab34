/*
 * Builds the read-only app state in one private constructor that every factory goes through. The
 * configuration is normalised, the running bundle identifiers are collected, and one dock group is
 * made per profile. When a previous state is passed, each of its groups that was built from
 * exactly the same inputs is copied rather than rebuilt, so the icon states it has already built
 * carry over. withRunningBundleIDs derives the running apps from the known apps before
 * construction, and initial fills in only the hue cache and the status. Equality compares the
 * inputs and not the derived groups.
 */
#include "AppState.h"

using namespace BerthixDomain;

namespace {

// Used in the initialiser of m_config, so m_activeProfileName, which is initialised next from
// m_config.activeProfile, reads the normalised configuration.
BerthixConfig normalized(BerthixConfig config)
{
    config.ensureProfiles();
    return config;
}

} // namespace

// Members are initialised in declaration order. m_config comes before m_activeProfileName, and
// m_installedApps comes before m_scannerState, whose default counts the installed apps, so both
// read members that are already set.
BerthixAppState::BerthixAppState(BerthixConfig config, QList<BerthixDockApp> installedApps,
                                 QList<BerthixDockApp> runningApps, RuntimeValues values,
                                 const BerthixAppState *previous)
    : m_config(normalized(std::move(config)))
    , m_activeProfileName(m_config.activeProfile)
    , m_installedApps(std::move(installedApps))
    , m_runningApps(std::move(runningApps))
    , m_observedDockItems(std::move(values.observedDockItems))
    , m_editingState(std::move(values.editingState))
    , m_dockSyncState(values.dockSyncState.value_or(BerthixDockSyncState::preparing()))
    , m_scannerState(values.scannerState.value_or(BerthixScannerState::ready(m_installedApps.size())))
    , m_iconApplyState(std::move(values.iconApplyState))
    , m_iconHueCache(std::move(values.iconHueCache))
    , m_searchQuery(std::move(values.searchQuery))
    , m_canUndoProfileDeletion(values.canUndoProfileDeletion)
    , m_status(std::move(values.status))
{
    // Filled before any group is built or reused, because both the reuse test and every new group
    // take this set as an input.
    for (const BerthixDockApp &app : std::as_const(m_runningApps))
        m_runningBundleIDs.insert(app.bundleID());
    // The previous state's group of the profile, when it was built from exactly what this one would be.
    const auto reusableGroup = [&](const auto &profile) -> const BerthixDockGroupState * {
        // With no previous state, every profile gets a freshly built group.
        if (!previous)
            return nullptr;
        // Looked up by the profile's CanonicalText key, so a name in another Unicode form still
        // finds its group.
        const auto built = previous->m_groups.constFind(profile.key());
        // Any difference in the inputs rejects the old group. For example, one more running app
        // makes isBuiltFrom fail, and the group is built again.
        if (built == previous->m_groups.cend()
            || !built->isBuiltFrom(profile.key().text(), profile.value(), m_config.globalIcons, m_installedApps,
                                   m_runningBundleIDs, m_iconHueCache))
            return nullptr;
        // The pointer is read only in the loop below, where the group is copied into m_groups, so
        // previous needs to live only through this constructor.
        return &built.value();
    };
    // Walks the configured profiles, so a profile that the previous state lacked gets a new group,
    // and a group of a profile no longer configured is not carried over.
    for (auto it = m_config.profiles.cbegin(); it != m_config.profiles.cend(); ++it) {
        if (const BerthixDockGroupState *built = reusableGroup(it))
            m_groups.insert(it.key(), *built);
        else
            m_groups.insert(it.key(), BerthixDockGroupState(it.key().text(), it.value(), m_config.globalIcons,
                                                            m_installedApps, m_runningBundleIDs, m_iconHueCache));
    }
}

// Forwards everything unchanged. It is the only factory that passes a previous state for group
// reuse.
BerthixAppState BerthixAppState::withRunningApps(BerthixConfig config, QList<BerthixDockApp> installedApps,
                                                 QList<BerthixDockApp> runningApps, RuntimeValues values,
                                                 const BerthixAppState *previous)
{
    return BerthixAppState(std::move(config), std::move(installedApps), std::move(runningApps), std::move(values),
                           previous);
}

BerthixAppState BerthixAppState::withRunningBundleIDs(BerthixConfig config, QList<BerthixDockApp> installedApps,
                                                      const TextSet &runningBundleIDs, RuntimeValues values)
{
    // Normalised before the known apps are gathered, so the tiles of profiles that ensureProfiles
    // adds count as well.
    config.ensureProfiles();
    QList<BerthixDockApp> runningApps;
    // The candidates are the installed apps followed by the tile apps, passed through uniqueApps.
    // Only candidates whose identifiers are in the set are kept, so an unknown identifier yields
    // no app.
    for (const BerthixDockApp &app :
         BerthixDockGroupState::uniqueApps(installedApps + normalizedConfiguredApps(config))) {
        if (runningBundleIDs.contains(app.bundleID()))
            runningApps.append(app);
    }
    // No previous state is passed here, so every group is built fresh.
    return BerthixAppState(std::move(config), std::move(installedApps), std::move(runningApps), std::move(values));
}

BerthixAppState BerthixAppState::initial(BerthixConfig config, QList<BerthixDockApp> installedApps,
                                         QList<BerthixDockApp> runningApps, TextMap<double> iconHueCache,
                                         BerthixStatus status)
{
    // All other values keep the AppStateRuntimeValues defaults: dock sync starts preparing, and
    // the scanner starts ready with the installed count.
    RuntimeValues values;
    values.iconHueCache = std::move(iconHueCache);
    values.status = std::move(status);
    return BerthixAppState(std::move(config), std::move(installedApps), std::move(runningApps), std::move(values));
}

BerthixDockGroupState BerthixAppState::activeGroup() const
{
    const auto group = m_groups.constFind(m_activeProfileName);
    if (group != m_groups.cend())
        return group.value();
    // This fallback is built anew on each call and is never stored in m_groups.
    return BerthixDockGroupState(m_activeProfileName, BerthixProfile::empty(), m_config.globalIcons, m_installedApps,
                                 m_runningBundleIDs, m_iconHueCache);
}

QList<BerthixDockApp> BerthixAppState::normalizedConfiguredApps(const BerthixConfig &config)
{
    QList<BerthixDockApp> apps;
    // Walks profileOrder rather than the hash, so the result follows profile order. A name in the
    // order that has no profile is skipped.
    for (const QString &name : config.profileOrder) {
        const auto profile = config.profiles.constFind(name);
        if (profile == config.profiles.cend())
            continue;
        for (const BerthixDockLayoutItem &item : profile->dockLayout) {
            // Only tiles that asDockApp converts contribute. Every other tile yields nothing.
            if (std::optional<BerthixDockApp> app = item.asDockApp())
                apps.append(std::move(*app));
        }
    }
    return apps;
}

bool BerthixAppState::isCatalogLoading() const
{
    const BerthixScannerState::Case &scanner = m_scannerState.value();
    // For example, an empty list while the scanner is Scanning counts as loading. A non-empty
    // list, or any other scanner case, does not.
    return m_installedApps.isEmpty()
           && (std::holds_alternative<BerthixScannerState::Idle>(scanner)
               || std::holds_alternative<BerthixScannerState::Scanning>(scanner));
}

bool BerthixAppState::operator==(const BerthixAppState &other) const
{
    // The groups are not compared: they derive from the configuration, the applications and the hue cache alone.
    return m_config == other.m_config && textEquals(m_activeProfileName, other.m_activeProfileName)
           && m_installedApps == other.m_installedApps && m_runningApps == other.m_runningApps
           && m_runningBundleIDs == other.m_runningBundleIDs && m_observedDockItems == other.m_observedDockItems
           && m_editingState == other.m_editingState && m_dockSyncState == other.m_dockSyncState
           && m_scannerState == other.m_scannerState && m_iconApplyState == other.m_iconApplyState
           && m_iconHueCache == other.m_iconHueCache && textEquals(m_searchQuery, other.m_searchQuery)
           && m_canUndoProfileDeletion == other.m_canUndoProfileDeletion && m_status == other.m_status;
}
