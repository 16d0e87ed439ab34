#pragma once

#include <QAbstractEventDispatcher>
#include <QPointer>

#include <PlatformAsync/CancellationError.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <utility>
#include <variant>

// The one suspension mechanism under every piece of the kit. Not for use outside it.
namespace PlatformAsync::detail {

// Resumes `handle` through a queued call on `loop`, the event loop of the thread the coroutine suspended on. Nothing
// happens when that loop is gone: the coroutine could never run again anyway.
void resumeOn(const QPointer<QAbstractEventDispatcher> &loop, std::coroutine_handle<> handle);

// Where one suspended coroutine meets whoever settles its outcome: a value, an error, or cancellation. The first
// settlement wins and later ones change nothing. Settling is safe from any thread; the coroutine always resumes
// through its own thread's event loop, never on the settler's stack, so a waker (another thread, a lock holder
// releasing, a sender) never runs someone else's coroutine inline.
template<typename T>
class Waiter
{
public:
    // Moves `value` in only when this settles the waiter, so a refused value can go elsewhere.
    bool resolve(T &&value)
    {
        return settle([&](Outcome &outcome) { outcome.template emplace<valueIndex>(std::move(value)); });
    }

    bool fail(std::exception_ptr error)
    {
        return settle([&](Outcome &outcome) { outcome.template emplace<errorIndex>(std::move(error)); });
    }

    bool cancel() { return fail(std::make_exception_ptr(CancellationError())); }

    bool isSettled() const
    {
        std::lock_guard lock(m_mutex);
        return m_outcome.index() != pendingIndex;
    }

    // Returns false (do not suspend) when the outcome is already there.
    bool suspend(std::coroutine_handle<> handle)
    {
        QPointer<QAbstractEventDispatcher> loop = QAbstractEventDispatcher::instance();
        if (!loop)
            throw std::logic_error("PlatformAsync: a coroutine can only wait on a thread with an event loop");
        std::lock_guard lock(m_mutex);
        if (m_outcome.index() != pendingIndex)
            return false;
        m_handle = handle;
        m_loop = std::move(loop);
        return true;
    }

    // The settled outcome: the value, or the error rethrown.
    T take()
    {
        std::lock_guard lock(m_mutex);
        if (m_outcome.index() == errorIndex)
            std::rethrow_exception(std::get<errorIndex>(m_outcome));
        return std::move(std::get<valueIndex>(m_outcome));
    }

private:
    static constexpr std::size_t pendingIndex = 0;
    static constexpr std::size_t valueIndex = 1;
    static constexpr std::size_t errorIndex = 2;
    using Outcome = std::variant<std::monostate, T, std::exception_ptr>;

    template<typename Fill>
    bool settle(Fill fill)
    {
        std::coroutine_handle<> handle;
        QPointer<QAbstractEventDispatcher> loop;
        {
            std::lock_guard lock(m_mutex);
            if (m_outcome.index() != pendingIndex)
                return false;
            fill(m_outcome);
            handle = std::exchange(m_handle, {});
            loop = m_loop;
        }
        if (handle)
            resumeOn(loop, handle);
        return true;
    }

    mutable std::mutex m_mutex;
    Outcome m_outcome;
    std::coroutine_handle<> m_handle;
    QPointer<QAbstractEventDispatcher> m_loop;
};

// Awaits a waiter; stopping `token` while suspended cancels it. Made by waitFor() and co_awaited at once.
template<typename T>
class WaitFor
{
public:
    WaitFor(std::shared_ptr<Waiter<T>> waiter, std::stop_token token)
        : m_waiter(std::move(waiter))
        , m_token(std::move(token))
    {
    }
    // GCC 12 copies the awaiter that await_transform() hands back before it suspends. A copy is only ever made
    // before await_suspend(), so the stop callback (made there) is never part of it.
    WaitFor(const WaitFor &other)
        : m_waiter(other.m_waiter)
        , m_token(other.m_token)
    {
    }
    WaitFor &operator=(const WaitFor &) = delete;

    bool await_ready() const noexcept { return false; }

    bool await_suspend(std::coroutine_handle<> handle)
    {
        if (m_token.stop_possible())
            m_onStop.emplace(m_token, CancelOnStop{m_waiter});
        return m_waiter->suspend(handle);
    }

    T await_resume()
    {
        m_onStop.reset();
        return m_waiter->take();
    }

private:
    struct CancelOnStop
    {
        std::shared_ptr<Waiter<T>> waiter;
        void operator()() const { waiter->cancel(); }
    };

    std::shared_ptr<Waiter<T>> m_waiter;
    std::stop_token m_token;
    std::optional<std::stop_callback<CancelOnStop>> m_onStop;
};

template<typename T>
WaitFor<T> waitFor(std::shared_ptr<Waiter<T>> waiter, std::stop_token token)
{
    return WaitFor<T>(std::move(waiter), std::move(token));
}

} // namespace PlatformAsync::detail
