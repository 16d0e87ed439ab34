/*
 * Builds the harness the runtime tests share: lanes whose jobs are either held or counted, a
 * fixture that opens stores in a temporary folder on a manual clock, and a collector of published
 * snapshots. TestSchedulers wraps each cpu job and each job on a factory-made serial lane so a
 * shared atomic counter rises when the job is queued and falls after it runs. TearDown drains that
 * counter before the test ends. The extra counter on the "config" lane lets tests count saves,
 * while HeldLane keeps cpu jobs in a shared deque until runAll. settle and runUntil drive the Qt
 * event loop so queued work and coroutines can progress.
 */
#include "RuntimeFixture.h"

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <TestSupport/EventLoop.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace BerthixApplicationTesting {

QZAppWorkLane HeldLane::lane() const
{
    // The lambda captures the shared deque pointer, so every copy of the lane and this HeldLane
    // see the same jobs.
    return QZAppWorkLane([jobs = m_jobs](QZAppWorkLane::Job job) { jobs->push_back(std::move(job)); });
}

void HeldLane::runAll() const
{
    // Emptiness is checked again on each turn, so a job that queues more work on this lane has
    // that work run before runAll returns.
    while (!m_jobs->empty()) {
        // The job is moved out and popped before it is called, so a job that pushes onto the deque
        // cannot disturb the one being run.
        QZAppWorkLane::Job job = std::move(m_jobs->front());
        m_jobs->pop_front();
        job();
    }
}

QZAppWorkLane TestSchedulers::tracked(QZAppWorkLane lane, std::shared_ptr<std::atomic<int>> inFlight)
{
    return QZAppWorkLane([lane, inFlight](QZAppWorkLane::Job job) {
        // The count rises on the calling thread before enqueue, so jobsInFlight never reads zero
        // between scheduling and running; it falls only after the job body returns.
        ++*inFlight;
        lane.enqueue([job = std::move(job), inFlight] {
            job();
            --*inFlight;
        });
    });
}

QZAppSchedulers TestSchedulers::schedulers() const
{
    const QZAppSchedulers live = QZDefaultAppSchedulers::live();
    const QZAppWorkLane cpu = holdCpu ? heldCpu.lane() : tracked(live.cpu(), m_inFlight);
    auto factory = [live, counter = m_configJobs, inFlight = m_inFlight](const QString &label,
                                                                         QZAppWorkQuality quality) {
        const QZAppWorkLane serial = tracked(live.makeSerial(label, quality), inFlight);
        // Only a serial lane labelled "config" gets the save counter; every other label gets the
        // tracked lane unchanged.
        if (label != QLatin1String("config"))
            return serial;
        return QZAppWorkLane([serial, counter](QZAppWorkLane::Job job) {
            ++*counter; // counted on the calling thread, before the job is queued
            serial.enqueue(std::move(job));
        });
    };
    // The io lane is the live one, untracked; only the cpu lane and factory-made serial lanes are
    // counted.
    return QZAppSchedulers(live.io(), cpu, factory);
}

void RuntimeTest::TearDown()
{
    do {
        // This repeats because the settle after the lanes drain can let awaiting coroutines queue
        // new jobs. It stops only when a drain leaves nothing in flight, and a wait that times out
        // ends TearDown through ASSERT.
        ASSERT_TRUE(BerthixTesting::runUntil([this] { return lanes.jobsInFlight() == 0; }));
        settle();
    } while (lanes.jobsInFlight() != 0);
}

std::shared_ptr<BerthixConfigStore> RuntimeTest::openStore(const QString &folder) const
{
    return std::make_shared<BerthixConfigStore>(std::nullopt, QZAppEnvironment(temp.filePath(folder)),
                                                QStringLiteral("Studio"));
}

std::shared_ptr<BerthixRuntime> RuntimeTest::makeRuntime(std::shared_ptr<BerthixConfigStore> store)
{
    // A null store means a fresh one in the default "state" folder.
    return BerthixRuntime::make(store ? std::move(store) : openStore(), lanes.schedulers(), clock);
}

BerthixConfig RuntimeTest::storedConfig(const QString &folder) const
{
    return openStore(folder)->load();
}

void RuntimeTest::waitForPendingSave() const
{
    // The wait ends when exactly one sleeper waits on the manual clock.
    EXPECT_TRUE(BerthixTesting::runUntil([this] { return clock->sleeperCount() == 1; }));
}

SnapshotCollector::SnapshotCollector(const BerthixApplication::LatestValueChannel<BerthixDockStateSnapshot> &channel)
{
    // The loop has no exit of its own and ends only when the destructor's cancel reaches the
    // awaited next through the token; received shares the list with the collector.
    m_consumer = PlatformAsync::spawn([channel, received = m_received](std::stop_token token) -> QCoro::Task<void> {
        while (true) {
            QCoro::Task<BerthixDockStateSnapshot> next = channel.next(token);
            received->append(co_await std::move(next));
        }
    });
}

SnapshotCollector::~SnapshotCollector()
{
    m_consumer->cancel();
    // The consumer must end inside the test, or its frame would outlive the event loop.
    EXPECT_TRUE(BerthixTesting::runUntil([this] { return m_consumer->isFinished(); }));
}

QList<std::uint64_t> SnapshotCollector::generations() const
{
    QList<std::uint64_t> list;
    for (const BerthixDockStateSnapshot &snapshot : *m_received)
        list.append(snapshot.generation);
    return list;
}

bool SnapshotCollector::waitFor(std::uint64_t generation) const
{
    const bool arrived = BerthixTesting::runUntil([this, generation] {
        return std::any_of(m_received->cbegin(), m_received->cend(),
                           [generation](const BerthixDockStateSnapshot &s) { return s.generation == generation; });
    });
    // Settling after the target arrives lets any later snapshots land too, so a check that nothing
    // more arrived sees them.
    settle();
    return arrived;
}

void settle()
{
    // The loop gives 20 turns of at most 5 ms each.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace BerthixApplicationTesting
