#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace HostPlatform {

// One live process as the stand-ins see it. The start time (clock ticks since boot) tells a process apart from a
// later one that reuses its identifier.
struct HostProcess
{
    pid_t pid = 0;
    QString executablePath;
    uid_t uid = 0;
    quint64 startTime = 0;

    QString name() const;
    bool operator==(const HostProcess &) const = default;
};

// The process table, read from /proc. Only processes whose executable can be read count: zombies and processes of
// other users are invisible, which is exactly what the stand-ins may touch.
namespace HostProcesses {

std::optional<HostProcess> inspect(pid_t pid);

// Processes whose executable lies inside the root (and, when `name` is given, whose executable name is exactly
// `name`): the processes of one host root, never those of another root running the same program.
QList<HostProcess> inRoot(const QString &root, const QString &name = {});

// True while the process with this identifier and start time still runs.
bool isRunning(pid_t pid, quint64 startTime);

} // namespace HostProcesses

} // namespace HostPlatform
