/*
 * Time is a stored value that only advance() moves. Each sleeper is a Waiter filed in a multimap
 * under its deadline, and advance() resolves every entry whose deadline is now due.
 */
#include "ManualClock.h"

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Waiter.h>

#include <map>
#include <variant>

namespace PlatformAsync {

struct ManualClock::State
{
    using Sleeper = detail::Waiter<std::monostate>;

    TimePoint now;
    // A multimap keeps equal deadlines in insertion order.
    std::multimap<TimePoint, std::shared_ptr<Sleeper>> sleepers;
};

ManualClock::ManualClock(TimePoint start)
    : m_state(std::make_shared<State>())
{
    m_state->now = start;
}

ManualClock::~ManualClock() = default;

Clock::TimePoint ManualClock::now() const
{
    return m_state->now;
}

QCoro::Task<void> ManualClock::sleep(std::chrono::milliseconds duration, std::stop_token token)
{
    return sleepOn(m_state, duration, std::move(token));
}

void ManualClock::advance(std::chrono::milliseconds step)
{
    m_state->now += step;
    auto due = m_state->sleepers.begin();
    // The map is sorted, so the scan stops at the first deadline still in the future.
    while (due != m_state->sleepers.end() && due->first <= m_state->now) {
        due->second->resolve(std::monostate());
        due = m_state->sleepers.erase(due);
    }
}

int ManualClock::sleeperCount() const
{
    int count = 0;
    // Settled sleepers stay in the map until their deadline passes, so they are not counted here.
    for (const auto &[deadline, sleeper] : m_state->sleepers)
        count += sleeper->isSettled() ? 0 : 1;
    return count;
}

QCoro::Task<void> ManualClock::sleepOn(std::shared_ptr<State> state, std::chrono::milliseconds duration,
                                       std::stop_token token)
{
    throwIfCancelled(token);
    // A zero or negative duration returns without registering a sleeper.
    if (duration <= std::chrono::milliseconds::zero())
        co_return;
    auto sleeper = std::make_shared<State::Sleeper>();
    // With now at 100 ms and a duration of 50 ms, the deadline is 150 ms, so advance(50ms) wakes
    // this sleeper.
    state->sleepers.emplace(state->now + duration, sleeper);
    co_await detail::waitFor(std::move(sleeper), std::move(token));
}

} // namespace PlatformAsync
