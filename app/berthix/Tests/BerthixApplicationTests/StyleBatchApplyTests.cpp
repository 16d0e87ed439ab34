/*
 * Tests the style coordinator's batch apply. It styles a list of apps one by one, reports each
 * step through an event callback, and undoes the applied apps on failure or cancellation. The
 * StyleBatchTest fixture supplies the collaborators: an applicator that records calls and can
 * refuse paths, aliases whose creation can fail, renders that can fail, and a transaction file
 * whose presence marks an unfinished batch. Each test runs styles->apply through run() and
 * collects events with record. It then checks the events, the result counts, the shown icons, the
 * saved configuration and whether the transaction file remains.
 */
#include "StatusKey.h"
#include "StyleBatchFixture.h"

#include <QFileInfo>

#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>
#include <PlatformAsync/TaskHandle.h>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using State = BerthixIconBatchState;
using Item = BerthixIconBatchItemOutcome;

using BerthixApplicationTesting::key;

namespace {

// Shorthand for the event sent once one app's outcome is known.
BerthixIconBatchEvent item(const QString &bundleID, BerthixIconBatchItemOutcome outcome)
{
    return BerthixIconBatchEvent::itemFinished(bundleID, std::move(outcome));
}

class StyleBatchApplyTest : public StyleBatchTest
{
protected:
    StyleBatchApplyTest()
    {
        for (const QString &name :
             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")})
            apps.append(installedApp(QStringLiteral("com.example.") + name.toLower(), name));
        // Every test starts from the obsidian global style, so a batch that is undone must leave
        // it in place.
        runtime->setGlobalStyle(QStringLiteral("obsidian"));
    }

    QList<BerthixDockApp> apps;
};

TEST_F(StyleBatchApplyTest, AFailingApplicationPutsTheEarlierOnesBackInReverseOrder)
{
    // C can be changed neither in place nor through an alias application.
    applicator->refusingBundles.insert(apps[2].path());
    aliases->failingCreations.insert(apps[2].bundleID());
    const BerthixGlobalIconConfig before = runtime->globalIconConfig();

    const BerthixStyleBatchResult result = run(styles->apply(BerthixIconStyleID::roseGold, apps, false, {}, record));

    // Each processing event carries the index, the total of 5 and the name. After C fails, the
    // rollback reports 0 of 2 twice and then 1 of 2 for B and A. The batch completes with 0
    // changed and 0 failed.
    const QList<BerthixIconBatchEvent> expected = {
        state(State::processing(0, 5, QStringLiteral("A"))),
        item(apps[0].bundleID(), Item::succeeded()),
        state(State::processing(1, 5, QStringLiteral("B"))),
        item(apps[1].bundleID(), Item::succeeded()),
        state(State::processing(2, 5, QStringLiteral("C"))),
        item(apps[2].bundleID(), Item::failed(key("icon.apply_failed_restored"))),
        state(State::rollingBack(0, 2)),
        state(State::rollingBack(0, 2)),
        state(State::rollingBack(1, 2)),
        state(State::completed(0, 0))};
    ASSERT_EQ(events.size(), expected.size());
    for (qsizetype index = 0; index < expected.size(); ++index) {
        // Event 5 is C's failure. Only its kind is checked, not its status.
        if (index == 5)
            EXPECT_TRUE(std::holds_alternative<BerthixIconBatchEvent::ItemFinished>(events[index].value()));
        else
            EXPECT_EQ(events[index], expected[index]) << index;
    }
    EXPECT_EQ(result.status, key("style_batch.failed_restored"));
    EXPECT_EQ(result.failedCount, 0);
    EXPECT_TRUE(result.rolledBack);
    // changedBundleIDs still lists A and B even though both were put back.
    EXPECT_EQ(result.changedBundleIDs, (BerthixDomain::TextSet{apps[0].bundleID(), apps[1].bundleID()}));
    // B goes back before A; C was put back on its own when it failed.
    QStringList restoredOrder;
    // Keeps only the clear calls for A and B, so their relative order can be compared.
    for (const QString &call : applicator->calls()) {
        if (call == QStringLiteral("clear com.example.a") || call == QStringLiteral("clear com.example.b"))
            restoredOrder.append(call);
    }
    EXPECT_EQ(restoredOrder,
              (QStringList{QStringLiteral("clear com.example.b"), QStringLiteral("clear com.example.a")}));
    EXPECT_EQ(applicator->shown(apps[0].path()), std::nullopt);
    EXPECT_EQ(applicator->shown(apps[1].path()), std::nullopt);
    EXPECT_EQ(runtime->globalIconConfig(), before);
    EXPECT_EQ(storedConfig().globalIcons.activeStyle, QStringLiteral("obsidian"));
    // A batch that was fully undone removes its transaction file.
    EXPECT_FALSE(QFileInfo::exists(transactionPath()));
}

TEST_F(StyleBatchApplyTest, ASuccessfulBatchStylesEveryEligibleApplicationAndSaves)
{
    runtime->setGlobalCustomIcon(apps[3].bundleID(), QStringLiteral("/mine.png"), true);
    runtime->setGlobalStyleExcluded(apps[4].bundleID(), true);
    const BerthixDockApp gone =
        app(QStringLiteral("com.example.gone"), QStringLiteral("Gone"), QStringLiteral("/nowhere.app"));
    // D has a manual icon, E is excluded, A is listed twice, gone's path does not exist and B is a
    // system app. Only A, B and C are styled: 3 changed, 0 failed.
    systemApps.insert(apps[1].path());

    const BerthixStyleBatchResult result = run(styles->apply(
        BerthixIconStyleID::roseGold, {apps[0], apps[1], apps[0], apps[2], apps[3], apps[4], gone}, false, {}, record));

    EXPECT_EQ(result.status, key("style_batch.apply_completed", {QStringLiteral("3"), QStringLiteral("0")}));
    EXPECT_EQ(result.changedCount, 3);
    EXPECT_TRUE(result.shouldRestartDock);
    // The system application went through its alias application, which needs no stale check.
    ASSERT_EQ(result.staleChecks.size(), 2);
    EXPECT_EQ(result.staleChecks[0].second, renderedPath(apps[0].bundleID()));
    EXPECT_EQ(result.staleChecks[1].first.bundleID(), apps[2].bundleID());
    EXPECT_EQ(events.last(), state(State::completed(3, 0)));
    const BerthixGlobalIconConfig stored = storedConfig().globalIcons;
    EXPECT_EQ(stored.activeStyle, toRaw(BerthixIconStyleID::roseGold));
    EXPECT_EQ(stored.customIcons.value(apps[2].bundleID()), renderedPath(apps[2].bundleID()));
    EXPECT_EQ(stored.customIcons.value(apps[3].bundleID()), QStringLiteral("/mine.png"));
    EXPECT_FALSE(stored.customIcons.contains(apps[4].bundleID()));
    EXPECT_FALSE(QFileInfo::exists(transactionPath()));

    // Again with the same style: only applications without an icon are candidates, and there are none.
    events.clear();
    const BerthixStyleBatchResult again = run(styles->apply(BerthixIconStyleID::roseGold, apps, true, {}, record));
    EXPECT_EQ(again.status, key("style_batch.no_icons"));
    // With no candidate, the batch sends a single completed(0, 0) and styles nothing.
    EXPECT_EQ(events, (QList<BerthixIconBatchEvent>{state(State::completed(0, 0))}));
}

TEST_F(StyleBatchApplyTest, CancellationRollsBackBeforeTheFirstAndAfterTheLastApplication)
{
    struct Case
    {
        const char *name;
        int cancelAtPoll;
        QList<BerthixIconBatchEvent> tail;
    };
    // The cancel predicate counts its polls. True on poll 1 cancels before any app. True on poll 6
    // comes after all five, so the rollback runs from 0 to 4 of 5.
    const QList<Case> cases = {
        {"before the first", 1, {state(State::cancelling()), state(State::completed(0, 0))}},
        {"after the last",
         6,
         {state(State::cancelling()), state(State::rollingBack(0, 5)), state(State::rollingBack(1, 5)),
          state(State::rollingBack(2, 5)), state(State::rollingBack(3, 5)), state(State::rollingBack(4, 5)),
          state(State::completed(0, 0))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        int polls = 0;
        const BerthixStyleBatchResult result = run(styles->apply(
            BerthixIconStyleID::sakura, apps, false, [&] { return ++polls >= c.cancelAtPoll; }, record));
        EXPECT_EQ(result.status, key("style_batch.cancelled_restored"));
        EXPECT_TRUE(result.wasCancelled);
        EXPECT_TRUE(result.rolledBack);
        EXPECT_EQ(result.failedCount, 0);
        // Only the tail is compared, because the processing events before it differ between the
        // cases.
        EXPECT_EQ(events.mid(events.size() - c.tail.size()), c.tail);
        EXPECT_EQ(runtime->globalStyle(), QStringLiteral("obsidian"));
        EXPECT_TRUE(runtime->globalCustomIcons().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(transactionPath()));
        for (const BerthixDockApp &each : apps)
            EXPECT_EQ(applicator->shown(each.path()), std::nullopt) << each.bundleID().toStdString();
    }
}

TEST_F(StyleBatchApplyTest, CancellingTheRunningBatchWaitsForItsRollbackAndLeavesLaterBatchesAlone)
{
    // What the quit does before it puts the originals back: cancel the batch that runs and wait for its end.
    QStringList log;
    std::optional<PlatformAsync::TaskHandle<void>> cancelling;
    const BerthixStyleCoordinator::OnEvent cancelAtSecond = [&](const BerthixIconBatchEvent &event) {
        record(event);
        if (event == state(State::processing(1, 5, QStringLiteral("B")))) {
            // On B's processing event, spawns a task that cancels the running batch and logs once
            // that call returns.
            cancelling = PlatformAsync::spawn([&, styles = styles](std::stop_token) -> QCoro::Task<void> {
                co_await styles->cancelRunningBatch();
                log.append(QStringLiteral("cancel ended"));
            });
        }
    };

    const BerthixStyleBatchResult result =
        run(styles->apply(BerthixIconStyleID::sakura, apps, false, {}, cancelAtSecond));
    log.append(QStringLiteral("batch ended"));
    run(cancelling->value());

    // The cancel ends only after the batch, so cancelRunningBatch waits for the rollback to
    // finish.
    EXPECT_EQ(log, (QStringList{QStringLiteral("batch ended"), QStringLiteral("cancel ended")}));
    EXPECT_TRUE(result.rolledBack) << "cancelled or its cut-off render failed, the batch is undone either way";
    EXPECT_EQ(result.changedCount, 0);
    EXPECT_EQ(runtime->globalStyle(), QStringLiteral("obsidian"));
    for (const BerthixDockApp &each : apps)
        EXPECT_EQ(applicator->shown(each.path()), std::nullopt) << each.bundleID().toStdString();
    // A later batch with default arguments is unaffected by the earlier cancel and styles all five
    // apps.
    EXPECT_EQ(run(styles->apply(BerthixIconStyleID::sakura, apps)).status,
              key("style_batch.apply_completed", {QStringLiteral("5"), QStringLiteral("0")}));
}

TEST_F(StyleBatchApplyTest, AnOpenTransactionRefusesTheBatchWithoutAnyChange)
{
    // An open transaction file, even one with an empty record, makes the batch refuse before any
    // applicator call.
    BerthixIconBatchTransactionStore(transactionPath()).begin(BerthixIconBatchTransactionRecord());

    const BerthixStyleBatchResult result = run(styles->apply(BerthixIconStyleID::sakura, apps, false, {}, record));

    EXPECT_EQ(result.status, key("style_batch.transaction_active"));
    EXPECT_EQ(result.failedCount, 1);
    EXPECT_EQ(events, (QList<BerthixIconBatchEvent>{state(State::failed(key("style_batch.transaction_active")))}));
    EXPECT_EQ(runtime->globalStyle(), QStringLiteral("obsidian"));
    EXPECT_TRUE(applicator->calls().isEmpty());
}

TEST_F(StyleBatchApplyTest, ARollbackThatCannotRestoreKeepsTheTransactionFile)
{
    // B's render fails, which starts the rollback of A.
    failingRenders->insert(apps[1].bundleID());
    // Once A wears the style it cannot be cleared, so the configuration is not saved and the file stays for the
    // next start.
    const auto lockAfterApplying = [this](const BerthixIconBatchEvent &event) {
        events.append(event);
        if (event == BerthixIconBatchEvent::itemFinished(apps[0].bundleID(), Item::succeeded()))
            applicator->refusingBundles.insert(apps[0].path());
    };

    const BerthixStyleBatchResult result =
        run(styles->apply(BerthixIconStyleID::sakura, apps, false, {}, lockAfterApplying));

    // Event 3 is B's outcome, after processing A, A's success and processing B.
    EXPECT_EQ(events.at(3), item(apps[1].bundleID(), Item::failed(key("style_batch.render_failed"))));
    EXPECT_EQ(result.status, key("style_batch.cancel_rollback_failed"));
    EXPECT_EQ(result.failedCount, 1);
    EXPECT_FALSE(result.rolledBack);
    EXPECT_EQ(events.last(), state(State::failed(key("style_batch.cancel_rollback_failed"))));
    EXPECT_EQ(runtime->globalStyle(), QStringLiteral("obsidian"));
    // A could not be cleared, so the transaction file is kept.
    EXPECT_TRUE(QFileInfo::exists(transactionPath()));
}

TEST_F(StyleBatchApplyTest, PreflightSortsTheApplications)
{
    runtime->setGlobalCustomIcon(apps[0].bundleID(), QStringLiteral("/mine.png"), true);
    runtime->setGlobalStyleExcluded(apps[0].bundleID(), true);
    runtime->setGlobalStyleExcluded(apps[1].bundleID(), true);
    runtime->setGlobalCustomIcon(apps[2].bundleID(), QStringLiteral("/styled.png"), false);
    const BerthixDockApp gone =
        app(QStringLiteral("com.example.gone"), QStringLiteral("Gone"), QStringLiteral("/nowhere.app"));

    // A counts as manual even though it is also excluded, and B counts as excluded. C's icon was
    // set with false as the last argument, so C stays eligible. D is listed twice but counted
    // once, and gone is the one unavailable app.
    const BerthixIconStylePreflight checked = styles->preflight({apps[0], apps[1], apps[2], apps[3], apps[3], gone});

    EXPECT_EQ(checked.manualBundleIDs, BerthixDomain::TextSet{apps[0].bundleID()});
    EXPECT_EQ(checked.excludedBundleIDs, BerthixDomain::TextSet{apps[1].bundleID()});
    EXPECT_EQ(checked.eligibleApps, (QList<BerthixDockApp>{apps[2], apps[3]}));
    EXPECT_EQ(checked.unavailableApps, QList<BerthixDockApp>{gone});
    EXPECT_EQ(checked.missingCount, 1);
}

} // namespace
