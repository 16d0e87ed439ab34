// The application's coordinator over the host root of BERTHIX_HOST_ROOT and the state folder of its first argument,
// started and then run through the crash scenario the further arguments name (see CrashScenarios.h). Only the saves
// the product makes at once reach the disk: the debounced ones wait on a clock that never moves.

#include "CrashScenarios.h"

#include <BerthixApplication/Coordinator/BerthixAppAdapters.h>
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseInject/QZAppEnvironment.h>
#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <HostPaths/HostPaths.h>
#include <PlatformAsync/ManualClock.h>
#include <PlatformAsync/TaskHandle.h>

#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace {

QCoro::Task<void> startAndRun(std::shared_ptr<BerthixAppCoordinator> coordinator, QStringList scenario)
{
    QCoro::Task<void> starting = coordinator->start();
    co_await std::move(starting);
    QCoro::Task<void> running = BerthixCrashScenarios::run(std::move(coordinator), std::move(scenario));
    co_await std::move(running);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // After the application, before everything that enqueues work: it goes last but the application, and no lane
    // job outlives main into the destruction of the statics.
    const QZDefaultAppSchedulers::JoinAtExit lanesJoin;
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    const auto schedulers = QZDefaultAppSchedulers::live();
    const auto clock = std::make_shared<PlatformAsync::ManualClock>();
    const HostPaths host = HostPaths::processDefault();
    auto store =
        std::make_shared<BerthixConfigStore>(std::nullopt, QZAppEnvironment(arguments.at(0)), QStringLiteral("Studio"));
    const auto runtime = BerthixRuntime::make(store, schedulers, clock);
    BerthixAppAdapters adapters = BerthixAppAdapters::live(runtime, schedulers, clock, host);
    adapters.surfaces.dialogs = std::make_shared<BerthixCrashScenarios::ShownErrors>();
    const auto coordinator = BerthixAppCoordinator::make(std::move(adapters));
    PlatformAsync::spawn(
        [coordinator, arguments](std::stop_token) { return startAndRun(coordinator, arguments.mid(1)); });
    return application.exec();
}
