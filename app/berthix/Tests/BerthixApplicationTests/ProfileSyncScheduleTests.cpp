/*
 * Tests that a scheduled profile sync sleeps on the fixture's manual clock before it writes the
 * Dock, and that a later schedule, an edit or an immediate sync ends the sleeping one. Each
 * scheduled sync carries an analytics operation reported into a recording sink, so outcomes()
 * lists the results in order as "success" or an error code such as "superseded". schedule() uses
 * pending to know whether a sync it started earlier still sleeps, and so how many sleepers the
 * clock should show afterwards.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BaseAnalytics/QZAnalyticsSink.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;
using BerthixTesting::runUntil;

namespace {

// Profile syncs on the manual clock: nothing reaches the Dock until the test moves time past the delay.
class ProfileSyncScheduleTest : public PinnedMailAndNotesTest
{
protected:
    QZAnalyticsOperation begin() const
    {
        return reporter.beginOperation(QStringLiteral("profile_apply_result"), QString(), QString(), {});
    }

    // Maps each recorded operation, in the order the sink holds them, to "success" or its error
    // code.
    QStringList outcomes() const
    {
        QStringList result;
        for (const QZAnalyticsRecord &record : sink->records())
            result.append(record.outcome.success ? QStringLiteral("success") : record.outcome.errorCode);
        return result;
    }

    // Returns once the new sync sleeps and a sync it replaced has ended.
    void schedule(const char *statusKey)
    {
        // A sync that is still pending is replaced by the new one, so its sleeper is left out of
        // the expected total; the wait then targets one sleeper beyond the others on the clock.
        const int sleepers = clock->sleeperCount() - (pending ? 1 : 0);
        runTask(coordinator->scheduleProfileSync(BerthixStatus::localized(QString::fromLatin1(statusKey)), begin()));
        ASSERT_TRUE(runUntil([&] { return clock->sleeperCount() == sleepers + 1; }));
        pending = true;
    }

    bool pending = false;

    const std::shared_ptr<QZRecordingAnalyticsSink> sink = std::make_shared<QZRecordingAnalyticsSink>();
    const QZAnalyticsReporter reporter{sink};
};

TEST_F(ProfileSyncScheduleTest, ABurstEndsInOneWriteAfterTheDelay)
{
    runtime->setActiveDockItems({notes, mail});
    waitForPendingSave();
    const int restartsBefore = dockRestarts();
    schedule("first");
    schedule("second");
    // The first sync ends as "superseded" once the second replaces it, and the status already
    // shows the second's key before any time passes.
    EXPECT_TRUE(runUntil([&] { return outcomes() == QStringList{QStringLiteral("superseded")}; }));
    EXPECT_EQ(runtime->runtimeState().status, BerthixStatus::localized(QStringLiteral("second")));

    // Only after the clock moves does the sleeping sync wake; the test expects a single Dock
    // restart from the whole burst.
    clock->advance(std::chrono::milliseconds(300));

    EXPECT_TRUE(runUntil([&] { return outcomes().size() == 2; }));
    EXPECT_EQ(outcomes(), (QStringList{QStringLiteral("superseded"), QStringLiteral("success")}));
    EXPECT_EQ(dockRestarts() - restartsBefore, 1);
    EXPECT_EQ(runtime->runtimeState().status, BerthixStatus::localized(QStringLiteral("second")))
        << "the scheduled sync shows its own status on success";
}

TEST_F(ProfileSyncScheduleTest, AnEditOrAnImmediateSyncStopsThePendingOne)
{
    struct Case
    {
        const char *name;
        std::function<void()> interrupt;
        QString outcome;
    };
    const Case cases[] = {
        {"an edit begins",
         [this] {
             // Beginning an edit while the sync sleeps ends it with "editing_started" even though
             // the clock then moves past its wait.
             runtime->applyRuntime(BerthixAppStateIntent::beginEditing({mail}, false));
             clock->advance(std::chrono::milliseconds(300));
         },
         QStringLiteral("editing_started")},
        {"an immediate sync",
         [this] {
             runtime->applyRuntime(BerthixAppStateIntent::endEditing());
             runTask(coordinator->syncNow(BerthixOperationContext{}, std::nullopt, false, false));
         },
         QStringLiteral("superseded")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype earlier = outcomes().size();
        // Each case's interrupt ends the scheduled sync, so the next schedule has no earlier
        // sleeper to leave out.
        pending = false;
        schedule("scheduled");
        c.interrupt();
        EXPECT_TRUE(runUntil([&] { return outcomes().size() == earlier + 1; }));
        EXPECT_EQ(outcomes().mid(earlier), QStringList{c.outcome});
    }
}

} // namespace
