
#include <gtest/gtest.h>

#include <csignal>

#include <BerthixCatalog/WorkspaceMonitor.h>
#include <HostPlatform/ProcessRunner.h>
#include <HostPlatform/Workspace/HostProcesses.h>
#include <HostPlatform/Workspace/RunningApplicationRegistry.h>
#include <HostPlatform/Workspace/RunningApplicationsWatcher.h>
#include <HostRoots/HostRootGenerator.h>
#include <TestSupport/SleepingProcess.h>
#include <TestSupport/TemporaryDirectory.h>

#include "EventLoop.h"

using BerthixCatalogTesting::runPostedEvents;
using BerthixCatalogTesting::runUntil;
using HostPlatform::ActivationPolicy;
using HostPlatform::RunningApplication;

namespace {

// The lists a monitor sent, each as its names joined by commas.
class Emissions
{
public:
    // Replaces whatever callback the monitor had, so only the last Emissions built on a monitor
    // records its lists.
    explicit Emissions(BerthixWorkspaceMonitor &monitor)
    {
        monitor.onRunningChanged = [this](QList<BerthixDockApp> apps) {
            lists.append(apps);
            QStringList names;
            for (const BerthixDockApp &app : apps)
                names.append(app.name());
            // The explicit this-> is needed because the local names shadows the member.
            this->names.append(names.join(u','));
        };
    }

    bool waitFor(const QString &expected)
    {
        // Only the latest list counts, so an earlier emission equal to expected does not end the
        // wait; the result is runUntil's, which callers assert on.
        return runUntil([&] { return !names.isEmpty() && names.last() == expected; });
    }

    QList<QList<BerthixDockApp>> lists;
    QStringList names;
};

// A process of the test's own standing in for a launched application.
class ChildProcess : public BerthixTesting::SleepingProcess
{
public:
    RunningApplication application(const QString &bundleID, const QString &name, const QString &bundlePath,
                                   ActivationPolicy policy = ActivationPolicy::regular) const
    {
        // The start time is read from the live process so the entry matches it; value() throws if
        // the process cannot be inspected.
        return {bundleID, bundlePath, name, pid(), HostPlatform::HostProcesses::inspect(pid()).value().startTime,
                policy,   {}};
    }
};

class WorkspaceMonitorTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // The host root is the temporary directory itself, with a fixed user name.
    HostPaths host{temp.path(), QStringLiteral("tester")};
    HostPlatform::RunningApplicationRegistry registry{host};
    // Only the notifications: the re-reading would come long after any test is over.
    BerthixWorkspaceMonitor monitor{host, std::chrono::hours(1)};
    // Declared after monitor, so the monitor exists when this hooks its callback.
    Emissions emitted{monitor};
};

TEST_F(WorkspaceMonitorTest, ListsRegularApplicationsOncePerIdentifierInAStableOrder)
{
    // Each ChildProcess is a separate live process, giving every registry entry its own pid.
    ChildProcess mail, extra, notes, tool, ghost, secondGhost, maps, secondMail;
    monitor.start();

    registry.add(
        mail.application(QStringLiteral("com.example.mail"), QStringLiteral("Mail"), QStringLiteral("/A/Mail.app")));
    // Waiting here makes Mail the first reported application before any of the others are added.
    ASSERT_TRUE(emitted.waitFor(QStringLiteral("Mail")));
    registry.add(extra.application(QStringLiteral("com.example.extra"), QStringLiteral("Extra"),
                                   QStringLiteral("/A/Extra.app"), ActivationPolicy::accessory));
    // No name is given here; the expected list shows it taken from the bundle file name without
    // .app, inner dot kept (My.Notes).
    registry.add(notes.application(QStringLiteral("com.example.notes"), QString(), QStringLiteral("/A/My.Notes.app")));
    registry.add(tool.application(QString(), QStringLiteral("Tool"), QStringLiteral("/A/Tool.app")));
    // Neither ghost appears in the expected list: the first has no bundle path, and the second
    // shares its identifier.
    registry.add(ghost.application(QStringLiteral("com.example.ghost"), QStringLiteral("Ghost"), QString()));
    registry.add(secondGhost.application(QStringLiteral("com.example.ghost"), QStringLiteral("Ghost"),
                                         QStringLiteral("/A/Ghost.app")));
    registry.add(
        maps.application(QStringLiteral("com.example.maps"), QStringLiteral("Maps"), QStringLiteral("/A/Maps.app")));
    registry.add(secondMail.application(QStringLiteral("com.example.mail"), QStringLiteral("Mail Again"),
                                        QStringLiteral("/B/Mail.app")));
    ASSERT_TRUE(emitted.waitFor(QStringLiteral("Mail,My.Notes,Maps")))
        << "accessory applications, applications without an identifier or bundle and later instances of an "
           "identifier are left out; a missing name comes from the bundle's file name";
    // Only identifier, path and name are filled; the remaining constructor arguments stay nullopt
    // or 0.
    EXPECT_EQ(emitted.lists.last().first(),
              BerthixDockApp(QStringLiteral("com.example.mail"), QStringLiteral("/A/Mail.app"), QStringLiteral("Mail"),
                             std::nullopt, std::nullopt, 0, std::nullopt));

    // Ending the first Mail lets the /B instance appear in the first slot rather than at the end.
    mail.end();
    ASSERT_TRUE(emitted.waitFor(QStringLiteral("Mail Again,My.Notes,Maps")))
        << "the later instance takes over its identifier's place, though it launched last";
    EXPECT_EQ(emitted.lists.last().first().path(), QStringLiteral("/B/Mail.app"));
    notes.end();
    ASSERT_TRUE(emitted.waitFor(QStringLiteral("Mail Again,Maps")))
        << "an ended application leaves; the rest keep their order";

    // Counting emissions before a forced re-read shows that an unchanged list is not sent again.
    const qsizetype count = emitted.names.size();
    monitor.handleWorkspaceChange();
    EXPECT_EQ(emitted.names.size(), count) << "nothing changed, nothing is sent";
    monitor.stop();
    // Restarting keeps the last sent list, so a re-read with no change still sends nothing.
    monitor.start();
    monitor.handleWorkspaceChange();
    EXPECT_EQ(emitted.names.size(), count) << "the list sent before the stop still counts";
    monitor.stop();
    QStringList running;
    // runningApps reads the workspace directly, and its order (Maps before Mail Again) differs
    // from the order of the sent list.
    for (const BerthixDockApp &app : monitor.runningApps())
        running.append(app.name());
    EXPECT_EQ(running, (QStringList{QStringLiteral("Maps"), QStringLiteral("Mail Again")}))
        << "a stopped monitor still reads the workspace, in its order";
}

TEST_F(WorkspaceMonitorTest, TheRereadingSendsTheFirstListEvenEmptyAndStopsWithTheMonitor)
{
    // A 1 ms interval makes the re-read fire almost at once, while no application is registered.
    BerthixWorkspaceMonitor polling(host, std::chrono::milliseconds(1));
    Emissions fromPoll(polling);
    polling.start();
    ASSERT_TRUE(runUntil([&] { return !fromPoll.names.isEmpty(); }));
    // A single empty list joins to one empty string, so the first re-read is sent even with
    // nothing running.
    EXPECT_EQ(fromPoll.names, QStringList{QString()});

    polling.stop();
    // A second monitor proves the launch was observable, so the stopped monitor's silence means
    // something.
    BerthixWorkspaceMonitor witness(host, std::chrono::milliseconds(1));
    Emissions fromWitness(witness);
    witness.start();
    ChildProcess mail;
    registry.add(
        mail.application(QStringLiteral("com.example.mail"), QStringLiteral("Mail"), QStringLiteral("/A/Mail.app")));
    ASSERT_TRUE(fromWitness.waitFor(QStringLiteral("Mail")));
    // Flushes posted events so that any late emission from the stopped monitor would show up
    // before the check.
    runPostedEvents();
    EXPECT_EQ(fromPoll.names, QStringList{QString()}) << "a stopped monitor sends nothing";
}

TEST_F(WorkspaceMonitorTest, AListReadWithoutCallbackCountsAsSent)
{
    ChildProcess mail;
    registry.add(
        mail.application(QStringLiteral("com.example.mail"), QStringLiteral("Mail"), QStringLiteral("/A/Mail.app")));
    // With no callback, the list read still becomes the last sent one, so the next unchanged read
    // sends nothing.
    monitor.onRunningChanged = nullptr;
    monitor.handleWorkspaceChange();
    Emissions later(monitor);
    monitor.handleWorkspaceChange();
    EXPECT_TRUE(later.names.isEmpty());
}

// Applications launched by the stand-in `open` in a host root of their own.
class WorkspaceMonitorLaunchTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    WorkspaceMonitorLaunchTest()
    {
        generator.createSkeleton();
        generator.installStandIns();
    }
    // Stops processes started inside the root, so launched applications do not outlive the test.
    ~WorkspaceMonitorLaunchTest() override { HostRoots::stopRootProcesses(host); }

    QString createApplication(const QString &name, const QString &bundleID, bool accessory = false) const
    {
        HostRoots::ApplicationSpec spec{name, bundleID};
        spec.accessory = accessory;
        spec.withIcon = false;
        // Returns the bundle's path, which the tests compare with the reported paths.
        return generator.createApplication(host.applicationsDirectory(), spec);
    }

    void open(const QString &bundle) const
    {
        const HostPlatform::ProcessResult result =
            HostPlatform::runProcess({host.openTool(), {bundle}, std::nullopt, std::chrono::seconds(30)});
        // ASSERT_TRUE in a helper returns only from the helper, so the calling test goes on after
        // a failed launch.
        ASSERT_TRUE(result.succeeded()) << result.standardError.constData();
    }

    // Quits an application the test launched, as the user would.
    void quit(const QString &bundle) const
    {
        for (const RunningApplication &application : registry.applications()) {
            const std::optional<HostPlatform::HostProcess> process =
                HostPlatform::HostProcesses::inspect(application.pid);
            // Kills only processes whose executable lies inside the bundle, so another process
            // registered with the same bundle path is spared.
            if (application.bundlePath == bundle && process && process->executablePath.startsWith(bundle + u'/'))
                ::kill(application.pid, SIGTERM);
        }
    }

    // Uses the real user name and a root subdirectory, because the generator builds a full host
    // root there.
    HostPaths host{temp.filePath(QStringLiteral("root")), HostPaths::currentUserName()};
    HostRoots::HostRootGenerator generator{host};
    HostPlatform::RunningApplicationRegistry registry{host};
};

TEST_F(WorkspaceMonitorLaunchTest, ReportsLaunchesAndTerminationsButNotAccessoryApplications)
{
    const QString maps = createApplication(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
    // true makes Menu Meter an accessory application, which the monitor must not report.
    const QString meter =
        createApplication(QStringLiteral("Menu Meter"), QStringLiteral("com.example.menumeter"), true);
    const QString notes = createApplication(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    BerthixWorkspaceMonitor monitor(host, std::chrono::hours(1));
    Emissions emitted(monitor);
    monitor.start();

    open(maps);
    ASSERT_TRUE(emitted.waitFor(QStringLiteral("Maps")));
    EXPECT_EQ(emitted.lists.last(),
              QList<BerthixDockApp>{BerthixDockApp(QStringLiteral("com.apple.Maps"), maps, QStringLiteral("Maps"),
                                                   std::nullopt, std::nullopt, 0, std::nullopt)});
    open(meter);
    open(notes);
    ASSERT_TRUE(emitted.waitFor(QStringLiteral("Maps,Notes")));
    // The full history shows that the meter's launch produced no emission between Maps and
    // Maps,Notes.
    EXPECT_EQ(emitted.names, (QStringList{QStringLiteral("Maps"), QStringLiteral("Maps,Notes")}))
        << "the accessory application's launch sent nothing";

    quit(maps);
    ASSERT_TRUE(emitted.waitFor(QStringLiteral("Notes")));

    // After a stop nothing is sent, though the workspace reports the launch to whoever still watches.
    monitor.stop();
    // A separate watcher confirms that the workspace reported the relaunch while the stopped
    // monitor stayed silent.
    HostPlatform::RunningApplicationsWatcher witness(host);
    bool witnessed = false;
    QObject::connect(&witness, &HostPlatform::RunningApplicationsWatcher::applicationLaunched, &witness,
                     [&witnessed] { witnessed = true; });
    witness.start();
    const qsizetype count = emitted.names.size();
    open(maps);
    ASSERT_TRUE(runUntil([&] { return witnessed; }));
    runPostedEvents();
    EXPECT_EQ(emitted.names.size(), count);
    // runningApps still reads the workspace after stop: Notes plus the relaunched Maps make two.
    EXPECT_EQ(monitor.runningApps().size(), 2);
}

} // namespace
