#pragma once

#include <BerthixApp/Localization/BerthixAppL10n.h>

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QWidget;
class QZDiagnosticService;

// The user's own export of diagnostics: the package of the last day, saved where the user chooses in a save panel,
// as a zip file written whole or not at all. Main thread; the file is written on a thread of its own.
namespace BerthixDiagnosticsExport {

// The logs a package holds: those of the last day.
inline constexpr std::chrono::seconds packageInterval{86'400};

// Shows a failure to the user; the text is resolved when it is shown.
using PresentFailure = std::function<void(BerthixAppL10n::Key)>;
// Tells the user where the package was saved, over the window the export was asked from.
using PresentSaved = std::function<void(QWidget *window, const QString &path)>;

// Returns at once and goes on in a task that keeps the service alive until it ends: prepares the package, asks for a
// place with a window-modal save panel over `window` (application-modal without one) proposing the package's own
// file name and zip files only, and writes it there. A written package is told through `saved`, a failed package or
// write through `fail`; a cancelled panel ends the export silently.
void start(std::shared_ptr<QZDiagnosticService> service, QPointer<QWidget> window, PresentFailure fail,
           PresentSaved saved);

} // namespace BerthixDiagnosticsExport
