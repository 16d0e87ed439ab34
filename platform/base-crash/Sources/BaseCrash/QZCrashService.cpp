/*
 * Reports each crash file that capture found at start-up as one failure event, with the file's
 * name and its first line. Either lifecycle call triggers it. The flag is set before the loop, so
 * later calls of either, in any order, record nothing more.
 */
#include "QZCrashService.h"

#include "QZCrashCaptureRuntime.h"

#include <QFileInfo>

QZCrashService::QZCrashService(std::shared_ptr<QZCrashCaptureRuntime> runtime, QZDiagnosticRecorder diagnostics)
    : m_runtime(std::move(runtime))
    , m_diagnostics(std::move(diagnostics))
{
}

void QZCrashService::applicationDidBecomeActive()
{
    announcePendingReports();
}

void QZCrashService::applicationDidFinishLaunching()
{
    announcePendingReports();
}

void QZCrashService::announcePendingReports()
{
    if (m_announced)
        return;
    m_announced = true;
    for (const QZCrashReport &report : m_runtime->pendingReports()) {
        // The first line names the signal; the rest stays in the file.
        QZDiagnosticEvent event;
        event.level = QZDiagnosticLevel::failure;
        event.category = category;
        event.name = QStringLiteral("crash.report_found");
        event.fields = {{QStringLiteral("file"), QZDiagnosticFieldValue::text(QFileInfo(report.path).fileName())},
                        {QStringLiteral("signal"), QZDiagnosticFieldValue::text(report.text.section(u'\n', 0, 0))}};
        m_diagnostics.record(event);
    }
}
