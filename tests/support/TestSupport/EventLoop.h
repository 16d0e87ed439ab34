#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

#include <TestSupport/Patience.h>

namespace BerthixTesting {

// Runs the event loop until `done` holds. The deadline (`base`, stretched by the tests' patience) is a fail-safe
// against a hang, never something a test waits for: a test that reaches it has failed.
inline bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds base = std::chrono::seconds(30))
{
    const QDeadlineTimer deadline(patience(base));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!done())
            QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace BerthixTesting
