/*
 * Checks how BerthixAppState::makeSnapshot turns a configuration, a catalog, the running
 * applications and runtime values into the main window's snapshot. Each test builds a state with
 * withRunningApps(config, installed, running, values) and compares snapshot fields. The tests
 * cover which source feeds the Dock strip: the active profile, the Dock as last read, or the edit
 * draft. They also cover how running applications borrow catalog data, how the grid is sorted,
 * searched and normalised, and how profile cards are ordered. The last test passes a previous
 * state and checks that reusing its groups gives the same result as deriving everything afresh.
 */
#include <gtest/gtest.h>

#include <BerthixDomain/AppState.h>

#include "AppStateFixtures.h"
#include "PinnedLocale.h"

using namespace BerthixLayoutTesting;
using namespace BerthixAppStateTesting;
using namespace Qt::StringLiterals;
using BerthixDomain::TextSet;
using BerthixDomainTesting::PinnedLocaleTest;
using Ownership = BerthixDockPreviewItemOwnership;

namespace {

// Flattens preview tiles into (identity, ownership kind) pairs, so one EXPECT_EQ checks both order
// and ownership and prints readable values on failure.
std::vector<std::pair<std::string, Ownership::Kind>> tilesOf(const QList<BerthixDockPreviewItemSnapshot> &items)
{
    std::vector<std::pair<std::string, Ownership::Kind>> result;
    for (const BerthixDockPreviewItemSnapshot &item : items)
        result.emplace_back(item.identity.toStdString(), item.ownership.kind());
    return result;
}

// Catalog entry whose path is built from the bundle ID; every app made here gets the same hue of
// 0.5, so only the name can order them.
BerthixDockApp named(const QString &bundleID, const QString &name)
{
    return BerthixDockApp(bundleID, u"/apps/"_s + bundleID + u".app"_s, name, std::nullopt, std::nullopt, 0, 0.5);
}

// Derives from PinnedLocaleTest, so name sorting and search run under a fixed English (US) locale
// in every test here.
class MainSnapshotBuilder : public PinnedLocaleTest
{
protected:
    // A profile that shows only running applications, with a custom icon for A.
    BerthixConfig hidingConfig() const
    {
        // One profile, "Main", with the tiles A, B and a spacer; the true flag turns
        // hide-non-running on, as the snapshot's hideNonRunning later confirms.
        BerthixConfig result = config({{u"Main"_s, profile({tile(u"A"_s), tile(u"B"_s), spacer()}, true)}});
        // A custom icon for A only, so the tests can tell which item lists have icons applied
        // (saved and draft tiles) and which do not (the Dock as read).
        result.globalIcons.customIcons = {{u"A"_s, u"/c/A.png"_s}};
        return result;
    }
};

TEST_F(MainSnapshotBuilder, WithoutADockReadTheStripShowsTheActiveProfileAndTransientApplications)
{
    // A is installed but not running, so it is hidden; B is in the profile and running; T is
    // running but not in the profile, so it is added after the profile tiles as a transient tile.
    const BerthixAppState state =
        BerthixAppState::withRunningApps(hidingConfig(), {app(u"A"_s)}, {app(u"B"_s), app(u"T"_s)});
    // Passing no status keeps the state's own status; the card-order test below checks the
    // replacing case.
    const BerthixMainSnapshot snapshot = state.makeSnapshot(std::nullopt);

    using Kind = Ownership::Kind;
    EXPECT_EQ(tilesOf(snapshot.dockPreviewItems),
              (std::vector<std::pair<std::string, Kind>>{
                  {"app:B", Kind::profile}, {"separator:spacer:0", Kind::profile}, {"app:T", Kind::transientRunning}}));
    // The configured items follow the visible strip, including the transient T and leaving out the
    // hidden A.
    EXPECT_EQ(titles(snapshot.configuredItems), (QStringList{u"B"_s, u"spacer"_s, u"T"_s}));
    // Hidden tiles are listed only while editing; the saved tiles are all there, with icons applied.
    EXPECT_TRUE(snapshot.hiddenDockItems.isEmpty());
    EXPECT_EQ(titles(snapshot.savedConfiguredItems), (QStringList{u"A"_s, u"B"_s, u"spacer"_s}));
    // The saved tiles take A's custom icon from the global icon config.
    EXPECT_EQ(snapshot.savedConfiguredItems.at(0).iconPath(), u"/c/A.png"_s);
    EXPECT_FALSE(snapshot.isEditingLayout);
    EXPECT_TRUE(snapshot.hideNonRunning);
}

TEST_F(MainSnapshotBuilder, AReadDockIsShownAsReadWhileTheProfileStillGivesTheApplications)
{
    BerthixAppState::RuntimeValues values;
    // Z is in neither the profile nor the running list, yet it is shown, because a Dock that has
    // been read after the sync is displayed as it is.
    values.observedDockItems = {tile(u"A"_s), spacer(), tile(u"Z"_s)};
    values.dockSyncState = BerthixDockSyncState::applied(true);
    const BerthixAppState state =
        BerthixAppState::withRunningApps(hidingConfig(), {app(u"A"_s)}, {app(u"T"_s)}, values);
    const BerthixMainSnapshot snapshot = state.makeSnapshot(std::nullopt);

    using Kind = Ownership::Kind;
    EXPECT_EQ(tilesOf(snapshot.dockPreviewItems),
              (std::vector<std::pair<std::string, Kind>>{{"app:A", Kind::observedSystem},
                                                         {"separator:spacer:0", Kind::observedSystem},
                                                         {"app:Z", Kind::observedSystem}}));
    // No icons applied to what the Dock showed.
    EXPECT_EQ(snapshot.configuredItems, values.observedDockItems);
    // The configured applications still come from the saved profile (A, B), not from the Dock as
    // read, which would have given Z.
    EXPECT_EQ(bundleIDs(snapshot.configuredApps), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(titles(snapshot.savedConfiguredItems), (QStringList{u"A"_s, u"B"_s, u"spacer"_s}));
    EXPECT_TRUE(snapshot.hiddenDockItems.isEmpty());
}

TEST_F(MainSnapshotBuilder, TheDockReadBeforeASyncEndsIsNotShownUnderTheProfile)
{
    // At a start the first read is the user's own Dock, kept for the restore: until the Dock has been read after the
    // sync, the strip shows the profile whose name is above it.
    struct Case
    {
        const char *label;
        BerthixDockSyncState state;
        bool showsTheRead;
    };
    // Only preparing and applying keep the profile on screen; every other sync state, failures
    // included, shows the read.
    const Case table[] = {
        {"preparing", BerthixDockSyncState::preparing(), false},
        {"applying", BerthixDockSyncState::applying(), false},
        {"applied", BerthixDockSyncState::applied(false), true},
        {"failed", BerthixDockSyncState::failed(BerthixStatus::localized(u"coordinator.sync_failed"_s)), true},
        {"needs configuration", BerthixDockSyncState::needsConfiguration(), true},
        {"restoring", BerthixDockSyncState::restoring(), true},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.label);
        BerthixAppState::RuntimeValues values;
        values.observedDockItems = {tile(u"Own"_s)};
        values.dockSyncState = row.state;
        const BerthixMainSnapshot snapshot =
            BerthixAppState::withRunningApps(hidingConfig(), {}, {app(u"A"_s), app(u"B"_s)}, values)
                .makeSnapshot(std::nullopt);
        EXPECT_EQ(titles(snapshot.configuredItems),
                  row.showsTheRead ? QStringList{u"Own"_s} : (QStringList{u"A"_s, u"B"_s, u"spacer"_s}));
        // The first tile's ownership shows which source fed the strip.
        EXPECT_EQ(snapshot.dockPreviewItems.constFirst().ownership.kind(),
                  row.showsTheRead ? Ownership::Kind::observedSystem : Ownership::Kind::profile);
    }
}

TEST_F(MainSnapshotBuilder, WhileEditingTheStripShowsTheDraftAgainstTheBaselines)
{
    // When editing began A and T were running; since then T quit and N started.
    BerthixAppState::RuntimeValues values;
    // The session holds the draft and the applications that were running when editing began (A and
    // T); visibility follows that baseline, not the current running list.
    values.editingState = BerthixEditingState::editing(
        BerthixDockEditSession({tile(u"A"_s), tile(u"B"_s), spacer(), tile(u"D"_s)}, {app(u"A"_s), app(u"T"_s)}, true));
    // While editing, the Dock as read is ignored in favour of the draft.
    values.observedDockItems = {tile(u"Ignored"_s)};
    const BerthixAppState state =
        BerthixAppState::withRunningApps(hidingConfig(), {}, {app(u"A"_s), app(u"N"_s)}, values);
    const BerthixMainSnapshot snapshot = state.makeSnapshot(std::nullopt);

    using Kind = Ownership::Kind;
    EXPECT_TRUE(snapshot.isEditingLayout);
    EXPECT_EQ(tilesOf(snapshot.dockPreviewItems),
              (std::vector<std::pair<std::string, Kind>>{
                  {"app:A", Kind::profile}, {"separator:spacer:0", Kind::profile}, {"app:T", Kind::transientRunning}}));
    // Each hidden tile keeps its position in the draft: B at index 1 and D at index 3, so an edit
    // can address it even though it is not shown.
    ASSERT_EQ(snapshot.hiddenDockItems.size(), 2);
    EXPECT_EQ(snapshot.hiddenDockItems.at(0).identity, u"app:B"_s);
    EXPECT_EQ(snapshot.hiddenDockItems.at(0).draftIndex, 1);
    EXPECT_EQ(snapshot.hiddenDockItems.at(1).identity, u"app:D"_s);
    EXPECT_EQ(snapshot.hiddenDockItems.at(1).draftIndex, 3);
    // The draft with icons applied, and its applications.
    EXPECT_EQ(titles(snapshot.configuredItems), (QStringList{u"A"_s, u"B"_s, u"spacer"_s, u"D"_s}));
    EXPECT_EQ(snapshot.configuredItems.at(0).iconPath(), u"/c/A.png"_s);
    // The applications come from the draft's app tiles; the spacer contributes none.
    EXPECT_EQ(bundleIDs(snapshot.configuredApps), (QStringList{u"A"_s, u"B"_s, u"D"_s}));
    // The saved tiles stay those of the stored profile; D exists only in the draft.
    EXPECT_EQ(titles(snapshot.savedConfiguredItems), (QStringList{u"A"_s, u"B"_s, u"spacer"_s}));
    EXPECT_TRUE(snapshot.hideNonRunning);
}

TEST_F(MainSnapshotBuilder, RunningApplicationsTakeTheCatalogsIconAndHueButKeepTheirPath)
{
    const BerthixDockApp installed(u"R"_s, u"/catalog/R.app"_s, u"Catalog R"_s, u"/icons/R.icns"_s, std::nullopt, 3,
                                   0.25);
    const BerthixDockApp running(u"R"_s, u"/elsewhere/R.app"_s, u"Running R"_s, std::nullopt, std::nullopt, 0,
                                 std::nullopt);
    const BerthixAppState state =
        BerthixAppState::withRunningApps(config({{u"Main"_s, profile({})}}), {installed}, {running});
    const BerthixMainSnapshot snapshot = state.makeSnapshot(std::nullopt);
    ASSERT_EQ(snapshot.dockPreviewItems.size(), 1);
    const BerthixDockLayoutItem &item = snapshot.dockPreviewItems.at(0).item;
    // The path and the display name come from the running instance.
    EXPECT_EQ(item.appPath(), u"/elsewhere/R.app"_s);
    EXPECT_EQ(item.displayName(), u"Running R"_s);
    // The icon is taken from the catalog entry with the same bundle ID.
    EXPECT_EQ(item.iconPath(), u"/icons/R.icns"_s);
}

TEST_F(MainSnapshotBuilder, TheGridIsSortedAndSearchedByNameOnly)
{
    // The bundle ID "com.rosetta" contains "ro" while the name "Safari" does not, which shows that
    // the search ignores bundle IDs.
    const QList<BerthixDockApp> installed{named(u"com.rosetta"_s, u"Safari"_s), named(u"x.1"_s, u"Chrome"_s),
                                          named(u"x.2"_s, u"Rover"_s), named(u"x.3"_s, u"Mail"_s),
                                          named(u"x.4"_s, u"Micro"_s)};
    // The profile's only tile is not in the catalog.
    const BerthixConfig configuration = config({{u"Main"_s, profile({tile(u"NotInstalled"_s)})}});
    const struct
    {
        QString query;
        QStringList expected;
    } cases[] = {
        {u""_s, {u"Chrome"_s, u"Mail"_s, u"Micro"_s, u"Rover"_s, u"Safari"_s}},
        {u"  \n "_s, {u"Chrome"_s, u"Mail"_s, u"Micro"_s, u"Rover"_s, u"Safari"_s}},
        {u"  RO"_s, {u"Chrome"_s, u"Micro"_s, u"Rover"_s}},
        {u"nothing"_s, {}},
    };
    BerthixConfig byName = configuration;
    byName.gridSortMode = u"name_az"_s;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        BerthixAppState::RuntimeValues values;
        values.searchQuery = c.query;
        const BerthixMainSnapshot snapshot =
            BerthixAppState::withRunningApps(byName, installed, {}, values).makeSnapshot(std::nullopt);
        QStringList names;
        for (const BerthixDockApp &app : snapshot.installedApps)
            names.append(app.name());
        EXPECT_EQ(names, c.expected);
        // The total always counts the whole catalog of five, whatever the search leaves.
        EXPECT_EQ(snapshot.installedAppTotalCount, 5);
        // The snapshot keeps the query exactly as typed, untrimmed.
        EXPECT_EQ(snapshot.searchQuery, c.query);
        // The configured applications come from the profile even when the catalog has no such app.
        EXPECT_EQ(bundleIDs(snapshot.configuredApps), QStringList{u"NotInstalled"_s});
    }
}

TEST_F(MainSnapshotBuilder, TheColourOrderIsTakenOverTheWholeCatalogBeforeTheSearch)
{
    // Hues within the tolerance of each other let the names decide, and that is not transitive: 0.0 and 0.02 are
    // apart while 0.01 is near both. Sorting only the matches would give "Ax", "Bx", "Dx".
    const auto huedNamed = [](const QString &name, double hue) {
        return BerthixDockApp(u"id."_s + name, u"/apps/"_s + name + u".app"_s, name, std::nullopt, std::nullopt, 0,
                              hue);
    };
    const QList<BerthixDockApp> installed{huedNamed(u"Cy"_s, 0.0), huedNamed(u"Dx"_s, 0.0), huedNamed(u"Bx"_s, 0.01),
                                          huedNamed(u"Ax"_s, 0.02)};
    BerthixConfig byColour = config({{u"Main"_s, profile({})}});
    byColour.gridSortMode = u"color"_s;
    BerthixAppState::RuntimeValues values;
    // "x" matches Dx, Bx and Ax but not Cy, yet Cy's hue still shapes the order of the others.
    values.searchQuery = u"x"_s;
    const BerthixMainSnapshot snapshot =
        BerthixAppState::withRunningApps(byColour, installed, {}, values).makeSnapshot(std::nullopt);
    QStringList names;
    for (const BerthixDockApp &app : snapshot.installedApps)
        names.append(app.name());
    // The matches keep the relative order they have in the colour order of the full catalog.
    EXPECT_EQ(names, (QStringList{u"Dx"_s, u"Ax"_s, u"Bx"_s}));
}

TEST_F(MainSnapshotBuilder, TheStoredSortModeIsNormalisedAndOnlyColourCarriesHues)
{
    const struct
    {
        QString stored;
        QString expected;
    } cases[] = {
        {u"color"_s, u"color"_s},
        {u"颜色"_s, u"color"_s},
        {u"use_count"_s, u"use_count"_s},
        {u"shuffle"_s, u"recent"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        BerthixConfig configuration = config({{u"Main"_s, profile({})}});
        configuration.gridSortMode = c.stored;
        const BerthixMainSnapshot snapshot =
            BerthixAppState::withRunningApps(configuration, {hued(u"A"_s, 0.3)}, {}).makeSnapshot(std::nullopt);
        EXPECT_EQ(snapshot.gridSortMode, c.expected);
        ASSERT_EQ(snapshot.installedApps.size(), 1);
        // The hue is cleared from grid apps in every mode except colour.
        EXPECT_EQ(snapshot.installedApps.at(0).colorHue().has_value(), c.expected == u"color"_s);
    }
}

TEST_F(MainSnapshotBuilder, CardsFollowTheProfileOrderAndTheStatusArgumentReplacesTheStatesOwn)
{
    // "Zed" is given before "Alpha"; with no profileOrder, the cards keep that order instead of
    // sorting by name.
    BerthixConfig configuration = config({{u"Zed"_s, profile({tile(u"Z"_s)})}, {u"Alpha"_s, profile({})}});
    configuration.globalIcons.activeStyle = u"obsidian"_s;
    configuration.globalIcons.revision = 9;
    configuration.scanPaths = {u"/Apps"_s};
    const BerthixStatus own = BerthixStatus::localized(u"status.own"_s);
    BerthixAppState::RuntimeValues values;
    values.status = own;
    values.canUndoProfileDeletion = true;
    values.dockSyncState = BerthixDockSyncState::applied(true);

    // No status argument, so the snapshot carries the state's own status.
    const BerthixMainSnapshot snapshot =
        BerthixAppState::withRunningApps(configuration, {}, {}, values).makeSnapshot(std::nullopt);
    ASSERT_EQ(snapshot.profilePreviews.size(), 2);
    EXPECT_EQ(snapshot.profilePreviews.at(0).name, u"Zed"_s);
    EXPECT_EQ(titles(snapshot.profilePreviews.at(0).configuredItems), QStringList{u"Z"_s});
    EXPECT_EQ(snapshot.profilePreviews.at(1).name, u"Alpha"_s);
    EXPECT_EQ(snapshot.status, own);
    EXPECT_EQ(snapshot.activeStyle, u"obsidian"_s);
    EXPECT_EQ(snapshot.iconRevision, 9);
    EXPECT_EQ(snapshot.scanPaths, QStringList{u"/Apps"_s});
    EXPECT_TRUE(snapshot.canUndoProfileDeletion);
    EXPECT_EQ(snapshot.dockSyncState, BerthixDockSyncState::applied(true));

    // An explicit profile order reverses the cards; line by line, each card is the same value it
    // was before.
    configuration.profileOrder = {u"Alpha"_s, u"Zed"_s};
    const BerthixStatus given = BerthixStatus::external(u"given"_s);
    // A given status replaces the state's own one in the snapshot.
    const BerthixMainSnapshot reordered =
        BerthixAppState::withRunningApps(configuration, {}, {}, values).makeSnapshot(given);
    EXPECT_EQ(reordered.profilePreviews.at(0), snapshot.profilePreviews.at(1));
    EXPECT_EQ(reordered.profilePreviews.at(1), snapshot.profilePreviews.at(0));
    EXPECT_EQ(reordered.status, given);
}

} // namespace

// A derivation takes over the groups of the one before that were built from the same inputs, icon states included;
// whatever input changed, the snapshot must be the one a derivation from scratch makes.
TEST_F(MainSnapshotBuilder, GroupsTakenFromThePreviousStateNeverShowWhatChangedSince)
{
    const QList<BerthixDockApp> installed{app(u"A"_s), app(u"B"_s), app(u"C"_s)};
    const QList<BerthixDockApp> running{app(u"B"_s)};
    BerthixConfig base = hidingConfig();
    base.profiles.insert(u"Other"_s, profile({tile(u"C"_s)}));
    // Colour sorting is turned on so that hues, and the hue cache, affect the groups.
    base.gridSortMode = u"color"_s;
    const BerthixAppState previous = BerthixAppState::withRunningApps(base, installed, running);
    // Guards against a trivially passing test: the grid must have apps for group reuse to matter.
    ASSERT_FALSE(previous.makeSnapshot(std::nullopt).installedApps.isEmpty());

    struct Inputs
    {
        BerthixConfig config;
        QList<BerthixDockApp> installed;
        QList<BerthixDockApp> running;
        BerthixAppState::RuntimeValues values;
    };
    // Starts each case from a copy of the base inputs with empty runtime values and applies one
    // change.
    const auto changed = [&](const std::function<void(Inputs &)> &change) {
        Inputs inputs{base, installed, running, {}};
        change(inputs);
        return inputs;
    };
    const struct
    {
        const char *name;
        Inputs inputs;
    } cases[] = {
        {"nothing", changed([](Inputs &) {})},
        {"a search", changed([](Inputs &in) { in.values.searchQuery = u"B"_s; })},
        {"another sort order", changed([](Inputs &in) { in.config.gridSortMode = u"name_az"_s; })},
        {"a started application", changed([](Inputs &in) { in.running.append(app(u"C"_s)); })},
        {"another custom icon",
         changed([](Inputs &in) { in.config.globalIcons.customIcons.insert(u"B"_s, u"/c/B.png"_s); })},
        {"a renamed application", changed([](Inputs &in) {
             // Keeps B's path but changes its name and clears its hue, so a group keyed on the
             // path alone would miss the rename.
             in.installed[1] =
                 BerthixDockApp(u"B"_s, in.installed[1].path(), u"Bee"_s, std::nullopt, std::nullopt, 0, std::nullopt);
         })},
        {"a measured hue", changed([](Inputs &in) {
             // Records a measured hue for C under the key the domain derives from the app with no
             // custom icon.
             in.values.iconHueCache.insert(BerthixDomain::iconHueKey(in.installed[2], std::nullopt), 0.75);
         })},
        {"an edited profile",
         changed([](Inputs &in) { in.config.profiles[u"Main"_s].dockLayout.append(tile(u"C"_s)); })},
        {"another active profile", changed([](Inputs &in) { in.config.activeProfile = u"Other"_s; })},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const Inputs &in = row.inputs;
        // Passing &previous lets the derivation take over matching groups from the earlier state;
        // fresh builds everything from scratch.
        const BerthixAppState reusing =
            BerthixAppState::withRunningApps(in.config, in.installed, in.running, in.values, &previous);
        const BerthixAppState fresh = BerthixAppState::withRunningApps(in.config, in.installed, in.running, in.values);
        // The snapshots must be equal, and so must every group, key by key, including its icon
        // state.
        EXPECT_EQ(reusing.makeSnapshot(std::nullopt), fresh.makeSnapshot(std::nullopt));
        ASSERT_EQ(reusing.groups().size(), fresh.groups().size());
        for (auto group = fresh.groups().cbegin(); group != fresh.groups().cend(); ++group) {
            // Labels a failure with the group's key.
            SCOPED_TRACE(group.key().text().toStdString());
            const auto taken = reusing.groups().constFind(group.key());
            ASSERT_NE(taken, reusing.groups().cend());
            EXPECT_EQ(taken->appIcons(), group->appIcons());
        }
    }
}
