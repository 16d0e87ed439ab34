/*
 * Equality for the main window's snapshot and its slices, and the accessors that cut one slice per
 * region out of the full snapshot. A region compares the slice it gets with the one it drew last,
 * so each accessor copies exactly the fields that region reads. Text fields compare through
 * textEquals, while lists, sets, counts and flags use their own ==. The full snapshot's ==
 * compares every one of its fields.
 */
#include "MainSnapshot.h"

using BerthixDomain::textEquals;
using BerthixDomain::textListsEqual;

// The name goes through textEquals rather than QString's ==, so two cards whose names textEquals
// treats as equal do not redraw; createdAt is an optional, so two absent dates are equal.
bool BerthixProfilePreviewSnapshot::operator==(const BerthixProfilePreviewSnapshot &other) const
{
    return textEquals(name, other.name) && configuredItems == other.configuredItems && createdAt == other.createdAt;
}

bool BerthixToolbarSnapshot::operator==(const BerthixToolbarSnapshot &other) const
{
    // All nine toolbar fields take part, so a changed visible count alone, as when the search
    // narrows, is enough to redraw the toolbar.
    return isEditingLayout == other.isEditingLayout && hideNonRunning == other.hideNonRunning
           && dockSyncState == other.dockSyncState && canUndoProfileDeletion == other.canUndoProfileDeletion
           && textEquals(gridSortMode, other.gridSortMode) && textEquals(activeStyle, other.activeStyle)
           && textEquals(searchQuery, other.searchQuery) && installedAppTotalCount == other.installedAppTotalCount
           && visibleInstalledAppCount == other.visibleInstalledAppCount;
}

bool BerthixStyleSnapshot::operator==(const BerthixStyleSnapshot &other) const
{
    return textEquals(activeStyle, other.activeStyle) && iconRevision == other.iconRevision
           && customIconBundleIDs == other.customIconBundleIDs;
}

// Values follow the struct's declaration order. The last one is the size of installedApps, the
// list after the search, while installedAppTotalCount is the count before it: 40 catalog apps with
// 3 matching give 40 and 3.
BerthixToolbarSnapshot BerthixMainSnapshot::toolbarSlice() const
{
    return {isEditingLayout, hideNonRunning, dockSyncState,          canUndoProfileDeletion, gridSortMode,
            activeStyle,     searchQuery,    installedAppTotalCount, installedApps.size()};
}

BerthixProfileSnapshot BerthixMainSnapshot::profileSlice() const
{
    // iconRevision is carried so the cards redraw when icons change even though their names and
    // tiles did not.
    return {isEditingLayout, iconRevision, profilePreviews};
}

BerthixDockSnapshot BerthixMainSnapshot::dockSlice() const
{
    return {isEditingLayout, iconRevision,     configuredItems,    dockPreviewItems,
            hiddenDockItems, runningBundleIDs, customIconBundleIDs};
}

BerthixGridSnapshot BerthixMainSnapshot::gridSlice() const
{
    // The pinned set holds the bundle IDs of configuredApps: the draft's applications while
    // editing, else the active profile's. A bundle ID that appears on two tiles is held once.
    BerthixDomain::TextSet pinned;
    for (const BerthixDockApp &app : configuredApps)
        pinned.insert(app.bundleID());
    // hasCatalogContent uses the count before the search, so a search that matches nothing leaves
    // apps empty but still reports a catalog with applications.
    return {isEditingLayout,  iconRevision, installedApps,   installedAppTotalCount > 0,
            isCatalogLoading, pinned,       runningBundleIDs};
}

BerthixStyleSnapshot BerthixMainSnapshot::styleSlice() const
{
    return {activeStyle, iconRevision, customIconBundleIDs};
}

// statusCount is compared too, so telling a status equal to the last one still makes two snapshots
// differ and the window learns of it.
bool BerthixMainSnapshot::operator==(const BerthixMainSnapshot &other) const
{
    return isEditingLayout == other.isEditingLayout && hideNonRunning == other.hideNonRunning
           && dockSyncState == other.dockSyncState && canUndoProfileDeletion == other.canUndoProfileDeletion
           && textEquals(gridSortMode, other.gridSortMode) && textEquals(activeStyle, other.activeStyle)
           && iconRevision == other.iconRevision && status == other.status && configuredItems == other.configuredItems
           && savedConfiguredItems == other.savedConfiguredItems && dockPreviewItems == other.dockPreviewItems
           && hiddenDockItems == other.hiddenDockItems && profilePreviews == other.profilePreviews
           && configuredApps == other.configuredApps && installedApps == other.installedApps
           && installedAppTotalCount == other.installedAppTotalCount && isCatalogLoading == other.isCatalogLoading
           && textEquals(searchQuery, other.searchQuery) && textListsEqual(scanPaths, other.scanPaths)
           && runningBundleIDs == other.runningBundleIDs && customIconBundleIDs == other.customIconBundleIDs
           && statusCount == other.statusCount && recentStatuses == other.recentStatuses;
}
