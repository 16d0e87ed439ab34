#include <BerthixApp/Host/BerthixSingleInstance.h>
#include <HostPaths/HostPaths.h>

#include <TestSupport/EventLoop.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <future>

namespace {

using namespace std::chrono_literals;
using BerthixTesting::runUntil;
using Claim = BerthixSingleInstance::Claim;

TEST(BerthixSingleInstanceTest, ALaterLaunchOnTheSameRootHandsTheFirstAReopenAndAnotherRootRunsItsOwn)
{
    QTemporaryDir folder;
    BerthixSingleInstance first(folder.filePath(QStringLiteral("root")));
    int reopened = 0;
    first.onReopen = [&reopened] { ++reopened; };
    ASSERT_EQ(first.claim(), Claim::claimed);
    BerthixSingleInstance later(folder.filePath(QStringLiteral("root")));
    EXPECT_EQ(later.claim(), Claim::heldByAnother) << "the root's lock is held";
    BerthixSingleInstance elsewhere(folder.filePath(QStringLiteral("other")));
    EXPECT_EQ(elsewhere.claim(), Claim::claimed);
    EXPECT_NE(elsewhere.serverName(), first.serverName());

    // The later launch waits for the answer, which the first gives from its event loop.
    std::future<bool> handedOver = std::async(std::launch::async, [&later] { return later.requestReopen(); });
    ASSERT_TRUE(runUntil([&handedOver] { return handedOver.wait_for(0s) == std::future_status::ready; }));
    EXPECT_TRUE(handedOver.get());
    EXPECT_EQ(reopened, 1);
}

TEST(BerthixSingleInstanceTest, AnEndedInstanceLeavesTheRootToTheNextAndNoOneAnswersForIt)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root"));
    {
        BerthixSingleInstance ended(root);
        ASSERT_EQ(ended.claim(), Claim::claimed);
    }
    BerthixSingleInstance orphan(root);
    EXPECT_FALSE(orphan.requestReopen(200ms)) << "no instance listens for the root";
    EXPECT_EQ(orphan.claim(), Claim::claimed);
}

// A lock file that cannot be created (here a file stands where its folder goes, which no privilege overrides, as a
// read-only root or a full disk would refuse it) is no sign of another instance.
TEST(BerthixSingleInstanceTest, ALockThatCannotBeCreatedIsAFailureNotAnotherInstance)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root"));
    const QString runFolder = HostPaths(root, HostPaths::currentUserName()).runDirectory();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(runFolder).absolutePath()));
    QFile inTheWay(runFolder);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    BerthixSingleInstance blocked(root);
    EXPECT_EQ(blocked.claim(), Claim::failed);
}

} // namespace
