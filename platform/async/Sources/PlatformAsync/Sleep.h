#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <stop_token>

namespace PlatformAsync {

// Suspends for `duration` on the current thread's event loop. Throws CancellationError as soon as `token` stops (at
// once when it already has), without waiting for the time to pass. Code whose timing tests must control takes a
// Clock and calls its sleep() instead.
QCoro::Task<void> sleep(std::chrono::milliseconds duration, std::stop_token token);

} // namespace PlatformAsync
