/*
 * SystemClock forwards to std::chrono::steady_clock, which never goes back, and to
 * PlatformAsync::sleep().
 */
#include "Clock.h"

#include <PlatformAsync/Sleep.h>

namespace PlatformAsync {

Clock::TimePoint SystemClock::now() const
{
    return std::chrono::steady_clock::now();
}

QCoro::Task<void> SystemClock::sleep(std::chrono::milliseconds duration, std::stop_token token)
{
    return PlatformAsync::sleep(duration, std::move(token));
}

} // namespace PlatformAsync
