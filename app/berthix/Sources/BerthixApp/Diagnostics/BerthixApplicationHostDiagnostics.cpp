/*
 * Two diagnostic tasks of the application host: installing the on-disk log store, which is built
 * off the main thread and then becomes the process's diagnostic sink, and starting a diagnostics
 * export whose outcome is reported through the host's error and notice seams.
 */
#include <BerthixApp/Host/BerthixApplicationHost.h>

#include <BaseLogging/QZDiagnosticLogStore.h>
#include <BerthixApp/Diagnostics/BerthixDiagnosticsExport.h>
#include <BerthixApp/Host/BerthixDiagnosticsFolders.h>
#include <BerthixApp/Host/BerthixFallbackLog.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

QCoro::Task<void> BerthixApplicationHost::installDiagnostics(QZAppEnvironment environment)
{
    // The host may be destroyed while the store is built; the guard is checked after the await.
    QPointer<BerthixApplicationHost> self(this);
    // Three days, at most 20 MiB: the store's own defaults.
    const QZDiagnosticLogConfiguration configuration{BerthixDiagnosticsFolders::logs(environment.stateDirectory())};
    // The constructor's error is turned into a null pointer inside the worker, so the failure
    // crosses back to the coroutine as a value.
    QFuture<std::shared_ptr<QZDiagnosticLogStore>> making =
        QtConcurrent::run([configuration]() -> std::shared_ptr<QZDiagnosticLogStore> {
            try {
                return std::make_shared<QZDiagnosticLogStore>(configuration);
            } catch (const QZDiagnosticLogStoreError &) {
                return nullptr;
            }
        });
    std::shared_ptr<QZDiagnosticLogStore> store = co_await std::move(making);
    if (!self)
        co_return;
    if (!store) {
        // The reason could name the user's folders; the system log gets the fact alone.
        BerthixFallbackLog::error(QStringLiteral("Berthix diagnostics initialization failed"));
        co_return;
    }
    m_logStore = std::move(store);
    // The sink that was installed before is kept, as installSink returns it.
    m_previousDiagnosticSink = QZDiagnosticRuntime::installSink(m_logStore);
}

void BerthixApplicationHost::exportDiagnostics()
{
    // The seam callables are copied into the closures rather than reaching them through the host,
    // so the callbacks do not depend on the host later on.
    const auto presentError = m_seams.presentError;
    const BerthixDiagnosticsExport::PresentFailure fail = [presentError](BerthixAppL10n::Key text) {
        presentError(QStringLiteral("BerthixDiagnostics"), 1, BerthixAppL10n::resolve(text));
    };
    const auto presentNotice = m_seams.presentNotice;
    const BerthixDiagnosticsExport::PresentSaved saved = [presentNotice](QWidget *window, const QString &path) {
        const QString message =
            BerthixAppL10n::format(BerthixAppL10n::Key::diagnosticsExportSaved, {QDir::toNativeSeparators(path)});
        presentNotice(window, BerthixAppL10n::resolve(BerthixAppL10n::Key::diagnosticsExportTitle), message);
    };
    // Without a diagnostic service the export fails at once with the unavailable message.
    if (!m_diagnosticService) {
        fail(BerthixAppL10n::Key::diagnosticsUnavailable);
        return;
    }
    QWidget *mainWindow = m_lifecycle ? m_lifecycle->mainWindow() : nullptr;
    // The dialog's parent is the main window when there is one, else the active window.
    BerthixDiagnosticsExport::start(m_diagnosticService, mainWindow ? mainWindow : QApplication::activeWindow(), fail,
                                    saved);
}
