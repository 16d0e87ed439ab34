#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <cstdint>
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
    // How many statuses were told: the same status told twice is two events for the user.
    std::uint64_t statusCount = 0;
    // The last statuses told, the newest last: a window that draws only the newest of several quick states still
    // tells each status of them. A burst of more than the limit between two drawings loses its oldest.
    QList<BerthixStatus> recentStatuses;
    static constexpr qsizetype recentStatusLimit = 8;

    // The edit's result for a draft edit (`ignored` while viewing), absent for every other intent.
    std::optional<BerthixDockLayoutEditResult> apply(const BerthixAppStateIntent &intent);

    bool operator==(const BerthixRuntimeState &other) const;
};
