/*
 * Checks how the runtime's global icon setters report a change through three signals: the
 * generation (state written), the icon revision (moved by exactly one) and the dirty flag (save
 * scheduled). Each table case runs on its own runtime over a store folder named after the case.
 * The runtime is persisted after setUp so it starts clean, then one change is applied and the
 * observed Effect is compared. Further tests cover resetting all icon state, which returns every
 * affected app, and restoring an earlier config, which brings back its revision and gets saved.
 */
#include "RuntimeFixture.h"

#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

#include <functional>

using namespace BerthixApplicationTesting;

namespace {

const QString appID = QStringLiteral("com.example.app");
const QString icon = QStringLiteral("/icons/a.icns");

class RuntimeGlobalIconTest : public RuntimeTest
{
};

// How a change showed: whether the state was written at all, whether the icon revision moved, whether a save
// was scheduled.
struct Effect
{
    bool written;
    bool revisionMoved;
    bool saved;
    // Defaulted equality lets EXPECT_EQ compare whole Effects.
    bool operator==(const Effect &) const = default;
};

// gtest finds PrintTo by argument-dependent lookup and uses it to show an Effect in failure
// messages.
void PrintTo(const Effect &effect, std::ostream *out)
{
    *out << "{written " << effect.written << ", revision " << effect.revisionMoved << ", saved " << effect.saved << "}";
}

} // namespace

TEST_F(RuntimeGlobalIconTest, EachChangeMovesTheRevisionAndSavesOnlyWhenItChangedSomething)
{
    using Runtime = BerthixRuntime;
    struct Case
    {
        const char *label;
        // setUp may be empty, and the loop then skips it, as it skips an empty check.
        std::function<void(Runtime &)> setUp;
        std::function<void(Runtime &)> change;
        Effect expected;
        std::function<void(const BerthixGlobalIconConfig &)> check;
    };
    // These cases show that "written" and "saved" can differ. Excluding twice, following the style
    // with nothing to undo, or clearing an absent alias bumps the generation but neither moves the
    // revision nor marks the state dirty. Clearing an absent icon or an absent pending application
    // still counts as a full change.
    const Case cases[] = {
        {"custom icon on an excluded app keeps the manual entry",
         [](Runtime &r) {
             r.setGlobalCustomIcon(appID, QStringLiteral("/icons/manual.icns"), true);
             r.setGlobalStyleExcluded(appID, true);
         },
         [](Runtime &r) { r.setGlobalCustomIcon(appID, icon, false); },
         {true, true, true},
         [](const BerthixGlobalIconConfig &c) {
             // The new non-manual icon takes the automatic entry, the earlier manual entry
             // survives, and setting the icon lifts the exclusion.
             EXPECT_EQ(c.customIcons.value(appID), icon);
             EXPECT_EQ(c.manualCustomIcons.value(appID), QStringLiteral("/icons/manual.icns"));
             EXPECT_FALSE(c.styleExcludedBundleIDs.contains(appID));
         }},
        {"clearing an icon that was never set",
         {},
         [](Runtime &r) { r.clearGlobalCustomIcon(appID); },
         {true, true, true},
         {}},
        {"clearing an icon clears its pending application too",
         [](Runtime &r) {
             r.setGlobalCustomIcon(appID, icon, true);
             r.setGlobalPendingIconApplication(appID, icon);
         },
         [](Runtime &r) { r.clearGlobalCustomIcon(appID); },
         {true, true, true},
         [](const BerthixGlobalIconConfig &c) {
             EXPECT_TRUE(c.customIcons.isEmpty());
             EXPECT_TRUE(c.manualCustomIcons.isEmpty());
             EXPECT_TRUE(c.pendingIconApplications.isEmpty());
         }},
        {"excluding an app twice",
         [](Runtime &r) { r.setGlobalStyleExcluded(appID, true); },
         [](Runtime &r) { r.setGlobalStyleExcluded(appID, true); },
         {true, false, false},
         {}},
        {"including an app that was excluded",
         [](Runtime &r) { r.setGlobalStyleExcluded(appID, true); },
         [](Runtime &r) { r.setGlobalStyleExcluded(appID, false); },
         {true, true, true},
         {}},
        {"following the style with nothing to undo",
         {},
         [](Runtime &r) { r.setGlobalIconFollowsStyle(appID); },
         {true, false, false},
         {}},
        {"following the style drops the manual choice",
         [](Runtime &r) { r.setGlobalCustomIcon(appID, icon, true); },
         [](Runtime &r) { r.setGlobalIconFollowsStyle(appID); },
         {true, true, true},
         [](const BerthixGlobalIconConfig &c) {
             EXPECT_TRUE(c.manualCustomIcons.isEmpty());
             EXPECT_EQ(c.customIcons.value(appID), icon);
         }},
        {"the alias mapping already stored",
         [](Runtime &r) { r.setGlobalAliasMapping(appID, QStringLiteral("/A.app")); },
         [](Runtime &r) { r.setGlobalAliasMapping(appID, QStringLiteral("/A.app")); },
         {false, false, false},
         {}},
        {"a new alias mapping",
         {},
         [](Runtime &r) { r.setGlobalAliasMapping(appID, QStringLiteral("/A.app")); },
         {true, true, true},
         {}},
        {"clearing an alias mapping that is not there",
         {},
         [](Runtime &r) { r.clearGlobalAliasMapping(appID); },
         {true, false, false},
         {}},
        {"clearing a pending application that is not there",
         {},
         [](Runtime &r) { r.clearGlobalPendingIconApplication(appID); },
         {true, true, true},
         {}},
        {"the style already active",
         [](Runtime &r) { r.setGlobalStyle(QStringLiteral("mono")); },
         [](Runtime &r) { r.setGlobalStyle(QStringLiteral("mono")); },
         {false, false, false},
         {}},
        {"no style, and none again", {}, [](Runtime &r) { r.setGlobalStyle(std::nullopt); }, {false, false, false}, {}},
        {"a new style", {}, [](Runtime &r) { r.setGlobalStyle(QStringLiteral("mono")); }, {true, true, true}, {}},
        {"restoring the current value",
         [](Runtime &r) { r.setGlobalCustomIcon(appID, icon, false); },
         [](Runtime &r) { r.restoreGlobalIconConfig(r.globalIconConfig()); },
         {false, false, false},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own folder, named by its label, so saved state from one case cannot
        // show up in the next.
        const auto runtime = makeRuntime(openStore(QString::fromLatin1(c.label)));
        if (c.setUp)
            c.setUp(*runtime);
        // Persisting after setUp clears the dirty flag, so isDirty afterwards reflects only the
        // change.
        BerthixTesting::runTask(runtime->persistNow());
        const std::uint64_t generation = runtime->generation();
        const qint64 revision = runtime->globalIconRevision();

        c.change(*runtime);
        // revisionMoved is true only for a step of exactly one: for example, revision 4 becoming 5
        // counts, and a jump from 4 to 6 is caught by the EXPECT_LE below.
        const Effect effect{runtime->generation() != generation, runtime->globalIconRevision() == revision + 1,
                            runtime->isDirty()};
        EXPECT_EQ(effect, c.expected);
        EXPECT_LE(runtime->globalIconRevision(), revision + 1);
        if (c.check)
            c.check(runtime->globalIconConfig());
    }
}

TEST_F(RuntimeGlobalIconTest, ResettingAnEmptyConfigurationStillMovesTheRevisionAndSetsTheAliasFormat)
{
    const auto runtime = makeRuntime();
    // Starting from format version 1 shows that the reset sets the version to 3 rather than
    // leaving it.
    runtime->setAliasFormatVersion(1);
    BerthixTesting::runTask(runtime->persistNow());
    const qint64 revision = runtime->globalIconRevision();

    // Nothing was set, so no app is affected, yet the revision still rises by one and a save is
    // pending.
    EXPECT_TRUE(runtime->resetGlobalIconState().isEmpty());
    EXPECT_EQ(runtime->globalIconRevision(), revision + 1);
    EXPECT_EQ(runtime->aliasFormatVersion(), 3);
    EXPECT_TRUE(runtime->isDirty());
}

TEST_F(RuntimeGlobalIconTest, ResettingForgetsEverySettingAndAnswersEveryAppThatHadOne)
{
    const auto runtime = makeRuntime();
    runtime->setGlobalCustomIcon(QStringLiteral("com.custom"), icon, false);
    runtime->setGlobalCustomIcon(QStringLiteral("com.manual"), icon, true);
    runtime->setGlobalStyleExcluded(QStringLiteral("com.excluded"), true);
    runtime->setGlobalPendingIconApplication(QStringLiteral("com.pending"), icon);
    runtime->setGlobalAliasMapping(QStringLiteral("com.alias"), QStringLiteral("/A.app"));
    runtime->setGlobalStyle(QStringLiteral("mono"));

    const BerthixDomain::TextSet affected = runtime->resetGlobalIconState();
    // There is one app for each kind of per-app setting (custom, manual, excluded, pending,
    // alias); the style belongs to no app and adds none.
    EXPECT_EQ(affected, (BerthixDomain::TextSet{QStringLiteral("com.custom"), QStringLiteral("com.manual"),
                                                QStringLiteral("com.excluded"), QStringLiteral("com.pending"),
                                                QStringLiteral("com.alias")}));
    BerthixGlobalIconConfig expected = BerthixGlobalIconConfig::empty();
    // Only the revision differs from the empty config, because the reset moved it.
    expected.revision = runtime->globalIconRevision();
    EXPECT_EQ(runtime->globalIconConfig(), expected);
}

TEST_F(RuntimeGlobalIconTest, RestoringAnOlderValuePutsBackItsRevisionToo)
{
    const auto runtime = makeRuntime();
    // before is taken from the fresh runtime, revision included.
    const BerthixGlobalIconConfig before = runtime->globalIconConfig();
    runtime->setGlobalCustomIcon(appID, icon, true);
    runtime->setGlobalStyle(QStringLiteral("mono"));
    BerthixTesting::runTask(runtime->persistNow());

    // Restoring also puts back the older revision, so the config equals before. It is dirty
    // because it differs from what was persisted.
    runtime->restoreGlobalIconConfig(before);
    EXPECT_EQ(runtime->globalIconConfig(), before);
    EXPECT_TRUE(runtime->isDirty());
    BerthixTesting::runTask(runtime->persistNow());
    // storedConfig opens a new store, so this checks the disk rather than the runtime's memory.
    EXPECT_EQ(storedConfig().globalIcons, before);
}
