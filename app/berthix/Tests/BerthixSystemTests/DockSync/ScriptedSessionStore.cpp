/*
 * Keeps the session in the shared state, appends each call to its log, and throws
 * SessionStoreFailure from a persist whose 1-based number is listed in failingPersists.
 */
#include "ScriptedSessionStore.h"

namespace DockSyncTesting {

QCoro::Task<std::optional<BerthixDockManagementSession>> ScriptedSessionStore::loadDockManagementSession()
{
    m_state->log.append(QStringLiteral("load"));
    // A copy first: GCC 12 moves from a member named in co_return.
    std::optional<BerthixDockManagementSession> session = m_state->session;
    co_return session;
}

QCoro::Task<void> ScriptedSessionStore::persistDockManagementSession(BerthixDockManagementSession session)
{
    m_state->log.append(QStringLiteral("persist ") + toRaw(session.phase));
    // The count rises before the check, including for failing persists, so {3} fails only the
    // third persist. A failed persist has already logged its phase but leaves the held session
    // unchanged.
    if (m_state->failingPersists.contains(++m_state->persistCount))
        throw SessionStoreFailure();
    m_state->session = std::move(session);
    co_return;
}

QCoro::Task<void> ScriptedSessionStore::clearDockManagementSession()
{
    m_state->log.append(QStringLiteral("clear"));
    m_state->session.reset();
    co_return;
}

} // namespace DockSyncTesting
