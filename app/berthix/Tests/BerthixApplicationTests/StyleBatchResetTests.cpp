/*
 * Tests resetting styled icons and undoing that reset. Each test starts from A and B styled with
 * rose gold and keeps that configuration for comparison. A reset clears the configuration and the
 * shown icons and opens a ten-second undo window, measured on the fixture's manual date. Undo
 * inside the window restores the icons. Past the window the offer is dropped. An undo that fails
 * partway takes its restored icons off again but keeps the offer. A reset is refused when it lacks
 * an application it must clear, and a cancelled reset leaves the configuration as it was.
 */
#include "StatusKey.h"
#include "StyleBatchFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using State = BerthixIconBatchState;

using BerthixApplicationTesting::key;

namespace {

class StyleBatchResetTest : public StyleBatchTest
{
protected:
    // A and B wear the rose-gold style.
    StyleBatchResetTest()
    {
        apps = {installedApp(QStringLiteral("com.example.a"), QStringLiteral("A")),
                installedApp(QStringLiteral("com.example.b"), QStringLiteral("B"))};
        // Styling goes through the real apply, so the reset has configured and shown icons to
        // clear.
        const BerthixStyleBatchResult styled = run(styles->apply(BerthixIconStyleID::roseGold, apps));
        EXPECT_EQ(styled.changedCount, 2);
        styledConfig = runtime->globalIconConfig();
    }

    // Converts fractional seconds to microseconds, so 9.9 moves the date by 9,900,000 µs. Only the
    // shared date moves, and the coordinator reads it as its clock.
    void advance(double seconds)
    {
        *date += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
    }

    QList<BerthixDockApp> apps;
    BerthixGlobalIconConfig styledConfig;
};

TEST_F(StyleBatchResetTest, TheUndoWorksUntilTheWindowEnds)
{
    struct Case
    {
        double after;
        bool undone;
    };
    // The two cases fall just either side of the ten-second window checked below. The first case's
    // undo restores the styled icons, so the second iteration has icons to reset again.
    for (const Case c : {Case{9.9, true}, Case{10.1, false}}) {
        SCOPED_TRACE(c.after);
        // Taken before the reset so the expiry can be compared with exactly `resetAt` plus ten
        // seconds.
        const QZDate resetAt = *date;
        const BerthixStyleBatchResult reset = run(styles->reset(apps, {}, record));
        EXPECT_EQ(reset.status, key("style_batch.reset_completed", {QStringLiteral("2")}));
        EXPECT_EQ(runtime->globalIconConfig().activeStyle, std::nullopt);
        EXPECT_TRUE(storedConfig().globalIcons.customIcons.isEmpty());
        EXPECT_EQ(applicator->shown(apps[0].path()), std::nullopt);
        EXPECT_EQ(styles->resetUndoExpiresAt(), resetAt + std::chrono::seconds(10));
        EXPECT_FALSE(QFileInfo::exists(transactionPath()));

        advance(c.after);
        const BerthixStyleBatchResult undo = run(styles->undoLastReset(record));
        if (c.undone) {
            EXPECT_EQ(undo.status, key("style_batch.undo_completed"));
            // One stale check per restored application, two here.
            EXPECT_EQ(undo.staleChecks.size(), 2);
            EXPECT_EQ(runtime->globalIconConfig().customIcons, styledConfig.customIcons);
            EXPECT_EQ(storedConfig().globalIcons.activeStyle, toRaw(BerthixIconStyleID::roseGold));
            // The applicator shows B's rendered path behind its own prefix.
            EXPECT_EQ(applicator->shown(apps[1].path()), QStringLiteral("fp:") + renderedPath(apps[1].bundleID()));
        } else {
            // Once expired, the first undo reports "expired" and drops the offer, so a further
            // undo reports "unavailable".
            EXPECT_EQ(styles->resetUndoExpiresAt(), std::nullopt);
            EXPECT_EQ(undo.status, key("style_batch.undo_expired"));
            EXPECT_EQ(run(styles->undoLastReset()).status, key("style_batch.undo_unavailable"));
            EXPECT_TRUE(runtime->globalIconConfig().customIcons.isEmpty());
        }
        EXPECT_FALSE(QFileInfo::exists(transactionPath()));
    }
}

TEST_F(StyleBatchResetTest, AFailedUndoTakesOffTheIconsItPutBack)
{
    run(styles->reset(apps));
    // B can get its styled icon back neither in place nor through an alias application.
    applicator->refusingBundles.insert(apps[1].path());
    aliases->failingCreations.insert(apps[1].bundleID());
    // Clears the reset's events so the check below sees only what the undo reported.
    events.clear();

    const BerthixStyleBatchResult undo = run(styles->undoLastReset(record));

    EXPECT_EQ(undo.failedCount, 1);
    EXPECT_TRUE(undo.rolledBack);
    // The last two events are the rollback state followed by a failure that carries the undo's own
    // status.
    EXPECT_EQ(events.mid(events.size() - 2),
              (QList<BerthixIconBatchEvent>{state(State::rollingBack(0, 1)), state(State::failed(undo.status))}));
    // No bundle keeps a custom icon that the configuration does not name.
    EXPECT_TRUE(runtime->globalIconConfig().customIcons.isEmpty());
    // A also ends with no shown icon, even though only B was set to fail.
    EXPECT_EQ(applicator->shown(apps[0].path()), std::nullopt);
    EXPECT_EQ(applicator->shown(apps[1].path()), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(transactionPath()));
    // The offer stays.
    EXPECT_TRUE(styles->resetUndoExpiresAt().has_value());
}

TEST_F(StyleBatchResetTest, ARestoreAllRefusesWithoutTheApplicationsItMustClear)
{
    // The configuration also names B, so resetting only A is refused with a status naming B, and
    // nothing changes.
    const BerthixStyleBatchResult refused = run(styles->reset({apps[0]}, {}, record));
    const BerthixStatus missing = key("style_batch.reset_app_missing", {apps[1].bundleID()});
    EXPECT_EQ(refused.status, missing);
    EXPECT_EQ(events.last(), state(State::failed(missing)));
    EXPECT_EQ(runtime->globalIconConfig(), styledConfig);

    events.clear();
    // The cancel check always answers true. The reset reports "cancelling" and then "completed"
    // with zero counts, restores the styled configuration, and offers no undo.
    const BerthixStyleBatchResult cancelled = run(styles->reset(
        apps, [] { return true; }, record));
    EXPECT_EQ(cancelled.status, key("style_batch.cancelled_restored"));
    EXPECT_TRUE(cancelled.wasCancelled);
    EXPECT_EQ(events, (QList<BerthixIconBatchEvent>{state(State::cancelling()), state(State::completed(0, 0))}));
    EXPECT_EQ(runtime->globalIconConfig(), styledConfig);
    EXPECT_EQ(styles->resetUndoExpiresAt(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(transactionPath()));

    // With the global icon state already cleared, a reset finds nothing to do.
    runtime->resetGlobalIconState();
    EXPECT_EQ(run(styles->reset(apps)).status, key("style_batch.nothing_to_reset"));
}

} // namespace
