#include "StandInLocations.h"

#include <HostPaths/HostPaths.h>

namespace HostPlatform::StandInLocations {

QString dockShownFile(const HostPaths &paths)
{
    return paths.runDirectory() + QStringLiteral("/dock-shown.plist");
}

QString workspaceDirectory(const HostPaths &paths)
{
    return paths.runDirectory() + QStringLiteral("/workspace");
}

QString runningApplicationsFile(const HostPaths &paths)
{
    // Built from workspaceDirectory, so the file is always inside the watched folder.
    return workspaceDirectory(paths) + QStringLiteral("/running-applications.json");
}

QString launchIconDirectory(const HostPaths &paths)
{
    return paths.runDirectory() + QStringLiteral("/launch-icons");
}

QString metadataStoreFile(const HostPaths &paths)
{
    return paths.runDirectory() + QStringLiteral("/metadata-index.json");
}

QString launchServicesFile(const HostPaths &paths)
{
    return paths.runDirectory() + QStringLiteral("/launch-services.json");
}

} // namespace HostPlatform::StandInLocations
