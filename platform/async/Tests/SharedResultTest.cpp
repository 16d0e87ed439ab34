/*
 * Tests SharedResult as a one-shot outcome that many tasks can await. The first resolve wins, and
 * every waiter gets the value in the order it started waiting. A late waiter gets the value at
 * once, and a cancelled waiter leaves without settling the result for the others. A failure
 * reaches each waiter. waitIn spawns a task that awaits the result and records (id, value).
 */
#include <PlatformAsync/SharedResult.h>

#include <PlatformAsync/TaskHandle.h>

#include <TestSupport/RunTask.h>

#include "EventLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using PlatformAsync::CancellationError;
using PlatformAsync::SharedResult;
using PlatformAsync::spawn;
using PlatformAsyncTesting::runOneTurn;
using PlatformAsyncTesting::runUntil;

namespace {

// Waits on `result` in a task of its own, recording (id, value) when it gets a value.
auto waitIn(SharedResult<int> result, int id, std::vector<std::pair<int, int>> &seen, std::stop_token token = {})
{
    // Captures the result by value; the test resolves its own copy and the waiters see that value,
    // so copies share one state.
    return spawn([result, id, &seen, token](std::stop_token) -> QCoro::Task<void> {
        const int value = co_await result.wait(token);
        seen.emplace_back(id, value);
    });
}

} // namespace

TEST(SharedResult, EveryWaiterGetsTheValueInTheOrderItStartedWaiting)
{
    SharedResult<int> result;
    std::vector<std::pair<int, int>> seen;
    auto first = waitIn(result, 1, seen);
    auto second = waitIn(result, 2, seen);
    auto third = waitIn(result, 3, seen);
    // All three tasks start and suspend in wait() before the value is resolved.
    runOneTurn();
    EXPECT_TRUE(result.resolve(42));
    // The second resolve finds the result settled and returns false, so every waiter still sees
    // 42.
    EXPECT_FALSE(result.resolve(43));
    ASSERT_TRUE(runUntil([&] { return third.isFinished(); }));
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 42}, {2, 42}, {3, 42}}));
    EXPECT_EQ(BerthixTesting::runTask(result.wait()), 42); // a late waiter gets it at once
}

TEST(SharedResult, CancellingOneWaiterLeavesTheOthersWaiting)
{
    SharedResult<int> result;
    std::vector<std::pair<int, int>> seen;
    std::stop_source stop;
    auto cancelled = waitIn(result, 1, seen, stop.get_token());
    auto kept = waitIn(result, 2, seen);
    runOneTurn();
    stop.request_stop();
    ASSERT_TRUE(runUntil([&] { return cancelled.isFinished(); }));
    EXPECT_THROW(BerthixTesting::runTask(cancelled.value()), CancellationError);
    // Stopping one waiter's token fails only that wait; the result stays unsettled for the rest.
    EXPECT_FALSE(result.isSettled());
    result.resolve(7);
    ASSERT_TRUE(runUntil([&] { return kept.isFinished(); }));
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 7}}));
}

TEST(SharedResult, AnErrorReachesEveryWaiter)
{
    SharedResult<void> result;
    // SharedResult<void> carries no value, so only the error is checked.
    auto first = spawn([result](std::stop_token) { return result.wait(); });
    auto second = spawn([result](std::stop_token) { return result.wait(); });
    runOneTurn();
    result.fail(std::make_exception_ptr(std::runtime_error("failed")));
    ASSERT_TRUE(runUntil([&] { return first.isFinished() && second.isFinished(); }));
    EXPECT_THROW(BerthixTesting::runTask(first.value()), std::runtime_error);
    EXPECT_THROW(BerthixTesting::runTask(second.value()), std::runtime_error);
    // error() still holds the exception after both waiters have rethrown it.
    EXPECT_TRUE(result.error());
}
