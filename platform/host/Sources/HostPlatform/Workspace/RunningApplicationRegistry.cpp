/*
 * Keeps the running-applications list as a JSON file shared between processes and filters it by
 * process liveness. Reads go through WorkspaceFiles::read and drop entries whose pid and start
 * time no longer match a live process. Every change goes through rewrite, which runs inside
 * WorkspaceFiles::update's locked read-modify-write. rewrite keeps the entries a predicate
 * accepts, deletes the launch icon of each entry it drops, and can append one entry at the end, so
 * file order is launch order.
 */
#include "RunningApplicationRegistry.h"

#include <QFile>
#include <QJsonArray>

#include <functional>

#include <HostPlatform/Workspace/HostProcesses.h>
#include <HostPlatform/Workspace/StandInLocations.h>
#include <HostPlatform/Workspace/WorkspaceFiles.h>

namespace HostPlatform {

namespace {

const QString applicationsKey = QStringLiteral("applications");

bool isAlive(const RunningApplication &application)
{
    return HostProcesses::isRunning(application.pid, application.startTime);
}

QList<RunningApplication> decodeRegistry(const QJsonObject &registry)
{
    QList<RunningApplication> applications;
    // A missing key or a non-array gives an empty list, and entries fromJson rejects are skipped
    // so one bad entry does not hide the rest.
    const QJsonArray entries = registry.value(applicationsKey).toArray();
    for (const QJsonValue &entry : entries) {
        if (const std::optional<RunningApplication> application = RunningApplication::fromJson(entry.toObject())) {
            applications.append(*application);
        }
    }
    return applications;
}

QJsonObject encodeRegistry(const QList<RunningApplication> &applications)
{
    QJsonArray entries;
    for (const RunningApplication &application : applications) {
        entries.append(application.toJson());
    }
    return {{applicationsKey, entries}};
}

// Rewrites the registry keeping the entries `keep` accepts; the launch icons of dropped entries go with them.
void rewrite(const HostPaths &paths, const std::function<bool(const RunningApplication &)> &keep,
             const std::optional<RunningApplication> &appended = std::nullopt)
{
    WorkspaceFiles::update(StandInLocations::runningApplicationsFile(paths), [&](const QJsonObject &registry) {
        QList<RunningApplication> kept;
        for (const RunningApplication &application : decodeRegistry(registry)) {
            if (keep(application)) {
                kept.append(application);
            } else if (!application.iconPath.isEmpty()) {
                QFile::remove(application.iconPath);
            }
        }
        if (appended) {
            // Appending last keeps the list in launch order.
            kept.append(*appended);
        }
        return encodeRegistry(kept);
    });
}

} // namespace

RunningApplicationRegistry::RunningApplicationRegistry(HostPaths paths)
    : m_paths(std::move(paths))
{
}

QList<RunningApplication> RunningApplicationRegistry::applications() const
{
    QList<RunningApplication> running =
        decodeRegistry(WorkspaceFiles::read(StandInLocations::runningApplicationsFile(m_paths)));
    // Filtering happens on every read without writing, so ended processes look gone to readers
    // even before anyone prunes.
    running.removeIf([](const RunningApplication &application) { return !isAlive(application); });
    return running;
}

void RunningApplicationRegistry::add(const RunningApplication &application)
{
    rewrite(
        m_paths,
        [&](const RunningApplication &entry) {
            // An existing entry with the same pid and start time is dropped before the append, so
            // adding one process twice leaves a single entry, moved to the end; dead entries go in
            // the same write.
            return isAlive(entry) && !(entry.pid == application.pid && entry.startTime == application.startTime);
        },
        application);
}

void RunningApplicationRegistry::remove(pid_t pid)
{
    // Every entry with this pid goes regardless of its start time, and dead entries are pruned in
    // the same write.
    rewrite(m_paths, [&](const RunningApplication &entry) { return isAlive(entry) && entry.pid != pid; });
}

void RunningApplicationRegistry::prune()
{
    // When the re-encoded list equals the stored object, update writes nothing, so folder watchers
    // are not woken.
    rewrite(m_paths, isAlive);
}

} // namespace HostPlatform
