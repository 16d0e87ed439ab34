#pragma once

#include <QStringList>

#include <memory>
#include <stdexcept>

#include <BerthixSystem/DockSync/BerthixDockManagementSessionAccess.h>

namespace DockSyncTesting {

class SessionStoreFailure : public std::runtime_error
{
public:
    SessionStoreFailure()
        : std::runtime_error("scripted session store failure")
    {
    }
};

// What the scripted store holds and logs; shared with the test after the engine has taken the store.
struct ScriptedSessionState
{
    std::optional<BerthixDockManagementSession> session;
    // One line per operation: "load", "persist <phase>", "clear".
    QStringList log;
    // The persists (counted from 1) that fail with SessionStoreFailure, leaving the held session as it was.
    QList<int> failingPersists;
    int persistCount = 0;
};

// An in-memory session store that logs its operations and fails the persists it is told to.
class ScriptedSessionStore final : public BerthixDockManagementSessionAccess
{
public:
    explicit ScriptedSessionStore(std::shared_ptr<ScriptedSessionState> state)
        : m_state(std::move(state))
    {
    }

    QCoro::Task<std::optional<BerthixDockManagementSession>> loadDockManagementSession() override;
    QCoro::Task<void> persistDockManagementSession(BerthixDockManagementSession session) override;
    QCoro::Task<void> clearDockManagementSession() override;

private:
    std::shared_ptr<ScriptedSessionState> m_state;
};

} // namespace DockSyncTesting
