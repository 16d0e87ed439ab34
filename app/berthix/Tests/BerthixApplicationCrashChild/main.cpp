// The application's coordinator over the host root of BERTHIX_HOST_ROOT and the state folder of its first argument,
// run until it has done what its second argument names and then held there, printing "ready", for a test that kills
// it at that moment:
//   icon <icon file>   applies the reversed profile to the Dock, then the icon file to the profile's first application;
//   batch              applies a style to the profile's applications and stops after the second one;
//   profile            says "started" and waits for the test, then applies the reversed profile to the Dock;
//   quit <icon file>   does what "icon" does, says "started" and waits for the test, then quits;
//   recover            starts as the next run after a kill does, quits through the restore road and ends, saying
//                      "restored" or "not restored".
// Only the saves the product makes at once reach the disk: the debounced ones wait on a clock that never moves.

#include <BerthixApplication/Coordinator/BerthixAppAdapters.h>
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseInject/QZAppEnvironment.h>
#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <HostPaths/HostPaths.h>
#include <PlatformAsync/ManualClock.h>
#include <PlatformAsync/TaskHandle.h>

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// Tells the test and waits for its kill.
[[noreturn]] void holdForTheKill()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    while (true)
        ::pause();
}

// Says "started" and waits for a line on standard input: the test arranges its kill point from outside meanwhile.
void awaitTheTest()
{
    std::fputs("started\n", stdout);
    std::fflush(stdout);
    std::array<char, 16> line{};
    if (!std::fgets(line.data(), static_cast<int>(line.size()), stdin))
        std::fputs("the test went away\n", stderr);
}

QCoro::Task<void> applyReversedProfile(BerthixAppCoordinator &coordinator)
{
    BerthixRuntime &runtime = *coordinator.adapters().configStore;
    QList<BerthixDockLayoutItem> items = runtime.activeProfile().dockLayout;
    std::reverse(items.begin(), items.end());
    runtime.setActiveDockItems(items);
    co_await runtime.persistNow();
    co_await coordinator.syncNow(BerthixOperationContext{}, std::nullopt, false, false);
}

QCoro::Task<void> run(std::shared_ptr<BerthixAppCoordinator> coordinator, QStringList arguments)
{
    co_await coordinator->start();
    const QList<BerthixDockApp> apps = BerthixDockLayoutEditor::apps(coordinator->configuredDockItems());
    const QString scenario = arguments.value(0);
    if (scenario == QStringLiteral("recover")) {
        const bool restored = co_await coordinator->prepareForTermination();
        std::fputs(restored ? "restored\n" : "not restored\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
        co_return;
    }
    if (scenario == QStringLiteral("profile")) {
        awaitTheTest();
        co_await applyReversedProfile(*coordinator);
        holdForTheKill();
    }
    if ((scenario == QStringLiteral("icon") || scenario == QStringLiteral("quit")) && !apps.isEmpty()) {
        co_await applyReversedProfile(*coordinator);
        co_await coordinator->setCustomIcon(apps.first().bundleID(), arguments.value(1));
        if (scenario == QStringLiteral("quit")) {
            awaitTheTest();
            co_await coordinator->prepareForTermination();
        }
        holdForTheKill();
    }
    if (arguments.value(0) == QStringLiteral("batch")) {
        int finished = 0;
        co_await coordinator->styleCoordinator()->apply(
            BerthixIconStyleID::sakura, apps, false, {}, [&finished](const BerthixIconBatchEvent &event) {
                if (std::holds_alternative<BerthixIconBatchEvent::ItemFinished>(event.value()) && ++finished == 2)
                    holdForTheKill();
            });
    }
    std::fputs("nothing to do\n", stderr);
    QCoreApplication::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    const auto schedulers = QZDefaultAppSchedulers::live();
    const auto clock = std::make_shared<PlatformAsync::ManualClock>();
    const HostPaths host = HostPaths::processDefault();
    auto store =
        std::make_shared<BerthixConfigStore>(std::nullopt, QZAppEnvironment(arguments.at(0)), QStringLiteral("Studio"));
    const auto runtime = BerthixRuntime::make(store, schedulers, clock);
    const auto coordinator = BerthixAppCoordinator::make(BerthixAppAdapters::live(runtime, schedulers, clock, host));
    PlatformAsync::spawn([coordinator, arguments](std::stop_token) { return run(coordinator, arguments.mid(1)); });
    return application.exec();
}
