#include "BerthixProgramStart.h"

#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BerthixApp/Design/BerthixUIDesign.h>
#include <BerthixApp/Host/BerthixDiagnosticsFolders.h>
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <HostPaths/HostPaths.h>

BerthixProgramStart::BerthixProgramStart(int &argc, char **argv, const QString &version)
    : m_crashRuntime(QZCrashCaptureRuntime::install(
        BerthixDiagnosticsFolders::crashReports(HostPaths::processDefault().stateDirectory())))
    , m_application(argc, argv)
{
    QApplication::setApplicationName(QStringLiteral("Berthix"));
    QApplication::setApplicationVersion(version);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.corvane.berthix"));
    prepareCoreUIDesign(BerthixUIDesign::tokens());
    QZAppearanceCenter::shared().install(&m_application);
}
