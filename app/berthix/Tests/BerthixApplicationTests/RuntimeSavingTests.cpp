/*
 * Tests the runtime's delayed saving on a manual clock: a change starts a one-second delay, a
 * later change restarts it, and persistNow saves at once and replaces the pending save. The config
 * lane's job count tells how many saves ran, and the clock's sleeper count shows when a save is
 * waiting. Other tests cover a store whose folder is a file, where failures become diagnostics and
 * persistNow throws. They also cover a database held exclusively at startup that the runtime
 * reopens later without writing over it, and cancelling open.
 */
#include "RuntimeFixture.h"

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixSystem/Config/BerthixConfigStoreError.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "StateDatabaseFixtures.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using namespace std::chrono_literals;
using BerthixTesting::runTask;
using BerthixTesting::runUntil;

namespace {

class RuntimeSavingTest : public RuntimeTest
{
protected:
    // A store that cannot write: its folder is a file.
    std::shared_ptr<BerthixConfigStore> blockedStore() const
    {
        // A file where the store's folder should be makes every write fail.
        temp.createFile(QStringLiteral("blocked"), "a file, not a folder");
        return std::make_shared<BerthixConfigStore>(temp.filePath(QStringLiteral("blocked/config.json")),
                                                    QZAppEnvironment(temp.path()), QStringLiteral("Studio"));
    }
};

} // namespace

TEST_F(RuntimeSavingTest, ChangesHalfASecondApartSaveOnceASecondAfterTheLastHoldingBoth)
{
    const auto runtime = makeRuntime();
    runtime->setGridSortMode(BerthixSortMode::nameAZ);
    // Each wait lets the save delay reach the clock, so advancing the clock afterwards counts
    // toward it.
    waitForPendingSave();
    clock->advance(500ms);
    runtime->setAliasFormatVersion(7);
    waitForPendingSave();
    EXPECT_TRUE(runtime->isDirty());

    clock->advance(999ms); // 1.499 s: the first change's save was cancelled, the second's is not due yet
    settle();
    EXPECT_EQ(lanes.configJobCount(), 0);
    EXPECT_TRUE(runtime->isDirty());

    // At 1.5 s, one second after the second change, the single save runs and holds both values.
    clock->advance(1ms);
    ASSERT_TRUE(runUntil([&] { return !runtime->isDirty(); }));
    EXPECT_EQ(lanes.configJobCount(), 1);
    const BerthixConfig stored = storedConfig();
    EXPECT_EQ(stored.gridSortMode, QStringLiteral("name_az"));
    EXPECT_EQ(stored.aliasFormatVersion, 7);
}

TEST_F(RuntimeSavingTest, PersistNowSavesOnlyWhatIsUnsavedAndReplacesThePendingSave)
{
    const auto runtime = makeRuntime();
    // Nothing has changed yet, so persistNow runs no job.
    runTask(runtime->persistNow());
    EXPECT_EQ(lanes.configJobCount(), 0);

    runtime->setHideNonRunning(true);
    waitForPendingSave();
    runTask(runtime->persistNow());
    EXPECT_FALSE(runtime->isDirty());
    EXPECT_EQ(lanes.configJobCount(), 1);
    EXPECT_TRUE(storedConfig().profiles.value(QStringLiteral("Studio")).hideNonRunning);

    // No second save runs two seconds later, so persistNow replaced the pending save instead of
    // leaving it to fire.
    clock->advance(2s);
    settle();
    EXPECT_EQ(lanes.configJobCount(), 1);
}

TEST_F(RuntimeSavingTest, AChangeWhilePersistNowSavesLeavesTheStateDirtyUntilItsOwnSave)
{
    const auto runtime = makeRuntime();
    runtime->setGridSortMode(BerthixSortMode::color);
    // The change below comes before the save task is run to completion, so the save does not hold
    // it and the state stays dirty until a later save.
    QCoro::Task<void> saving = runtime->persistNow();
    runtime->setAliasFormatVersion(9);
    runTask(std::move(saving));
    EXPECT_TRUE(runtime->isDirty());
    EXPECT_EQ(storedConfig().aliasFormatVersion, BerthixConfig::defaults().aliasFormatVersion);

    waitForPendingSave();
    clock->advance(1s);
    ASSERT_TRUE(runUntil([&] { return !runtime->isDirty(); }));
    EXPECT_EQ(storedConfig().aliasFormatVersion, 9);
}

TEST_F(RuntimeSavingTest, WhilePersistenceIsBlockedChangesStayInMemoryAndEverySaveIsReported)
{
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    QZScopedDiagnosticSink scope(sink);
    const auto runtime = makeRuntime(blockedStore());

    runtime->setGridSortMode(BerthixSortMode::useCount);
    waitForPendingSave();
    clock->advance(1s);
    // Save failures show up as diagnostic events under the profile category.
    const auto saveFailures = [&] {
        return sink->events(QStringLiteral("berthix.profile"), QStringLiteral("save.failed"));
    };
    ASSERT_TRUE(runUntil([&] { return !saveFailures().isEmpty(); }));
    const QZDiagnosticEvent saveFailed = saveFailures().first();
    EXPECT_EQ(saveFailed.level, QZDiagnosticLevel::failure);
    EXPECT_EQ(saveFailed.category, QStringLiteral("berthix.profile"));
    EXPECT_EQ(saveFailed.name, QStringLiteral("save.failed"));
    EXPECT_EQ(saveFailed.operationID, std::nullopt);
    EXPECT_EQ(saveFailed.fields,
              (QZDiagnosticFields{
                  {QStringLiteral("failure"), QZDiagnosticFieldValue::text(QStringLiteral("database_write_failed"))}}));
    EXPECT_TRUE(runtime->isDirty());
    EXPECT_EQ(runtime->gridSortMode(), BerthixSortMode::useCount);

    // persistNow rethrows the store's error and keeps the state dirty. flush does not throw and
    // reports its own flush.failed event, and the background failure is still reported only once.
    EXPECT_THROW(runTask(runtime->persistNow()), BerthixConfigStoreError);
    EXPECT_TRUE(runtime->isDirty());
    EXPECT_NO_THROW(runTask(runtime->flush()));
    EXPECT_EQ(saveFailures().size(), 1);
    EXPECT_EQ(sink->events(QStringLiteral("berthix.profile"), QStringLiteral("flush.failed")).size(), 1);
}

struct HeldDatabaseCase
{
    const char *name;
    // Lets the backup go and brings the runtime's next try to open the store about.
    std::function<void(BerthixRuntime &, StateDatabaseFixtures::ExclusiveHold &)> releaseAndRetry;
};

TEST_F(RuntimeSavingTest, ADatabaseHeldAtTheStartIsOpenedOnceFreeAndItsConfigurationComesBackUntouched)
{
    const QList<HeldDatabaseCase> cases = {
        {"in the background, each pause longer than the last",
         [this](BerthixRuntime &, StateDatabaseFixtures::ExclusiveHold &backup) {
             const int jobsBefore = lanes.configJobCount();
             waitForPendingSave();
             // After five seconds the runtime tries the store again in the background; this try
             // still finds the database held, so a new pause starts.
             clock->advance(5s);
             ASSERT_TRUE(runUntil([&] {
                 return lanes.configJobCount() == jobsBefore + 1 && clock->sleeperCount() == 1;
             })) << "the first try finds the database still held";
             backup.release();
             clock->advance(9s);
             settle();
             // If the second pause is ten seconds, nine seconds into it no new job has run, and
             // the next second brings the retry.
             EXPECT_EQ(lanes.configJobCount(), jobsBefore + 1) << "the second pause is twice the first";
             clock->advance(1s);
         }},
        {"at the next save, which never writes what grew from the stand-in defaults",
         [this](BerthixRuntime &runtime, StateDatabaseFixtures::ExclusiveHold &backup) {
             backup.release();
             runtime.setGridSortMode(BerthixSortMode::useCount);
             // The wait ends when two sleepers are on the clock, one of them the save delay the
             // change just started.
             ASSERT_TRUE(runUntil([&] { return clock->sleeperCount() == 2; }));
             clock->advance(1s);
         }},
    };
    for (const HeldDatabaseCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The first two letters of each name ("in", "at") give each case its own folder.
        const QString folder = QString::fromLatin1(row.name).left(2);
        BerthixConfig kept = BerthixConfig::defaults(QStringLiteral("Kept"));
        kept.gridSortMode = QStringLiteral("color");
        const auto seed = openStore(folder);
        seed->save(kept);
        // Reloading gives the config exactly as the store reads it back, which the runtime must
        // match later.
        kept = seed->load();
        // The exclusive hold makes the runtime start blocked, on the default profile instead of
        // Kept.
        StateDatabaseFixtures::ExclusiveHold backup(seed->databaseURL());
        const auto runtime = makeRuntime(openStore(folder));
        ASSERT_TRUE(runtime->persistenceBlockReason().has_value());
        EXPECT_EQ(runtime->activeProfileName(), BerthixConfig::defaultProfileName());
        int resumed = 0;
        runtime->onPersistenceResumed = [&resumed] { ++resumed; };

        row.releaseAndRetry(*runtime, backup);
        ASSERT_TRUE(runUntil([&] { return resumed == 1; }));
        EXPECT_EQ(runtime->persistenceBlockReason(), std::nullopt);
        EXPECT_EQ(runtime->loadWarning(), std::nullopt);
        // Once the store opens, the runtime takes the stored config and drops what it held
        // meanwhile, including the second case's sort mode, and the store stays as it was.
        EXPECT_EQ(runtime->snapshot(), kept);
        EXPECT_FALSE(runtime->isDirty());
        EXPECT_EQ(storedConfig(folder), kept);

        runtime->setHideNonRunning(true);
        ASSERT_TRUE(runUntil([&] { return clock->sleeperCount() == 1; }));
        clock->advance(1s);
        ASSERT_TRUE(runUntil([&] { return !runtime->isDirty(); }));
        EXPECT_TRUE(storedConfig(folder).profiles.value(QStringLiteral("Kept")).hideNonRunning);
        // resumed stays at one, because later saves report no further resumption.
        EXPECT_EQ(resumed, 1);
    }
}

TEST_F(RuntimeSavingTest, AnUnsafeFileIsNeverTriedAgain)
{
    const auto runtime = makeRuntime(blockedStore());
    // An hour later no retry has run and nothing sleeps on the clock, unlike with a held database.
    clock->advance(std::chrono::hours(1));
    settle();
    EXPECT_EQ(lanes.configJobCount(), 0);
    EXPECT_EQ(clock->sleeperCount(), 0);
    EXPECT_TRUE(runtime->persistenceBlockReason().has_value());
}

TEST_F(RuntimeSavingTest, OpenPassesTheStoresCancellationOnAndBuildsNothing)
{
    std::stop_source cancelled;
    // Stop is requested before open runs, so open throws CancellationError and yields no runtime.
    cancelled.request_stop();
    EXPECT_THROW(runTask(BerthixRuntime::open(std::nullopt, QZAppEnvironment(temp.path()), QStringLiteral("Studio"),
                                              lanes.schedulers(), clock, cancelled.get_token())),
                 PlatformAsync::CancellationError);

    // With an empty stop token, open succeeds and uses the given default profile name.
    const auto opened = runTask(BerthixRuntime::open(std::nullopt, QZAppEnvironment(temp.path()),
                                                     QStringLiteral("Studio"), lanes.schedulers(), clock, {}));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->activeProfileName(), QStringLiteral("Studio"));
    EXPECT_EQ(opened->loadWarning(), std::nullopt);
}
