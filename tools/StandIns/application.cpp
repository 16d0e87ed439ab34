// The executable of the demo applications: a process that stands for a running application until it is told to
// quit, and then takes itself off the workspace's list of running applications.

#include <QCoreApplication>

#include <unistd.h>

#include <HostPlatform/Workspace/RunningApplicationRegistry.h>
#include <HostPlatform/Workspace/WorkspaceError.h>
#include <HostTools/QuitSignals.h>

int main(int argc, char *argv[])
{
    // Before anything else: a quit request during start-up waits for the end of the start.
    const HostTools::QuitSignals quit;
    QCoreApplication application(argc, argv);
    quit.wait();

    // Launched by the stand-in `open`, which names the root in the environment.
    if (!qEnvironmentVariableIsEmpty("BERTHIX_HOST_ROOT")) {
        try {
            HostPlatform::RunningApplicationRegistry(HostPaths::processDefault()).remove(::getpid());
        } catch (const HostPlatform::WorkspaceError &) {
            // The workspace also notices the end of the process itself.
        }
    }
    return 0;
}
