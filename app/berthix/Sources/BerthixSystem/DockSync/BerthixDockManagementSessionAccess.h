#pragma once

#include <QCoro/QCoroTask>

#include <optional>

#include <BerthixSystem/DockSync/BerthixDockManagementSession.h>

// Where the sync engine keeps its management session. Each implementation runs its operations one at a time;
// ordering whole begin, sync and restore sequences is the engine's business.
class BerthixDockManagementSessionAccess
{
public:
    virtual ~BerthixDockManagementSessionAccess() = default;

    // The stored session, or none.
    virtual QCoro::Task<std::optional<BerthixDockManagementSession>> loadDockManagementSession() = 0;
    // Stores the session in place of whatever was stored.
    virtual QCoro::Task<void> persistDockManagementSession(BerthixDockManagementSession session) = 0;
    virtual QCoro::Task<void> clearDockManagementSession() = 0;
};
