#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApp/Host/BerthixProgramStart.h>

#include <QTimer>

int main(int argc, char *argv[])
{
    BerthixProgramStart program(argc, argv, QStringLiteral(BERTHIX_VERSION));
    BerthixAppDelegate delegate(program.crashRuntime());
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return QApplication::exec();
}
