#include <BerthixApp/Host/BerthixSingleInstance.h>

#include <TestSupport/EventLoop.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <future>

namespace {

using namespace std::chrono_literals;
using BerthixTesting::runUntil;

TEST(BerthixSingleInstanceTest, ALaterLaunchOnTheSameRootHandsTheFirstAReopenAndAnotherRootRunsItsOwn)
{
    QTemporaryDir folder;
    BerthixSingleInstance first(folder.filePath(QStringLiteral("root")));
    int reopened = 0;
    first.onReopen = [&reopened] { ++reopened; };
    ASSERT_TRUE(first.claim());
    BerthixSingleInstance later(folder.filePath(QStringLiteral("root")));
    EXPECT_FALSE(later.claim()) << "the root's lock is held";
    BerthixSingleInstance elsewhere(folder.filePath(QStringLiteral("other")));
    EXPECT_TRUE(elsewhere.claim());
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
        ASSERT_TRUE(ended.claim());
    }
    BerthixSingleInstance orphan(root);
    EXPECT_FALSE(orphan.requestReopen(200ms)) << "no instance listens for the root";
    EXPECT_TRUE(orphan.claim());
}

} // namespace
