/*
 * The lock object and every Guard share one State through shared_ptr. acquire() takes a free lock
 * at once and otherwise queues a Waiter and suspends. When a Guard lets go, release() hands the
 * lock to the first queued waiter that accepts it, or marks it free when none does.
 */
#include "AsyncLock.h"

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Waiter.h>

#include <deque>
#include <utility>

namespace PlatformAsync {

// Touched only on the owning thread; waiters may be cancelled from elsewhere, which their own lock covers.
struct AsyncLock::State
{
    void release()
    {
        // A waiter whose resolve() refuses is dropped and the next one is tried, so no waiter is
        // left stranded.
        while (!waiters.empty()) {
            std::shared_ptr<detail::Waiter<bool>> next = std::move(waiters.front());
            waiters.pop_front();
            if (next->resolve(true))
                return; // handed over: the lock stays held, now by `next`
        }
        locked = false;
    }

    bool locked = false;
    std::deque<std::shared_ptr<detail::Waiter<bool>>> waiters;
};

AsyncLock::Guard::Guard(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

AsyncLock::Guard::Guard(Guard &&other) noexcept
    : m_state(std::exchange(other.m_state, nullptr))
{
}

AsyncLock::Guard &AsyncLock::Guard::operator=(Guard &&other) noexcept
{
    if (this != &other) {
        // Moving into a Guard first releases the lock it already held.
        unlock();
        m_state = std::exchange(other.m_state, nullptr);
    }
    return *this;
}

AsyncLock::Guard::~Guard()
{
    unlock();
}

void AsyncLock::Guard::unlock()
{
    if (m_state)
        std::exchange(m_state, nullptr)->release();
}

AsyncLock::AsyncLock()
    : m_state(std::make_shared<State>())
{
}

AsyncLock::~AsyncLock() = default;

QCoro::Task<AsyncLock::Guard> AsyncLock::lock(std::stop_token token) const
{
    // The coroutine gets its own copy of the State pointer, so a pending lock() keeps the State
    // alive even after the AsyncLock is destroyed.
    return acquire(m_state, std::move(token));
}

bool AsyncLock::isLocked() const
{
    return m_state->locked;
}

QCoro::Task<AsyncLock::Guard> AsyncLock::acquire(std::shared_ptr<State> state, std::stop_token token)
{
    throwIfCancelled(token);
    if (!state->locked) {
        state->locked = true;
        co_return Guard(std::move(state));
    }
    auto waiter = std::make_shared<detail::Waiter<bool>>();
    state->waiters.push_back(waiter);
    co_await detail::waitFor(std::move(waiter), std::move(token));
    // release() left `locked` true when it handed over, so this Guard takes over a lock that is
    // still marked held.
    co_return Guard(std::move(state));
}

} // namespace PlatformAsync
