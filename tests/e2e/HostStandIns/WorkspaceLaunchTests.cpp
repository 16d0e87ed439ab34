#include <gtest/gtest.h>

#include <csignal>

#include <HostPlatform/Workspace/ApplicationMetadataStore.h>
#include <HostPlatform/Workspace/HostProcesses.h>
#include <HostPlatform/Workspace/RunningApplicationsWatcher.h>

#include "StandInRoot.h"

using namespace HostPlatform;

namespace {

class WorkspaceLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // context is the receiver, so these connections end when it is destroyed. Members are
        // destroyed in reverse order, so context goes before the lists and the watcher. Connecting
        // before start means no early event is missed.
        QObject::connect(&watcher, &RunningApplicationsWatcher::applicationLaunched, &context,
                         [this](const RunningApplication &application) { launched.append(application); });
        QObject::connect(&watcher, &RunningApplicationsWatcher::applicationTerminated, &context,
                         [this](const RunningApplication &application) { terminated.append(application); });
        watcher.start();
    }

    // Quits an application this test launched: its process must run the bundle's executable inside the root.
    void quit(const RunningApplication &application) const
    {
        const std::optional<HostProcess> process = HostProcesses::inspect(application.pid);
        ASSERT_TRUE(process);
        // The appended '/' means a path such as /Apps/Maps.app2/x does not pass for the bundle
        // /Apps/Maps.app.
        ASSERT_TRUE(process->executablePath.startsWith(application.bundlePath + QLatin1Char('/')));
        ::kill(application.pid, SIGTERM);
    }

    StandInRoot root;
    // Declared after root, so root.paths() is already valid when the watcher is built.
    RunningApplicationsWatcher watcher{root.paths()};
    QObject context;
    QList<RunningApplication> launched;
    QList<RunningApplication> terminated;
};

TEST_F(WorkspaceLaunchTest, OpenLaunchesAndTheWorkspaceReportsLaunchAndTermination)
{
    const QString maps = root.generator().createApplication(
        root.paths().systemApplicationsDirectory(),
        HostRoots::ApplicationSpec{QStringLiteral("Maps"), QStringLiteral("com.apple.Maps")});
    const ProcessResult opened = root.run(&HostPaths::openTool, {QStringLiteral("-a"), QStringLiteral("Maps")});
    ASSERT_TRUE(opened.succeeded()) << opened.standardError.constData();

    ASSERT_TRUE(waitUntil([&] { return !launched.isEmpty(); }));
    const RunningApplication application = launched.first();
    EXPECT_EQ(application.bundleIdentifier, QStringLiteral("com.apple.Maps"));
    EXPECT_EQ(application.bundlePath, maps);
    EXPECT_EQ(application.localizedName, QStringLiteral("Maps"));
    EXPECT_EQ(application.activationPolicy, ActivationPolicy::regular);
    EXPECT_FALSE(application.iconPath.isEmpty());
    // The watcher's running list must hold exactly this one application.
    EXPECT_EQ(watcher.runningApplications(), QList<RunningApplication>{application});

    const std::optional<ApplicationMetadata> metadata = ApplicationMetadataStore(root.paths()).metadata(maps);
    ASSERT_TRUE(metadata);
    // The first open records one use and a last-used date.
    EXPECT_EQ(metadata->useCount, 1);
    EXPECT_TRUE(metadata->lastUsedDate.has_value());

    // Opening it again activates it: no second instance, one more use.
    ASSERT_TRUE(root.run(&HostPaths::openTool, {maps}).succeeded());
    EXPECT_EQ(ApplicationMetadataStore(root.paths()).metadata(maps)->useCount, 2);
    EXPECT_EQ(launched.size(), 1);

    quit(application);
    // The SIGTERM sent by quit must come back as exactly one termination event for the same
    // application, leaving the running list empty.
    ASSERT_TRUE(waitUntil([&] { return !terminated.isEmpty(); }));
    EXPECT_EQ(terminated, QList<RunningApplication>{application});
    EXPECT_TRUE(watcher.runningApplications().isEmpty());
}

TEST_F(WorkspaceLaunchTest, AgentsRunWithTheAccessoryPolicy)
{
    // accessory marks the generated bundle as an agent, which the watcher must report with the
    // accessory policy.
    HostRoots::ApplicationSpec spec{QStringLiteral("Menu Meter"), QStringLiteral("com.example.menumeter")};
    spec.accessory = true;
    root.generator().createApplication(root.paths().applicationsDirectory(), spec);
    ASSERT_TRUE(
        root.run(&HostPaths::openTool, {QStringLiteral("-b"), QStringLiteral("com.example.menumeter")}).succeeded());
    ASSERT_TRUE(waitUntil([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched.first().activationPolicy, ActivationPolicy::accessory);
}

TEST_F(WorkspaceLaunchTest, RegisteredBundlesOutsideTheApplicationFoldersOpenByIdentifier)
{
    const QString elsewhere = root.paths().homeDirectory() + QStringLiteral("/Projects");
    const QString tool = root.generator().createApplication(
        elsewhere, HostRoots::ApplicationSpec{QStringLiteral("Builder"), QStringLiteral("com.example.builder")});
    const QStringList openBuilder{QStringLiteral("-b"), QStringLiteral("com.example.builder")};
    // The bundle is outside the application folders and not yet registered, so opening it by
    // identifier fails.
    const ProcessResult unknown = root.run(&HostPaths::openTool, openBuilder);
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.standardError.contains("Unable to find application"));

    // Registers the real bundle together with a path that does not exist.
    const ProcessResult registered =
        root.run(&HostPaths::lsregisterTool, {QStringLiteral("-f"), tool, elsewhere + QStringLiteral("/Missing.app")});
    EXPECT_EQ(registered.exitCode, 1); // one bundle was missing; the other is registered all the same
    ASSERT_TRUE(root.run(&HostPaths::openTool, openBuilder).succeeded());
    ASSERT_TRUE(waitUntil([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched.first().bundlePath, tool);
}

// Removing the executable after generation leaves an otherwise complete bundle. Opening it must
// fail without recording any use in the metadata store.
TEST_F(WorkspaceLaunchTest, ABundleWithoutExecutableDoesNotOpen)
{
    HostRoots::ApplicationSpec spec{QStringLiteral("Hollow"), QStringLiteral("com.example.hollow")};
    const QString bundle = root.generator().createApplication(root.paths().applicationsDirectory(), spec);
    QFile::remove(bundle + QStringLiteral("/Contents/MacOS/Hollow"));
    const ProcessResult result = root.run(&HostPaths::openTool, {bundle});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains("cannot be opened"));
    EXPECT_FALSE(ApplicationMetadataStore(root.paths()).metadata(bundle).has_value());
}

} // namespace
