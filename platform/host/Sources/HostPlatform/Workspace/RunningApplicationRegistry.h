#pragma once

#include <QList>
#include <QString>

#include <HostPaths/HostPaths.h>

#include <HostPlatform/Workspace/RunningApplication.h>

namespace HostPlatform {

// The workspace's list of running applications, kept as a file in the host root so that the stand-in `open`, the
// product and tests share it. Entries whose process has ended count as gone on every read, whoever forgot to remove
// them. Every change is a read-modify-write under a lock with an atomic replace. Throws WorkspaceError.
class RunningApplicationRegistry
{
public:
    explicit RunningApplicationRegistry(HostPaths paths);

    // The applications whose processes still run, in launch order.
    QList<RunningApplication> applications() const;

    void add(const RunningApplication &application);
    void remove(pid_t pid);

    // Drops the entries whose processes have ended, with the launch icons they leave behind.
    void prune();

private:
    HostPaths m_paths;
};

} // namespace HostPlatform
