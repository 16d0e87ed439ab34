#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApp/Host/BerthixProgramStart.h>
#include <BerthixApp/Host/BerthixSingleInstance.h>

#include <QTimer>

int main(int argc, char *argv[])
{
    BerthixProgramStart program(argc, argv, QStringLiteral(BERTHIX_VERSION));
    BerthixSingleInstance instance;
    // Another instance manages this root's Dock: it shows its window, and this launch is done.
    if (!instance.claim())
        return instance.requestReopen() ? 0 : 1;
    BerthixAppDelegate delegate(program.crashRuntime());
    instance.onReopen = [&delegate] { delegate.handleReopen(); };
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return QApplication::exec();
}
