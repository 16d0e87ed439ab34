/*
 * Tests for BerthixDockGroupState and BerthixAppState, which derive per-profile icon states from a
 * configuration, an installed catalog, a running set and a hue cache. The groups are checked for
 * their order (installed records first, then pinned ones that are not installed), for running and
 * pinned flags, for custom icons and their exclusions, for hue lookup, and for Unicode-insensitive
 * matching of bundle IDs. The app-state tests check that the configuration is normalised, that one
 * group is built per profile, and that the runtime values passed in are kept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <BerthixDomain/AppState.h>

#include "AppStateFixtures.h"

using namespace BerthixLayoutTesting;
using namespace BerthixAppStateTesting;
using namespace Qt::StringLiterals;
using BerthixDomain::TextMap;
using BerthixDomain::TextSet;

namespace {

// The bundle IDs of the group's icon states, in the group's own order, so tests can compare the
// order as a plain list.
QStringList iconBundleIDs(const BerthixDockGroupState &group)
{
    QStringList result;
    for (const BerthixAppIconState &state : group.appIcons())
        result.append(state.app.bundleID());
    return result;
}

// Searches with QString ==, which compares code units, so callers must pass the exact form stored
// in the record. For example, the Unicode test looks up the composed ID.
const BerthixAppIconState &iconOf(const BerthixDockGroupState &group, const QString &bundleID)
{
    for (const BerthixAppIconState &state : group.appIcons()) {
        if (state.app.bundleID() == bundleID)
            return state;
    }
    // Throwing makes a missing state fail the test visibly instead of returning a reference to
    // nothing.
    throw std::runtime_error("no icon state");
}

// Catalog A, B, C and a second A record, with layout X, B, spacer, X, incomplete Gone, incomplete
// C and Y, give icons A, B, C, X, Y. The duplicate A and the second X are each shown once, Gone is
// dropped, and the running "Nobody" has no icon.
TEST(DockGroupState, InstalledApplicationsComeFirstThenConfiguredOnesThatAreNot)
{
    const BerthixDockApp installedB(u"B"_s, u"/catalog/B.app"_s, u"B from the catalog"_s, u"/icons/B.icns"_s,
                                    std::nullopt, 7, 0.4);
    const QList<BerthixDockApp> installedApps{
        app(u"A"_s), installedB, app(u"C"_s),
        BerthixDockApp(u"A"_s, u"/other/A.app"_s, u"second A"_s, std::nullopt, std::nullopt, 0, std::nullopt)};
    const BerthixProfile layout = profile(
        {tile(u"X"_s), tile(u"B"_s), spacer(), tile(u"X"_s), incomplete(u"Gone"_s), incomplete(u"C"_s), tile(u"Y"_s)});
    // The running set includes Nobody, which is neither installed nor pinned.
    const BerthixDockGroupState group(u"Work"_s, layout, BerthixGlobalIconConfig::empty(), installedApps,
                                      TextSet{u"B"_s, u"Y"_s, u"Nobody"_s});

    EXPECT_EQ(group.profileName(), u"Work"_s);
    EXPECT_EQ(group.profile(), layout);
    // The incomplete tile of an installed application is completed, that of a missing one dropped.
    EXPECT_EQ(titles(group.configuredItems()), (QStringList{u"X"_s, u"B"_s, u"spacer"_s, u"X"_s, u"C"_s, u"Y"_s}));
    EXPECT_EQ(bundleIDs(group.configuredApps()), (QStringList{u"X"_s, u"B"_s, u"X"_s, u"C"_s, u"Y"_s}));
    EXPECT_EQ(iconBundleIDs(group), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"X"_s, u"Y"_s}));
    EXPECT_EQ(group.installedBundleIDs(), (TextSet{u"A"_s, u"B"_s, u"C"_s}));

    // An application both installed and pinned is represented by its catalog record.
    EXPECT_EQ(iconOf(group, u"B"_s).app, installedB);
    EXPECT_EQ(iconOf(group, u"A"_s).app, app(u"A"_s));
    // C counts as pinned only through its incomplete tile, which was completed. A is installed but
    // has no tile.
    const struct
    {
        QString bundleID;
        bool running;
        bool pinned;
    } flags[] = {{u"A"_s, false, false},
                 {u"B"_s, true, true},
                 {u"C"_s, false, true},
                 {u"X"_s, false, true},
                 {u"Y"_s, true, true}};
    for (const auto &f : flags) {
        EXPECT_EQ(iconOf(group, f.bundleID).isRunning, f.running) << f.bundleID.toStdString();
        EXPECT_EQ(iconOf(group, f.bundleID).isPinned, f.pinned) << f.bundleID.toStdString();
    }
    // Only the installed records, without their duplicates. The pinned-only X and Y are left out.
    EXPECT_EQ(bundleIDs(group.installedPresentationApps(true)), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
}

// The grid's order is kept for the group and searched at every key: a group asked for another order sorts again.
TEST(DockGroupState, SortsItsPresentationRecordsForTheOrderAskedFor)
{
    // Records with names, use counts and hues, so that each sort mode gives a different order: by
    // name Ant, Bee, Cal; by ascending hue Bee 0.1, Cal 0.5, Ant 0.9; by descending use count Ant
    // 3, Bee 2, Cal 1; and catalog order for none.
    const auto record = [](const QString &name, int useCount, double hue) {
        return BerthixDockApp(u"id."_s + name, u"/apps/"_s + name + u".app"_s, name, std::nullopt, std::nullopt,
                              useCount, hue);
    };
    const BerthixDockGroupState group(u"P"_s, profile({}), BerthixGlobalIconConfig::empty(),
                                      {record(u"Cal"_s, 1, 0.5), record(u"Ant"_s, 3, 0.9), record(u"Bee"_s, 2, 0.1)},
                                      {});
    const auto names = [](const QList<BerthixDockApp> &apps) {
        QStringList result;
        for (const BerthixDockApp &app : apps)
            result.append(app.name());
        return result;
    };
    // nameAZ appears twice, so the last row checks that sorting in another mode did not leave the
    // earlier order behind.
    const struct
    {
        BerthixSortMode mode;
        QStringList expected;
    } orders[] = {
        {BerthixSortMode::nameAZ, {u"Ant"_s, u"Bee"_s, u"Cal"_s}},
        {BerthixSortMode::color, {u"Bee"_s, u"Cal"_s, u"Ant"_s}},
        {BerthixSortMode::useCount, {u"Ant"_s, u"Bee"_s, u"Cal"_s}},
        {BerthixSortMode::none, {u"Cal"_s, u"Ant"_s, u"Bee"_s}},
        {BerthixSortMode::nameAZ, {u"Ant"_s, u"Bee"_s, u"Cal"_s}},
    };
    for (const auto &order : orders) {
        SCOPED_TRACE(toRaw(order.mode).toStdString());
        const QList<BerthixDockApp> sorted = group.sortedPresentationApps(order.mode);
        EXPECT_EQ(names(sorted), order.expected);
        // Only the color sort returns records that carry their hue. Every other mode returns them
        // without one.
        EXPECT_EQ(sorted.first().colorHue().has_value(), order.mode == BerthixSortMode::color);
    }
}

// Excluded has a style icon, but its exclusion hides it. Manual is excluded too, yet keeps its
// manually chosen icon. Elsewhere has an icon but is not installed. Plain has no entries at all.
TEST(DockGroupState, StyleExcludedApplicationsShowOnlyAManuallyChosenIcon)
{
    BerthixGlobalIconConfig icons;
    icons.customIcons = {{u"Styled"_s, u"/style/S.png"_s},
                         {u"Excluded"_s, u"/style/E.png"_s},
                         {u"Manual"_s, u"/mine/M.png"_s},
                         {u"Elsewhere"_s, u"/style/W.png"_s}};
    icons.styleExcludedBundleIDs = {u"Excluded"_s, u"Manual"_s};
    icons.manualCustomIcons = {{u"Manual"_s, u"/mine/M.png"_s}};
    icons.aliasAppMappings = {{u"Styled"_s, u"/alias/S.app"_s}};
    icons.pendingIconApplications = {{u"Excluded"_s, u"/pending/E.png"_s}};
    const BerthixDockGroupState group(u"P"_s, profile({}), icons,
                                      {app(u"Styled"_s), app(u"Excluded"_s), app(u"Manual"_s), app(u"Plain"_s)}, {});

    const BerthixAppIconState &styled = iconOf(group, u"Styled"_s);
    EXPECT_EQ(styled.customIconPath, u"/style/S.png"_s);
    EXPECT_EQ(styled.aliasPath, u"/alias/S.app"_s);
    // The presentation record swaps in the custom icon path for the record's own icon.
    EXPECT_EQ(styled.presentationApp().iconPath(), u"/style/S.png"_s);

    const BerthixAppIconState &excluded = iconOf(group, u"Excluded"_s);
    EXPECT_FALSE(excluded.hasCustomIcon());
    EXPECT_TRUE(excluded.hasPendingIconApplication());
    // The style icon is dropped, yet the pending application is still reported, and the
    // presentation record stays the plain catalog one.
    EXPECT_EQ(excluded.presentationApp(), app(u"Excluded"_s));

    const BerthixAppIconState &manual = iconOf(group, u"Manual"_s);
    EXPECT_EQ(manual.customIconPath, u"/mine/M.png"_s);
    EXPECT_EQ(manual.manualCustomIconPath, u"/mine/M.png"_s);

    EXPECT_FALSE(iconOf(group, u"Plain"_s).hasCustomIcon());
    // Every application of the icon configuration counts, not only the group's.
    EXPECT_EQ(group.customIconBundleIDs(), (TextSet{u"Styled"_s, u"Manual"_s, u"Elsewhere"_s}));
}

// Every icon mark and the tile are keyed by the decomposed ID, while the catalog record uses the
// composed one. Each mark must still land on the single composed icon state.
TEST(DockGroupState, EveryMarkReachesItsApplicationWhicheverUnicodeFormNamesIt)
{
    const QString composed = u"com.caf\u00e9"_s;
    const QString decomposed = u"com.cafe\u0301"_s;
    BerthixGlobalIconConfig icons;
    icons.customIcons = {{decomposed, u"/style/C.png"_s}};
    icons.manualCustomIcons = {{decomposed, u"/mine/C.png"_s}};
    icons.aliasAppMappings = {{decomposed, u"/alias/C.app"_s}};
    icons.pendingIconApplications = {{decomposed, u"/pending/C.png"_s}};
    const BerthixDockGroupState group(u"P"_s, profile({tile(decomposed), tile(u"Gone"_s)}), icons,
                                      {app(composed), app(u"Other"_s)}, TextSet{decomposed, u"Gone"_s});

    // The decomposed tile matches the composed catalog record, so there is no second café entry.
    // Gone is pinned and not installed, so it comes last.
    EXPECT_EQ(iconBundleIDs(group), (QStringList{composed, u"Other"_s, u"Gone"_s}));
    const BerthixAppIconState &cafe = iconOf(group, composed);
    EXPECT_TRUE(cafe.isRunning);
    EXPECT_TRUE(cafe.isPinned);
    EXPECT_EQ(cafe.customIconPath, u"/style/C.png"_s);
    EXPECT_EQ(cafe.manualCustomIconPath, u"/mine/C.png"_s);
    EXPECT_EQ(cafe.aliasPath, u"/alias/C.app"_s);
    EXPECT_EQ(cafe.pendingIconPath, u"/pending/C.png"_s);
    // An application with no marks gets false flags and every optional field empty.
    EXPECT_EQ(iconOf(group, u"Other"_s), (BerthixAppIconState{app(u"Other"_s), false, false, std::nullopt, std::nullopt,
                                                              std::nullopt, std::nullopt, std::nullopt}));
    // Gone counts as running because it is in the running set, even though it is not installed.
    EXPECT_TRUE(iconOf(group, u"Gone"_s).isRunning);

    // Only installed records are found, under either form.
    EXPECT_EQ(group.installedApp(decomposed), app(composed));
    EXPECT_EQ(group.installedApp(u"Gone"_s), std::nullopt);
    EXPECT_EQ(group.installedApp(u"Nobody"_s), std::nullopt);
}

// 200 records make the icon list large enough for the four readers to overlap while they build or
// read it.
TEST(DockGroupState, CopiesReadOnManyThreadsAtOnceAgreeWithAGroupBuiltAlone)
{
    QList<BerthixDockApp> installed;
    for (int i = 0; i < 200; ++i)
        installed.append(app(u"App%1"_s.arg(i)));
    const auto build = [&installed] {
        return BerthixDockGroupState(u"P"_s, profile({tile(u"App7"_s)}), BerthixGlobalIconConfig::empty(), installed,
                                     TextSet{u"App3"_s});
    };
    const BerthixDockGroupState shared = build();
    std::vector<QList<BerthixAppIconState>> seen(4);
    std::vector<std::thread> readers;
    for (QList<BerthixAppIconState> &icons : seen)
        readers.emplace_back([copy = shared, &icons] { icons = copy.appIcons(); });
    for (std::thread &reader : readers)
        reader.join();

    const BerthixDockGroupState alone = build();
    ASSERT_EQ(alone.appIcons().size(), 200);
    EXPECT_TRUE(iconOf(alone, u"App7"_s).isPinned);
    EXPECT_TRUE(iconOf(alone, u"App3"_s).isRunning);
    for (const QList<BerthixAppIconState> &icons : seen)
        EXPECT_EQ(icons, alone.appIcons());
    // After all the concurrent reads, the shared group still equals one built without them.
    EXPECT_EQ(shared, alone);
}

// The key joins the bundle ID, the path and the icon in effect with "|". A custom icon replaces
// the record's icon, and a missing icon leaves the last field empty.
TEST(DockGroupState, HueCacheKeysFollowTheIconInEffectAndIgnoreEntriesBelowZero)
{
    EXPECT_EQ(BerthixDomain::iconHueKey(app(u"B"_s, u"/i.icns"_s), std::nullopt), u"B|/apps/B.app|/i.icns"_s);
    EXPECT_EQ(BerthixDomain::iconHueKey(app(u"B"_s), std::nullopt), u"B|/apps/B.app|"_s);
    EXPECT_EQ(BerthixDomain::iconHueKey(app(u"B"_s, u"/i.icns"_s), u"/c.png"_s), u"B|/apps/B.app|/c.png"_s);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A cached hue of 0.0 is used as is. iconHueNotFound, NaN and -1.0 all fall back to the
    // record's hue, which may itself be absent.
    const struct
    {
        const char *name;
        std::optional<double> recordHue;
        std::optional<double> cached; // absent: no entry
        std::optional<double> expected;
    } cases[] = {
        {"cached hue wins", 0.7, 0.2, 0.2},
        {"zero is a hue", 0.7, 0.0, 0.0},
        {"not found falls back", 0.7, BerthixDomain::iconHueNotFound, 0.7},
        {"not found without a record hue", std::nullopt, -1.0, std::nullopt},
        {"not a number falls back", 0.7, nan, 0.7},
        {"no entry", 0.3, std::nullopt, 0.3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const BerthixDockApp record = hued(u"B"_s, c.recordHue, u"/i.icns"_s);
        TextMap<double> cache;
        // The entry is keyed as for the record's own icon, because no custom icon is configured in
        // these cases.
        if (c.cached)
            cache.insert(BerthixDomain::iconHueKey(record, std::nullopt), *c.cached);
        const BerthixDockGroupState group(u"P"_s, profile({}), BerthixGlobalIconConfig::empty(), {record}, {}, cache);
        EXPECT_EQ(group.appIcons().at(0).colorHue, c.expected);
        EXPECT_EQ(group.installedPresentationApps(true).at(0).colorHue(), c.expected);
        // Asked without hues, presentation records carry none, whatever the cache holds.
        EXPECT_EQ(group.installedPresentationApps(false).at(0).colorHue(), std::nullopt);
    }

    // A new custom icon gives a new key: the hue cached for the old icon no longer applies.
    const BerthixDockApp record = hued(u"B"_s, std::nullopt, u"/i.icns"_s);
    // The hue is cached under the key for the plain icon, which the custom icon below replaces.
    const TextMap<double> cache{{BerthixDomain::iconHueKey(record, std::nullopt), 0.5}};
    BerthixGlobalIconConfig icons;
    icons.customIcons = {{u"B"_s, u"/c.png"_s}};
    const BerthixDockGroupState restyled(u"P"_s, profile({}), icons, {record}, {}, cache);
    // No hue is found, not even the record's, since the record was built without one.
    EXPECT_EQ(restyled.appIcons().at(0).colorHue, std::nullopt);
    EXPECT_EQ(restyled.appIcons().at(0).hueKey(), u"B|/apps/B.app|/c.png"_s);
}

// D is neither in the profile nor installed, yet the custom icon is still applied to the draft
// tile.
TEST(DockGroupState, ConfiguredItemsWhileEditingAreTheDraftWithIconsApplied)
{
    BerthixGlobalIconConfig icons;
    icons.customIcons = {{u"D"_s, u"/c/D.png"_s}};
    const BerthixDockGroupState group(u"P"_s, profile({tile(u"A"_s)}), icons, {}, {});
    // The parameterless call is expected to behave like the call with the viewing state.
    EXPECT_EQ(group.configuredItems(BerthixEditingState::viewing()), group.configuredItems());
    const QList<BerthixDockLayoutItem> draft = group.configuredItems(BerthixEditingState::editing({tile(u"D"_s)}));
    ASSERT_EQ(draft.size(), 1);
    EXPECT_EQ(draft.at(0).iconPath(), u"/c/D.png"_s);
}

TEST(AppState, DerivesOneGroupPerProfileFromTheNormalisedConfiguration)
{
    BerthixConfig configuration = config({{u"Home"_s, profile({tile(u"H"_s)})}, {u"Work"_s, profile({})}});
    // The active profile names no existing profile, so normalisation must choose another one.
    configuration.activeProfile = u"Missing"_s;
    const BerthixAppState state =
        BerthixAppState::withRunningApps(configuration, {app(u"A"_s), app(u"A"_s)}, {app(u"H"_s), app(u"Q"_s)});
    BerthixConfig normalized = configuration;
    normalized.ensureProfiles();
    EXPECT_EQ(state.config(), normalized);
    EXPECT_EQ(state.activeProfileName(), normalized.activeProfile);
    EXPECT_EQ(state.activeGroup().profileName(), normalized.activeProfile);
    // One group per profile, with no extra group for the missing active name.
    EXPECT_EQ(state.groups().size(), 2);
    EXPECT_EQ(state.groups().value(u"Home"_s, state.activeGroup()).configuredApps(), QList{app(u"H"_s)});
    EXPECT_EQ(state.runningBundleIDs(), (TextSet{u"H"_s, u"Q"_s}));
    EXPECT_TRUE(iconOf(state.groups().value(u"Home"_s, state.activeGroup()), u"H"_s).isRunning);
    // Nothing said about the Dock sync or the scan: preparing, and ready with every installed record counted.
    EXPECT_EQ(state.dockSyncState(), BerthixDockSyncState::preparing());
    // The two A records count as two, so duplicates are included in the scan count.
    EXPECT_EQ(state.scannerState(), BerthixScannerState::ready(2));

    // Without any profile, normalisation supplies a single one under the default name.
    BerthixConfig empty = configuration;
    empty.profiles.clear();
    const BerthixAppState fresh = BerthixAppState::withRunningApps(empty, {}, {});
    EXPECT_EQ(fresh.groups().size(), 1);
    EXPECT_TRUE(fresh.groups().contains(BerthixConfig::defaultProfileName()));
    EXPECT_EQ(fresh.scannerState(), BerthixScannerState::ready(0));
}

// withRunningBundleIDs resolves each ID to a record, taken first from the catalog and then from
// the profiles' tiles. Unknown has neither, so it is dropped.
TEST(AppState, RunningBundleIdentifiersBecomeTheKnownApplications)
{
    const BerthixConfig configuration =
        config({{u"One"_s, profile({tile(u"P"_s), tile(u"A"_s)})}, {u"Two"_s, profile({tile(u"Q"_s)})}});
    const BerthixAppState state = BerthixAppState::withRunningBundleIDs(configuration, {app(u"B"_s), app(u"A"_s)},
                                                                        TextSet{u"Q"_s, u"A"_s, u"P"_s, u"Unknown"_s});
    // Installed first in catalog order, then the profiles' applications in profile and tile order.
    EXPECT_EQ(bundleIDs(state.runningApps()), (QStringList{u"A"_s, u"P"_s, u"Q"_s}));
    EXPECT_EQ(state.runningBundleIDs(), (TextSet{u"A"_s, u"P"_s, u"Q"_s}));
    const BerthixDockGroupState active = state.activeGroup();
    // The unresolved ID gives no icon state in the group either.
    for (const BerthixAppIconState &icon : active.appIcons())
        EXPECT_NE(icon.app.bundleID(), u"Unknown"_s);
}

// initial must equal withRunningApps given only the hue cache and the status, with every other
// runtime value left at its default.
TEST(AppState, InitialIsAFreshSessionAndGivenValuesAreKept)
{
    const BerthixConfig configuration = config({{u"One"_s, profile({tile(u"A"_s)})}});
    const TextMap<double> hues{{u"k"_s, 0.5}};
    const BerthixStatus status = BerthixStatus::localized(u"status.ready"_s);
    const BerthixAppState initial = BerthixAppState::initial(configuration, {app(u"A"_s)}, {app(u"A"_s)}, hues, status);
    BerthixAppState::RuntimeValues values;
    values.iconHueCache = hues;
    values.status = status;
    EXPECT_EQ(initial, BerthixAppState::withRunningApps(configuration, {app(u"A"_s)}, {app(u"A"_s)}, values));

    values.dockSyncState = BerthixDockSyncState::applying();
    values.scannerState = BerthixScannerState::scanning();
    values.searchQuery = u" Sa"_s;
    values.canUndoProfileDeletion = true;
    values.observedDockItems = {tile(u"A"_s)};
    // Every runtime value is set away from its default, while the installed and running lists are
    // left empty.
    const BerthixAppState given = BerthixAppState::withRunningApps(configuration, {}, {}, values);
    EXPECT_EQ(given.dockSyncState(), BerthixDockSyncState::applying());
    EXPECT_EQ(given.scannerState(), BerthixScannerState::scanning());
    EXPECT_EQ(given.searchQuery(), u" Sa"_s);
    EXPECT_TRUE(given.canUndoProfileDeletion());
    EXPECT_EQ(given.observedDockItems(), QList{tile(u"A"_s)});
    // The differing runtime values alone must make the states unequal.
    EXPECT_NE(given, initial);
}

} // namespace
