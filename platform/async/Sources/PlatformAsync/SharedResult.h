#pragma once

#include <QCoro/QCoroTask>

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Waiter.h>

#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>
#include <variant>
#include <vector>

namespace PlatformAsync {

// A result that any number of coroutines can await (a QCoro::Task allows one awaiter only). Use it to let later
// requests join work already under way (a load, a refresh) instead of starting it again. It is settled once, with a
// value or an error; copies share the result; T must be copyable. Settling is safe from any thread; waiters resume on
// their own threads in the order they started waiting. A waiter's token cancels only that waiter.
template<typename T>
class SharedResult
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    SharedResult()
        : m_state(std::make_shared<State>())
    {
    }

    // Each returns false, changing nothing, when the result is already settled.
    bool resolve(Stored value) const requires(!std::is_void_v<T>)
    {
        return m_state->settle(Outcome(std::in_place_index<valueIndex>, std::move(value)));
    }
    bool resolve() const requires std::is_void_v<T>
    {
        return m_state->settle(Outcome(std::in_place_index<valueIndex>));
    }
    bool fail(std::exception_ptr error) const
    {
        return m_state->settle(Outcome(std::in_place_index<errorIndex>, std::move(error)));
    }

    bool isSettled() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->outcome.index() != pendingIndex;
    }

    // The error the result was settled with; null while pending or when it holds a value.
    std::exception_ptr error() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->outcome.index() == errorIndex ? std::get<errorIndex>(m_state->outcome) : nullptr;
    }

    // The value, or the error rethrown; CancellationError when `token` stops first.
    QCoro::Task<T> wait(std::stop_token token = {}) const { return waitOn(m_state, std::move(token)); }

private:
    static constexpr std::size_t pendingIndex = 0;
    static constexpr std::size_t valueIndex = 1;
    static constexpr std::size_t errorIndex = 2;
    using Outcome = std::variant<std::monostate, Stored, std::exception_ptr>;

    struct State
    {
        bool settle(Outcome settled)
        {
            std::vector<std::shared_ptr<detail::Waiter<Stored>>> woken;
            {
                std::lock_guard lock(mutex);
                if (outcome.index() != pendingIndex)
                    return false;
                outcome = std::move(settled);
                woken.swap(waiters);
            }
            for (const auto &waiter : woken)
                deliver(*waiter);
            return true;
        }

        // Called once the outcome is final, so reading it needs no lock.
        void deliver(detail::Waiter<Stored> &waiter) const
        {
            if (outcome.index() == errorIndex) {
                waiter.fail(std::get<errorIndex>(outcome));
            } else {
                Stored copy = std::get<valueIndex>(outcome);
                waiter.resolve(std::move(copy));
            }
        }

        std::mutex mutex;
        Outcome outcome;
        std::vector<std::shared_ptr<detail::Waiter<Stored>>> waiters;
    };

    static QCoro::Task<T> waitOn(std::shared_ptr<State> state, std::stop_token token)
    {
        throwIfCancelled(token);
        auto waiter = std::make_shared<detail::Waiter<Stored>>();
        bool settled = false;
        {
            std::lock_guard lock(state->mutex);
            settled = state->outcome.index() != pendingIndex;
            if (!settled)
                state->waiters.push_back(waiter);
        }
        if (settled)
            state->deliver(*waiter);
        if constexpr (std::is_void_v<T>)
            co_await detail::waitFor(std::move(waiter), std::move(token));
        else
            co_return co_await detail::waitFor(std::move(waiter), std::move(token));
    }

    std::shared_ptr<State> m_state;
};

} // namespace PlatformAsync
