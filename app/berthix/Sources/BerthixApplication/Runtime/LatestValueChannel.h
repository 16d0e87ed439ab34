#pragma once

#include <QCoro/QCoroTask>

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Continuation.h>

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace BerthixApplication {

// A stream that keeps only the newest value not yet taken: publishing replaces a value still waiting, so a consumer
// that falls behind skips straight to the latest and memory never grows. One consumer; it never ends. Publishing
// never waits and is safe from any thread; the consumer resumes on its own thread's event loop. Copies share the
// stream.
template<typename T>
class LatestValueChannel
{
public:
    LatestValueChannel()
        : m_state(std::make_shared<State>())
    {
    }

    void publish(T value) const
    {
        std::optional<PlatformAsync::Continuation<std::optional<T>>> waiting;
        {
            std::lock_guard lock(m_state->mutex);
            if (!m_state->waiting) {
                m_state->slot = std::move(value);
                return;
            }
            waiting = std::exchange(m_state->waiting, std::nullopt);
        }
        waiting->resume(std::optional<T>(std::move(value)));
    }

    // The newest value, waiting for one when none is there; CancellationError once `token` stops.
    QCoro::Task<T> next(std::stop_token token = {}) const { return nextFrom(m_state, std::move(token)); }

private:
    struct State
    {
        std::mutex mutex;
        std::optional<T> slot;
        std::optional<PlatformAsync::Continuation<std::optional<T>>> waiting;

        std::optional<PlatformAsync::Continuation<std::optional<T>>> takeWaiting()
        {
            std::lock_guard lock(mutex);
            return std::exchange(waiting, std::nullopt);
        }
    };

    static QCoro::Task<T> nextFrom(std::shared_ptr<State> state, std::stop_token token)
    {
        PlatformAsync::throwIfCancelled(token);
        const auto wakeOnStop = [state] {
            if (auto waiting = state->takeWaiting())
                waiting->resume(std::nullopt);
        };
        std::stop_callback<decltype(wakeOnStop)> onStop(token, wakeOnStop);
        auto wait = [&state, &token](PlatformAsync::Continuation<std::optional<T>> continuation) {
            std::unique_lock lock(state->mutex);
            if (state->slot || token.stop_requested()) {
                std::optional<T> ready = std::exchange(state->slot, std::nullopt);
                lock.unlock();
                continuation.resume(std::move(ready));
                return;
            }
            state->waiting.emplace(std::move(continuation));
        };
        QCoro::Task<std::optional<T>> arrived = PlatformAsync::withContinuation<std::optional<T>>(
            QStringLiteral("latest value"), std::nullopt, std::move(wait));
        std::optional<T> value = co_await std::move(arrived);
        if (!value)
            throw PlatformAsync::CancellationError();
        co_return std::move(*value);
    }

    std::shared_ptr<State> m_state;
};

} // namespace BerthixApplication
