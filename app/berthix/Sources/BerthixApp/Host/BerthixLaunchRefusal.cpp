#include "BerthixLaunchRefusal.h"

#include <BerthixApp/Localization/BerthixAppL10n.h>

#include <QDir>
#include <QMessageBox>

#include <cstdio>

int refuseLaunchForUnwritableFolder(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // A launch from a terminal or a session script has no one looking at a dialog.
    std::fprintf(stderr, "Berthix cannot start: %s cannot be written (the disk may be full or read-only).\n",
                 shown.toLocal8Bit().constData());
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, BerthixAppL10n::resolve(BerthixAppL10n::Key::launchFolderUnwritableTitle),
                    BerthixAppL10n::format(BerthixAppL10n::Key::launchFolderUnwritable, {shown}), QMessageBox::Ok);
    box.exec();
    return 1;
}

int refuseLaunchWhileAnotherRuns(const QString &lockFile)
{
    std::fprintf(stderr,
                 "Berthix cannot start: the Berthix that holds %s neither shows its window nor ends. Quit it or end "
                 "its process, then open Berthix again.\n",
                 QDir::toNativeSeparators(lockFile).toLocal8Bit().constData());
    std::fflush(stderr);
    return 1;
}
