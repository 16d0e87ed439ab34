// The backend stand-in as a program: "berthix-backend <root>" serves the root's backend until SIGTERM or SIGINT.
// It prints its address once it listens; the address is also in "<root>/var/run/backend.url".

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <stdexcept>

#include <BackendStandIn/BackendServer.h>
#include <HostTools/QuitSignals.h>

int main(int argc, char *argv[])
{
    const HostTools::QuitSignals quitSignals;
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: berthix-backend <root>\n");
        return 64;
    }
    try {
        BackendStandIn::BackendServer server(
            HostPaths(QDir(arguments.first()).absolutePath(), HostPaths::currentUserName()));
        std::printf("%s\n", qPrintable(server.baseURL()));
        std::fflush(stdout);
        quitSignals.wait();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "berthix-backend: %s\n", error.what());
        return 1;
    }
    return 0;
}
