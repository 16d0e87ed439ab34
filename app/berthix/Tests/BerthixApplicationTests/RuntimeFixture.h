#pragma once

#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BaseConcurrencyAPI/QZAppSchedulers.h>
#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <PlatformAsync/ManualClock.h>
#include <PlatformAsync/TaskHandle.h>

#include <TestSupport/TemporaryDirectory.h>

#include <QList>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace BerthixApplicationTesting {

// A lane whose jobs wait until the test runs them, so a derivation can be held between being scheduled and done.
class HeldLane
{
public:
    QZAppWorkLane lane() const;
    qsizetype heldCount() const { return static_cast<qsizetype>(m_jobs->size()); }
    void runAll() const;

private:
    std::shared_ptr<std::deque<QZAppWorkLane::Job>> m_jobs = std::make_shared<std::deque<QZAppWorkLane::Job>>();
};

// Real lanes, except that the cpu lane can be a held one and every job of a "config" lane is counted: on the
// runtime's own lane each job is one save. Jobs still running on the real lanes are known, so that a test can wait
// for the coroutines that await them before the process ends.
class TestSchedulers
{
public:
    QZAppSchedulers schedulers() const;
    int configJobCount() const { return *m_configJobs; }
    int jobsInFlight() const { return m_inFlight->load(); }

    HeldLane heldCpu;
    bool holdCpu = false;

private:
    static QZAppWorkLane tracked(QZAppWorkLane lane, std::shared_ptr<std::atomic<int>> inFlight);

    std::shared_ptr<int> m_configJobs = std::make_shared<int>(0);
    std::shared_ptr<std::atomic<int>> m_inFlight = std::make_shared<std::atomic<int>>(0);
};

// Gives queued work a few turns of the event loop, for checks that nothing more arrives.
void settle();

// Takes every snapshot the runtime publishes, as the app coordinator does, until it goes.
class SnapshotCollector
{
public:
    explicit SnapshotCollector(const BerthixApplication::LatestValueChannel<BerthixDockStateSnapshot> &channel);
    ~SnapshotCollector();
    SnapshotCollector(const SnapshotCollector &) = delete;
    SnapshotCollector &operator=(const SnapshotCollector &) = delete;

    const QList<BerthixDockStateSnapshot> &received() const { return *m_received; }
    QList<std::uint64_t> generations() const;
    // Runs the event loop until a snapshot of that generation arrived, then a little longer for any that follow.
    bool waitFor(std::uint64_t generation) const;

private:
    std::shared_ptr<QList<BerthixDockStateSnapshot>> m_received = std::make_shared<QList<BerthixDockStateSnapshot>>();
    std::optional<PlatformAsync::TaskHandle<void>> m_consumer;
};

// A runtime over a store in its own temporary folder, on a manual clock.
class RuntimeTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // Waits for the work the test's runtimes left on the lanes, and for the coroutines that await it.
    void TearDown() override;

    std::shared_ptr<BerthixConfigStore> openStore(const QString &folder = QStringLiteral("state")) const;
    std::shared_ptr<BerthixRuntime> makeRuntime(std::shared_ptr<BerthixConfigStore> store = nullptr);
    // The configuration as a freshly opened store reads it from disk.
    BerthixConfig storedConfig(const QString &folder = QStringLiteral("state")) const;
    // Runs the event loop until the runtime's pending save is asleep on the clock.
    void waitForPendingSave() const;

    TestSchedulers lanes;
    std::shared_ptr<PlatformAsync::ManualClock> clock = std::make_shared<PlatformAsync::ManualClock>();
};

} // namespace BerthixApplicationTesting
