/*
 * Tests the registry of running applications kept under the host paths, and the watcher that turns
 * changes to it into launch and termination signals. Each entry is tied to a real child process by
 * its pid and start time. An entry whose process has ended, or whose pid has been reused, drops
 * out of the registry's list. Notifications collects the watcher's signals in order and runs the
 * event loop to wait for the next one. What is already registered when the watcher starts is not
 * reported as a launch.
 */
#include <HostPlatform/Workspace/RunningApplicationRegistry.h>
#include <HostPlatform/Workspace/RunningApplicationsWatcher.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <HostPlatform/Workspace/HostProcesses.h>
#include <TestSupport/Patience.h>
#include <TestSupport/SleepingProcess.h>
#include <TestSupport/TemporaryDirectory.h>

#include <memory>

using namespace HostPlatform;

namespace {

// A process of the test's own, standing in for a launched application; ended by the test through its handle.
class ChildProcess : public BerthixTesting::SleepingProcess
{
public:
    RunningApplication application(const QString &bundleIdentifier, const QString &path,
                                   ActivationPolicy policy = ActivationPolicy::regular) const
    {
        // The start time is read from the live process, which lets the registry tell this process
        // apart from a later one that reuses its pid.
        return {bundleIdentifier,
                path,
                QStringLiteral("Name of ") + bundleIdentifier,
                pid(),
                HostProcesses::inspect(pid()).value().startTime,
                policy,
                {}};
    }
};

// The watcher's notifications in arrival order; waiting runs the event loop until one more arrives (or a
// generous deadline passes, which only a failing test reaches).
class Notifications
{
public:
    explicit Notifications(RunningApplicationsWatcher &watcher)
    {
        // Using m_context as the receiver cuts these connections when this object is destroyed, so
        // the lambdas never touch a dead this.
        QObject::connect(&watcher, &RunningApplicationsWatcher::applicationLaunched, &m_context,
                         [this](const RunningApplication &application) {
                             m_received.append({true, application});
                         });
        QObject::connect(&watcher, &RunningApplicationsWatcher::applicationTerminated, &m_context,
                         [this](const RunningApplication &application) {
                             m_received.append({false, application});
                         });
    }

    std::optional<std::pair<bool, RunningApplication>> next()
    {
        const QDeadlineTimer deadline(BerthixTesting::patience(std::chrono::seconds(30)));
        while (m_received.isEmpty() && !deadline.hasExpired()) {
            // Waits for events at most 50 ms at a time, so the deadline is checked even when
            // nothing arrives.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        if (m_received.isEmpty()) {
            return std::nullopt;
        }
        // Takes the oldest notification, keeping arrival order across calls.
        return m_received.takeFirst();
    }

    bool isEmpty() const { return m_received.isEmpty(); }

private:
    QObject m_context;
    QList<std::pair<bool, RunningApplication>> m_received;
};

// Names for the pair's flag, so expected notifications read as (launched, app).
constexpr bool launched = true;
constexpr bool terminated = false;

class RunningApplicationsTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // paths must stay declared above registry, which takes it at construction.
    HostPaths paths{temp.path(), QStringLiteral("tester")};
    RunningApplicationRegistry registry{paths};
};

TEST_F(RunningApplicationsTest, RegistryKeepsLaunchOrderAndForgetsEndedProcesses)
{
    ChildProcess mail;
    ChildProcess notes;
    const RunningApplication mailApp =
        mail.application(QStringLiteral("com.apple.mail"), QStringLiteral("/A/Mail.app"));
    const RunningApplication notesApp = notes.application(QStringLiteral("com.apple.Notes"),
                                                          QStringLiteral("/A/Notes.app"), ActivationPolicy::accessory);
    registry.add(mailApp);
    registry.add(notesApp);
    // The list keeps the order of the add calls.
    EXPECT_EQ(registry.applications(), (QList<RunningApplication>{mailApp, notesApp}));

    // Ending the process alone drops mail from the list, with no remove call.
    mail.end();
    EXPECT_EQ(registry.applications(), QList<RunningApplication>{notesApp});
    registry.remove(notesApp.pid);
    EXPECT_TRUE(registry.applications().isEmpty());
}

TEST_F(RunningApplicationsTest, AnEntryOfAReusedProcessIdentifierDoesNotCount)
{
    ChildProcess child;
    RunningApplication stale = child.application(QStringLiteral("com.example.old"), QStringLiteral("/A/Old.app"));
    // One unit off the real start time makes the entry belong to some other process that had the
    // same pid.
    stale.startTime += 1;
    registry.add(stale);
    EXPECT_TRUE(registry.applications().isEmpty());
}

TEST_F(RunningApplicationsTest, WatcherReportsLaunchesAndTerminations)
{
    RunningApplicationsWatcher watcher(paths);
    watcher.start();
    Notifications notifications(watcher);

    ChildProcess child;
    const RunningApplication app = child.application(QStringLiteral("com.apple.Maps"), QStringLiteral("/A/Maps.app"));
    // The watcher has no link to this registry object other than the shared paths, yet it reports
    // the addition, so the two share state through the paths.
    registry.add(app);
    EXPECT_EQ(notifications.next(), std::make_pair(launched, app));

    // The process ends without anyone touching the registry: the watcher notices and cleans up.
    child.end();
    EXPECT_EQ(notifications.next(), std::make_pair(terminated, app));
    // After the termination the watcher's own list is empty, and no further notification followed.
    EXPECT_TRUE(watcher.runningApplications().isEmpty());
    EXPECT_TRUE(notifications.isEmpty());
}

TEST_F(RunningApplicationsTest, WatcherReportsAnEntryLeavingTheRegistry)
{
    ChildProcess child;
    const RunningApplication app = child.application(QStringLiteral("com.apple.Music"), QStringLiteral("/A/Music.app"));
    registry.add(app);
    RunningApplicationsWatcher watcher(paths);
    watcher.start(); // what runs at start is no launch
    Notifications notifications(watcher);

    // A removal while the process still lives is reported as a termination.
    registry.remove(app.pid);
    EXPECT_EQ(notifications.next(), std::make_pair(terminated, app));
    EXPECT_TRUE(notifications.isEmpty());
}

} // namespace
