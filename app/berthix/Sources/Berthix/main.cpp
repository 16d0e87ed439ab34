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
    switch (instance.claim()) {
    case BerthixSingleInstance::Claim::claimed:
        break;
    // Another instance manages this root's Dock: it shows its window, and this launch is done.
    case BerthixSingleInstance::Claim::heldByAnother:
        return instance.requestReopen() ? 0 : 1;
    // Nothing of the root could be kept: no settings, no Dock backup, no journal of the icons put back.
    case BerthixSingleInstance::Claim::failed:
        return refuseLaunchForUnwritableFolder(QFileInfo(instance.lockFilePath()).absolutePath());
    }
    BerthixAppDelegate delegate(program.crashRuntime());
    instance.onReopen = [&delegate] { delegate.handleReopen(); };
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return QApplication::exec();
}
