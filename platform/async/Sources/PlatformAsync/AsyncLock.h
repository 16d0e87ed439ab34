#pragma once

#include <QCoro/QCoroTask>

#include <memory>
#include <stop_token>

namespace PlatformAsync {

// A first-come-first-served lock for coroutines of one thread. Use it where an owner's coroutines must not interleave
// across their awaits (an actor's re-entrant methods that read, await, then write). lock() hands out a Guard that
// releases on every exit path; the lock passes straight to the longest waiter, so a newcomer never overtakes the
// queue. A waiter whose token stops leaves the queue with CancellationError; a stopped token fails at once, even when
// the lock is free. Guards may outlive the lock object.
class AsyncLock
{
    struct State;

public:
    // Holds the lock until destroyed, moved from, or unlock()ed.
    class Guard
    {
    public:
        Guard() = default;
        Guard(Guard &&other) noexcept;
        Guard &operator=(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard();

        bool ownsLock() const { return m_state != nullptr; }
        void unlock();

    private:
        friend class AsyncLock;
        explicit Guard(std::shared_ptr<State> state);

        std::shared_ptr<State> m_state;
    };

    AsyncLock();
    AsyncLock(const AsyncLock &) = delete;
    AsyncLock &operator=(const AsyncLock &) = delete;
    ~AsyncLock();

    QCoro::Task<Guard> lock(std::stop_token token = {}) const;
    bool isLocked() const;

private:
    static QCoro::Task<Guard> acquire(std::shared_ptr<State> state, std::stop_token token);

    std::shared_ptr<State> m_state;
};

} // namespace PlatformAsync
