#include <BerthixApp/Host/BerthixSingleInstance.h>
#include <HostPaths/HostPaths.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/LocalConnection.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;
using BerthixTesting::runUntil;
using Claim = BerthixSingleInstance::Claim;

// What a later launch, a process of its own, answers when it asks the instance of `root` to show its window.
Claim launchOn(const QString &root)
{
    std::optional<Claim> launched;
    const std::unique_ptr<QThread> launch(QThread::create([&root, &launched] {
        BerthixSingleInstance instance(root);
        launched = instance.handOver();
    }));
    launch->start();
    EXPECT_TRUE(runUntil([&launch] { return launch->isFinished(); }));
    return launched.value_or(Claim::failed);
}

TEST(BerthixSingleInstanceTest, ALaterLaunchOnTheSameRootHandsTheFirstAReopenAndAnotherRootRunsItsOwn)
{
    QTemporaryDir folder;
    BerthixSingleInstance first(folder.filePath(QStringLiteral("root")));
    int reopened = 0;
    first.onReopen = [&reopened] {
        ++reopened;
        return true;
    };
    ASSERT_EQ(first.claim(), Claim::claimed);
    BerthixSingleInstance later(folder.filePath(QStringLiteral("root")));
    EXPECT_EQ(later.claim(), Claim::heldByAnother) << "the root's lock is held";
    BerthixSingleInstance elsewhere(folder.filePath(QStringLiteral("other")));
    EXPECT_EQ(elsewhere.claim(), Claim::claimed);
    EXPECT_NE(elsewhere.serverName(), first.serverName());

    // The later launch waits for the answer, which the first gives from its event loop.
    std::future<Claim> handedOver = std::async(std::launch::async, [&later] { return later.handOver(); });
    ASSERT_TRUE(runUntil([&handedOver] { return handedOver.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(handedOver.get(), Claim::handedOver);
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
    EXPECT_EQ(orphan.handOver(200ms), Claim::claimed) << "no instance listens for the root";
    BerthixSingleInstance next(root);
    EXPECT_EQ(next.claim(), Claim::heldByAnother) << "the launch that found no one holds the root";
}

// An instance that is ending refuses to show its window: had it taken the request, the launch would leave and the
// instance end, and the user's launch would show nothing. The launch asks again until the instance ends, and then
// runs in its place, or takes its quit back, and then shows it; it gives up only after its patience.
TEST(BerthixSingleInstanceTest, ALaunchThatAnEndingInstanceRefusesRunsOnceItHasEnded)
{
    const struct
    {
        const char *name;
        // The instance's answer to its n-th request, from 1.
        std::function<bool(int asked)> takes;
        bool endsAfterRefusing;
        std::chrono::milliseconds patience;
        Claim launch;
    } cases[] = {
        {"the instance ends", [](int) { return false; }, true, 60s, Claim::claimed},
        {"the instance's quit is taken back", [](int asked) { return asked > 1; }, false, 60s, Claim::handedOver},
        {"the instance's quit never ends", [](int) { return false; }, false, 300ms, Claim::heldByAnother},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString root = folder.filePath(QStringLiteral("root"));
        auto ending = std::make_unique<BerthixSingleInstance>(root);
        int asked = 0;
        ending->onReopen = [&asked, &c] { return c.takes(++asked); };
        ASSERT_EQ(ending->claim(), Claim::claimed);

        // The launch is a process of its own: its instance lives, listens once it runs, and ends on a thread of its
        // own.
        std::optional<Claim> launched;
        const std::unique_ptr<QThread> launch(QThread::create([&root, &c, &launched] {
            BerthixSingleInstance instance(root);
            launched = instance.handOver(c.patience);
        }));
        launch->start();
        if (c.endsAfterRefusing) {
            ASSERT_TRUE(runUntil([&asked] { return asked > 0; }));
            ending.reset();
        }
        ASSERT_TRUE(runUntil([&launch] { return launch->isFinished(); }));
        EXPECT_EQ(launched, c.launch);
        EXPECT_GE(asked, 1);
    }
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

// A power loss just after the lock is made, a damaged disk or a home folder copied from another machine leaves a lock
// file that says nothing true; no process holds it, and the next start takes it over.
TEST(BerthixSingleInstanceTest, ALockThatNoLivingProcessHoldsIsTakenOverWhateverItSays)
{
    const QByteArray thisProcess = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                   + QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                                   + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    const struct
    {
        const char *name;
        QByteArray contents;
    } cases[] = {
        {"empty", QByteArray()},
        {"zero-filled", QByteArray(4096, '\0')},
        {"garbage", QByteArrayLiteral("\x89\xff\x13garbage\n\n\x01")},
        {"naming a living process of this machine", thisProcess},
        {"naming a living process of another machine", QByteArrayLiteral("1\nBerthix\nanother-machine\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString root = folder.filePath(QStringLiteral("root"));
        BerthixSingleInstance instance(root);
        QFile lock(instance.lockFilePath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(c.contents);
        lock.close();

        EXPECT_EQ(instance.claim(), Claim::claimed);
        BerthixSingleInstance later(root);
        EXPECT_EQ(later.claim(), Claim::heldByAnother) << "the lock taken over is held";
    }
}

// Anyone with the user's rights can connect to the instance: a connection that asks nothing, or never ends its
// request, is hung up on, and the next launch is still answered.
TEST(BerthixSingleInstanceTest, AConnectionThatIsNoLaunchIsHungUpOnAndTheNextLaunchIsAnswered)
{
    constexpr qsizetype sendingAtMost = qsizetype(64) << 20;
    const struct
    {
        const char *name;
        QByteArray sentOverAndOver;
    } cases[] = {
        {"a connection that sends nothing", QByteArray()},
        {"a request that never ends", QByteArray(64 * 1024, 'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString root = folder.filePath(QStringLiteral("root"));
        BerthixSingleInstance instance(root);
        ASSERT_EQ(instance.claim(), Claim::claimed);

        const BerthixTesting::LocalConnection connection(instance.serverName());
        ASSERT_TRUE(connection.isConnected());
        qsizetype sent = 0;
        const auto hungUpOrSentAll = [&] {
            if (connection.isHungUp())
                return true;
            if (!c.sentOverAndOver.isEmpty())
                sent += connection.send(c.sentOverAndOver);
            return sent >= sendingAtMost;
        };
        EXPECT_TRUE(runUntil(hungUpOrSentAll) && connection.isHungUp())
            << sent << " bytes sent, and the connection is still open";

        EXPECT_EQ(launchOn(root), Claim::handedOver);
    }
}

// Something put at the socket's name before the instance listens, which no socket removal takes away, is removed, and
// the instance listens for later launches.
TEST(BerthixSingleInstanceTest, WhatStandsAtTheSocketsNameGivesWayToTheInstance)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root"));
    BerthixSingleInstance instance(root);
    ASSERT_TRUE(QDir().mkpath(instance.serverName() + QStringLiteral("/inside")));
    const struct Remove
    {
        QString path;
        ~Remove() { QDir(path).removeRecursively(); }
    } removeAfterwards{instance.serverName()};

    ASSERT_EQ(instance.claim(), Claim::claimed);
    EXPECT_EQ(launchOn(root), Claim::handedOver);
}

} // namespace
