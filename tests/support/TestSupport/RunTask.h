#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QtGlobal>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace BerthixTesting {

namespace detail {

// Awaits the task and keeps its outcome. QCoro::waitFor() cannot serve here: when the task throws, its helper
// coroutine never quits the loop, so a test of an error would hang instead of failing.
template<typename T, typename Stored>
QCoro::Task<void> captureOutcome(QCoro::Task<T> task, std::optional<Stored> &value, std::exception_ptr &error,
                                 bool &done, QEventLoop &loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            value.emplace();
        } else {
            value.emplace(co_await task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

// Drives the event loop until the task finishes and hands back its result (or rethrows its exception).
// Tests call this from the main thread only; production code never blocks on a task.
template<typename T>
T runTask(QCoro::Task<T> task)
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    QEventLoop loop;
    bool done = false;
    std::optional<Stored> value;
    std::exception_ptr error;
    QCoro::Task<void> runner = detail::captureOutcome(std::move(task), value, error, done, loop);
    // An application quit ends every running loop, this one too: returning then would leave the task running
    // against this frame's locals once they are gone.
    while (!done) {
        // An exit asked for while no application loop ran leaves every later loop unable to start: waiting on would
        // spin forever.
        if (loop.exec() < 0)
            qFatal("runTask: the event loop cannot run, an application exit is pending");
    }
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

} // namespace BerthixTesting
