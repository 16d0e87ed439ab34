#pragma once

#include <QAbstractEventDispatcher>
#include <QCoro/QCoroTask>

#include <PlatformAsync/Reporting.h>
#include <PlatformAsync/SharedResult.h>

#include <exception>
#include <stdexcept>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace PlatformAsync {

// A running coroutine started by spawn(): the way to start work that outlives the current call (a detached task).
// The coroutine starts on the next turn of the event loop, never inside spawn(), in spawn order. cancel() stops the
// token the coroutine was given; it is up to the coroutine to notice (every kit await and cancellation check does).
// An exception that escapes the coroutine is recorded here (error(), and value() rethrows it) and reported, never
// lost. Copies share the task; dropping every copy neither cancels nor ends it. Any number of coroutines may await
// value(). Owners that must stop their work when they go away cancel their handles then.
template<typename T>
class TaskHandle
{
public:
    void cancel() const { m_stop.request_stop(); }
    bool isCancelled() const { return m_stop.stop_requested(); }
    bool isFinished() const { return m_result.isSettled(); }

    // The exception that ended the coroutine, or null.
    std::exception_ptr error() const { return m_result.error(); }

    // The coroutine's value or its exception; `waiterToken` cancels only this wait, not the task.
    QCoro::Task<T> value(std::stop_token waiterToken = {}) const { return m_result.wait(std::move(waiterToken)); }

private:
    template<typename Body>
    friend auto spawn(Body body);
    TaskHandle() = default; // only spawn() makes handles: a handle always stands for a started task

    std::stop_source m_stop;
    SharedResult<T> m_result;
};

namespace detail {

template<typename T, typename Body>
QCoro::Task<void> runSpawned(Body body, std::stop_token token, SharedResult<T> result)
{
    try {
        QCoro::Task<T> task = body(std::move(token));
        if constexpr (std::is_void_v<T>) {
            co_await task;
            result.resolve();
        } else {
            T value = co_await task;
            result.resolve(std::move(value));
        }
    } catch (...) {
        reportUncaughtError(std::current_exception());
        result.fail(std::current_exception());
    }
}

} // namespace detail

// Starts body(std::stop_token) -> QCoro::Task<T> on the next event-loop turn of the current thread. The body is kept
// alive until its coroutine ends, so a lambda's captures stay valid across its awaits.
template<typename Body>
auto spawn(Body body)
{
    using T = typename std::invoke_result_t<Body &, std::stop_token>::value_type;
    QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
    if (!loop)
        throw std::logic_error("PlatformAsync: spawn needs a thread with an event loop");
    TaskHandle<T> handle;
    auto start = [body = std::move(body), token = handle.m_stop.get_token(), result = handle.m_result]() mutable {
        detail::runSpawned<T>(std::move(body), std::move(token), std::move(result));
    };
    QMetaObject::invokeMethod(loop, std::move(start), Qt::QueuedConnection);
    return handle;
}

} // namespace PlatformAsync
