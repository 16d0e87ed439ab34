#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

// The application runs in a child process over the test's host root and state folder until it says it is ready,
// and is then killed outright: no quit, no stop, no save that was not already made.
class KilledProcessTest : public AppCoordinatorTest
{
protected:
    void SetUp() override
    {
        installMailAndNotes();
        safari = application(QStringLiteral("Safari"), QStringLiteral("com.apple.Safari"));
        usersDock = {mail, notes, safari};
        writeDock(usersDock);
    }

    void runAndKill(const QStringList &scenario)
    {
        QProcess child;
        child.setProgram(QStringLiteral(BERTHIX_CRASH_CHILD));
        child.setArguments(QStringList{temp.filePath(QStringLiteral("state"))} + scenario);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        ASSERT_TRUE(child.waitForStarted());
        // The child says "started" and waits for this line before its step.
        child.write("go\n");
        QByteArray said;
        // The child starts the whole application first, Dock restarts and their verification included: on a loaded
        // machine that alone can take longer than an ordinary wait's fail-safe.
        ASSERT_TRUE(BerthixTesting::runUntil(
            [&] {
                said += child.readAllStandardOutput();
                return said.contains("ready\n") || child.state() == QProcess::NotRunning;
            },
            std::chrono::minutes(2)))
            << "the child did not say it was ready before the deadline; it had said: " << said.toStdString();
        ASSERT_EQ(said, QByteArray("started\nready\n"));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    bool hasCustomIcon(const BerthixDockLayoutItem &item) const
    {
        return HostPlatform::CustomIcons::hasCustomIcon(item.asDockApp()->path());
    }

    BerthixDockLayoutItem safari;
    QList<BerthixDockLayoutItem> usersDock;
};

TEST_F(KilledProcessTest, AfterAKillDuringIconWorkTheNextRunPutsBackTheIconsAndTheUsersDock)
{
    ASSERT_NO_FATAL_FAILURE(runAndKill({QStringLiteral("icon"), iconFile(QStringLiteral("green.png"), Qt::green)}));
    ASSERT_TRUE(hasCustomIcon(mail)) << "the killed run had changed Mail's icon";
    const QList<BerthixDockLayoutItem> profile = {safari, notes, mail};
    ASSERT_EQ(BerthixDockVerification::identities(pinnedDock()), BerthixDockVerification::identities(profile));
    // The icon reached the configuration only if a save the product makes at once stored it.
    const bool iconStored = storedConfig().globalIcons.customIcons.contains(QStringLiteral("com.apple.mail"));

    makeCoordinator();
    runTask(coordinator->start());

    EXPECT_EQ(hasCustomIcon(mail), iconStored) << "Mail's original came back from the journal first";
    EXPECT_EQ(BerthixDockVerification::identities(pinnedDock()), BerthixDockVerification::identities(profile));

    // The session of the killed run still knows the user's own Dock: the quit brings it and the icons back.
    ASSERT_TRUE(runTask(coordinator->prepareForTermination()));
    EXPECT_EQ(BerthixDockVerification::identities(pinnedDock()), BerthixDockVerification::identities(usersDock));
    EXPECT_FALSE(hasCustomIcon(mail));
}

TEST_F(KilledProcessTest, AfterAKillInAStyleBatchTheNextRunRestoresTheEarlierConfigurationAndIcons)
{
    ASSERT_NO_FATAL_FAILURE(runAndKill({QStringLiteral("batch")}));
    const QString transactionPath =
        QDir(temp.filePath(QStringLiteral("state"))).filePath(BerthixIconBatchTransactionStore::fileName());
    ASSERT_TRUE(QFileInfo::exists(transactionPath));
    ASSERT_TRUE(hasCustomIcon(mail));
    ASSERT_TRUE(hasCustomIcon(notes));
    ASSERT_FALSE(hasCustomIcon(safari)) << "killed after its second application";

    makeCoordinator();
    runTask(coordinator->start());

    EXPECT_FALSE(hasCustomIcon(mail));
    EXPECT_FALSE(hasCustomIcon(notes));
    EXPECT_FALSE(QFileInfo::exists(transactionPath));
    EXPECT_EQ(runtime->globalIconConfig().activeStyle, std::nullopt) << "the configuration before the batch";
    EXPECT_TRUE(runtime->globalCustomIcons().isEmpty());
    EXPECT_EQ(storedConfig().globalIcons.activeStyle, std::nullopt);
}

} // namespace
