/*
 * Implements the fixture helpers. InlineLanes gives the loader an io lane and a cpu lane that both
 * run jobs on the calling thread; the cpu lane counts each job as a render and, while holding,
 * parks jobs in shared state until releaseRenders runs them. driveUntil turns the Qt event loop
 * until a condition holds. The AsyncIconLoaderTest helpers build loaders over these lanes, run
 * load tasks to completion and set file times.
 */
#include "AsyncIconLoaderFixture.h"

#include <QCoreApplication>
#include <QFile>

#include <TestSupport/RunTask.h>

namespace IconTesting {

// The state is shared, so lane copies held by a loader keep reporting to this object after
// schedulers() returns.
InlineLanes::InlineLanes()
    : m_state(std::make_shared<State>())
{
}

QZAppSchedulers InlineLanes::schedulers() const
{
    const QZAppWorkLane io([](QZAppWorkLane::Job job) { job(); });
    // Captures the shared state rather than this, so counting and holding keep working through
    // every copy of the lane.
    const QZAppWorkLane cpu([state = m_state](QZAppWorkLane::Job job) {
        // Counted at submission, before any hold, so a held job already counts as a render even if
        // it never runs.
        ++state->renders;
        if (state->holding)
            state->held.push_back(std::move(job));
        else
            job();
    });
    // Any named lane at any quality resolves to the io lane.
    return QZAppSchedulers(io, cpu, [io](const QString &, QZAppWorkQuality) { return io; });
}

int InlineLanes::renders() const
{
    return m_state->renders;
}

void InlineLanes::holdRenders()
{
    m_state->holding = true;
}

int InlineLanes::heldRenders() const
{
    return int(m_state->held.size());
}

void InlineLanes::releaseRenders()
{
    m_state->holding = false;
    // Moving the jobs out empties held, so heldRenders() reads 0 afterwards; because holding is
    // already off, any render submitted while these run executes at once.
    std::vector<QZAppWorkLane::Job> held = std::exchange(m_state->held, {});
    for (const QZAppWorkLane::Job &job : held)
        job();
}

void driveUntil(const std::function<bool()> &condition)
{
    // Every step of a load is a posted event, so a bounded number of turns either gets there or never will.
    for (int turn = 0; turn < 1000 && !condition(); ++turn)
        QCoreApplication::processEvents();
    // Checked once more so that a condition first met on the last turn still passes.
    ASSERT_TRUE(condition()) << "the event loop ran out of work first";
}

AsyncIconLoaderTest::AsyncIconLoaderTest() = default;

std::unique_ptr<BerthixAsyncIconLoader> AsyncIconLoaderTest::makeLoader(std::optional<QString> directory) const
{
    // Every loader gets fresh scheduler copies, but all of them share this fixture's render count.
    return std::make_unique<BerthixAsyncIconLoader>(lanes.schedulers(), std::move(directory));
}

BerthixDockApp AsyncIconLoaderTest::redOverrideApp() const
{
    const QString bundle = createBundle(QStringLiteral("Maps"), QStringLiteral("com.example.maps"), Qt::blue);
    const QString icon = createImageFile(QStringLiteral("icons/maps.png"), Qt::red);
    return app(QStringLiteral("com.example.maps"), bundle, icon, QStringLiteral("Maps"));
}

Picture AsyncIconLoaderTest::fetch(BerthixAsyncIconLoader &loader, const BerthixDockApp &app,
                                   std::stop_token token) const
{
    return BerthixTesting::runTask(loader.data(app, std::move(token)));
}

PlatformAsync::TaskHandle<Picture> AsyncIconLoaderTest::request(BerthixAsyncIconLoader &loader,
                                                                const BerthixDockApp &app, std::stop_token token)
{
    // The loader is captured by reference and must outlive the task; the spawned task's own token
    // is ignored and the caller's token goes to data().
    return PlatformAsync::spawn([&loader, app, token](std::stop_token) { return loader.data(app, token); });
}

Picture AsyncIconLoaderTest::valueOf(const PlatformAsync::TaskHandle<Picture> &task)
{
    return BerthixTesting::runTask(task.value());
}

QString AsyncIconLoaderTest::cacheFileOf(const BerthixDockApp &app) const
{
    // Dereferenced without a check, which holds because a directory is passed and the descriptor
    // then carries a file URL.
    return *BerthixIconCacheDescriptor::make(app, cacheDirectory()).fileURL;
}

void AsyncIconLoaderTest::setModified(const QString &path, const QDateTime &modified)
{
    QFile file(path);
    // The file is opened first because setFileTime acts on an open file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QImage decodedPng(const Picture &picture)
{
    // An absent picture also gives a null image.
    return picture ? QImage::fromData(*picture, "PNG") : QImage();
}

} // namespace IconTesting
