/*
 * Checks the slice views of BerthixMainSnapshot, each of which projects the fields one window
 * region needs: toolbar, profiles, Dock, grid and style. A change to the snapshot must alter only
 * the slices that carry the changed field, so a region can skip redrawing when its slice compares
 * equal. Further tests cover when the catalog counts as loading, which depends on both the scanner
 * state and whether any apps are held, and show that texts compare under Unicode canonical
 * equivalence.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include <BerthixDomain/AppState.h>

#include "AppStateFixtures.h"
#include "PinnedLocale.h"

using namespace BerthixLayoutTesting;
using namespace BerthixAppStateTesting;
using namespace Qt::StringLiterals;
using BerthixDomain::TextSet;

namespace {

// Fixture whose base snapshot has a duplicated pinned tile, a custom icon and a mix of running and
// non-running apps, under a pinned locale.
class MainSnapshotSlices : public BerthixDomainTesting::PinnedLocaleTest
{
protected:
    BerthixMainSnapshot base() const
    {
        // A is pinned twice and B carries a custom icon; A and C are installed and only A is
        // running.
        BerthixConfig configuration = config({{u"Main"_s, profile({tile(u"A"_s), tile(u"A"_s), tile(u"B"_s)})}});
        configuration.globalIcons.customIcons = {{u"B"_s, u"/c/B.png"_s}};
        return BerthixAppState::withRunningApps(configuration, {app(u"A"_s), app(u"C"_s)}, {app(u"A"_s)})
            .makeSnapshot(std::nullopt);
    }
};

TEST_F(MainSnapshotSlices, SlicesCarryTheirRegionsFields)
{
    const BerthixMainSnapshot snapshot = base();
    const BerthixGridSnapshot grid = snapshot.gridSlice();
    EXPECT_EQ(grid.apps, snapshot.installedApps);
    EXPECT_TRUE(grid.hasCatalogContent);
    // A is configured twice and counted once.
    EXPECT_EQ(grid.pinnedBundleIDs, (TextSet{u"A"_s, u"B"_s}));
    EXPECT_EQ(grid.runningBundleIDs, TextSet{u"A"_s});
    // Counts the grid apps shown: the two installed apps, A and C.
    EXPECT_EQ(snapshot.toolbarSlice().visibleInstalledAppCount, 2);
    // The style slice carries the bundle IDs that have a custom icon, not their paths.
    EXPECT_EQ(snapshot.styleSlice().customIconBundleIDs, TextSet{u"B"_s});
    EXPECT_EQ(snapshot.dockSlice().dockPreviewItems, snapshot.dockPreviewItems);
    EXPECT_EQ(snapshot.profileSlice().previews, snapshot.profilePreviews);

    // A search that matched nothing still has catalog content; an empty catalog has none.
    BerthixMainSnapshot searched = snapshot;
    searched.installedApps.clear();
    // The total count alone decides whether there is catalog content, even when the grid list is
    // empty.
    searched.installedAppTotalCount = 5;
    EXPECT_TRUE(searched.gridSlice().hasCatalogContent);
    EXPECT_TRUE(searched.gridSlice().apps.isEmpty());
    EXPECT_EQ(searched.toolbarSlice().visibleInstalledAppCount, 0);
    EXPECT_EQ(searched.toolbarSlice().installedAppTotalCount, 5);
    searched.installedAppTotalCount = 0;
    EXPECT_FALSE(searched.gridSlice().hasCatalogContent);
}

TEST_F(MainSnapshotSlices, OnlyTheSlicesThatCarryAChangedFieldDiffer)
{
    const struct
    {
        const char *name;
        std::function<void(BerthixMainSnapshot &)> change;
        // toolbar, profile, dock, grid, style
        std::array<bool, 5> slicesDiffer;
    } cases[] = {
        {"status",
         [](BerthixMainSnapshot &s) { s.status = BerthixStatus::external(u"new"_s); },
         {false, false, false, false, false}},
        {"saved tiles",
         [](BerthixMainSnapshot &s) { s.savedConfiguredItems.clear(); },
         {false, false, false, false, false}},
        {"scan paths",
         [](BerthixMainSnapshot &s) { s.scanPaths.append(u"/more"_s); },
         {false, false, false, false, false}},
        {"icon revision", [](BerthixMainSnapshot &s) { ++s.iconRevision; }, {false, true, true, true, true}},
        {"search text", [](BerthixMainSnapshot &s) { s.searchQuery = u"x"_s; }, {true, false, false, false, false}},
        {"configured apps",
         [](BerthixMainSnapshot &s) { s.configuredApps.append(app(u"Z"_s)); },
         {false, false, false, true, false}},
        {"configured apps, same identifiers",
         [](BerthixMainSnapshot &s) { s.configuredApps.append(app(u"A"_s)); },
         {false, false, false, false, false}},
        {"running",
         [](BerthixMainSnapshot &s) { s.runningBundleIDs.insert(u"Z"_s); },
         {false, false, true, true, false}},
        {"editing", [](BerthixMainSnapshot &s) { s.isEditingLayout = true; }, {true, true, true, true, false}},
        {"card date",
         [](BerthixMainSnapshot &s) { s.profilePreviews[0].createdAt = QZDate(); },
         {false, true, false, false, false}},
        {"catalog loading",
         [](BerthixMainSnapshot &s) { s.isCatalogLoading = true; },
         {false, false, false, true, false}},
    };
    const BerthixMainSnapshot original = base();
    // The card-date case relies on the original having no date, so assigning one is a real change.
    ASSERT_FALSE(original.profilePreviews.at(0).createdAt.has_value());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BerthixMainSnapshot changed = original;
        c.change(changed);
        // Each change must alter the whole snapshot, so an all-false row shows that the field lies
        // outside every slice, not that the change did nothing.
        EXPECT_FALSE(changed == original);
        EXPECT_EQ(changed.toolbarSlice() != original.toolbarSlice(), c.slicesDiffer[0]);
        EXPECT_EQ(changed.profileSlice() != original.profileSlice(), c.slicesDiffer[1]);
        EXPECT_EQ(changed.dockSlice() != original.dockSlice(), c.slicesDiffer[2]);
        EXPECT_EQ(changed.gridSlice() != original.gridSlice(), c.slicesDiffer[3]);
        EXPECT_EQ(changed.styleSlice() != original.styleSlice(), c.slicesDiffer[4]);
    }
}

TEST_F(MainSnapshotSlices, AnEmptyCatalogIsLoadingUntilAScanHandsItOverOrFails)
{
    const struct
    {
        const char *name;
        QList<BerthixDockApp> installed;
        BerthixScannerState scanner;
        bool loading;
    } cases[] = {
        {"before the first scan", {}, BerthixScannerState::idle(), true},
        {"while it scans", {}, BerthixScannerState::scanning(), true},
        {"scanned and empty", {}, BerthixScannerState::ready(0), false},
        {"the scan failed", {}, BerthixScannerState::failed(BerthixStatus::external(u"unreadable"_s)), false},
        {"rescanning what it holds", {app(u"A"_s)}, BerthixScannerState::scanning(), false},
    };
    const BerthixConfig configuration = config({{u"Main"_s, profile({tile(u"A"_s)})}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BerthixAppState::RuntimeValues values;
        values.scannerState = c.scanner;
        const BerthixAppState state = BerthixAppState::withRunningApps(configuration, c.installed, {}, values);
        const BerthixMainSnapshot snapshot = state.makeSnapshot(std::nullopt);
        // The flag must agree on the state, on the snapshot and on the grid slice.
        EXPECT_EQ(state.isCatalogLoading(), c.loading);
        EXPECT_EQ(snapshot.isCatalogLoading, c.loading);
        EXPECT_EQ(snapshot.gridSlice().isCatalogLoading, c.loading);
        // The Dock's tiles are known from the configuration whatever the catalog's state.
        EXPECT_EQ(snapshot.dockPreviewItems.size(), 1);
    }
}

TEST_F(MainSnapshotSlices, TextsCompareCanonically)
{
    BerthixMainSnapshot composed = base();
    // The literal is in composed form, so decomposing it gives a different sequence of code units.
    composed.searchQuery = u"Café"_s;
    BerthixMainSnapshot decomposed = composed;
    decomposed.searchQuery = composed.searchQuery.normalized(QString::NormalizationForm_D);
    // Canonically equivalent queries count as equal, so switching normalisation form causes no
    // redraw.
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(composed.toolbarSlice(), decomposed.toolbarSlice());
}

} // namespace
