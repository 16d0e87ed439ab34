/*
 * Tests the icon settings page logic: refreshes, intents and style batches run through
 * BerthixIconSettingsCoordinator over collaborators that the fixture supplies. Those collaborators
 * answer from the fixture's fields, so a test steers them by setting apps, loadDelay or prepared.
 * It reads finalized, and every state passed to onStateChange, from published. Tests drive refresh
 * and handle as coroutines with run, and use the manual clock to hold one load open while another
 * goes on.
 */
#include "StatusKey.h"
#include "StyleBatchFixture.h"

#include <BerthixApplication/IconManagement/BerthixIconSettingsCoordinator.h>

#include <TestSupport/EventLoop.h>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using Intent = BerthixIconSettingsIntent;

using BerthixApplicationTesting::key;

namespace {

// The page logic over the style coordinator's fakes; its applications load after `loadDelay` on the manual clock
// when one is set.
class IconSettingsCoordinatorTest : public StyleBatchTest
{
protected:
    IconSettingsCoordinatorTest()
    {
        apps = {installedApp(QStringLiteral("com.example.a"), QStringLiteral("A")),
                installedApp(QStringLiteral("com.example.b"), QStringLiteral("B"))};
        BerthixIconSettingsCollaborators collaborators;
        // apps is copied before any wait, so a later edit reaches only loads begun after it.
        // std::exchange clears loadDelay, so only the first load after it is set sleeps.
        collaborators.loadApps = [this]() -> QCoro::Task<QList<BerthixDockApp>> {
            const QList<BerthixDockApp> answer = apps;
            if (const std::chrono::milliseconds delay = std::exchange(loadDelay, {}); delay.count() > 0)
                co_await clock->sleep(delay, {});
            co_return answer;
        };
        // The restore list comes from the same lambda, so it follows apps and uses up loadDelay
        // the same way.
        collaborators.loadRestoreApps = collaborators.loadApps;
        collaborators.loadDockPreview = []() -> QCoro::Task<BerthixIconSettingsDockPreview> {
            co_return BerthixIconSettingsDockPreview::empty();
        };
        // prepared decides whether a batch may start; set to false, it makes a restore do nothing.
        collaborators.prepareBatch = [this]() -> QCoro::Task<bool> { co_return prepared; };
        collaborators.externallyModifiedBundleIDs = []() -> QCoro::Task<BerthixDomain::TextSet> { co_return {}; };
        collaborators.finalizeBatch = [this](BerthixStyleBatchResult) -> QCoro::Task<void> {
            ++finalized;
            co_return;
        };
        settings = BerthixIconSettingsCoordinator::make(runtime, styles, collaborators);
        settings->onStateChange = [this](const BerthixIconSettingsState &state) { published.append(state); };
    }

    QList<BerthixDockApp> apps;
    std::chrono::milliseconds loadDelay{0};
    bool prepared = true;
    int finalized = 0;
    QList<BerthixIconSettingsState> published;
    std::shared_ptr<BerthixIconSettingsCoordinator> settings;
};

TEST_F(IconSettingsCoordinatorTest, OnlyTheNewestOfOverlappingRefreshesPublishes)
{
    // The first refresh waits 100 ms on the manual clock. The second, started after one
    // application is removed, finds the delay already used up.
    loadDelay = std::chrono::milliseconds(100);
    QCoro::Task<void> first = settings->refresh();
    apps.removeLast();
    QCoro::Task<void> second = settings->refresh();
    // The newer refresh finishes first and publishes one state with one item.
    run(std::move(second));
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(published[0].items.size(), 1);
    EXPECT_FALSE(published[0].isLoading);
    EXPECT_EQ(published[0].selectedStyle, BerthixIconStyleID::roseGold);

    // Releasing the older refresh afterwards publishes nothing, and the state keeps the newer
    // refresh's single item.
    clock->advance(std::chrono::milliseconds(100));
    run(std::move(first));
    EXPECT_EQ(published.size(), 1);
    EXPECT_EQ(settings->state().items.size(), 1);

    // Nothing changed since: nothing to publish.
    run(settings->refresh());
    EXPECT_EQ(published.size(), 1);
}

TEST_F(IconSettingsCoordinatorTest, WhileABatchProcessesOnlyACancelIsHeard)
{
    run(settings->refresh());
    published.clear();
    QCoro::Task<void> batch = settings->handle(Intent::applySelectedStyle());
    // The batch is left running; the wait ends once the state says it is processing.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return settings->state().isProcessing(); }));
    const qsizetype before = published.size();

    // A filter, a search and a banner dismissal during the batch each publish nothing, and the
    // filter stays all.
    run(settings->handle(Intent::selectFilter(BerthixIconSettingsFilter::customized)));
    run(settings->handle(Intent::setSearchQuery(QStringLiteral("a"))));
    run(settings->handle(Intent::dismissBanner()));
    EXPECT_EQ(published.size(), before);
    EXPECT_EQ(settings->state().filter, BerthixIconSettingsFilter::all);

    // The cancel is heard: it publishes exactly one state, in the cancelling batch state.
    run(settings->handle(Intent::cancelBatch()));
    ASSERT_EQ(published.size(), before + 1);
    EXPECT_EQ(published.last().batchState, BerthixIconBatchState::cancelling());

    // Finishing the cancelled batch records it as cancelled and restored, calls finalizeBatch
    // once, shows a success banner and leaves no global style.
    run(std::move(batch));
    ASSERT_TRUE(settings->lastBatchResult().has_value());
    EXPECT_EQ(settings->lastBatchResult()->status, key("style_batch.cancelled_restored"));
    EXPECT_TRUE(settings->lastBatchResult()->wasCancelled);
    EXPECT_EQ(finalized, 1);
    EXPECT_EQ(settings->state().banner->tone, BerthixIconSettingsBanner::Tone::success);
    EXPECT_EQ(runtime->globalStyle(), std::nullopt);
}

TEST_F(IconSettingsCoordinatorTest, ACancelWithoutABatchLeavesThePageUsable)
{
    // With no batch running, a cancel does not put the page into processing, and later intents
    // still apply.
    run(settings->handle(Intent::cancelBatch()));
    EXPECT_FALSE(settings->state().isProcessing());
    run(settings->handle(Intent::selectStyle(BerthixIconStyleID::matcha)));
    EXPECT_EQ(settings->state().selectedStyle, BerthixIconStyleID::matcha);

    // The cancel sent earlier does not stop the next batch.
    run(settings->handle(Intent::applySelectedStyle()));
    // The apply covers both applications without a prior refresh; the completion status carries
    // "2" and "0", and both count as managed.
    EXPECT_EQ(settings->lastBatchResult()->status,
              key("style_batch.apply_completed", {QStringLiteral("2"), QStringLiteral("0")}));
    EXPECT_EQ(settings->state().appliedStyle, BerthixIconStyleID::matcha);
    EXPECT_EQ(settings->state().items[0].status,
              BerthixIconSettingsItemStatus::followsStyle(BerthixIconStyleID::matcha));
    EXPECT_EQ(settings->state().scope.managedCount, 2);
}

TEST_F(IconSettingsCoordinatorTest, ARestoreAllOffersItsUndoUntilTheWindowEnds)
{
    run(settings->refresh());
    run(settings->handle(Intent::applySelectedStyle()));
    prepared = false;
    // prepareBatch answers false, so the restore does not run, and lastBatchResult no longer
    // offers the earlier apply's result.
    run(settings->handle(Intent::restoreAllSystemIcons()));
    EXPECT_EQ(settings->lastBatchResult(), std::nullopt);

    prepared = true;
    run(settings->handle(Intent::restoreAllSystemIcons()));
    const BerthixIconSettingsBanner banner = *settings->state().banner;
    EXPECT_EQ(banner.message, key("style_batch.reset_completed", {QStringLiteral("2")}));
    EXPECT_TRUE(banner.offersUndo);
    // The undo window ends ten seconds after the fixture's date.
    EXPECT_EQ(banner.undoExpiresAt, *date + std::chrono::seconds(10));
    EXPECT_EQ(settings->state().items[1].status, BerthixIconSettingsItemStatus::system());

    run(settings->handle(Intent::undoRestoreAll()));
    EXPECT_EQ(settings->state().banner->message, key("style_batch.undo_completed"));
    EXPECT_FALSE(settings->state().banner->offersUndo);
    // Undo puts back the style applied before the restore and withdraws the offer.
    EXPECT_EQ(settings->state().appliedStyle, BerthixIconStyleID::roseGold);
}

TEST(IconSettingsAppScopeTest, MergesByBundleIDAndSortsByNameThenBundleID)
{
    // Each test application carries only a bundle ID, a name and a path; the path defaults when it
    // is not given.
    const auto app = [](const char *id, const char *name, const char *path = "/Applications/x.app") {
        return BerthixDockApp(QString::fromLatin1(id), QString::fromLatin1(path), QString::fromLatin1(name),
                              std::nullopt, std::nullopt, 0, std::nullopt);
    };
    // For a bundle ID in more than one list, the first list's entry supplies the name and path:
    // Mail keeps "Mail", and com.z.notes keeps /installed.app.
    const QList<BerthixDockApp> merged = BerthixIconSettingsAppScope::allDiscoveredApps(
        {app("com.z.notes", "notes", "/installed.app"), app("com.b.mail", "Mail")},
        {app("com.a.notes", "Notes"), app("com.b.mail", "Mail (Dock)")},
        {app("com.z.notes", "Notes (profile)"), app("com.c.atlas", "Atlas")});

    QStringList order;
    for (const BerthixDockApp &each : merged)
        order.append(each.bundleID());
    // Sorted by name (Atlas, Mail, then the two Notes entries), with com.a.notes before
    // com.z.notes.
    EXPECT_EQ(order, (QStringList{QStringLiteral("com.c.atlas"), QStringLiteral("com.b.mail"),
                                  QStringLiteral("com.a.notes"), QStringLiteral("com.z.notes")}));
    EXPECT_EQ(merged[1].name(), QStringLiteral("Mail"));
    EXPECT_EQ(merged[3].path(), QStringLiteral("/installed.app"));
}

} // namespace
