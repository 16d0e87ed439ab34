#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApp/Host/BerthixLaunchRefusal.h>
#include <BerthixApp/Host/BerthixProgramStart.h>
#include <BerthixApp/Host/BerthixSingleInstance.h>

#include <QFileInfo>
#include <QTimer>

int main(int argc, char *argv[])
{
    BerthixProgramStart program(argc, argv, QStringLiteral(BERTHIX_VERSION));
    BerthixSingleInstance instance;
    BerthixSingleInstance::Claim claim = instance.claim();
    // Another instance manages this root's Dock: it shows its window, or, when it is ending, this launch runs once it
    // has ended.
    if (claim == BerthixSingleInstance::Claim::heldByAnother)
        claim = instance.handOver();
    switch (claim) {
    case BerthixSingleInstance::Claim::claimed:
        break;
    case BerthixSingleInstance::Claim::handedOver:
        return 0;
    case BerthixSingleInstance::Claim::heldByAnother:
        return refuseLaunchWhileAnotherRuns(instance.lockFilePath());
    // Nothing of the root could be kept: no settings, no Dock backup, no journal of the icons put back.
    case BerthixSingleInstance::Claim::failed:
        return refuseLaunchForUnwritableFolder(QFileInfo(instance.lockFilePath()).absolutePath());
    }
    BerthixAppDelegate delegate(program.crashRuntime());
    instance.onReopen = [&delegate] { return delegate.handleLaterLaunch(); };
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return QApplication::exec();
}
