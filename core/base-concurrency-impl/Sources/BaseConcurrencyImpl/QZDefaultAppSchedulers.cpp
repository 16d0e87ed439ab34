#include "QZDefaultAppSchedulers.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QThread>
#include <QThreadPool>

#include <PlatformAsync/HandOff.h>
#include <PlatformAsync/Sleep.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// GCD's limit on the threads of one concurrent queue: io jobs block, so the io lane must not stop at the core count.
constexpr int ioLaneWidth = 64;

Q_LOGGING_CATEGORY(laneLog, "com.tzv.corvane.concurrency")

// What the process's lanes still have to do: each job from its enqueueing to the end of its captures, and each lane
// from the going of its last copy to the joining of its threads. Never destroyed, since a lane thread may report to
// it while the statics go.
class OutstandingWork
{
public:
    static OutstandingWork &ofProcess()
    {
        static auto *const outstanding = new OutstandingWork;
        return *outstanding;
    }

    void add()
    {
        const std::lock_guard lock(m_mutex);
        ++m_count;
    }

    void remove()
    {
        const std::lock_guard lock(m_mutex);
        if (--m_count == 0)
            m_none.notify_all();
    }

    bool waitForNone(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        return m_none.wait_for(lock, bound, [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_none;
    int m_count = 0;
};

// One piece of outstanding work for as long as it lives.
class OutstandingTicket
{
public:
    OutstandingTicket() { OutstandingWork::ofProcess().add(); }
    ~OutstandingTicket() { OutstandingWork::ofProcess().remove(); }
    OutstandingTicket(const OutstandingTicket &) = delete;
    OutstandingTicket &operator=(const OutstandingTicket &) = delete;
};

QThread::Priority priorityOf(QZAppWorkQuality quality)
{
    switch (quality) {
    case QZAppWorkQuality::utility:
        return QThread::LowPriority;
    case QZAppWorkQuality::userInitiated:
        return QThread::HighPriority;
    }
    Q_UNREACHABLE();
}

// Owns the threads of one lane. Every copy of the lane holds the box; when the last copy goes, the jobs already
// enqueued still run, but whoever dropped that copy does not wait for them: the pool drains and joins its threads on
// a thread of its own. The dropping thread may be the event loop, or one of the lane's own jobs, which could never
// join itself.
class ThreadPoolBox
{
public:
    ThreadPoolBox(const QString &name, int width, QZAppWorkQuality quality)
        : m_pool(std::make_unique<QThreadPool>())
    {
        m_pool->setObjectName(name);
        m_pool->setMaxThreadCount(width);
        m_pool->setThreadPriority(priorityOf(quality));
    }
    ThreadPoolBox(const ThreadPoolBox &) = delete;
    ThreadPoolBox &operator=(const ThreadPoolBox &) = delete;

    ~ThreadPoolBox()
    {
        std::thread([pool = std::move(m_pool), ticket = std::make_unique<OutstandingTicket>()]() mutable {
            pool.reset();
            ticket.reset();
        }).detach();
    }

    void start(QZAppWorkLane::Job job)
    {
        PlatformAsync::handOver([&] {
            m_pool->start([job = std::move(job), ticket = std::make_shared<const OutstandingTicket>()]() mutable {
                PlatformAsync::takeOver();
                job();
                job = nullptr; // what the job holds goes while the job still counts
                ticket.reset();
            });
        });
    }

private:
    std::unique_ptr<QThreadPool> m_pool;
};

QZAppWorkLane laneOver(std::shared_ptr<ThreadPoolBox> box)
{
    return QZAppWorkLane([box = std::move(box)](QZAppWorkLane::Job job) { box->start(std::move(job)); });
}

QZAppWorkLane makeSerialLane(const QString &label, QZAppWorkQuality quality)
{
    return laneOver(std::make_shared<ThreadPoolBox>(label, 1, quality));
}

} // namespace

QZAppSchedulers QZDefaultAppSchedulers::live()
{
    // Never destroyed: the shared lanes' threads stay idle to the end rather than being joined amid the statics.
    static const auto *const schedulers = new QZAppSchedulers(
        laneOver(std::make_shared<ThreadPoolBox>(QStringLiteral("com.tzv.corvane.concurrency.io"), ioLaneWidth,
                                                 QZAppWorkQuality::utility)),
        laneOver(std::make_shared<ThreadPoolBox>(QStringLiteral("com.tzv.corvane.concurrency.cpu"),
                                                 maximumCPUConcurrency(), QZAppWorkQuality::userInitiated)),
        makeSerialLane);
    return *schedulers;
}

int QZDefaultAppSchedulers::maximumCPUConcurrency()
{
    static const int width = BaseConcurrencyImpl::cpuConcurrencyFor(QThread::idealThreadCount());
    return width;
}

bool QZDefaultAppSchedulers::waitForAllLanes(std::chrono::milliseconds bound)
{
    return OutstandingWork::ofProcess().waitForNone(bound);
}

QCoro::Task<bool> QZDefaultAppSchedulers::settleLanes(std::chrono::milliseconds bound)
{
    // A job counts until it has handed its waiter's resumption to the loop; idle at two looks a pause apart, the
    // resumed waiters have run in between and started no job of their own.
    constexpr std::chrono::milliseconds pause(5);
    const QDeadlineTimer deadline(bound);
    for (int idleLooks = 0;;) {
        idleLooks = waitForAllLanes(std::chrono::milliseconds(0)) ? idleLooks + 1 : 0;
        if (idleLooks == 2)
            co_return true;
        if (deadline.hasExpired())
            co_return false;
        QCoro::Task<void> pausing = PlatformAsync::sleep(pause, {});
        co_await std::move(pausing);
    }
}

QZDefaultAppSchedulers::JoinAtExit::JoinAtExit(std::chrono::milliseconds bound)
    : m_bound(bound)
{
}

QZDefaultAppSchedulers::JoinAtExit::~JoinAtExit()
{
    if (!waitForAllLanes(m_bound))
        qCWarning(laneLog) << "lane jobs still running at exit after" << m_bound.count() << "ms";
}

namespace BaseConcurrencyImpl {

int cpuConcurrencyFor(int activeProcessorCount)
{
    return std::clamp(activeProcessorCount - 2, 1, 4);
}

} // namespace BaseConcurrencyImpl
