/*
 * Tests withContinuation, which suspends a waiter until the Continuation handed to a start
 * callback is resumed. The waiter continues on its own thread even when resumed from another one,
 * and only after the resumer has returned. Only the first outcome counts, a continuation dropped
 * unresumed yields the fallback, and resumeThrowing rethrows in the waiter. awaitContinuation
 * wraps the call with the fallback -1.
 */
#include <PlatformAsync/Continuation.h>

#include <QCoreApplication>
#include <QThread>

#include <TestSupport/RunTask.h>

#include "EventLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using PlatformAsync::Continuation;
using PlatformAsync::withContinuation;

namespace {

// The -1 passed here is the fallback that the dropped-continuation case expects.
template<typename Start>
QCoro::Task<int> awaitContinuation(Start start)
{
    QCoro::Task<int> waiting = withContinuation(QStringLiteral("test"), -1, std::move(start));
    co_return co_await waiting;
}

} // namespace

TEST(Continuation, ResumedFromAnotherThreadContinuesOnTheWaitersThread)
{
    std::thread worker;
    QThread *resumedOn = nullptr;
    auto waiter = [&]() -> QCoro::Task<int> {
        auto start = [&worker](Continuation<int> continuation) {
            // The worker thread holds a copy of the continuation and resumes it with 7 off the
            // main thread; it is joined only after runTask, once the waiter is done.
            worker = std::thread([continuation] { continuation.resume(7); });
        };
        const int value = co_await awaitContinuation(std::move(start));
        // Read after the await, so it names the thread the waiter really resumed on.
        resumedOn = QThread::currentThread();
        co_return value;
    };
    EXPECT_EQ(BerthixTesting::runTask(waiter()), 7);
    worker.join();
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
}

TEST(Continuation, ResumesItsWaiterOnlyAfterTheResumerReturns)
{
    std::optional<Continuation<int>> kept;
    bool resumerReturned = false;
    bool returnedBeforeResume = false;
    auto waiter = [&]() -> QCoro::Task<void> {
        auto start = [&kept](Continuation<int> continuation) { kept = continuation; };
        co_await awaitContinuation(std::move(start));
        returnedBeforeResume = resumerReturned;
    };
    // The task starts eagerly and runs up to its suspension, so `kept` is already set when the
    // next line dereferences it.
    QCoro::Task<void> task = waiter();
    kept->resume(1);
    // Set only after resume() has returned; had the waiter run inline inside resume(), it would
    // have seen false.
    resumerReturned = true;
    ASSERT_TRUE(PlatformAsyncTesting::runUntil([&] { return task.isReady(); }));
    EXPECT_TRUE(returnedBeforeResume);
}

TEST(Continuation, ResumesAtMostOnceAndFallsBackWhenDropped)
{
    struct Case
    {
        const char *name;
        std::function<void(Continuation<int>)> start;
        int expected;
    };
    const Case cases[] = {
        {"first resume wins",
         [](Continuation<int> c) {
             // The second resume finds the outcome already settled and changes nothing, so the
             // waiter gets 1.
             c.resume(1);
             c.resume(2);
         },
         1},
        {"resume after an error is ignored",
         [](Continuation<int> c) {
             c.resume(3);
             c.resumeThrowing(std::make_exception_ptr(std::runtime_error("x")));
         },
         3},
        {"dropped unresumed gives the fallback", [](Continuation<int>) {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BerthixTesting::runTask(awaitContinuation(c.start)), c.expected);
    }
}

TEST(Continuation, ResumeThrowingRethrowsInTheWaiter)
{
    auto start = [](Continuation<int> c) { c.resumeThrowing(std::make_exception_ptr(std::runtime_error("failed"))); };
    EXPECT_THROW(BerthixTesting::runTask(awaitContinuation(start)), std::runtime_error);
}
