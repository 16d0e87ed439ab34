#include "BerthixVolatileDockManagementSessionStore.h"

#include <utility>

BerthixVolatileDockManagementSessionStore::BerthixVolatileDockManagementSessionStore(
    std::optional<BerthixDockManagementSession> session)
    : m_session(std::move(session))
{
}

// None of the operations suspends, so each runs whole before any other call on the same thread.

QCoro::Task<std::optional<BerthixDockManagementSession>>
BerthixVolatileDockManagementSessionStore::loadDockManagementSession()
{
    // A copy first: GCC 12 moves from a member named in co_return, which would empty the held session.
    std::optional<BerthixDockManagementSession> session = m_session;
    co_return session;
}

QCoro::Task<void> BerthixVolatileDockManagementSessionStore::persistDockManagementSession(
    BerthixDockManagementSession session)
{
    m_session = std::move(session);
    co_return;
}

QCoro::Task<void> BerthixVolatileDockManagementSessionStore::clearDockManagementSession()
{
    m_session.reset();
    co_return;
}
