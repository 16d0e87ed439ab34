#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/AppStateIntent.h>
#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/EditingSession.h>
#include <BerthixDomain/RuntimeProgressStates.h>
#include <BerthixDomain/Status.h>

// What the program learns while it runs and never persists. It changes only through `apply`, one intent at a
// time; every field starts at the value given here.
struct BerthixRuntimeState
{
    // As handed over by the last catalog scan.
    QList<BerthixDockApp> installedApps;
    QList<BerthixDockApp> runningApps;
    // Kept in step with `runningApps` by `apply`.
    BerthixDomain::TextSet runningBundleIDs;
    // The Dock's layout as last read.
    QList<BerthixDockLayoutItem> observedDockItems;
    BerthixEditingState editingState = BerthixEditingState::viewing();
    BerthixDockSyncState dockSyncState = BerthixDockSyncState::preparing();
    BerthixScannerState scannerState = BerthixScannerState::idle();
    BerthixIconApplyState iconApplyState = BerthixIconApplyState::idle();
    BerthixDomain::TextMap<double> iconHueCache;
    // As typed: neither trimmed nor case-folded.
    QString searchQuery;
    bool canUndoProfileDeletion = false;
    BerthixStatus status = BerthixStatus::none();

    // The edit's result for a draft edit (`ignored` while viewing), absent for every other intent.
    std::optional<BerthixDockLayoutEditResult> apply(const BerthixAppStateIntent &intent);

    bool operator==(const BerthixRuntimeState &other) const;
};
