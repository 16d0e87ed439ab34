/*
 * Tests BerthixDockTargetLayout's static helpers, which turn a profile's layout into the dock
 * items to apply. They decide whether a layout holds any complete app tile, which items survive
 * when non-running apps are hidden, and whether a change in running bundle IDs matters. They also
 * rewrite tiles from the global icon settings and append running apps that are missing from the
 * layout. The tile, incomplete, spacer and smallSpacer builders come from LayoutFixtures.
 */
#include <gtest/gtest.h>

#include <BerthixDomain/TargetLayout.h>

#include "LayoutFixtures.h"

using namespace BerthixLayoutTesting;
using namespace Qt::StringLiterals;
using BerthixDomain::TextSet;
using Items = QList<BerthixDockLayoutItem>;

namespace {

TEST(DockTargetLayout, ContainsApplicationOnlyWithACompleteApplicationTile)
{
    EXPECT_FALSE(BerthixDockTargetLayout::containsApplication({}));
    EXPECT_FALSE(BerthixDockTargetLayout::containsApplication({smallSpacer(), spacer()}));
    // An incomplete tile does not count as an application. Neither does a persisted item with a
    // path and type "app" but no bundle ID.
    EXPECT_FALSE(BerthixDockTargetLayout::containsApplication(
        {incomplete(u"A"_s),
         BerthixDockLayoutItem::persisted(std::nullopt, u"/apps/B.app"_s, u"B"_s, std::nullopt, u"app"_s)}));
    // A single complete tile is enough, whatever surrounds it.
    EXPECT_TRUE(BerthixDockTargetLayout::containsApplication({smallSpacer(), incomplete(u"A"_s), tile(u"B"_s)}));
}

TEST(DockTargetLayout, EffectiveItemsKeepSeparatorsAndRunningApplicationsWhenHidingTheOthers)
{
    const Items layout = {tile(u"A"_s), smallSpacer(), incomplete(u"B"_s), tile(u"C"_s), spacer(), tile(u"A"_s)};
    const TextSet running = {u"A"_s, u"B"_s, u"Z"_s};

    // Without hiding, the layout comes back unchanged.
    EXPECT_EQ(BerthixDockTargetLayout::effectiveItems(layout, false, running), layout);
    // With hiding, only tiles of running apps and all separators remain. The incomplete B is
    // dropped although B runs, the running Z outside the layout is not added, and both copies of A
    // are kept.
    EXPECT_EQ(BerthixDockTargetLayout::effectiveItems(layout, true, running),
              (Items{tile(u"A"_s), smallSpacer(), spacer(), tile(u"A"_s)}));
    // With nothing running, only the separators survive.
    EXPECT_EQ(BerthixDockTargetLayout::effectiveItems(layout, true, {}), (Items{smallSpacer(), spacer()}));
    EXPECT_TRUE(BerthixDockTargetLayout::effectiveItems({}, true, running).isEmpty());
}

TEST(DockTargetLayout, OnlyRunningChangesOfTheLayoutsApplicationsAffectARunningOnlyTarget)
{
    const Items layout = {tile(u"A"_s), smallSpacer(), incomplete(u"B"_s)};
    // A change matters only when hideNonRunning is on and a complete tile of the layout starts or
    // stops running. Z lies outside the layout and B is incomplete, so neither counts.
    const struct
    {
        const char *name;
        bool hideNonRunning;
        TextSet previous;
        TextSet current;
        bool affects;
    } cases[] = {
        {"showing all", false, {}, {u"A"_s}, false},
        {"outside the layout starts", true, {u"A"_s}, {u"A"_s, u"Z"_s}, false},
        {"incomplete tile starts", true, {}, {u"B"_s}, false},
        {"layout application starts", true, {u"Z"_s}, {u"A"_s, u"Z"_s}, true},
        {"layout application quits", true, {u"A"_s}, {}, true},
        {"nothing changes", true, {u"A"_s}, {u"A"_s}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            BerthixDockTargetLayout::runningStateChangeAffectsTarget(layout, c.hideNonRunning, c.previous, c.current),
            c.affects);
    }
}

TEST(DockTargetLayout, ApplyingGlobalIconsFollowsCustomManualExcludedAndAliasEntries)
{
    BerthixGlobalIconConfig icons;
    // Manual has both a custom and a manual icon and is style-excluded, Excluded is style-excluded
    // with no manual icon, and Plain has an alias but no custom icon.
    icons.customIcons = {{u"Custom"_s, u"/icons/custom.icns"_s},
                         {u"Aliased"_s, u"/icons/aliased.icns"_s},
                         {u"Excluded"_s, u"/icons/excluded.icns"_s},
                         {u"Manual"_s, u"/icons/manual-from-custom.icns"_s}};
    icons.manualCustomIcons = {{u"Manual"_s, u"/icons/manual.icns"_s}};
    icons.styleExcludedBundleIDs = {u"Excluded"_s, u"Manual"_s};
    icons.aliasAppMappings = {{u"Aliased"_s, u"/aliases/Aliased.app"_s}, {u"Plain"_s, u"/aliases/Plain.app"_s}};

    const BerthixDockLayoutItem stored =
        BerthixDockLayoutItem::persisted(u"Custom"_s, u"/apps/Custom.app"_s, u"Custom"_s, u"/own.icns"_s, u"legacy"_s);
    const BerthixDockLayoutItem incompleteCustom =
        BerthixDockLayoutItem::persisted(u"Custom"_s, std::nullopt, u"Custom"_s, u"/own.icns"_s, std::nullopt);
    const auto resolved = [](const QString &bundleID, const QString &path, const QString &icon) {
        return BerthixDockLayoutItem::persisted(bundleID, path, bundleID, icon, u"app"_s);
    };
    const struct
    {
        const char *name;
        BerthixDockLayoutItem item;
        BerthixDockLayoutItem expected;
    } cases[] = {
        {"custom icon, type becomes app", stored,
         resolved(u"Custom"_s, u"/apps/Custom.app"_s, u"/icons/custom.icns"_s)},
        {"alias replaces the path", tile(u"Aliased"_s),
         resolved(u"Aliased"_s, u"/aliases/Aliased.app"_s, u"/icons/aliased.icns"_s)},
        {"excluded keeps its icon", tile(u"Excluded"_s), tile(u"Excluded"_s)},
        {"excluded with a manual icon takes the custom path", tile(u"Manual"_s),
         resolved(u"Manual"_s, u"/apps/Manual.app"_s, u"/icons/manual-from-custom.icns"_s)},
        {"alias without custom icon is not applied", tile(u"Plain"_s), tile(u"Plain"_s)},
        {"incomplete tile unchanged", incompleteCustom, incompleteCustom},
        {"separator unchanged", spacer(), spacer()},
    };
    Items items;
    Items expected;
    // Each case is checked alone and then all together, so an item's result must not depend on its
    // neighbours.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BerthixDockTargetLayout::applyingGlobalIcons({c.item}, icons), Items{c.expected});
        items.append(c.item);
        expected.append(c.expected);
    }
    EXPECT_EQ(BerthixDockTargetLayout::applyingGlobalIcons(items, icons), expected);
}

TEST(DockTargetLayout, VisibleItemsAppendRunningApplicationsOnceAndNeverTheFinder)
{
    BerthixGlobalIconConfig icons;
    icons.customIcons = {{u"R"_s, u"/icons/r.icns"_s}};
    const Items layout = {tile(u"A"_s), smallSpacer(), tile(u"B"_s)};
    // R runs twice and the Finder runs once. R must be appended once, styled with its custom icon,
    // and the Finder never; A is already in the layout, so it is not appended again.
    const QList<BerthixDockApp> running = {app(u"com.apple.finder"_s), app(u"R"_s), app(u"A"_s), app(u"R"_s)};

    const BerthixDockLayoutItem styledR =
        BerthixDockLayoutItem::persisted(u"R"_s, u"/apps/R.app"_s, u"R"_s, u"/icons/r.icns"_s, u"app"_s);
    // With hiding, the non-running B is removed, and the running app that is missing from the
    // layout goes after the layout items.
    EXPECT_EQ(BerthixDockTargetLayout::visibleItems(layout, true, running, icons),
              (Items{tile(u"A"_s), smallSpacer(), styledR}));
    EXPECT_EQ(BerthixDockTargetLayout::visibleItems(layout, false, running, icons),
              (Items{tile(u"A"_s), smallSpacer(), tile(u"B"_s), styledR}));
}

} // namespace
