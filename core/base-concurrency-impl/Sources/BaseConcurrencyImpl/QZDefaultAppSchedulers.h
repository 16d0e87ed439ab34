#pragma once

#include <BaseConcurrencyAPI/QZAppSchedulers.h>

#include <QCoro/QCoroTask>

#include <chrono>

// The lanes the application runs on, made once per process on first use (from any thread) and never torn down:
// - io: concurrent, utility priority, for files, databases and processes;
// - cpu: at most maximumCPUConcurrency() jobs at once, user-initiated priority, for computation;
// - makeSerial(): a new queue on every call (two lanes with one label never order each other's jobs), one job at a
//   time in enqueue order, at the priority of the requested quality; its thread goes when the last copy of the lane
//   goes, after the jobs already enqueued have run; dropping that copy never waits for them.
// A job may thus outlive whatever enqueued it, so the end of the process waits for them all: see JoinAtExit.
class QZDefaultAppSchedulers
{
public:
    QZDefaultAppSchedulers() = delete;

    // Every read is a copy sharing the same io and cpu queues and the same factory.
    static QZAppSchedulers live();
    static int maximumCPUConcurrency();

    // Waits until no lane has a job enqueued or running and every lane whose last copy went has let its threads go,
    // jobs enqueued meanwhile included, for at most `bound`; answers whether they all ended.
    static bool waitForAllLanes(std::chrono::milliseconds bound);

    // Waits, with the calling thread's event loop turning, until no lane has a job enqueued or running and the
    // coroutines their jobs resumed have run on and enqueued nothing more, for at most `bound`; answers whether they
    // all ended. Awaited before the event loop ends: a job that ends after it resumes its waiter into a loop that
    // no longer turns, and that coroutine stays suspended for the rest of the process.
    static QCoro::Task<bool> settleLanes(std::chrono::milliseconds bound);

    // Held by main from just after the application object to its end: it goes after everything that enqueues work
    // and before main returns, and waits (bounded) for every lane, so that no job runs on while the process's statics
    // are destroyed under it.
    class JoinAtExit
    {
    public:
        explicit JoinAtExit(std::chrono::milliseconds bound = std::chrono::seconds(10));
        ~JoinAtExit();
        JoinAtExit(const JoinAtExit &) = delete;
        JoinAtExit &operator=(const JoinAtExit &) = delete;

    private:
        std::chrono::milliseconds m_bound;
    };
};

namespace BaseConcurrencyImpl {

// The cpu lane's width for a machine: two processors are left to the event loop and the io lane, and no more than
// four are used: 1, 2 or 3 processors give 1; 4 give 2; 5 give 3; 6 and more give 4.
int cpuConcurrencyFor(int activeProcessorCount);

} // namespace BaseConcurrencyImpl
