#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>

#include <functional>

namespace BerthixCatalogTesting {

// Runs the event loop until `done` holds. The deadline only guards against a hang: events of the file system
// arrive within milliseconds, and a test that reaches it has failed.
inline bool runUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline void runPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace BerthixCatalogTesting
