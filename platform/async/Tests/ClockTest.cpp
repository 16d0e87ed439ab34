/*
 * Tests sleeping. A real sleep ends on time, or at once with CancellationError when its token is
 * stopped. ManualClock wakes sleepers only when advance() moves its time to their deadlines,
 * earliest first, and counts only sleepers still waiting. sleepIn spawns a task that sleeps on the
 * given clock and then appends its id to `woken`.
 */
#include <PlatformAsync/ManualClock.h>

#include <PlatformAsync/Sleep.h>
#include <PlatformAsync/TaskHandle.h>

#include <TestSupport/RunTask.h>

#include "EventLoop.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using PlatformAsync::CancellationError;
using PlatformAsync::ManualClock;
using PlatformAsync::spawn;
using PlatformAsyncTesting::runOneTurn;
using PlatformAsyncTesting::runUntil;

namespace {

auto sleepIn(PlatformAsync::Clock &clock, std::chrono::milliseconds duration, int id, std::vector<int> &woken,
             std::stop_token token = {})
{
    // The spawn token is unused; only `token` can cancel the sleep.
    return spawn([&clock, duration, id, &woken, token](std::stop_token) -> QCoro::Task<void> {
        co_await clock.sleep(duration, token);
        woken.push_back(id);
    });
}

} // namespace

TEST(Sleep, ACancelledSleepEndsAtOnceWithoutWaitingOutItsTime)
{
    std::stop_source stop;
    // An hour-long sleep can only end here through the stop request, so a finished task shows that
    // cancellation ends it at once.
    auto sleeper = spawn(
        [token = stop.get_token()](std::stop_token) { return PlatformAsync::sleep(std::chrono::hours(1), token); });
    runOneTurn();
    stop.request_stop();
    ASSERT_TRUE(runUntil([&] { return sleeper.isFinished(); }));
    EXPECT_THROW(BerthixTesting::runTask(sleeper.value()), CancellationError);
}

TEST(Sleep, ShortSleepEnds)
{
    BerthixTesting::runTask(PlatformAsync::sleep(1ms, {}));
}

TEST(ManualClock, WakesSleepersOnlyAtTheirDeadlinesInDeadlineOrder)
{
    ManualClock clock;
    std::vector<int> woken;
    sleepIn(clock, 30ms, 1, woken);
    sleepIn(clock, 10ms, 2, woken);
    sleepIn(clock, 20ms, 3, woken);
    // Sleepers 2 and 4 share the 10ms deadline; the expected order 2, 4, 3 shows that a tie wakes
    // in the order the sleepers started.
    auto last = sleepIn(clock, 10ms, 4, woken);
    runOneTurn();
    EXPECT_EQ(clock.sleeperCount(), 4);

    // At 9ms no deadline is reached, so nothing may wake.
    clock.advance(9ms);
    runOneTurn();
    EXPECT_TRUE(woken.empty());

    // The total of 20ms reaches the 10ms and 20ms deadlines, waking 2 and 4 and then 3; sleeper 1
    // at 30ms is still counted.
    clock.advance(11ms);
    ASSERT_TRUE(runUntil([&] { return woken.size() == 3; }));
    EXPECT_EQ(woken, (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(clock.sleeperCount(), 1);

    // Another 10ms brings the clock to exactly 30ms, sleeper 1's deadline, so now() is the sum of
    // the advances.
    clock.advance(10ms);
    ASSERT_TRUE(runUntil([&] { return woken.size() == 4; }));
    EXPECT_EQ(clock.now(), ManualClock::TimePoint(30ms));
}

TEST(ManualClock, ACancelledSleeperStopsCountingAndNeverWakes)
{
    ManualClock clock;
    std::vector<int> woken;
    std::stop_source stop;
    auto cancelled = sleepIn(clock, 10ms, 1, woken, stop.get_token());
    runOneTurn();
    stop.request_stop();
    // The count drops as soon as the stop is requested, before the cancelled task has resumed.
    EXPECT_EQ(clock.sleeperCount(), 0);
    ASSERT_TRUE(runUntil([&] { return cancelled.isFinished(); }));
    clock.advance(10ms);
    runOneTurn();
    EXPECT_TRUE(woken.empty());
    EXPECT_THROW(BerthixTesting::runTask(cancelled.value()), CancellationError);
}
