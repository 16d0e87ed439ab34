/*
 * Shows Qt's file dialog as a window-modal dialog and turns its outcome into an awaitable task.
 * The dialog is set up from the request and opened with `open`, not `exec`. A shared flag lets the
 * continuation resume only once, with whichever comes first: the dialog finishing, or the dialog
 * being destroyed. An accepted choice is answered as an absolute path; every other ending is
 * answered as none.
 */
#include "FileChooser.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

#include <PlatformAsync/Continuation.h>

#include <memory>
#include <utility>

QCoro::Task<std::optional<QString>> BerthixFileChooser::choose(QWidget *window, Request request)
{
    using Answer = std::optional<QString>;
    // Returns at once without creating a dialog, so nothing waits on a window that cannot show
    // one.
    if (!window || !window->isVisible())
        return []() -> QCoro::Task<Answer> { co_return std::nullopt; }();

    // Parented to the window, so the dialog is destroyed with it, and that destruction answers the
    // wait.
    auto *dialog = new QFileDialog(window, request.title);
    dialog->setObjectName(request.identifier);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.startFolder.isEmpty())
        dialog->setDirectory(request.startFolder);
    if (request.kind == Kind::folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        if (!request.nameFilters.isEmpty())
            dialog->setNameFilters(request.nameFilters);
    }
    auto start = [dialog](PlatformAsync::Continuation<Answer> continuation) {
        // Whichever comes first answers: the dialog's end, or the dialog going away with its window.
        auto answered = std::make_shared<bool>(false);
        auto answer = [continuation, answered](Answer value) {
            // After `finished` answers, the dialog's own destruction by `deleteLater` fires
            // `destroyed`, and the flag makes that second answer do nothing.
            if (!std::exchange(*answered, true))
                continuation.resume(std::move(value));
        };
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
            const QStringList chosen = dialog->selectedFiles();
            // An accepted dialog with an empty selection also answers none.
            answer(result == QDialog::Accepted && !chosen.isEmpty()
                       ? Answer(QFileInfo(chosen.first()).absoluteFilePath())
                       : std::nullopt);
            // Deleted later rather than at once, because this runs inside the dialog's own signal.
            dialog->deleteLater();
        });
        // This connection has no context object and holds only the shared flag and the
        // continuation, so it can still run as the dialog is being destroyed.
        QObject::connect(dialog, &QObject::destroyed, [answer] { answer(std::nullopt); });
        dialog->open();
    };
    return PlatformAsync::withContinuation<Answer>(QStringLiteral("file chooser"), std::nullopt, start);
}
