#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

#include <TestSupport/Patience.h>

namespace BerthixTesting {

// Runs the event loop until `done` holds. The deadline (`base`, stretched by the tests' patience) is a fail-safe
// against a hang, never something a test waits for: a test that reaches it has failed.
inline bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds base = std::chrono::seconds(30))
{
    const QDeadlineTimer deadline(patience(base));
    // What a test waits for is often another process or thread that posts nothing here, so a short tick wakes the
    // loop to look again. Between looks the loop sleeps: a spinning wait took a processor from the very process it
    // waited for, which on a two-core machine running two tests doubled the wait.
    QTimer tick;
    tick.start(std::chrono::milliseconds(5));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace BerthixTesting
