// Seeds a demo host root: "berthix-host-root <folder>" creates the folder with the macOS skeleton, the stand-ins,
// demo applications and a pinned Dock, unless it holds a root already. Prints the root's path.

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <stdexcept>

#include <HostRoots/HostRootGenerator.h>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: berthix-host-root <folder>\n");
        return 64;
    }
    const QString root = QDir(arguments.first()).absolutePath();
    if (QDir(root).exists() && !QDir(root).isEmpty()) {
        std::printf("%s\n", qPrintable(root));
        return 0;
    }
    try {
        HostRoots::HostRootGenerator(HostPaths(root, HostPaths::currentUserName())).createDemo();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "berthix-host-root: %s\n", error.what());
        return 1;
    }
    std::printf("%s\n", qPrintable(root));
    return 0;
}
