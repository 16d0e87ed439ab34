/*
 * Follows the host workspace's running applications and sends a stable list through
 * onRunningChanged. start connects the watcher's launch and termination signals to
 * handleWorkspaceChange and starts the timer, whose timeouts call emitRunningChanged directly;
 * both paths read runningApps, merge it with the last list sent and call back only when the merged
 * list differs. stop undoes both but keeps m_lastEmittedApps.
 */
#include "WorkspaceMonitor.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include <BerthixDomain/CanonicalText.h>
#include <HostPlatform/Workspace/RunningApplicationsWatcher.h>

using BerthixDomain::TextMap;
using BerthixDomain::TextSet;
using HostPlatform::RunningApplication;
using HostPlatform::RunningApplicationsWatcher;

namespace {

// The bundle's file name without its extension stands in for an application that names itself nothing.
QString nameOf(const RunningApplication &application)
{
    // "/Applications/My.Tool.app/" gives "My.Tool": cleanPath drops the trailing slash and
    // completeBaseName keeps the inner dots.
    if (!application.localizedName.isEmpty())
        return application.localizedName;
    return QFileInfo(QDir::cleanPath(application.bundlePath)).completeBaseName();
}

} // namespace

BerthixWorkspaceMonitor::BerthixWorkspaceMonitor(const HostPaths &host, std::chrono::milliseconds pollInterval)
    : m_workspace(std::make_unique<RunningApplicationsWatcher>(host))
    , m_timer(std::make_unique<QTimer>())
{
    m_timer->setInterval(pollInterval);
    // Connected once here, so repeated start and stop calls do not stack timer connections.
    connect(m_timer.get(), &QTimer::timeout, this, &BerthixWorkspaceMonitor::emitRunningChanged);
}

BerthixWorkspaceMonitor::~BerthixWorkspaceMonitor() = default;

void BerthixWorkspaceMonitor::start()
{
    // An active timer marks the started state; without this return a second pair of connections
    // would send on each notification twice.
    if (m_timer->isActive())
        return;
    connect(m_workspace.get(), &RunningApplicationsWatcher::applicationLaunched, this,
            &BerthixWorkspaceMonitor::handleWorkspaceChange);
    connect(m_workspace.get(), &RunningApplicationsWatcher::applicationTerminated, this,
            &BerthixWorkspaceMonitor::handleWorkspaceChange);
    m_workspace->start();
    m_timer->start();
}

void BerthixWorkspaceMonitor::stop()
{
    // Removes every connection from the watcher to this object; the timer's connection stays.
    disconnect(m_workspace.get(), nullptr, this, nullptr);
    m_workspace->stop();
    m_timer->stop();
}

QList<BerthixDockApp> BerthixWorkspaceMonitor::runningApps() const
{
    QList<BerthixDockApp> apps;
    TextSet seen;
    for (const RunningApplication &application : m_workspace->runningApplications()) {
        if (application.activationPolicy != HostPlatform::ActivationPolicy::regular)
            continue;
        if (application.bundleIdentifier.isEmpty())
            continue;
        // A later instance of the same application never shows, even when the first one has no bundle.
        if (seen.contains(application.bundleIdentifier))
            continue;
        seen.insert(application.bundleIdentifier);
        if (application.bundlePath.isEmpty())
            continue;
        apps.append(BerthixDockApp(application.bundleIdentifier, application.bundlePath, nameOf(application),
                                   std::nullopt, std::nullopt, 0, std::nullopt));
    }
    return apps;
}

void BerthixWorkspaceMonitor::handleWorkspaceChange()
{
    emitRunningChanged();
}

// Applications that still run keep their places, carrying their current path and name; new ones follow in the
// workspace's order.
void BerthixWorkspaceMonitor::emitRunningChanged()
{
    const QList<BerthixDockApp> current = runningApps();
    // Example: last sent [A, B, C], current [D, C, A] gives [A, C, D]: A and C keep their places
    // with their current records, B leaves and D is appended.
    TextMap<qsizetype> currentIndex;
    for (qsizetype index = 0; index < current.size(); ++index)
        currentIndex.insert(current[index].bundleID(), index);

    QList<BerthixDockApp> next;
    TextSet previous;
    for (const BerthixDockApp &app : m_lastEmittedApps.value_or(QList<BerthixDockApp>())) {
        previous.insert(app.bundleID());
        const auto found = currentIndex.constFind(app.bundleID());
        if (found != currentIndex.cend())
            next.append(current[*found]);
    }
    for (const BerthixDockApp &app : current) {
        if (!previous.contains(app.bundleID()))
            next.append(app);
    }
    // Whole records are compared, so a changed path or name also sends. Before the first send the
    // optional is empty and differs from any list, so the first reading goes out even when empty.
    if (m_lastEmittedApps == next)
        return;
    m_lastEmittedApps = next;
    if (onRunningChanged)
        onRunningChanged(std::move(next));
}
