#pragma once

#include <BaseConcurrencyAPI/QZAppSchedulers.h>

// The lanes the application runs on, made once per process on first use (from any thread) and never torn down:
// - io: concurrent, utility priority, for files, databases and processes;
// - cpu: at most maximumCPUConcurrency() jobs at once, user-initiated priority, for computation;
// - makeSerial(): a new queue on every call (two lanes with one label never order each other's jobs), one job at a
//   time in enqueue order, at the priority of the requested quality; its thread goes when the last copy of the lane
//   goes, after the jobs already enqueued have run; dropping that copy never waits for them.
class QZDefaultAppSchedulers
{
public:
    QZDefaultAppSchedulers() = delete;

    // Every read is a copy sharing the same io and cpu queues and the same factory.
    static QZAppSchedulers live();
    static int maximumCPUConcurrency();
};

namespace BaseConcurrencyImpl {

// The cpu lane's width for a machine: two processors are left to the event loop and the io lane, and no more than
// four are used: 1, 2 or 3 processors give 1; 4 give 2; 5 give 3; 6 and more give 4.
int cpuConcurrencyFor(int activeProcessorCount);

} // namespace BaseConcurrencyImpl
