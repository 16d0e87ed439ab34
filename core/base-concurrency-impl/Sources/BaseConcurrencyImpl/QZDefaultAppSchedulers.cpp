#include "QZDefaultAppSchedulers.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

namespace {

// GCD's limit on the threads of one concurrent queue: io jobs block, so the io lane must not stop at the core count.
constexpr int ioLaneWidth = 64;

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
        std::thread([pool = std::move(m_pool)]() mutable { pool.reset(); }).detach();
    }

    void start(QZAppWorkLane::Job job) { m_pool->start(std::move(job)); }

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
    static const QZAppSchedulers schedulers(
        laneOver(std::make_shared<ThreadPoolBox>(QStringLiteral("com.tzv.corvane.concurrency.io"), ioLaneWidth,
                                                 QZAppWorkQuality::utility)),
        laneOver(std::make_shared<ThreadPoolBox>(QStringLiteral("com.tzv.corvane.concurrency.cpu"),
                                                 maximumCPUConcurrency(), QZAppWorkQuality::userInitiated)),
        makeSerialLane);
    return schedulers;
}

int QZDefaultAppSchedulers::maximumCPUConcurrency()
{
    static const int width = BaseConcurrencyImpl::cpuConcurrencyFor(QThread::idealThreadCount());
    return width;
}

namespace BaseConcurrencyImpl {

int cpuConcurrencyFor(int activeProcessorCount)
{
    return std::clamp(activeProcessorCount - 2, 1, 4);
}

} // namespace BaseConcurrencyImpl
