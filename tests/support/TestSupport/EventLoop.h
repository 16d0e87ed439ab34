#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace BerthixTesting {

// Runs the event loop until `done` holds. The deadline is a fail-safe against a hang, never something a test waits
// for: a test that reaches it has failed.
inline bool runUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(10000);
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
