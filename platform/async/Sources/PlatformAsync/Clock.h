#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <stop_token>

namespace PlatformAsync {

// The time source and sleeper of code that waits or measures time (debounces, retry delays, countdowns, timeouts).
// Such code takes a Clock so that tests can drive time: production passes a SystemClock, tests a ManualClock.
class Clock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    virtual TimePoint now() const = 0;
    // Like PlatformAsync::sleep(): CancellationError as soon as `token` stops.
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration, std::stop_token token) = 0;
};

// Real monotonic time and real timers.
class SystemClock final : public Clock
{
public:
    TimePoint now() const override;
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, std::stop_token token) override;
};

} // namespace PlatformAsync
