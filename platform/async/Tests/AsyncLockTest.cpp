/*
 * Checks AsyncLock through spawned tasks driven by the test's event loop. Waiters get the lock in
 * arrival order, and a task that asks later never overtakes them. A holder that throws still
 * releases the lock, a cancelled waiter drops out of the queue, and a token stopped beforehand
 * fails even on a free lock. holdIn records id on taking the lock and -id on leaving, so the order
 * shows both who held it and that no two holdings overlapped.
 */
#include <PlatformAsync/AsyncLock.h>

#include <PlatformAsync/TaskHandle.h>

#include <TestSupport/RunTask.h>

#include "EventLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using PlatformAsync::AsyncLock;
using PlatformAsync::CancellationError;
using PlatformAsync::spawn;
using PlatformAsyncTesting::runOneTurn;
using PlatformAsyncTesting::runUntil;

namespace {

// Takes the lock in a task of its own and records its id while holding it across one more turn of the loop.
auto holdIn(AsyncLock &lock, int id, std::vector<int> &order, std::stop_token token = {})
{
    // The spawn token is ignored, so only the caller's `token` can cancel the lock wait;
    // cancelling the returned handle does not.
    return spawn([&lock, id, &order, token](std::stop_token) -> QCoro::Task<void> {
        AsyncLock::Guard guard = co_await lock.lock(token);
        order.push_back(id);
        // Awaiting a freshly spawned task keeps the lock held across at least one more loop turn,
        // because spawn never runs its body inline; an overtaking waiter would show up between id
        // and -id.
        co_await PlatformAsync::spawn([](std::stop_token) -> QCoro::Task<void> { co_return; }).value();
        order.push_back(-id);
    });
}

} // namespace

TEST(AsyncLock, PassesToWaitersInArrivalOrderWithoutOvertaking)
{
    AsyncLock lock;
    std::vector<int> order;
    AsyncLock::Guard held = BerthixTesting::runTask(lock.lock());
    auto first = holdIn(lock, 1, order);
    auto second = holdIn(lock, 2, order);
    // Lets both spawned tasks start and queue behind `held` before it is released.
    runOneTurn();
    held.unlock();
    EXPECT_TRUE(lock.isLocked()); // handed straight to the first waiter
    // Queued after the hand-over, so it must wait behind the second waiter even though the lock
    // passes between the first two.
    auto late = holdIn(lock, 3, order);
    ASSERT_TRUE(runUntil([&] { return late.isFinished(); }));
    EXPECT_EQ(order, (std::vector<int>{1, -1, 2, -2, 3, -3}));
    EXPECT_FALSE(lock.isLocked());
}

TEST(AsyncLock, ReleasesWhenTheHolderThrows)
{
    AsyncLock lock;
    // The guard is destroyed while the exception unwinds the coroutine, which releases the lock;
    // the spawned task records the error instead of letting it escape.
    auto failing = spawn([&lock](std::stop_token) -> QCoro::Task<void> {
        AsyncLock::Guard guard = co_await lock.lock();
        throw std::runtime_error("failed while holding the lock");
    });
    ASSERT_TRUE(runUntil([&] { return failing.isFinished(); }));
    EXPECT_FALSE(lock.isLocked());
}

TEST(AsyncLock, ACancelledWaiterLeavesTheQueue)
{
    AsyncLock lock;
    std::vector<int> order;
    std::stop_source stop;
    AsyncLock::Guard held = BerthixTesting::runTask(lock.lock());
    auto cancelled = holdIn(lock, 1, order, stop.get_token());
    auto kept = holdIn(lock, 2, order);
    runOneTurn();
    stop.request_stop();
    ASSERT_TRUE(runUntil([&] { return cancelled.isFinished(); }));
    // The cancelled task's value carries the CancellationError from its lock wait, and the
    // expected order shows it never held the lock.
    EXPECT_THROW(BerthixTesting::runTask(cancelled.value()), CancellationError);
    held.unlock();
    ASSERT_TRUE(runUntil([&] { return kept.isFinished(); }));
    EXPECT_EQ(order, (std::vector<int>{2, -2}));
    EXPECT_FALSE(lock.isLocked());
}

TEST(AsyncLock, AStoppedTokenFailsAtOnceEvenWhenTheLockIsFree)
{
    AsyncLock lock;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(BerthixTesting::runTask(lock.lock(stop.get_token())), CancellationError);
    EXPECT_FALSE(lock.isLocked());
}
