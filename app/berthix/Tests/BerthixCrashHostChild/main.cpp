// The program as the user starts it, with its state in the host root of BERTHIX_HOST_ROOT, run through the crash
// scenario its arguments name (see CrashScenarios.h) once the host has started the application. Only the start of
// the application is replaced, by the same start followed by the scenario.

#include <CrashScenarios.h>

#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApp/Host/BerthixProgramStart.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <PlatformAsync/TaskHandle.h>

#include <QTimer>

int main(int argc, char *argv[])
{
    BerthixProgramStart program(argc, argv, QStringLiteral(BERTHIX_VERSION));
    const QStringList scenario = QApplication::arguments().mid(1);
    if (scenario.isEmpty())
        return 2;

    BerthixApplicationHost::Seams seams = BerthixApplicationHost::Seams::live();
    seams.startLifecycle = [scenario](BerthixLifecycle &lifecycle, std::stop_token token) -> QCoro::Task<void> {
        QCoro::Task<void> starting = lifecycle.start(std::move(token));
        co_await std::move(starting);
        // Its own task: the host finishes its start meanwhile, as it would while the user works.
        PlatformAsync::spawn([coordinator = lifecycle.coordinator(), scenario](std::stop_token) {
            return BerthixCrashScenarios::run(coordinator, scenario);
        });
    };
    BerthixAppDelegate delegate(program.crashRuntime(), std::move(seams));
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return QApplication::exec();
}
