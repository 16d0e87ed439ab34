#pragma once

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <memory>

class QZCrashCaptureRuntime;

// Tells the diagnostics of the reports earlier runs left, once per process, at the first moment the application is
// up: its first activation or the end of its start-up, whichever comes first. The reports stay in the capture's
// folder, where the diagnostics export picks them up. Main thread only.
class QZCrashService final
{
public:
    static constexpr QLatin1String category{"corvane.crash"};

    QZCrashService(std::shared_ptr<QZCrashCaptureRuntime> runtime, QZDiagnosticRecorder diagnostics);

    void applicationDidBecomeActive();
    void applicationDidFinishLaunching();

private:
    void announcePendingReports();

    std::shared_ptr<QZCrashCaptureRuntime> m_runtime;
    QZDiagnosticRecorder m_diagnostics;
    bool m_announced = false;
};
