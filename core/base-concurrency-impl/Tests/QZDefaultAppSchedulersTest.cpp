#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>

#include <QThread>

#include <PlatformAsync/TaskHandle.h>

#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using BerthixTesting::runTask;

namespace {

// A fail-safe for waits on other threads: reaching it means the test has failed, it is never waited out on success.
constexpr auto failSafe = 10s;

bool waitUntil(const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + failSafe;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Jobs that hold a slot until the test opens the gate, counting how many run at once.
struct GatedJobs
{
    QZAppWorkLane::Job job()
    {
        return [this] {
            const int now = ++running;
            int seen = mostAtOnce.load();
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            gate.acquire();
            --running;
            ++finished;
        };
    }

    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;
    std::atomic<int> finished = 0;
    std::counting_semaphore<> gate{0};
};

// Runs `jobs` gated jobs (enqueued by `enqueueAll`) and checks that exactly `width` of them run at once.
void expectWidth(GatedJobs &gated, int jobs, int width)
{
    ASSERT_TRUE(waitUntil([&] { return gated.running == width; }));
    std::this_thread::sleep_for(50ms); // room for a job beyond the width to start, if the lane let it
    EXPECT_EQ(gated.mostAtOnce, width);
    gated.gate.release(jobs);
    ASSERT_TRUE(waitUntil([&] { return gated.finished == jobs; }));
}

} // namespace

TEST(QZDefaultAppSchedulers, CpuWidthLeavesTwoProcessorsAndStaysWithinOneToFour)
{
    const std::pair<int, int> processorsToWidth[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {12, 4}};
    for (const auto &[processors, width] : processorsToWidth)
        EXPECT_EQ(BaseConcurrencyImpl::cpuConcurrencyFor(processors), width) << processors << " processors";
    EXPECT_EQ(QZDefaultAppSchedulers::maximumCPUConcurrency(),
              BaseConcurrencyImpl::cpuConcurrencyFor(QThread::idealThreadCount()));
}

TEST(QZDefaultAppSchedulers, ReadersOnSeveralThreadsShareOneCpuQueue)
{
    const int width = QZDefaultAppSchedulers::maximumCPUConcurrency();
    constexpr int readers = 4;
    GatedJobs gated;
    std::vector<std::thread> threads;
    for (int reader = 0; reader < readers; ++reader) {
        threads.emplace_back([&gated, width] {
            const QZAppWorkLane cpu = QZDefaultAppSchedulers::live().cpu();
            for (int i = 0; i < width; ++i)
                cpu.enqueue(gated.job());
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    expectWidth(gated, readers * width, width); // separate queues would run up to `readers * width` at once
}

TEST(QZDefaultAppSchedulers, CpuLaneRunsNoMoreThanItsWidthAndQueuesTheRest)
{
    const int width = QZDefaultAppSchedulers::maximumCPUConcurrency();
    GatedJobs gated;
    const QZAppWorkLane cpu = QZDefaultAppSchedulers::live().cpu();
    for (int i = 0; i < width + 2; ++i)
        cpu.enqueue(gated.job());
    expectWidth(gated, width + 2, width);
}

TEST(QZDefaultAppSchedulers, SerialLaneRunsJobsOneAtATimeInEnqueueOrderEachCallerGettingItsValue)
{
    const QZAppWorkLane lane = QZDefaultAppSchedulers::live().makeSerial(QStringLiteral("dock"));
    std::atomic<bool> inside = false;
    std::atomic<bool> overlapped = false;
    std::mutex orderMutex;
    std::vector<int> order;
    std::vector<int> received(20, -1);
    std::vector<PlatformAsync::TaskHandle<void>> callers;
    for (int id = 0; id < 20; ++id) {
        callers.push_back(PlatformAsync::spawn([&, id](std::stop_token token) -> QCoro::Task<void> {
            auto job = [&, id] {
                overlapped = overlapped || inside.exchange(true);
                std::this_thread::sleep_for(200us);
                {
                    std::lock_guard lock(orderMutex);
                    order.push_back(id);
                }
                inside = false;
                return id * 10;
            };
            received[id] = co_await lane.perform(job, token);
        }));
    }
    for (const auto &caller : callers)
        runTask(caller.value());
    EXPECT_FALSE(overlapped);
    std::vector<int> expectedOrder;
    std::vector<int> expectedValues;
    for (int id = 0; id < 20; ++id) {
        expectedOrder.push_back(id);
        expectedValues.push_back(id * 10);
    }
    EXPECT_EQ(order, expectedOrder);
    EXPECT_EQ(received, expectedValues);
}

TEST(QZDefaultAppSchedulers, TwoSerialLanesWithOneLabelRunSideBySide)
{
    const QZAppSchedulers schedulers = QZDefaultAppSchedulers::live();
    const QZAppWorkLane first = schedulers.makeSerial(QStringLiteral("catalog-database"));
    const QZAppWorkLane second = schedulers.makeSerial(QStringLiteral("catalog-database"));
    std::binary_semaphore secondStarted{0};
    std::atomic<bool> sawSecond = false;
    std::atomic<int> finished = 0;
    first.enqueue([&] {
        sawSecond = secondStarted.try_acquire_for(failSafe); // one shared queue would never start the second job
        ++finished;
    });
    second.enqueue([&] {
        secondStarted.release();
        ++finished;
    });
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_TRUE(sawSecond);
}

TEST(QZDefaultAppSchedulers, LaneThreadsRunAtThePriorityOfTheirQuality)
{
    const QZAppSchedulers schedulers = QZDefaultAppSchedulers::live();
    const struct
    {
        const char *name;
        QZAppWorkLane lane;
        QThread::Priority expected;
    } cases[] = {
        {"serial, default quality", schedulers.makeSerial(QStringLiteral("config")), QThread::LowPriority},
        {"serial, user-initiated",
         schedulers.makeSerial(QStringLiteral("icon-mutation"), QZAppWorkQuality::userInitiated),
         QThread::HighPriority},
        {"io", schedulers.io(), QThread::LowPriority},
        {"cpu", schedulers.cpu(), QThread::HighPriority},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto job = [] { return QThread::currentThread()->priority(); };
        EXPECT_EQ(runTask(c.lane.perform(job, {})), c.expected);
    }
}

TEST(QZDefaultAppSchedulers, ALaneWhoseLastCopyGoesInsideItsOwnJobShutsDownWithoutDeadlock)
{
    // Shared with the job only, so that the lane's last copy goes when the lane thread destroys the finished job.
    struct LastCopy
    {
        std::optional<QZAppWorkLane> lane;
        std::shared_ptr<std::atomic<std::thread::id>> releasedOn;
        ~LastCopy()
        {
            lane.reset();
            *releasedOn = std::this_thread::get_id();
        }
    };
    // Shared, not on the test's stack: the job's captures die on the lane thread, whenever that is.
    auto releasedOn = std::make_shared<std::atomic<std::thread::id>>();
    auto jobRan = std::make_shared<std::binary_semaphore>(0);
    auto testLetGo = std::make_shared<std::binary_semaphore>(0);
    {
        auto last = std::make_shared<LastCopy>();
        last->releasedOn = releasedOn;
        last->lane = QZDefaultAppSchedulers::live().makeSerial(QStringLiteral("config"));
        const QZAppWorkLane lane = *last->lane;
        lane.enqueue([last = std::move(last), jobRan, testLetGo] {
            jobRan->release();
            testLetGo->acquire();
        });
    }
    ASSERT_TRUE(jobRan->try_acquire_for(failSafe));
    EXPECT_EQ(releasedOn->load(), std::thread::id()) << "the lane went before its job ended";
    testLetGo->release();
    ASSERT_TRUE(waitUntil([&] { return releasedOn->load() != std::thread::id(); }));
    EXPECT_NE(releasedOn->load(), std::this_thread::get_id());
}

TEST(QZDefaultAppSchedulers, DroppingTheLastCopyOfALaneReturnsAtOnceAndItsQueuedJobsStillRun)
{
    auto gate = std::make_shared<std::binary_semaphore>(0);
    auto finished = std::make_shared<std::atomic<int>>(0);
    std::optional<QZAppWorkLane> lane = QZDefaultAppSchedulers::live().makeSerial(QStringLiteral("dock"));
    lane->enqueue([gate, finished] {
        gate->acquire();
        ++*finished;
    });
    lane->enqueue([finished] { ++*finished; });

    // Dropped on another thread, so that a drop that waited for the gated job fails the test instead of hanging it.
    std::atomic<bool> dropped = false;
    std::thread dropper([&] {
        lane.reset();
        dropped = true;
    });
    const bool returnedWhileJobsWaited = waitUntil([&] { return dropped.load(); });
    gate->release();
    dropper.join();
    EXPECT_TRUE(returnedWhileJobsWaited);
    EXPECT_TRUE(waitUntil([&] { return finished->load() == 2; }));
}

TEST(QZDefaultAppSchedulers, WaitingForAllLanesOutlastsJobsOfSharedLanesAndOfLanesWhoseLastCopyWent)
{
    // Shared with the jobs, not on the test's stack: a wait that returns early must fail the test, not crash it.
    auto ended = std::make_shared<std::atomic<int>>(0);
    auto slowJob = [ended] {
        std::this_thread::sleep_for(100ms);
        ++*ended;
    };
    QZDefaultAppSchedulers::live().cpu().enqueue(slowJob);
    QZDefaultAppSchedulers::live().io().enqueue(slowJob);
    QZDefaultAppSchedulers::live().makeSerial(QStringLiteral("config")).enqueue([slowJob] {
        slowJob();
        // Enqueued while the wait runs: it must be waited for too.
        QZDefaultAppSchedulers::live().cpu().enqueue(slowJob);
    });

    EXPECT_TRUE(QZDefaultAppSchedulers::waitForAllLanes(failSafe));
    EXPECT_EQ(ended->load(), 4);
}

TEST(QZDefaultAppSchedulers, WaitingForAllLanesGivesUpAtItsBoundWhileAJobHangs)
{
    auto gate = std::make_shared<std::binary_semaphore>(0);
    QZDefaultAppSchedulers::live().io().enqueue([gate] { gate->acquire(); });

    EXPECT_FALSE(QZDefaultAppSchedulers::waitForAllLanes(20ms));
    gate->release();
    EXPECT_TRUE(QZDefaultAppSchedulers::waitForAllLanes(failSafe));
}

// The loop must not end while a job's waiter is still to be resumed: each step of a chain resumes through the loop and
// may start the next job, and a coroutine left suspended at the end of the process is never destroyed.
TEST(QZDefaultAppSchedulers, SettlingTheLanesTurnsTheLoopUntilEveryChainOfJobsHasEnded)
{
    auto steps = std::make_shared<std::atomic<int>>(0);
    auto ended = std::make_shared<bool>(false);
    PlatformAsync::spawn([steps, ended](std::stop_token) -> QCoro::Task<void> {
        const QZAppWorkLane cpu = QZDefaultAppSchedulers::live().cpu();
        for (int step = 0; step < 3; ++step) {
            QCoro::Task<void> working = cpu.perform(
                [steps] {
                    std::this_thread::sleep_for(20ms);
                    ++*steps;
                },
                {});
            co_await std::move(working);
        }
        *ended = true;
    });

    EXPECT_TRUE(runTask(QZDefaultAppSchedulers::settleLanes(failSafe)));
    EXPECT_EQ(steps->load(), 3);
    EXPECT_TRUE(*ended);
}

TEST(QZDefaultAppSchedulers, SettlingTheLanesGivesUpAtItsBoundWhileAJobHangs)
{
    auto gate = std::make_shared<std::binary_semaphore>(0);
    QZDefaultAppSchedulers::live().io().enqueue([gate] { gate->acquire(); });

    EXPECT_FALSE(runTask(QZDefaultAppSchedulers::settleLanes(20ms)));
    gate->release();
    EXPECT_TRUE(runTask(QZDefaultAppSchedulers::settleLanes(failSafe)));
}
