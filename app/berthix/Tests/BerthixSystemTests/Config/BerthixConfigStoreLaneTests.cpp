/*
 * Tests that BerthixConfigStore's open and save tasks run on a serial work lane and honour stop
 * tokens. open takes a lane, a stop token, an optional database path and an environment rooted in
 * a temporary directory, and sometimes a name that the store then reports as the active profile.
 * runTask drives a task to completion, and errors thrown inside the task surface from it, as the
 * EXPECT_THROW checks rely on.
 */
#include <BerthixSystem/Config/BerthixConfigStore.h>

#include <QFileInfo>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <PlatformAsync/CancellationError.h>
#include <TestSupport/RunTask.h>
#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

namespace {

using BerthixConfigStoreLaneTest = BerthixTesting::TemporaryDirectoryTest;

} // namespace

TEST_F(BerthixConfigStoreLaneTest, OpensAndSavesOnTheLane)
{
    const QZAppWorkLane lane = QZDefaultAppSchedulers::live().makeSerial(QStringLiteral("config"));
    const auto store = BerthixTesting::runTask(
        BerthixConfigStore::open(lane, {}, std::nullopt, QZAppEnvironment(temp.path()), QStringLiteral("Studio")));
    // A fresh directory opens without a load warning and with the given name as the active
    // profile.
    ASSERT_TRUE(store);
    EXPECT_EQ(store->loadWarning(), std::nullopt);
    EXPECT_EQ(store->load().activeProfile, QStringLiteral("Studio"));

    BerthixConfig changed = store->load();
    changed.appOrder = {QStringLiteral("com.a")};
    // After the save completes, load() on the same store already returns the new app order.
    BerthixTesting::runTask(store->save(changed, lane, {}));
    EXPECT_EQ(store->load().appOrder, QStringList{QStringLiteral("com.a")});

    // Saving while blocked passes the store's own error through the lane.
    const auto blocked = BerthixTesting::runTask(
        BerthixConfigStore::open(lane, {}, temp.createFile(QStringLiteral("file")) + QStringLiteral("/config.json"),
                                 QZAppEnvironment(temp.path())));
    EXPECT_THROW(BerthixTesting::runTask(blocked->save(changed, lane, {})), BerthixConfigStoreError);
}

TEST_F(BerthixConfigStoreLaneTest, ACancelledTaskNeitherOpensNorSaves)
{
    const QZAppWorkLane lane = QZDefaultAppSchedulers::live().makeSerial(QStringLiteral("config"));
    std::stop_source cancelled;
    // Stop is requested before the task runs. open must throw CancellationError and must not
    // create the database file.
    cancelled.request_stop();
    EXPECT_THROW(BerthixTesting::runTask(BerthixConfigStore::open(lane, cancelled.get_token(), std::nullopt,
                                                                  QZAppEnvironment(temp.path()))),
                 PlatformAsync::CancellationError);
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(BerthixConfigStore::databaseFileName())));

    const auto store =
        BerthixTesting::runTask(BerthixConfigStore::open(lane, {}, std::nullopt, QZAppEnvironment(temp.path())));
    BerthixConfig changed = store->load();
    changed.appOrder = {QStringLiteral("com.a")};
    // A cancelled save throws, and the stored app order stays empty.
    EXPECT_THROW(BerthixTesting::runTask(store->save(changed, lane, cancelled.get_token())),
                 PlatformAsync::CancellationError);
    EXPECT_EQ(store->load().appOrder, QStringList());
}
