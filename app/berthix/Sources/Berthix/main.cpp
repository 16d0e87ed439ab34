#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BerthixApp/Design/BerthixUIDesign.h>
#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApp/Host/BerthixDiagnosticsFolders.h>
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <HostPaths/HostPaths.h>

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Before anything else, so that a crash anywhere after this line leaves a report.
    const std::shared_ptr<QZCrashCaptureRuntime> crashRuntime = QZCrashCaptureRuntime::install(
        BerthixDiagnosticsFolders::crashReports(HostPaths::processDefault().stateDirectory()));

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Berthix"));
    QApplication::setApplicationVersion(QStringLiteral(BERTHIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.corvane.berthix"));
    prepareCoreUIDesign(BerthixUIDesign::tokens());
    QZAppearanceCenter::shared().install(&application);
    BerthixAppDelegate delegate(crashRuntime);
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return QApplication::exec();
}
