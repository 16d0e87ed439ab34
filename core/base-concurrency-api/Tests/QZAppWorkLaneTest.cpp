/*
 * Tests perform() on a lane over a pool of the fixture's own. A job runs off the caller's thread
 * while the caller resumes on the application thread. A stop before the call throws
 * CancellationError with nothing enqueued. A stop during the job discards the value but keeps its
 * effects. A job's own exception wins over cancellation. A lane that drops jobs gives logic_error
 * rather than a hang.
 */
#include <BaseConcurrencyAPI/QZAppWorkLane.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

using BerthixTesting::runTask;
using PlatformAsync::CancellationError;

namespace {

struct JobError : std::runtime_error
{
    JobError()
        : std::runtime_error("job failed")
    {
    }
};

// A lane over a pool of its own that counts what was enqueued.
class QZAppWorkLaneTest : public ::testing::Test
{
protected:
    QThreadPool pool;
    std::atomic<int> enqueued = 0;
    QZAppWorkLane lane{[this](QZAppWorkLane::Job job) {
        // Counted before the pool starts the job, so a cancelled call can be shown never to have
        // reached the lane.
        ++enqueued;
        pool.start(std::move(job));
    }};
    std::stop_source stop;
};

} // namespace

TEST_F(QZAppWorkLaneTest, RunsTheJobOnTheLaneAndResumesTheCallerOnItsOwnThread)
{
    QThread *jobThread = nullptr;
    QThread *resumedOn = nullptr;
    auto caller = [&]() -> QCoro::Task<int> {
        auto owned = std::make_unique<int>(41); // a move-only job is fine
        auto job = [&jobThread, owned = std::move(owned)] {
            jobThread = QThread::currentThread();
            return *owned + 1;
        };
        const int value = co_await lane.perform(std::move(job), stop.get_token());
        resumedOn = QThread::currentThread();
        co_return value;
    };
    EXPECT_EQ(runTask(caller()), 42);
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
    // The job ran on a pool thread, not on the application thread where the caller resumed.
    EXPECT_NE(jobThread, resumedOn);
    EXPECT_EQ(enqueued, 1);
}

TEST_F(QZAppWorkLaneTest, CancelledBeforeTheCallFailsWithoutEnqueueing)
{
    bool ran = false;
    stop.request_stop();
    EXPECT_THROW(runTask(lane.perform([&ran] { ran = true; }, stop.get_token())), CancellationError);
    // Waits for the pool, so a job that had been started would have run before ran is checked.
    pool.waitForDone();
    EXPECT_FALSE(ran);
    EXPECT_EQ(enqueued, 0);
}

TEST_F(QZAppWorkLaneTest, CancelledWhileTheJobRunsDiscardsTheValueButKeepsTheEffect)
{
    std::atomic<bool> effect = false;
    std::weak_ptr<int> produced;
    auto job = [this, &effect, &produced] {
        effect = true;
        stop.request_stop(); // cancellation arrives while the job runs
        auto value = std::make_shared<int>(1);
        produced = value;
        return value;
    };
    EXPECT_THROW(runTask(lane.perform(job, stop.get_token())), CancellationError);
    EXPECT_TRUE(effect);
    // The returned shared_ptr was the only owner, so expiry shows perform destroyed the value
    // after cancellation instead of returning it.
    EXPECT_TRUE(produced.expired()); // the value was destroyed, never handed out
}

TEST_F(QZAppWorkLaneTest, AJobsOwnErrorWinsOverCancellation)
{
    auto job = [this]() -> int {
        stop.request_stop();
        throw JobError();
    };
    EXPECT_THROW(runTask(lane.perform(job, stop.get_token())), JobError);
}

TEST_F(QZAppWorkLaneTest, AJobErrorWithoutCancellationReachesTheCaller)
{
    auto job = [] { throw JobError(); };
    EXPECT_THROW(runTask(lane.perform(job, stop.get_token())), JobError);
}

TEST(QZAppWorkLane, ALaneThatDropsAJobFailsTheCallInsteadOfHanging)
{
    // Discards each job unrun, so the call can only end through the empty outcome, as logic_error.
    const QZAppWorkLane dropping([](QZAppWorkLane::Job) {});
    EXPECT_THROW(runTask(dropping.perform([] { return 1; }, {})), std::logic_error);
}
