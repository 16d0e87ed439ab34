#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;
using BerthixTesting::runUntil;

namespace {

// A started application over the user's Dock of Mail and Notes, whose quit asks about unsaved edits until the test
// answers.
class QuitTakenBackTest : public PinnedMailAndNotesTest
{
protected:
    void SetUp() override
    {
        PinnedMailAndNotesTest::SetUp();
        runTask(coordinator->start());
        dialogs->answersLater = true;
    }

    static QStringList identities(const QList<BerthixDockLayoutItem> &items)
    {
        return BerthixDockVerification::identities(items);
    }

    // The user quits while editing with unsaved changes, takes the quit back and then discards the edits.
    void quitAndTakeItBack()
    {
        runtime->applyRuntime(BerthixAppStateIntent::beginEditing({mail}, false));
        QCoro::Task<bool> quitting = coordinator->prepareForTermination();
        ASSERT_TRUE(dialogs->pendingQuestion.has_value());
        settle();
        dialogs->pendingQuestion->resume(BerthixUnsavedChangesResolution::returnToEditing);
        ASSERT_FALSE(runTask(std::move(quitting)));
        coordinator->cancelEditing();
    }
};

// What was due before the quit asked is still due once the quit is taken back: the Dock follows the profile, and the
// Dock is read back.
TEST_F(QuitTakenBackTest, APendingProfileSyncStillRunsAfterIt)
{
    runtime->setActiveDockItems({notes, mail});
    waitForPendingSave();
    clock->advance(BerthixDockEffect::configurationSaveDelay);
    runTask(coordinator->scheduleProfileSync(BerthixStatus::none(), std::nullopt));

    quitAndTakeItBack();
    clock->advance(BerthixDockEffect::profileSyncDelay);

    EXPECT_TRUE(runUntil([&] { return identities(pinnedDock()) == identities({notes, mail}); }));
    // The sync's verification pauses on the test's clock: let it end before the application goes.
    EXPECT_TRUE(runUntil([&] {
        clock->advance(std::chrono::milliseconds(200));
        return runtime->runtimeState().dockSyncState == BerthixDockSyncState::applied(true);
    }));
    EXPECT_FALSE(coordinator->isTerminating());
}

TEST_F(QuitTakenBackTest, APendingReadOfTheDockStillRunsAfterIt)
{
    runtime->applyRuntime(BerthixAppStateIntent::observedDockChanged({}));
    coordinator->scheduleObservedDockRefresh();

    quitAndTakeItBack();
    clock->advance(BerthixDockEffect::profileSyncDelay);

    EXPECT_TRUE(runUntil([&] {
        return identities(runtime->runtimeState().observedDockItems) == identities({mail, notes});
    }));
}

} // namespace
