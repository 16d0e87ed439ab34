#include <BerthixApp/Host/BerthixApplicationHost.h>

#include <BerthixApp/Diagnostics/BerthixDiagnosticsExport.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>

#include <QApplication>

void BerthixApplicationHost::exportDiagnostics()
{
    const auto presentError = m_seams.presentError;
    const BerthixDiagnosticsExport::PresentFailure fail = [presentError](BerthixAppL10n::Key text) {
        presentError(QStringLiteral("BerthixDiagnostics"), 1, BerthixAppL10n::resolve(text));
    };
    if (!m_diagnosticService) {
        fail(BerthixAppL10n::Key::diagnosticsUnavailable);
        return;
    }
    QWidget *mainWindow = m_lifecycle ? m_lifecycle->mainWindow() : nullptr;
    BerthixDiagnosticsExport::start(m_diagnosticService, mainWindow ? mainWindow : QApplication::activeWindow(), fail);
}
