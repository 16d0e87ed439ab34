#include "AppCoordinatorFixture.h"

#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <HostPlatform/Workspace/HostProcesses.h>
#include <PlatformAsync/TaskHandle.h>
#include <TestSupport/RunTask.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <semaphore>
#include <thread>

namespace BerthixApplicationTesting {
namespace {

namespace HostProcesses = HostPlatform::HostProcesses;

// The application tests' teardown, looked at from after it: no program of the test's root may still run.
class RootTeardownTest : public AppCoordinatorTest
{
protected:
    void TearDown() override
    {
        AppCoordinatorTest::TearDown();
        QStringList running;
        for (const HostPlatform::HostProcess &process : HostProcesses::inRoot(host.root()))
            running.append(process.name());
        EXPECT_TRUE(running.isEmpty()) << "still running: " << running.join(QStringLiteral(", ")).toStdString();
    }

    std::optional<PlatformAsync::TaskHandle<void>> restart;
};

TEST_F(RootTeardownTest, EndsTheDockThatARestartStillQueuedAtTheEndStarts)
{
    // The Dock store's lane, shared with a job ahead of the restart: it holds the lane until the teardown has ended the
    // running Dock and the event loop turns again, so the restart starts its Dock only once the root was looked at.
    const QZAppSchedulers tracked = lanes.schedulers();
    const QZAppWorkLane dockLane = tracked.makeSerial(QStringLiteral("dock"), QZAppWorkQuality::utility);
    const BerthixDockStore store(QZAppSchedulers(tracked.io(), tracked.cpu(),
                                                 [dockLane](const QString &, QZAppWorkQuality) { return dockLane; }),
                                 host);
    BerthixTesting::runTask(store.restartDock());
    const QList<HostPlatform::HostProcess> docks = HostProcesses::inRoot(host.root(), QStringLiteral("Dock"));
    ASSERT_EQ(docks.size(), 1);

    const auto gate = std::make_shared<std::binary_semaphore>(0);
    dockLane.enqueue([dock = docks.first(), gate] {
        while (HostProcesses::isRunning(dock.pid, dock.startTime))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QMetaObject::invokeMethod(
            qApp, [gate] { gate->release(); }, Qt::QueuedConnection);
        gate->acquire();
    });
    restart = PlatformAsync::spawn([store](std::stop_token) { return store.restartDock(); });
    settle();
    EXPECT_FALSE(restart->isFinished()) << "the restart waits behind the held lane";
}

} // namespace
} // namespace BerthixApplicationTesting
