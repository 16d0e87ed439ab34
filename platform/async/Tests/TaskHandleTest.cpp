/*
 * Tests spawn and TaskHandle. Bodies start on the next loop turn in spawn order, and cancel()
 * stops the token the body received. A handle cancelled before its start still runs the body,
 * whose token is already stopped. An escaping exception is kept for every later value() call.
 * Several awaiters share one value while the body's captures stay alive after the caller drops its
 * own reference.
 */
#include <PlatformAsync/TaskHandle.h>

#include <PlatformAsync/ManualClock.h>
#include <PlatformAsync/Sleep.h>

#include <TestSupport/RunTask.h>

#include "EventLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;
using PlatformAsync::CancellationError;
using PlatformAsync::spawn;
using PlatformAsyncTesting::runOneTurn;
using PlatformAsyncTesting::runUntil;

TEST(TaskHandle, StartsOnTheNextTurnInSpawnOrder)
{
    std::vector<int> started;
    for (int id : {1, 2, 3}) {
        spawn([&started, id](std::stop_token) -> QCoro::Task<void> {
            started.push_back(id);
            co_return;
        });
    }
    // Nothing runs inside spawn(); the bodies wait for their posted start.
    EXPECT_TRUE(started.empty());
    runOneTurn();
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
}

TEST(TaskHandle, CancelStopsTheTokenOfARunningCoroutine)
{
    auto handle = spawn([](std::stop_token token) -> QCoro::Task<int> {
        // The sleep gets the spawn token, so only handle.cancel() can end this hour-long sleep
        // during the test.
        co_await PlatformAsync::sleep(std::chrono::hours(1), token);
        co_return 1;
    });
    runOneTurn();
    EXPECT_FALSE(handle.isFinished());
    handle.cancel();
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_THROW(BerthixTesting::runTask(handle.value()), CancellationError);
}

TEST(TaskHandle, CancelledBeforeItStartsStillRunsWithAStoppedToken)
{
    bool sawStop = false;
    auto handle = spawn([&sawStop](std::stop_token token) -> QCoro::Task<void> {
        sawStop = token.stop_requested();
        co_return;
    });
    // Cancelled before any loop turn, so the body has not begun; it still runs and sees
    // stop_requested() as true.
    handle.cancel();
    BerthixTesting::runTask(handle.value());
    EXPECT_TRUE(sawStop);
}

TEST(TaskHandle, RecordsAnUncaughtExceptionForEveryAwaiter)
{
    auto handle = spawn([](std::stop_token) -> QCoro::Task<int> {
        throw std::runtime_error("broken");
        // The co_return makes the lambda a coroutine, so the throw happens when the body runs on
        // the loop, not inside spawn().
        co_return 0;
    });
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    ASSERT_TRUE(handle.error());
    EXPECT_THROW(BerthixTesting::runTask(handle.value()), std::runtime_error);
    // A second value() rethrows the same recorded error, so the first awaiter does not consume it.
    EXPECT_THROW(BerthixTesting::runTask(handle.value()), std::runtime_error);
}

TEST(TaskHandle, ManyAwaitersShareTheValueAndCapturesLiveAcrossAwaits)
{
    PlatformAsync::ManualClock clock;
    auto captured = std::make_shared<int>(21);
    auto handle = spawn([&clock, captured](std::stop_token token) -> QCoro::Task<int> {
        co_await clock.sleep(10ms, token);
        co_return *captured * 2;
    });
    // Drops the test's reference; 21 survives only in the lambda's capture, which spawn keeps
    // alive until the coroutine ends, giving 42.
    captured.reset();
    std::vector<int> seen;
    auto awaitValue = [&seen, handle]() -> QCoro::Task<void> { seen.push_back(co_await handle.value()); };
    QCoro::Task<void> first = awaitValue();
    QCoro::Task<void> second = awaitValue();
    // Waits until the body has started and sleeps on the manual clock, so the advance below
    // reaches it.
    ASSERT_TRUE(runUntil([&] { return clock.sleeperCount() == 1; }));
    clock.advance(10ms);
    ASSERT_TRUE(runUntil([&] { return first.isReady() && second.isReady(); }));
    EXPECT_EQ(seen, (std::vector<int>{42, 42}));
}
