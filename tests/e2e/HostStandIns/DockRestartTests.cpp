#include <gtest/gtest.h>

#include <future>

#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/Workspace/HostProcesses.h>

#include "StandInRoot.h"

using namespace HostPlatform;

namespace {

// One tile whose label is the only thing that differs between calls, so shownBy tells which write
// a Dock read.
PropertyListDictionary domainLabelled(const QString &label)
{
    return PropertyListDictionary::fromEntries({
        {QStringLiteral("persistent-apps"),
         PropertyList(PropertyList::Array{PropertyList(PropertyListDictionary::fromEntries({
             {QStringLiteral("tile-data"), PropertyList(PropertyListDictionary::fromEntries(
                                               {{QStringLiteral("file-label"), PropertyList::text(label)}}))},
         }))})},
        {QStringLiteral("static-only"), PropertyList::boolean(false)},
    });
}

// Replaces the root's dock domain file. It must run before kickstart so that the new Dock reads
// the new label.
void writeDock(const StandInRoot &root, const QString &label)
{
    PreferenceDomain(root.paths(), QStringLiteral("com.apple.dock")).replace(domainLabelled(label));
}

TEST(DockRestartTest, KickstartLeavesExactlyOneNewDockShowingTheDomain)
{
    StandInRoot root;
    writeDock(root, QStringLiteral("first"));
    const ProcessResult started = root.kickstart();
    ASSERT_TRUE(started.succeeded()) << started.standardError.constData();
    // spawnedPid gives 0 when launchctl printed no identifier; the assertion message then shows
    // what it did print.
    const qint64 first = spawnedPid(started);
    ASSERT_GT(first, 0) << started.standardOutput.constData();
    EXPECT_EQ(root.dockProcesses(), QList<qint64>{first});
    EXPECT_EQ(root.shownBy(first), domainLabelled(QStringLiteral("first")));

    writeDock(root, QStringLiteral("second"));
    // With -k the running Dock is killed, so the first identifier must no longer belong to a live
    // process.
    const qint64 second = spawnedPid(root.kickstart());
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(root.dockProcesses(), QList<qint64>{second});
    EXPECT_FALSE(HostProcesses::inspect(static_cast<pid_t>(first)).has_value());
    EXPECT_EQ(root.shownBy(second), domainLabelled(QStringLiteral("second")));
}

// Both roots run as the same user, so each root's pgrep must report only the Dock started from
// that root. The second round also kills the first round's Docks.
TEST(DockRestartTest, TwoRootsRestartedInParallelNeverConfuseTheirDocks)
{
    StandInRoot left;
    StandInRoot right;
    writeDock(left, QStringLiteral("left"));
    writeDock(right, QStringLiteral("right"));
    for (int round = 0; round < 2; ++round) {
        // std::launch::async puts each kickstart on its own thread, so the two restarts overlap.
        auto leftRestart = std::async(std::launch::async, [&] { return left.kickstart(); });
        auto rightRestart = std::async(std::launch::async, [&] { return right.kickstart(); });
        const qint64 leftDock = spawnedPid(leftRestart.get());
        const qint64 rightDock = spawnedPid(rightRestart.get());
        ASSERT_GT(leftDock, 0);
        ASSERT_GT(rightDock, 0);
        EXPECT_EQ(left.dockProcesses(), QList<qint64>{leftDock});
        EXPECT_EQ(right.dockProcesses(), QList<qint64>{rightDock});
        EXPECT_EQ(left.shownBy(leftDock), domainLabelled(QStringLiteral("left")));
        EXPECT_EQ(right.shownBy(rightDock), domainLabelled(QStringLiteral("right")));
    }
}

TEST(DockRestartTest, ADockThatNeverStartsIsNeverFound)
{
    StandInRoot root;
    // The fault file has empty content. launchctl still reports a pid, but that process then ends.
    root.injectFault(QStringLiteral("Dock"), QStringLiteral("never-start"));
    const qint64 pid = spawnedPid(root.kickstart());
    ASSERT_GT(pid, 0);
    // Polls until the process no longer exists.
    EXPECT_TRUE(waitUntil([&] { return !HostProcesses::inspect(static_cast<pid_t>(pid)); }));
    const ProcessResult lookup = root.run(&HostPaths::pgrepTool, {QStringLiteral("-x"), QStringLiteral("Dock")});
    // Exit code 1 with no output is pgrep's answer when no process matches.
    EXPECT_EQ(lookup.exitCode, 1);
    EXPECT_TRUE(lookup.standardOutput.isEmpty());
}

TEST(DockRestartTest, KickstartWithoutKillKeepsTheRunningDock)
{
    StandInRoot root;
    const qint64 running = spawnedPid(root.kickstart());
    // Without -k, launchctl reports the Dock that is already running instead of starting another.
    const ProcessResult again =
        root.run(&HostPaths::launchctlTool, {QStringLiteral("kickstart"), QStringLiteral("-p"), root.dockAgent()});
    EXPECT_EQ(spawnedPid(again), running);
    EXPECT_EQ(root.dockProcesses(), QList<qint64>{running});
}

TEST(DockRestartTest, UnknownServicesAndSubcommandsFail)
{
    StandInRoot root;
    const ProcessResult unknown =
        root.run(&HostPaths::launchctlTool,
                 {QStringLiteral("kickstart"), QStringLiteral("-k"), QStringLiteral("gui/1/com.apple.Finder.agent")});
    EXPECT_EQ(unknown.exitCode, 113);
    EXPECT_TRUE(unknown.standardError.contains("Could not find service"));
    // bootout is not supported, and the failed call must not start a Dock.
    const ProcessResult subcommand = root.run(&HostPaths::launchctlTool, {QStringLiteral("bootout"), root.dockAgent()});
    EXPECT_NE(subcommand.exitCode, 0);
    EXPECT_TRUE(root.dockProcesses().isEmpty());
}

} // namespace
