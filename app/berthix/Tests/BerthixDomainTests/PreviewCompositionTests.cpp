/*
 * Checks BerthixDockTargetLayout's two compositions. previewComposition takes a layout,
 * hide-non-running, the running and transient applications, icon config and an optional edit
 * session, and splits them into shown tiles and hidden draft tiles. observedComposition shows a
 * Dock as read. Tiles are identified as "app:<bundle>" or "separator:<type>:<n>".
 * expectCoversLayout checks the invariant shared by the previewComposition tests: every layout
 * position is covered once, shown tiles keep layout order, and transient tiles come last.
 */
#include <gtest/gtest.h>

#include <BerthixDomain/TargetLayout.h>

#include "LayoutFixtures.h"

using namespace BerthixLayoutTesting;
using namespace Qt::StringLiterals;
using Items = QList<BerthixDockLayoutItem>;
using Ownership = BerthixDockPreviewItemOwnership;

namespace {

// Puts the arguments in the order the tests need, so that the transient apps, the session and the
// icons (empty by default) can be left out.
BerthixDockPreviewComposition compose(const Items &layout, bool hideNonRunning, const QList<BerthixDockApp> &running,
                                      const QList<BerthixDockApp> &transient = {},
                                      const std::optional<BerthixDockEditSession> &session = std::nullopt,
                                      const BerthixGlobalIconConfig &icons = BerthixGlobalIconConfig::empty())
{
    return BerthixDockTargetLayout::previewComposition(layout, hideNonRunning, running, transient, icons, session);
}

// Identities of the shown tiles, in order.
QStringList identities(const BerthixDockPreviewComposition &composition)
{
    QStringList result;
    for (const BerthixDockPreviewItemSnapshot &tile : composition.items)
        result.append(tile.identity);
    return result;
}

// Identities of the hidden draft tiles, in order.
QStringList hiddenIdentities(const BerthixDockPreviewComposition &composition)
{
    QStringList result;
    for (const BerthixHiddenDockItemSnapshot &tile : composition.hiddenDraftItems)
        result.append(tile.identity);
    return result;
}

// Every position of the layout once, shown or hidden; shown layout tiles in order, then transient tiles only.
void expectCoversLayout(const BerthixDockPreviewComposition &composition, qsizetype layoutSize)
{
    QList<qsizetype> positions;
    qsizetype previous = -1;
    bool inTransientTail = false;
    for (const BerthixDockPreviewItemSnapshot &tile : composition.items) {
        // Only profile tiles have a draft index; strictly increasing indices prove that the shown
        // layout tiles keep their layout order.
        if (const std::optional<qsizetype> index = tile.ownership.draftIndex()) {
            EXPECT_FALSE(inTransientTail) << "profile tile after a transient tile";
            EXPECT_GT(*index, previous);
            previous = *index;
            positions.append(*index);
        } else {
            // A tile without a draft index must be transient, and once one appears every later
            // tile must be transient too.
            EXPECT_EQ(tile.ownership, Ownership::transientRunning());
            inTransientTail = true;
        }
    }
    for (const BerthixHiddenDockItemSnapshot &tile : composition.hiddenDraftItems)
        positions.append(tile.draftIndex);
    // Sorting merges shown and hidden positions; equality with 0..n-1 then means each position
    // appears exactly once, with none lost or doubled.
    std::sort(positions.begin(), positions.end());
    QList<qsizetype> expected;
    for (qsizetype index = 0; index < layoutSize; ++index)
        expected.append(index);
    EXPECT_EQ(positions, expected);
}

TEST(PreviewComposition, SeparatorIdentitiesCountPerTypeOverShownAndHiddenTiles)
{
    // The incomplete tiles get "separator:unknown" identities and are numbered like any other
    // separator type.
    const Items layout = {smallSpacer(), tile(u"A"_s),  incomplete(u"X"_s), spacer(),
                          tile(u"B"_s),  smallSpacer(), incomplete(u"Y"_s), tile(u"A"_s)};
    const QStringList all = {u"separator:small-spacer:0"_s, u"app:A"_s, u"separator:unknown:0"_s,
                             u"separator:spacer:0"_s,       u"app:B"_s, u"separator:small-spacer:1"_s,
                             u"separator:unknown:1"_s,      u"app:A"_s};

    // With hiding off and no running apps, every layout tile is shown and separators are numbered
    // per type: small-spacer 0 and 1, unknown 0 and 1.
    const BerthixDockPreviewComposition showingAll = compose(layout, false, {});
    EXPECT_EQ(identities(showingAll), all);
    EXPECT_TRUE(showingAll.hiddenDraftItems.isEmpty());
    expectCoversLayout(showingAll, layout.size());

    // Hiding tiles does not renumber the separators after them.
    const BerthixDockPreviewComposition runningOnly = compose(layout, true, {app(u"B"_s)});
    EXPECT_EQ(identities(runningOnly), (QStringList{u"separator:small-spacer:0"_s, u"separator:spacer:0"_s, u"app:B"_s,
                                                    u"separator:small-spacer:1"_s}));
    EXPECT_EQ(hiddenIdentities(runningOnly),
              (QStringList{u"app:A"_s, u"separator:unknown:0"_s, u"separator:unknown:1"_s, u"app:A"_s}));
    expectCoversLayout(runningOnly, layout.size());

    QList<qsizetype> hiddenPositions;
    for (const BerthixHiddenDockItemSnapshot &tile : runningOnly.hiddenDraftItems)
        hiddenPositions.append(tile.draftIndex);
    // The hidden tiles report their layout positions 1, 2, 6 and 7.
    EXPECT_EQ(hiddenPositions, (QList<qsizetype>{1, 2, 6, 7}));
    // B is the third tile shown but keeps its layout index, 4.
    EXPECT_EQ(runningOnly.items.at(2).ownership, Ownership::profile(4));
}

TEST(PreviewComposition, EditingKeepsTheBaselineVisibilityOfTheProfilesApplications)
{
    // A was running when editing began, B was not; both have changed since; C is added during the edit.
    const BerthixDockEditSession session({tile(u"A"_s), tile(u"B"_s)}, {app(u"A"_s)}, true);
    const Items draft = {tile(u"A"_s), tile(u"B"_s), tile(u"C"_s)};

    const struct
    {
        const char *name;
        bool hideNonRunning;
        QList<BerthixDockApp> running;
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {"B starts, A quits", true, {app(u"B"_s)}, {u"app:A"_s}, {u"app:B"_s, u"app:C"_s}},
        {"C runs", true, {app(u"C"_s)}, {u"app:A"_s, u"app:C"_s}, {u"app:B"_s}},
        {"showing all", false, {}, {u"app:A"_s, u"app:C"_s}, {u"app:B"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const BerthixDockPreviewComposition composition = compose(draft, c.hideNonRunning, c.running, {}, session);
        EXPECT_EQ(identities(composition), c.shown);
        EXPECT_EQ(hiddenIdentities(composition), c.hidden);
        expectCoversLayout(composition, draft.size());
    }
}

TEST(PreviewComposition, TransientTilesFollowTheLayoutOnceEachWithoutTheFinder)
{
    BerthixGlobalIconConfig icons;
    icons.customIcons = {{u"T"_s, u"/icons/t.icns"_s}};
    const Items layout = {tile(u"A"_s), smallSpacer(), tile(u"H"_s)};
    const QList<BerthixDockApp> transient = {
        app(u"com.apple.finder"_s), app(u"H"_s), app(u"T"_s), app(u"A"_s), app(u"T"_s), app(u"U"_s)};

    const BerthixDockPreviewComposition composition =
        compose(layout, true, {app(u"A"_s)}, transient, std::nullopt, icons);
    EXPECT_EQ(identities(composition),
              (QStringList{u"app:A"_s, u"separator:small-spacer:0"_s, u"app:T"_s, u"app:U"_s}));
    // H is in the layout and not running, so it stays hidden rather than reappearing as a
    // transient tile.
    EXPECT_EQ(hiddenIdentities(composition), QStringList{u"app:H"_s});
    expectCoversLayout(composition, layout.size());

    const BerthixDockPreviewItemSnapshot &styled = composition.items.at(2);
    EXPECT_EQ(styled.ownership, Ownership::transientRunning());
    // The transient tile receives its custom icon too, on the app fixture's path.
    EXPECT_EQ(styled.item,
              BerthixDockLayoutItem::persisted(u"T"_s, u"/apps/T.app"_s, u"T"_s, u"/icons/t.icns"_s, u"app"_s));
    // Transient tiles leave the separator numbering alone.
    EXPECT_TRUE(compose({}, false, {}, {}).items.isEmpty());
    // The transient U comes after small-spacer 0 and takes no separator number.
    EXPECT_EQ(identities(compose({smallSpacer()}, false, {}, {app(u"U"_s)})),
              (QStringList{u"separator:small-spacer:0"_s, u"app:U"_s}));
}

TEST(PreviewComposition, ShownTilesCarryTheirIconsAndOwnership)
{
    BerthixGlobalIconConfig icons;
    icons.customIcons = {{u"A"_s, u"/icons/a.icns"_s}};
    // The alias mapping replaces A's app path, and the custom icon sets its icon path.
    icons.aliasAppMappings = {{u"A"_s, u"/aliases/A.app"_s}};
    const BerthixDockLayoutItem styledA =
        BerthixDockLayoutItem::persisted(u"A"_s, u"/aliases/A.app"_s, u"A"_s, u"/icons/a.icns"_s, u"app"_s);

    const BerthixDockPreviewComposition composition =
        compose({spacer(), tile(u"A"_s)}, false, {}, {}, std::nullopt, icons);
    // The spacer has no app, so it is left as it was; ownership records each tile's layout index.
    const QList<BerthixDockPreviewItemSnapshot> expected = {
        {u"separator:spacer:0"_s, spacer(), Ownership::profile(0)},
        {u"app:A"_s, styledA, Ownership::profile(1)},
    };
    EXPECT_EQ(composition.items, expected);

    // The hidden tile carries its icons too.
    const BerthixDockPreviewComposition hidden = compose({tile(u"A"_s)}, true, {}, {}, std::nullopt, icons);
    // The hidden tile is styled the same way and keeps its layout index, 0.
    EXPECT_EQ(hidden.hiddenDraftItems, (QList<BerthixHiddenDockItemSnapshot>{{u"app:A"_s, styledA, 0}}));
}

TEST(PreviewComposition, ObservedCompositionShowsEveryItemAsGivenAndLocked)
{
    const Items dock = {tile(u"A"_s), smallSpacer(), incomplete(u"X"_s), smallSpacer(), tile(u"A"_s)};
    const BerthixDockPreviewComposition composition = BerthixDockTargetLayout::observedComposition(dock);
    // Separator numbering works as in the preview; the duplicate A is kept, and nothing is hidden.
    EXPECT_EQ(identities(composition), (QStringList{u"app:A"_s, u"separator:small-spacer:0"_s, u"separator:unknown:0"_s,
                                                    u"separator:small-spacer:1"_s, u"app:A"_s}));
    EXPECT_TRUE(composition.hiddenDraftItems.isEmpty());
    for (qsizetype index = 0; index < dock.size(); ++index) {
        EXPECT_EQ(composition.items.at(index).item, dock.at(index));
        // Every observed tile is the given item, unstyled, with observed-system ownership.
        EXPECT_EQ(composition.items.at(index).ownership, Ownership::observedSystem());
    }
}

TEST(PreviewComposition, OwnershipGivesDraftIndexAndEditBehavior)
{
    EXPECT_EQ(Ownership::profile(3).draftIndex(), 3);
    // Profile tiles can be edited; transient tiles can only be pinned; observed tiles are locked.
    EXPECT_EQ(Ownership::profile(3).editBehavior(), BerthixDockItemEditBehavior::editable);
    EXPECT_FALSE(Ownership::transientRunning().draftIndex());
    EXPECT_EQ(Ownership::transientRunning().editBehavior(), BerthixDockItemEditBehavior::pinnable);
    EXPECT_FALSE(Ownership::observedSystem().draftIndex());
    EXPECT_EQ(Ownership::observedSystem().editBehavior(), BerthixDockItemEditBehavior::locked);
    // Profile ownership compares by its index, so two positions never count as equal.
    EXPECT_NE(Ownership::profile(1), Ownership::profile(2));
    EXPECT_NE(Ownership::transientRunning(), Ownership::observedSystem());
}

} // namespace
