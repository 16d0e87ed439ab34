#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Continuation.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>

// Where blocking work (processes, files, preferences, databases, images) runs, away from the event-loop thread.
// A lane is a value: copies share what its enqueue callable captured, so two copies are the same lane. Components
// take their lanes from QZAppSchedulers and run each job with perform(), never by blocking the event loop.
class QZAppWorkLane
{
public:
    using Job = std::function<void()>;
    using Enqueue = std::function<void(Job)>;

    // `enqueue` schedules a job to run exactly once on the lane's own threads and returns without waiting for it;
    // it must be safe to call from any thread.
    explicit QZAppWorkLane(Enqueue enqueue);

    void enqueue(Job job) const;

    // Runs `job` on the lane and returns (or throws) what it returns (or throws), resuming the caller on its own
    // thread's event loop, never on the lane thread. Throws CancellationError without enqueueing when `token` is
    // already stopped, and after a job that returned a value if `token` stopped meanwhile: the value is discarded,
    // but the job's effects stand, so after a write a cancellation means "may have been written". A job that throws
    // delivers its own error, cancelled or not. An enqueued job always runs to its end.
    template<typename Work>
    QCoro::Task<std::invoke_result_t<Work &>> perform(Work job, std::stop_token token) const
    {
        return performOn(m_enqueue, std::move(job), std::move(token));
    }

private:
    // A coroutine of its own, holding the enqueue callable by value, so the lane object itself may go away while the
    // caller waits.
    template<typename Work, typename Result = std::invoke_result_t<Work &>>
    static QCoro::Task<Result> performOn(Enqueue enqueue, Work job, std::stop_token token)
    {
        using Value = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;
        // Empty only when the lane dropped the job without running it.
        using Outcome = std::optional<Value>;

        PlatformAsync::throwIfCancelled(token);
        // std::function needs a copyable callable; the job itself may be move-only.
        auto shared = std::make_shared<Work>(std::move(job));
        auto start = [&enqueue, &shared](PlatformAsync::Continuation<Outcome> continuation) {
            enqueue([continuation, shared] {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        (*shared)();
                        continuation.resume(Value());
                    } else {
                        continuation.resume(Outcome((*shared)()));
                    }
                } catch (...) {
                    continuation.resumeThrowing(std::current_exception());
                }
            });
        };
        QCoro::Task<Outcome> finished =
            PlatformAsync::withContinuation(QStringLiteral("perform(_:)"), Outcome(), std::move(start));
        Outcome outcome = co_await finished; // a job's error is rethrown here, before any cancellation check
        if (!outcome)
            throw std::logic_error("QZAppWorkLane: the lane dropped a job without running it");
        PlatformAsync::throwIfCancelled(token);
        if constexpr (!std::is_void_v<Result>)
            co_return std::move(*outcome);
    }

    Enqueue m_enqueue;
};
