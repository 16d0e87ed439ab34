#pragma once

#include <QCoro/QCoroTask>

#include <utility>

namespace BerthixTesting {

// Drives the event loop until the task finishes and hands back its result (or rethrows its exception).
// Tests call this from the main thread only; production code never blocks on a task.
template<typename T>
T runTask(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

inline void runTask(QCoro::Task<void> task)
{
    QCoro::waitFor(std::move(task));
}

} // namespace BerthixTesting
