/*
 * Applies one app-state intent to the runtime state by visiting its variant. Each intent kind
 * replaces or updates a few fields, and only a draft edit returns a result. Derived fields are
 * kept in step here: the scanner becomes ready with the scanned count, and the running bundle
 * identifiers are rebuilt from the running list. A status both becomes current and joins a bounded
 * recent list. Equality compares every field, with the search text compared canonically.
 */
#include "RuntimeState.h"

#include <BerthixDomain/Overloaded.h>

using Intent = BerthixAppStateIntent;
using Result = std::optional<BerthixDockLayoutEditResult>;

std::optional<BerthixDockLayoutEditResult> BerthixRuntimeState::apply(const BerthixAppStateIntent &intent)
{
    // Overloaded needs a lambda for every alternative of the intent variant; an intent kind
    // without one makes std::visit fail to compile.
    return std::visit(
        BerthixDomain::Overloaded{
            [&](const Intent::AppsScanned &change) -> Result {
                installedApps = change.apps;
                // The scanner state comes from the list size, so a scan that finds no apps is
                // still ready, with a count of 0.
                scannerState = BerthixScannerState::ready(change.apps.size());
                return std::nullopt;
            },
            [&](const Intent::RunningAppsChanged &change) -> Result {
                runningApps = change.apps;
                // The set is cleared and rebuilt rather than patched, so apps that stopped running
                // drop out, and duplicate bundle identifiers collapse into one entry.
                runningBundleIDs.clear();
                for (const BerthixDockApp &app : change.apps)
                    runningBundleIDs.insert(app.bundleID());
                return std::nullopt;
            },
            [&](const Intent::ObservedDockChanged &change) -> Result {
                observedDockItems = change.items;
                return std::nullopt;
            },
            [&](const Intent::BeginEditing &change) -> Result {
                // The session is built from runningApps as the last RunningAppsChanged set it, so
                // that intent must come first for the session to see current apps. Any session
                // already open is replaced.
                editingState = BerthixEditingState::editing(
                    BerthixDockEditSession(change.items, runningApps, change.hideNonRunning));
                return std::nullopt;
            },
            [&](const Intent::EditDraft &change) -> Result {
                const BerthixDraftEditIntent &edit = change.edit;
                // This is the only branch whose result is passed back to the caller. The intent's
                // edit acts on an editor only if editingState.edit supplies one.
                return editingState.edit([&edit](BerthixDockLayoutEditor &editor) { return edit.apply(editor); });
            },
            [&](const Intent::DockSyncChanged &change) -> Result {
                dockSyncState = change.state;
                return std::nullopt;
            },
            [&](const Intent::IconApplyChanged &change) -> Result {
                iconApplyState = change.state;
                return std::nullopt;
            },
            [&](const Intent::HueCacheUpdated &change) -> Result {
                iconHueCache = change.hues;
                return std::nullopt;
            },
            [&](const Intent::SearchQueryChanged &change) -> Result {
                searchQuery = change.text;
                return std::nullopt;
            },
            [&](const Intent::ProfileDeletionUndoAvailabilityChanged &change) -> Result {
                canUndoProfileDeletion = change.available;
                return std::nullopt;
            },
            [&](const Intent::StatusChanged &change) -> Result {
                status = change.status;
                ++statusCount; // unsigned: wraps on overflow
                recentStatuses.append(change.status);
                // Checked after appending, so the list never exceeds recentStatusLimit. With the
                // limit of 8, a ninth status drops the oldest and leaves the newest eight.
                if (recentStatuses.size() > recentStatusLimit)
                    recentStatuses.removeFirst();
                return std::nullopt;
            },
            [&](const Intent::ScanStarted &) -> Result {
                scannerState = BerthixScannerState::scanning();
                return std::nullopt;
            },
            [&](const Intent::EndEditing &) -> Result {
                // Drops the whole session, including its draft; nothing here saves it.
                editingState = BerthixEditingState::viewing();
                return std::nullopt;
            },
        },
        intent.value());
}

bool BerthixRuntimeState::operator==(const BerthixRuntimeState &other) const
{
    // statusCount is compared, so the same status told a different number of times makes two
    // states differ. searchQuery compares with textEquals rather than ==.
    return installedApps == other.installedApps && runningApps == other.runningApps
           && runningBundleIDs == other.runningBundleIDs && observedDockItems == other.observedDockItems
           && editingState == other.editingState && dockSyncState == other.dockSyncState
           && scannerState == other.scannerState && iconApplyState == other.iconApplyState
           && iconHueCache == other.iconHueCache && BerthixDomain::textEquals(searchQuery, other.searchQuery)
           && canUndoProfileDeletion == other.canUndoProfileDeletion && status == other.status
           && statusCount == other.statusCount && recentStatuses == other.recentStatuses;
}
