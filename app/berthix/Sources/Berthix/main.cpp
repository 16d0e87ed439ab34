#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApp/Host/BerthixApplicationSetup.h>
#include <BerthixApp/Host/BerthixDiagnosticsFolders.h>
#include <HostPaths/HostPaths.h>

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Before anything else, so that a crash anywhere after this line leaves a report.
    const std::shared_ptr<QZCrashCaptureRuntime> crashRuntime = QZCrashCaptureRuntime::install(
        BerthixDiagnosticsFolders::crashReports(HostPaths::processDefault().stateDirectory()));

    QApplication application(argc, argv);
    // After the application, before everything that enqueues work: it goes last but the application, and no lane
    // job outlives main into the destruction of the statics.
    const QZDefaultAppSchedulers::JoinAtExit lanesJoin;
    setUpBerthixApplication(application, QStringLiteral(BERTHIX_VERSION));
    BerthixAppDelegate delegate(crashRuntime);
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return QApplication::exec();
}
