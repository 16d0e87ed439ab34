#pragma once

#include <PlatformAsync/Clock.h>

#include <memory>

namespace PlatformAsync {

// A clock for tests: time stands still until the test calls advance(), so timing-dependent code runs without real
// waiting. A sleeper wakes once the time reaches its deadline (at once for a non-positive duration); sleepers woken by
// one advance() resume in deadline order, ties in the order they went to sleep. Use on one thread.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(TimePoint start = TimePoint());
    ~ManualClock() override;

    TimePoint now() const override;
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, std::stop_token token) override;

    void advance(std::chrono::milliseconds step);
    // Sleepers still waiting for their deadline: lets a test advance only once the code under test is asleep.
    int sleeperCount() const;

private:
    struct State;
    static QCoro::Task<void> sleepOn(std::shared_ptr<State> state, std::chrono::milliseconds duration,
                                     std::stop_token token);

    std::shared_ptr<State> m_state;
};

} // namespace PlatformAsync
