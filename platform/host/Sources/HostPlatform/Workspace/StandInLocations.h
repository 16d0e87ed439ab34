#pragma once

#include <QString>

class HostPaths;

namespace HostPlatform::StandInLocations {

// Files that only the stand-in host has, in the stand-in folders HostPaths names: they replace services of the
// real system (the workspace's process list, the metadata index, the launch-services database).

// What the stand-in Dock shows, written by each Dock process when it starts.
QString dockShownFile(const HostPaths &paths);

// The running-applications registry lives in a folder of its own, so that watching the folder sees every atomic
// replacement of the file and nothing else.
QString workspaceDirectory(const HostPaths &paths);
QString runningApplicationsFile(const HostPaths &paths);
// The icons that running applications showed when they launched.
QString launchIconDirectory(const HostPaths &paths);

QString metadataStoreFile(const HostPaths &paths);
QString launchServicesFile(const HostPaths &paths);

} // namespace HostPlatform::StandInLocations
