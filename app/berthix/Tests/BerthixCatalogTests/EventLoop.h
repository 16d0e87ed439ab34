/*
 * Sends posted events and then processes pending ones, so queued callbacks run before the test's
 * next check.
 */
#pragma once

#include <QtCore/QCoreApplication>

#include <TestSupport/EventLoop.h>

namespace BerthixCatalogTesting {

using BerthixTesting::runUntil;

inline void runPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace BerthixCatalogTesting
