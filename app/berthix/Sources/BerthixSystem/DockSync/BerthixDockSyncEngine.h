#pragma once

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <optional>
#include <stop_token>

#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixSystem/Dock/BerthixDockManagedRestoreResult.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <BerthixSystem/DockSync/BerthixDockManagementSession.h>
#include <BerthixSystem/DockSync/BerthixDockManagementSessionAccess.h>
#include <BerthixSystem/DockSync/BerthixDockSyncEngineError.h>

namespace BerthixSystem {
struct DockSyncEngineState;
}

// The only component that changes the user's Dock inside a management session. Before the Dock is touched and
// again after, the session on disk says what the Dock held before Berthix first wrote, what Berthix last wrote
// and what it is writing now, so that the user's Dock can be put back at quit and after a crash.
//
// Begin, sync, restore and recover run strictly one at a time in the order they were called, across every
// suspension, and a waiting operation waits for its turn even when its caller is cancelled. Cancellation reaches
// only the Dock steps, through the token: a cancelled Dock step counts as a failure of that step. Confined to the
// thread that made it; operations may outlive the engine object.
class BerthixDockSyncEngine final
{
public:
    BerthixDockSyncEngine(BerthixDockStore dockStore, std::unique_ptr<BerthixDockManagementSessionAccess> sessionStore);
    ~BerthixDockSyncEngine();
    BerthixDockSyncEngine(const BerthixDockSyncEngine &) = delete;
    BerthixDockSyncEngine &operator=(const BerthixDockSyncEngine &) = delete;

    // The stored session, unchanged, or a new one taken from a fresh Dock export and persisted.
    // Throws sessionAlreadyRestored for a stored session that has been restored.
    QCoro::Task<BerthixDockManagementSession> beginSession(std::stop_token token = {});
    // Writes the layout to the Dock inside the session; true when the Dock changed. A failed write is rolled back
    // to the earlier managed state (or the launch baseline) and its error thrown.
    QCoro::Task<bool> sync(QList<BerthixDockLayoutItem> orderedItems, bool refreshTileIdentities = false,
                           std::stop_token token = {});
    // Puts the user's Dock back and ends the session; noChanges when there is none.
    QCoro::Task<BerthixDockManagedRestoreResult> restoreSession(std::stop_token token = {});
    // As restoreSession(), but none at all when no session is stored.
    QCoro::Task<std::optional<BerthixDockManagedRestoreResult>> recoverInterruptedSession(std::stop_token token = {});

private:
    // Shared with every running operation, so that one may finish after the engine object has gone.
    std::shared_ptr<BerthixSystem::DockSyncEngineState> m_state;
};
