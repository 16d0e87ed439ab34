#pragma once

#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/RuntimeProgressStates.h>

#include <QList>
#include <QStringList>

// Whether a Dock synchronisation may start on its own: never while the user edits a layout, nor while one is being
// prepared, written or restored.
namespace BerthixDockRefreshPolicy {
bool shouldSynchronize(bool isEditing, const BerthixDockSyncState &dockSyncState);
}

// Whether the Dock must be restarted after a sync so that it draws new icons: only when icons changed and the
// sync itself did not restart it.
namespace BerthixDockRestartPolicy {
bool shouldRestartAfterDockSync(bool iconMutationRequiresRestart, bool dockLayoutDidChange);
}

namespace BerthixDockVerification {

// What the Dock must show back, tile by tile: "separator:<type>" for a separator and
// "app:<bundle id>:<standardised path>" for a complete application tile; any other tile takes no part.
QStringList identities(const QList<BerthixDockLayoutItem> &items);

} // namespace BerthixDockVerification
