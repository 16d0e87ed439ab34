#include "BerthixProgramStart.h"

#include <malloc.h>

#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixApp/Design/BerthixUIDesign.h>
#include <BerthixApp/Host/BerthixDiagnosticsFolders.h>
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <HostPaths/HostPaths.h>

namespace {

// Left alone, the C library gives each thread that allocates a heap arena of its own, up to eight per processor, and
// the lanes' threads come and go: what a start's work freed on them stays resident as free space in arenas no
// thread comes back to (some 12 MB after a start with 2,000 applications). Two arenas serve the main thread and the
// lanes without a cost the start shows.
constexpr int heapArenaCount = 2;

} // namespace

BerthixProgramStart::HeapArenaLimit::HeapArenaLimit()
{
    mallopt(M_ARENA_MAX, heapArenaCount);
}

BerthixProgramStart::DiagnosticsHeldForTheLog::DiagnosticsHeldForTheLog()
{
    QZDiagnosticRuntime::holdUntilSinkInstalled();
}

BerthixProgramStart::StateFoldersMade::StateFoldersMade(const QString &stateDirectory)
{
    BerthixDiagnosticsFolders::make(stateDirectory);
}

BerthixProgramStart::BerthixProgramStart(int &argc, char **argv, const QString &version)
    : m_stateFoldersMade(HostPaths::processDefault().stateDirectory())
    , m_crashRuntime(QZCrashCaptureRuntime::install(
          BerthixDiagnosticsFolders::crashReports(HostPaths::processDefault().stateDirectory())))
    , m_application(argc, argv)
{
    QApplication::setApplicationName(QStringLiteral("Berthix"));
    QApplication::setApplicationVersion(version);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.corvane.berthix"));
    prepareCoreUIDesign(BerthixUIDesign::tokens());
    QZAppearanceCenter::shared().install(&m_application);
}
