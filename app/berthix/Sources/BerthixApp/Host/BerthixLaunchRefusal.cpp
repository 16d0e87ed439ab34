#include "BerthixLaunchRefusal.h"

#include <BerthixApp/Localization/BerthixAppL10n.h>

#include <QDir>
#include <QMessageBox>

#include <cstdio>

namespace {

// A launch from a terminal or a session script has no one looking at a dialog; a launch from the desktop has no one
// reading standard error: both are told.
int refuseLaunch(const QByteArray &said, BerthixAppL10n::Key title, const QString &shown)
{
    std::fprintf(stderr, "Berthix cannot start: %s\n", said.constData());
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, BerthixAppL10n::resolve(title), shown, QMessageBox::Ok);
    box.exec();
    return 1;
}

} // namespace

int refuseLaunchForUnwritableFolder(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    return refuseLaunch(shown.toLocal8Bit() + " cannot be written (the disk may be full or read-only).",
                        BerthixAppL10n::Key::launchFolderUnwritableTitle,
                        BerthixAppL10n::format(BerthixAppL10n::Key::launchFolderUnwritable, {shown}));
}

int refuseLaunchWhileAnotherRuns(const QString &lockFile)
{
    return refuseLaunch(
        "the Berthix that holds " + QDir::toNativeSeparators(lockFile).toLocal8Bit()
            + " neither shows its window nor ends. Quit it or end its process, then open Berthix again.",
        BerthixAppL10n::Key::launchInstanceUnresponsiveTitle,
        BerthixAppL10n::resolve(BerthixAppL10n::Key::launchInstanceUnresponsive));
}
