#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

#include <HostPlatform/Workspace/RunningApplication.h>
#include <HostPlatform/Workspace/RunningApplicationRegistry.h>

class QSocketNotifier;

namespace HostPlatform {

// Launch and termination notifications of the workspace, confined to the thread that owns it (the main thread).
// Launches are seen when the registry file is replaced; terminations when a watched process ends (through a
// process file descriptor, so an application that dies without leaving the registry is reported too) or when its
// entry leaves the registry.
class RunningApplicationsWatcher : public QObject
{
    Q_OBJECT

public:
    explicit RunningApplicationsWatcher(const HostPaths &paths, QObject *parent = nullptr);
    ~RunningApplicationsWatcher() override;

    void start();
    void stop();

    // The applications running now, in launch order; empty when the registry cannot be read.
    QList<RunningApplication> runningApplications() const;

Q_SIGNALS:
    void applicationLaunched(const HostPlatform::RunningApplication &application);
    void applicationTerminated(const HostPlatform::RunningApplication &application);

private:
    struct Watched;

    void refresh();
    void watch(const RunningApplication &application);
    void processEnded(const RunningApplication &application);

    HostPaths m_paths;
    RunningApplicationRegistry m_registry;
    QFileSystemWatcher m_folderWatcher;
    QList<RunningApplication> m_known;
    QHash<pid_t, std::shared_ptr<Watched>> m_watched;
    bool m_started = false;
};

} // namespace HostPlatform
