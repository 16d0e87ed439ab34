// The stand-in of the launch-services register tool: "-f <bundle>..." (re)registers application bundles, so that
// `open -b` finds them by bundle identifier. Bundles that cannot be read are reported and leave the status 1; the
// others are registered all the same.

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>

#include <HostPlatform/Workspace/ApplicationBundle.h>
#include <HostPlatform/Workspace/StandInLocations.h>
#include <HostPlatform/Workspace/WorkspaceError.h>
#include <HostPlatform/Workspace/WorkspaceFiles.h>
#include <HostTools/StandInCall.h>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    HostTools::StandInCall call(QStringLiteral("lsregister"), arguments, &HostPaths::lsregisterTool);
    if (const std::optional<int> status = call.begin()) {
        return *status;
    }
    if (arguments.value(0) != QStringLiteral("-f") || arguments.size() < 2) {
        return call.fail(QStringLiteral("usage: lsregister -f <bundle>..."), 64);
    }

    int status = 0;
    QJsonObject registered;
    for (const QString &path : arguments.mid(1)) {
        const std::optional<HostPlatform::ApplicationBundle> bundle =
            HostPlatform::ApplicationBundle::read(QFileInfo(path).absoluteFilePath());
        if (!bundle || bundle->bundleIdentifier.isEmpty()) {
            status = call.fail(QStringLiteral("%1: not an application bundle").arg(path));
            continue;
        }
        registered.insert(bundle->bundleIdentifier, bundle->path);
    }
    try {
        HostPlatform::WorkspaceFiles::update(
            HostPlatform::StandInLocations::launchServicesFile(call.paths()), [&](QJsonObject database) {
                for (auto entry = registered.constBegin(); entry != registered.constEnd(); ++entry) {
                    database.insert(entry.key(), entry.value());
                }
                return database;
            });
    } catch (const HostPlatform::WorkspaceError &error) {
        return call.fail(error.message());
    }
    return status;
}
