// Building the main window's snapshot from the app state: what the dock strip shows, the app grid's list and the
// profile cards.
#include "AppState.h"

#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/LocalizedText.h>
#include <BerthixDomain/SortMode.h>
#include <BerthixDomain/TargetLayout.h>

using namespace BerthixDomain;

namespace {

// Keeps the applications whose name contains the query, in the order given, so a sorted list stays
// sorted. An empty query returns the list unchanged.
QList<BerthixDockApp> searched(const QList<BerthixDockApp> &apps, const LocalizedSearchQuery &query)
{
    if (query.isEmpty())
        return apps;
    QList<BerthixDockApp> found;
    for (const BerthixDockApp &app : apps) {
        // Only the displayed name is searched, not the bundle ID or path.
        if (query.isFoundIn(app.name()))
            found.append(app);
    }
    return found;
}

// Before the Dock has been read after the start's sync (or any sync) it shows what it showed before: at a start the
// user's own Dock, kept for the restore, which the profile named above the strip does not hold. The profile is the
// true picture until then.
bool dockReadShowsTheProfile(const BerthixDockSyncState &state)
{
    // This is true in every sync state except Preparing and Applying. In those two, the last Dock
    // read may still show the Dock from before the sync, so the preview falls back to the profile.
    return !std::holds_alternative<BerthixDockSyncState::Preparing>(state.value())
           && !std::holds_alternative<BerthixDockSyncState::Applying>(state.value());
}

} // namespace

// For each running application, keeps its bundle ID, path and name but takes the icon path, last
// use, use count and hue from a known entry. That entry is looked up first among the group's
// installed apps, then in the given tiles. An application known to neither is kept as it came. The
// result has the same order and count as runningApps.
QList<BerthixDockApp> BerthixAppState::resolvedRunningApps(const BerthixDockGroupState &group,
                                                           const QList<BerthixDockLayoutItem> &configuredItems,
                                                           const QList<BerthixDockApp> &runningApps)
{
    const auto known = [&](const QString &bundleID) -> std::optional<BerthixDockApp> {
        if (std::optional<BerthixDockApp> installed = group.installedApp(bundleID))
            return installed;
        for (const BerthixDockLayoutItem &item : configuredItems) {
            std::optional<BerthixDockApp> configured = item.asDockApp();
            // The first tile with a matching bundle ID wins; later tiles of the same application
            // are not looked at.
            if (configured && textEquals(configured->bundleID(), bundleID))
                return configured;
        }
        return std::nullopt;
    };
    QList<BerthixDockApp> resolved;
    resolved.reserve(runningApps.size());
    for (const BerthixDockApp &running : runningApps) {
        const std::optional<BerthixDockApp> catalog = known(running.bundleID());
        if (!catalog) {
            resolved.append(running);
            continue;
        }
        resolved.append(BerthixDockApp(running.bundleID(), running.path(), running.name(), catalog->iconPath(),
                                       catalog->lastUsed(), catalog->useCount(), catalog->colorHue()));
    }
    return resolved;
}

BerthixMainSnapshot BerthixAppState::makeSnapshot(const std::optional<BerthixStatus> &status) const
{
    const BerthixDockGroupState group = activeGroup();
    // The stored sort mode is read with recent passed as the fallback.
    const BerthixSortMode mode = berthixSortModeFromStored(m_config.gridSortMode, BerthixSortMode::recent);
    const std::optional<BerthixDockEditSession> &session = m_editingState.editingSession();
    const bool editing = session.has_value();

    // The draft or the profile's tiles with the global icons applied. They feed both the editing
    // preview and configuredApps below.
    const QList<BerthixDockLayoutItem> shownItems = BerthixDockTargetLayout::applyingGlobalIcons(
        editing ? session->draftItems() : group.configuredItems(), group.globalIcons());

    // The draft while editing; else the Dock as last read once it shows what the profile's sync wrote, else the
    // active profile.
    BerthixDockPreviewComposition composition;
    if (editing) {
        // While editing, the current running applications decide visibility. The applications
        // running when editing began are passed as the transient ones, so the extra running tiles
        // do not come and go during the session.
        composition = BerthixDockTargetLayout::previewComposition(
            shownItems, group.hideNonRunning(), resolvedRunningApps(group, shownItems, m_runningApps),
            resolvedRunningApps(group, shownItems, session->baselineRunningApps()), group.globalIcons(), session);
    } else if (m_observedDockItems.isEmpty() || !dockReadShowsTheProfile(m_dockSyncState)) {
        // Outside editing, one resolved list serves both as what decides visibility and as the
        // source of transient tiles.
        const QList<BerthixDockApp> running = resolvedRunningApps(group, group.configuredItems(), m_runningApps);
        composition = BerthixDockTargetLayout::previewComposition(group.configuredItems(), group.hideNonRunning(),
                                                                  running, running, group.globalIcons(), std::nullopt);
    } else {
        // Every tile comes from the last Dock read and carries observedSystem ownership.
        composition = BerthixDockTargetLayout::observedComposition(m_observedDockItems);
    }

    QList<BerthixDockLayoutItem> configuredItems;
    // While editing, the editor works on the whole draft, hidden tiles included. Otherwise it gets
    // the tiles of the composition: the shown profile tiles plus transient running ones, or the
    // observed Dock's tiles.
    if (editing) {
        configuredItems = shownItems;
    } else {
        configuredItems.reserve(composition.items.size());
        for (const BerthixDockPreviewItemSnapshot &tile : std::as_const(composition.items))
            configuredItems.append(tile.item);
    }

    // The grid's list: the catalog sorted, then searched.
    const QList<BerthixDockApp> installed = group.sortedPresentationApps(mode);
    // The catalog is sorted before the search, so the search keeps the sort order, and
    // installed.size() below is the total before the search.
    const QList<BerthixDockApp> gridApps = searched(installed, LocalizedSearchQuery(m_searchQuery));

    QList<BerthixProfilePreviewSnapshot> previews;
    // Names in the profile order with no matching group are skipped, so the cards follow the
    // stored order without gaps.
    for (const QString &name : m_config.profileOrder) {
        const auto card = m_groups.constFind(name);
        if (card != m_groups.cend())
            previews.append({name, card->configuredItems(), card->profile().createdAt});
    }

    // Fields are given in declaration order. A passed status overrides the stored one, hidden
    // draft items are kept only while editing, and statusCount and recentStatuses are left at
    // their defaults of 0 and empty.
    return BerthixMainSnapshot{
        editing,
        group.hideNonRunning(),
        m_dockSyncState,
        m_canUndoProfileDeletion,
        toRaw(mode),
        m_config.globalIcons.activeStyle,
        m_config.globalIcons.revision,
        status.value_or(m_status),
        std::move(configuredItems),
        group.configuredItems(),
        std::move(composition.items),
        editing ? std::move(composition.hiddenDraftItems) : QList<BerthixHiddenDockItemSnapshot>(),
        std::move(previews),
        BerthixDockLayoutEditor::apps(shownItems),
        std::move(gridApps),
        installed.size(),
        isCatalogLoading(),
        m_searchQuery,
        m_config.scanPaths,
        m_runningBundleIDs,
        group.customIconBundleIDs(),
    };
}
