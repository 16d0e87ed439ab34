/*
 * Runs a diagnostics export as a detached coroutine: the service prepares a zip package, a save
 * dialog asks where to put it, and the bytes are written atomically on a worker thread. A failure
 * to build the package or to write it reports through fail with one message key; cancelling the
 * dialog ends quietly; success goes to saved with the chosen path.
 */
#include "BerthixDiagnosticsExport.h"

#include <BaseDiagnostics/QZDiagnosticService.h>
#include <BaseDiagnostics/QZZipArchive.h>
#include <HostPlatform/AtomicFile.h>
#include <PlatformAsync/TaskHandle.h>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QtConcurrent/QtConcurrentRun>

namespace BerthixDiagnosticsExport {

namespace {

using Key = BerthixAppL10n::Key;

// An empty path: the user cancelled.
QCoro::Task<QString> chooseTarget(QPointer<QWidget> window, QString proposedName)
{
    // A guarded pointer, since the dialog is a child of the window and can be destroyed while the
    // coroutine waits.
    QPointer<QFileDialog> dialog = new QFileDialog(window, BerthixAppL10n::resolve(Key::diagnosticsExportTitle));
    dialog->setObjectName(QStringLiteral("Berthix.DiagnosticsExport.SavePanel"));
    // Modal to its window when there is one, otherwise to the whole application.
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("*.zip"));
    dialog->setDefaultSuffix(QStringLiteral("zip"));
    // The process's working folder means nothing to the user; their home is where they look first.
    dialog->setDirectory(QDir::homePath());
    dialog->selectFile(proposedName);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // A dialog destroyed while waiting counts as a cancel.
    if (!dialog)
        co_return QString();
    const QStringList chosen = dialog->selectedFiles();
    // Deleted later, only after its selection has been read.
    dialog->deleteLater();
    // value(0) yields an empty path when nothing was selected.
    co_return result == QDialog::Accepted ? chosen.value(0) : QString();
}

// False when the file could not be written; the file that was there is then left as it was.
QCoro::Task<bool> write(QString path, QByteArray data)
{
    // The path and data are captured by copy, so the worker holds its own.
    QFuture<bool> writing = QtConcurrent::run([path, data] {
        try {
            HostPlatform::writeFileAtomically(path, data);
            return true;
        } catch (const HostPlatform::AtomicFileError &) {
            return false;
        }
    });
    co_return co_await std::move(writing);
}

QCoro::Task<void> run(std::shared_ptr<QZDiagnosticService> service, QPointer<QWidget> window, PresentFailure fail,
                      PresentSaved saved)
{
    std::optional<QZDiagnosticPackage> package;
    try {
        // Only a zip archive error is caught; when it is thrown the package stays empty and the
        // user is told.
        QCoro::Task<QZDiagnosticPackage> preparing = service->preparePackage(packageInterval);
        package = co_await std::move(preparing);
    } catch (const QZZipArchiveError &) {
        fail(Key::diagnosticsExportFailed);
        co_return;
    }
    QCoro::Task<QString> choosing = chooseTarget(window, package->fileName);
    const QString path = co_await std::move(choosing);
    // The empty path from a cancel ends the export with no message.
    if (path.isEmpty())
        co_return;
    QCoro::Task<bool> writing = write(path, package->data);
    if (co_await std::move(writing))
        saved(window, path);
    else
        fail(Key::diagnosticsExportFailed);
}

} // namespace

void start(std::shared_ptr<QZDiagnosticService> service, QPointer<QWidget> window, PresentFailure fail,
           PresentSaved saved)
{
    // The stop token is ignored; everything is moved into the coroutine, which keeps running after
    // start returns.
    PlatformAsync::spawn([service = std::move(service), window, fail = std::move(fail),
                          saved = std::move(saved)](std::stop_token) mutable {
        return run(std::move(service), window, std::move(fail), std::move(saved));
    });
}

} // namespace BerthixDiagnosticsExport
