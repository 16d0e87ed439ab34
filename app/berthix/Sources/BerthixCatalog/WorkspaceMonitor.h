#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <BerthixDomain/DockApp.h>
#include <HostPaths/HostPaths.h>

class QTimer;

namespace HostPlatform {
class RunningApplicationsWatcher;
}

// Reports the running regular applications (those with a Dock icon), one per bundle identifier, whenever the list
// changes: on the workspace's launch and termination notifications and, as a safety net, on a periodic re-reading.
// The reported list is stable: an application keeps its place while it runs, new ones are appended, ended ones
// leave without reordering the rest. Confined to the main thread.
class BerthixWorkspaceMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultPollInterval{2000};

    // The workspace of the given host root, re-read every `pollInterval` while started. Registers nothing yet.
    explicit BerthixWorkspaceMonitor(const HostPaths &host = HostPaths::processDefault(),
                                     std::chrono::milliseconds pollInterval = defaultPollInterval);
    ~BerthixWorkspaceMonitor() override;

    // Called synchronously with each changed list; may be set at any time. A list read while it is unset still
    // counts as sent.
    std::function<void(QList<BerthixDockApp>)> onRunningChanged;

    // Nothing is sent by start itself: the first list goes out at the first notification or re-reading. A second
    // start while started changes nothing.
    void start();
    // The last list sent stays the reference for a later start.
    void stop();

    // The current list in the workspace's order; sends nothing.
    QList<BerthixDockApp> runningApps() const;

    // What a launch or termination notification runs; the notification's content does not matter.
    void handleWorkspaceChange();

private:
    void emitRunningChanged();

    std::unique_ptr<HostPlatform::RunningApplicationsWatcher> m_workspace;
    std::unique_ptr<QTimer> m_timer;
    std::optional<QList<BerthixDockApp>> m_lastEmittedApps;
};
