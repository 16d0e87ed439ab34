#include "RunningApplicationsWatcher.h"

#include <QDir>
#include <QSocketNotifier>

#include <sys/syscall.h>
#include <unistd.h>

#include <HostPlatform/Workspace/HostProcesses.h>
#include <HostPlatform/Workspace/StandInLocations.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

namespace HostPlatform {

// A process file descriptor becomes readable when its process ends, whoever its parent is.
struct RunningApplicationsWatcher::Watched
{
    int descriptor = -1;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Watched()
    {
        // The notifier may be the sender of the signal being handled: it goes when control returns to the loop.
        if (notifier) {
            notifier->setEnabled(false);
            notifier.release()->deleteLater();
        }
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
};

RunningApplicationsWatcher::RunningApplicationsWatcher(const HostPaths &paths, QObject *parent)
    : QObject(parent)
    , m_paths(paths)
    , m_registry(paths)
{
    connect(&m_folderWatcher, &QFileSystemWatcher::directoryChanged, this, &RunningApplicationsWatcher::refresh);
}

RunningApplicationsWatcher::~RunningApplicationsWatcher() = default;

void RunningApplicationsWatcher::start()
{
    const QString folder = StandInLocations::workspaceDirectory(m_paths);
    QDir().mkpath(folder);
    m_folderWatcher.addPath(folder);
    m_started = true;
    // What runs already is the starting point: only later launches and terminations are news.
    m_known = runningApplications();
    for (const RunningApplication &application : std::as_const(m_known)) {
        watch(application);
    }
}

void RunningApplicationsWatcher::stop()
{
    m_started = false;
    if (!m_folderWatcher.directories().isEmpty()) {
        m_folderWatcher.removePaths(m_folderWatcher.directories());
    }
    m_watched.clear();
    m_known.clear();
}

QList<RunningApplication> RunningApplicationsWatcher::runningApplications() const
{
    try {
        return m_registry.applications();
    } catch (const WorkspaceError &) {
        return {};
    }
}

void RunningApplicationsWatcher::refresh()
{
    if (!m_started) {
        return;
    }
    const QList<RunningApplication> current = runningApplications();
    const QList<RunningApplication> previous = std::exchange(m_known, current);
    for (const RunningApplication &application : previous) {
        if (!current.contains(application)) {
            m_watched.remove(application.pid);
            Q_EMIT applicationTerminated(application);
        }
    }
    for (const RunningApplication &application : current) {
        if (!previous.contains(application)) {
            watch(application);
            Q_EMIT applicationLaunched(application);
        }
    }
}

void RunningApplicationsWatcher::watch(const RunningApplication &application)
{
    auto watched = std::make_shared<Watched>();
    watched->descriptor = static_cast<int>(::syscall(SYS_pidfd_open, application.pid, 0));
    // The identifier may already belong to a later process: only a descriptor of the same start time counts.
    if (watched->descriptor < 0 || !HostProcesses::isRunning(application.pid, application.startTime)) {
        QMetaObject::invokeMethod(
            this, [this, application] { processEnded(application); }, Qt::QueuedConnection);
        return;
    }
    watched->notifier = std::make_unique<QSocketNotifier>(watched->descriptor, QSocketNotifier::Read);
    connect(watched->notifier.get(), &QSocketNotifier::activated, this,
            [this, application] { processEnded(application); });
    m_watched.insert(application.pid, watched);
}

void RunningApplicationsWatcher::processEnded(const RunningApplication &application)
{
    m_watched.remove(application.pid);
    try {
        // The registry forgets the process for every other reader as well.
        m_registry.prune();
    } catch (const WorkspaceError &) {
        // An unreadable registry still lets the refresh below report the termination.
    }
    refresh();
}

} // namespace HostPlatform
