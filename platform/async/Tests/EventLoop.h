#pragma once

#include <QCoreApplication>

#include <TestSupport/EventLoop.h>

namespace PlatformAsyncTesting {

// Delivers the events posted so far: one turn of the event loop. Events posted meanwhile wait for the next turn.
inline void runOneTurn()
{
    QCoreApplication::sendPostedEvents();
}

using BerthixTesting::runUntil;

} // namespace PlatformAsyncTesting
