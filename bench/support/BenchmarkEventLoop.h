#pragma once

#include <PlatformAsync/TaskHandle.h>

#include <QCoreApplication>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace BerthixBenchmark {

// Runs the event loop, sleeping between events instead of spinning, until `done` holds; false when the fail-safe
// ran out first.
inline bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds failSafe = std::chrono::minutes(1))
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(failSafe);
    while (!done()) {
        if (!deadline.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs a coroutine to its end on the event loop; none when it failed or outlasted the fail-safe.
template<typename T>
std::optional<T> await(const std::function<QCoro::Task<T>()> &start,
                       std::chrono::milliseconds failSafe = std::chrono::minutes(1))
{
    std::optional<T> value;
    const PlatformAsync::TaskHandle<void> running =
        PlatformAsync::spawn([&start, &value](std::stop_token) -> QCoro::Task<void> {
            QCoro::Task<T> task = start();
            value = co_await std::move(task);
        });
    if (!runUntil([&] { return running.isFinished(); }, failSafe) || running.error())
        return std::nullopt;
    return value;
}

} // namespace BerthixBenchmark
