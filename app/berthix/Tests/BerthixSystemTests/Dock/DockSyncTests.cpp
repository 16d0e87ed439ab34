/*
 * Tests how the Dock store turns a layout of applications and separators into pinned Dock tiles
 * and writes them. prepareDockSync reads the current Dock through a fake system and returns a
 * plan: the new managed state, its fingerprint and a forceWrite flag. That flag is set when
 * renewal is asked for or the layout changed. applyDockSync imports the plan, restarts the Dock
 * with launchctl kickstart and re-reads the domain until three reads in a row match. syncDock runs
 * both steps and reports whether anything changed, while the fake counts exports, restarts and
 * imports and can serve stale reads after an import.
 */
#include <gtest/gtest.h>

#include <BerthixSystem/Dock/DockManagedState.h>
#include <BerthixSystem/Dock/DockTiles.h>
#include <TestSupport/RunTask.h>
#include <TestSupport/TemporaryDirectory.h>

#include "DockPlistBuilder.h"
#include "FakeDockSystem.h"

namespace {

using namespace BerthixSystem;
using namespace DockTesting;
using BerthixTesting::runTask;

// Returns the tile's tile-data dictionary by reference into the tile. It throws when the
// dictionary is missing, so a malformed tile fails the test instead of dereferencing null.
const DockPlist::Dictionary &tileData(const DockPlist::Dictionary &tile)
{
    const DockPlist::Dictionary *data = DockPlist::dictionary(DockPlist::entry(tile, QStringLiteral("tile-data")));
    if (!data)
        throw std::runtime_error("tile without tile-data");
    return *data;
}

std::optional<std::int64_t> guidOf(const DockPlist::Dictionary &tile)
{
    return DockManagedState::guid(tile);
}

// An application with only bundle identifier, path and name; the remaining constructor arguments
// are left empty or zero.
BerthixDockApp app(const QString &bundleID, const QString &path, const QString &name)
{
    return BerthixDockApp(bundleID, path, name, std::nullopt, std::nullopt, 0, std::nullopt);
}

const BerthixDockApp mailApp =
    app(QStringLiteral("com.apple.mail"), QStringLiteral("/System/Applications/Mail.app"), QStringLiteral("Mail"));
const BerthixDockApp notesApp =
    app(QStringLiteral("com.apple.Notes"), QStringLiteral("/System/Applications/Notes.app"), QStringLiteral("Notes"));
const BerthixDockApp safariApp =
    app(QStringLiteral("com.apple.Safari"), QStringLiteral("/Applications/Safari.app"), QStringLiteral("Safari"));

// The Dock as the user left it: Mail (with a bookmark and a key of its own), a spacer, Notes; identities in use
// also among the recent applications and the other tiles.
QByteArray userDock(bool staticOnly)
{
    // Mail is stored as a file URL with identity 11, plus a bookmark and a custom key, so the
    // tests can see which parts a sync keeps. Identities 12, 13 and 14 go to Notes, to Safari
    // among the recent applications and to Downloads among the other tiles.
    const QString mail = appTile(AppTile{mailApp.bundleID(), QStringLiteral("file:///System/Applications/Mail.app/"),
                                         QStringLiteral("Mail"), 11, QStringLiteral("file-tile"),
                                         QStringLiteral("<key>book</key><data>Ym9vaw==</data>"
                                                        "<key>custom-key</key><string>kept</string>")});
    const QString notes = appTile(notesApp.bundleID(), notesApp.path(), QStringLiteral("Notes"), 12);
    return pinnedDomain(
        {mail, separatorTile(QStringLiteral("spacer-tile")), notes},
        {booleanEntry(QStringLiteral("static-only"), staticOnly),
         tileArray(QStringLiteral("recent-apps"),
                   {appTile(safariApp.bundleID(), safariApp.path(), QStringLiteral("Safari"), 13)}),
         tileArray(QStringLiteral("persistent-others"),
                   {appTile(AppTile{QString(), QStringLiteral("file:///Users/me/Downloads/"),
                                    QStringLiteral("Downloads"), 14, QStringLiteral("directory-tile")})}),
         QStringLiteral("<key>tilesize</key><integer>48</integer>")});
}

// The same three items, in the same order, as userDock's pinned tiles, so planning against that
// Dock finds the layout unchanged.
const QList<BerthixDockLayoutItem> userLayout = {BerthixDockLayoutItem::fromApp(mailApp),
                                                 BerthixDockLayoutItem::separator(QStringLiteral("spacer")),
                                                 BerthixDockLayoutItem::fromApp(notesApp)};

class DockSyncTest : public ::testing::Test
{
protected:
    // Parses the plan's managed state and returns its pinned tiles, which is the form each test
    // inspects.
    QList<DockPlist::Dictionary> plannedTiles(const BerthixDockSyncPlan &plan)
    {
        return DockTiles::pinnedTiles(parse(plan.managedState));
    }

    // A fresh fake for each test; every test sets the domain before it makes a store.
    FakeDockSystem system;
};

TEST_F(DockSyncTest, UnchangedLayoutWritesNothing)
{
    system.setDomain(userDock(false));
    const BerthixDockStore store = system.makeStore();

    // An unchanged layout reuses the existing tiles. Mail and Notes keep identities 11 and 12, and
    // the plan's fingerprint equals the current Dock's.
    const BerthixDockSyncPlan plan = runTask(store.prepareDockSync(userLayout));
    EXPECT_FALSE(plan.forceWrite);
    EXPECT_EQ(plan.fingerprint, DockManagedState::managedFingerprint(parse(userDock(false))));
    const QList<DockPlist::Dictionary> tiles = plannedTiles(plan);
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(guidOf(tiles.at(0)), 11);
    EXPECT_EQ(guidOf(tiles.at(2)), 12);

    // Applying an unchanged plan neither imports nor restarts. It hands back the current managed
    // state and fingerprint, and syncDock then reports false.
    const BerthixDockSyncResult result = runTask(store.applyDockSync(plan));
    EXPECT_FALSE(result.didChange);
    EXPECT_EQ(result.fingerprint, plan.fingerprint);
    EXPECT_EQ(result.managedState, DockManagedState::managedStateData(parse(userDock(false))));
    EXPECT_TRUE(system.imports().isEmpty());
    EXPECT_EQ(system.countCalls(QStringLiteral("/bin/launchctl")), 0);
    EXPECT_FALSE(runTask(store.syncDock(userLayout)));
}

TEST_F(DockSyncTest, StaticOnlyAloneIsWrittenWithIdentitiesKept)
{
    system.setDomain(userDock(true));
    const BerthixDockStore store = system.makeStore();

    // Only static-only differs from what the plan writes, so no fresh identities are forced, yet
    // applying still changes the Dock.
    const BerthixDockSyncPlan plan = runTask(store.prepareDockSync(userLayout));
    EXPECT_FALSE(plan.forceWrite);
    const BerthixDockSyncResult result = runTask(store.applyDockSync(plan));
    EXPECT_TRUE(result.didChange);
    EXPECT_EQ(result.fingerprint, plan.fingerprint);

    ASSERT_EQ(system.imports().size(), 1);
    const DockPlist::Dictionary written = parse(system.imports().front());
    EXPECT_EQ(*DockPlist::entry(written, QStringLiteral("static-only")), DockPlist::Value::boolean(false));
    // The writer is handed the whole Dock: keys Berthix does not manage stay as they were.
    EXPECT_EQ(*DockPlist::entry(written, QStringLiteral("tilesize")), DockPlist::Value::integer(48));
    const QList<DockPlist::Dictionary> tiles = DockTiles::pinnedTiles(written);
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(guidOf(tiles.at(0)), 11);
    EXPECT_EQ(*DockPlist::entry(tileData(tiles.at(0)), QStringLiteral("custom-key")),
              DockPlist::Value::text(QStringLiteral("kept")));
    // Exactly one restart of the Dock service in the user's gui/ domain follows the import.
    EXPECT_EQ(system.countCalls(QStringLiteral("/bin/launchctl kickstart -k -p gui/")), 1);
    // One export for the apply, three matching reads for the verification.
    EXPECT_EQ(system.countCalls(QStringLiteral("/usr/bin/defaults export")), 2 + 3);
}

TEST_F(DockSyncTest, RenewalAndChangedLayoutsGiveFreshDistinctIdentities)
{
    const QList<QList<BerthixDockLayoutItem>> layouts = {
        userLayout,
        userLayout + QList<BerthixDockLayoutItem>{BerthixDockLayoutItem::fromApp(safariApp)},
    };
    for (qsizetype index = 0; index < layouts.size(); ++index) {
        SCOPED_TRACE(index);
        system.setDomain(userDock(false));
        const bool renew = index == 0; // the unchanged layout renews only when asked to
        // Both plans must force a write: index 0 because renewal is asked for, index 1 because
        // Safari was added.
        const BerthixDockSyncPlan plan = runTask(system.makeStore().prepareDockSync(layouts.at(index), renew));
        EXPECT_TRUE(plan.forceWrite);

        QSet<std::int64_t> identities;
        for (const DockPlist::Dictionary &tile : plannedTiles(plan)) {
            if (DockTiles::separatorType(tile))
                continue;
            const std::optional<std::int64_t> identity = guidOf(tile);
            ASSERT_TRUE(identity.has_value());
            // Fresh identities lie between 1 and 4294967295, the unsigned 32-bit range. They also
            // avoid the listed values, which include every identity already in userDock.
            EXPECT_GE(*identity, 1);
            EXPECT_LE(*identity, 4294967295LL);
            EXPECT_FALSE((QSet<std::int64_t>{7, 11, 12, 13, 14}).contains(*identity));
            identities.insert(*identity);
        }
        // All identities are distinct, one per non-separator item: 2 for the first layout and 3
        // for the second.
        EXPECT_EQ(identities.size(), layouts.at(index).size() - 1);
    }
}

TEST_F(DockSyncTest, TilesAreBuiltAsTheDockWritesThem)
{
    BerthixTesting::TemporaryDirectory folder;
    // The directory name has a space and a percent sign, so building the tile and reading appPath
    // back must carry those characters through unchanged.
    const QString movedPath = folder.createDirectory(QStringLiteral("Apps/Mail Copy 100%.app"));
    const BerthixDockApp movedMail = app(mailApp.bundleID(), movedPath, QStringLiteral("Mail"));
    system.setDomain(userDock(false));

    const QList<BerthixDockLayoutItem> layout = {
        BerthixDockLayoutItem::fromApp(movedMail),
        BerthixDockLayoutItem::separator(QStringLiteral("spacer")),
        BerthixDockLayoutItem::persisted(QStringLiteral("org.example.nameless"), QStringLiteral("/Applications/X.app"),
                                         std::nullopt, std::nullopt, QStringLiteral("app")),
        BerthixDockLayoutItem::fromApp(notesApp),
        BerthixDockLayoutItem::fromApp(notesApp),
    };
    // Notes appears twice in the layout, and both items become tiles.
    const QList<DockPlist::Dictionary> tiles = plannedTiles(runTask(system.makeStore().prepareDockSync(layout)));
    ASSERT_EQ(tiles.size(), 4); // the item without a display name is left out

    // A moved application is built new: no old bookmark, no old keys; a bookmark of its own since it exists.
    const DockPlist::Dictionary &moved = tileData(tiles.at(0));
    EXPECT_EQ(*DockPlist::entry(tiles.at(0), QStringLiteral("tile-type")),
              DockPlist::Value::text(QStringLiteral("file-tile")));
    // Nothing of the old Mail tile carries over: the custom key is gone, and the new bookmark
    // differs from the old bookmark data.
    EXPECT_EQ(DockPlist::entry(moved, QStringLiteral("custom-key")), nullptr);
    ASSERT_NE(DockPlist::entry(moved, QStringLiteral("book")), nullptr);
    EXPECT_NE(*DockPlist::entry(moved, QStringLiteral("book")), DockPlist::Value::data(QByteArray("book")));
    EXPECT_EQ(DockTiles::appPath(moved), movedPath);
    EXPECT_EQ(*DockPlist::entry(moved, QStringLiteral("file-label")), DockPlist::Value::text(QStringLiteral("Mail")));
    EXPECT_EQ(*DockPlist::entry(moved, QStringLiteral("file-type")), DockPlist::Value::integer(41));
    EXPECT_EQ(*DockPlist::entry(moved, QStringLiteral("dock-extra")), DockPlist::Value::boolean(false));
    EXPECT_EQ(*DockPlist::entry(moved, QStringLiteral("is-beta")), DockPlist::Value::boolean(false));
    // The modification date is read from the file system through fileModificationDateSeconds. The
    // parent folder exists, so its date is non-zero.
    EXPECT_EQ(*DockPlist::entry(moved, QStringLiteral("file-mod-date")),
              DockPlist::Value::integer(DockTiles::fileModificationDateSeconds(movedPath)));
    EXPECT_NE(*DockPlist::entry(moved, QStringLiteral("parent-mod-date")), DockPlist::Value::integer(0));

    // A separator is its tile type and nothing else.
    DockPlist::Dictionary spacer;
    spacer.set(QStringLiteral("tile-type"), DockPlist::Value::text(QStringLiteral("spacer-tile")));
    EXPECT_EQ(tiles.at(1), spacer);

    // Both Notes items start from the Dock's one Notes tile; nothing exists at its path, so it has no bookmark.
    for (const DockPlist::Dictionary &notes : {tiles.at(2), tiles.at(3)}) {
        EXPECT_EQ(DockTiles::appPath(tileData(notes)), notesApp.path());
        EXPECT_EQ(DockPlist::entry(tileData(notes), QStringLiteral("book")), nullptr);
        EXPECT_EQ(*DockPlist::entry(tileData(notes), QStringLiteral("file-mod-date")), DockPlist::Value::integer(0));
    }
}

TEST_F(DockSyncTest, EmptyLayoutEmptiesThePinnedTiles)
{
    system.setDomain(userDock(false));
    // An empty layout still counts as a change: the written domain keeps a persistent-apps key
    // that holds no tiles, rather than dropping the key.
    EXPECT_TRUE(runTask(system.makeStore().syncDock({})));
    const DockPlist::Dictionary written = parse(system.imports().value(0));
    ASSERT_NE(DockPlist::entry(written, QStringLiteral("persistent-apps")), nullptr);
    EXPECT_TRUE(DockTiles::pinnedTiles(written).isEmpty());
}

struct VerificationCase
{
    const char *name;
    // For each read after the import in turn, whether the fake returns the old Dock; once the list
    // runs out, reads return the written one.
    QList<bool> staleReads;
    int expectedReads; // exports after the write
    bool verified;
};

void PrintTo(const VerificationCase &verificationCase, std::ostream *stream)
{
    *stream << verificationCase.name;
}

class DockVerificationTest : public ::testing::TestWithParam<VerificationCase>
{
};

TEST_P(DockVerificationTest, NeedsThreeMatchingReadsInARow)
{
    FakeDockSystem system;
    system.setDomain(userDock(true));
    system.staleReadsAfterImport(GetParam().staleReads);
    QList<double> pauses;
    // The first callable answers every wait with a single process identifier, 4242. The second
    // records each pause length in seconds.
    const BerthixDockStore store =
        system.makeWaitingStore([](std::chrono::milliseconds) { return QSet<std::int32_t>{4242}; },
                                [&pauses](double seconds) { pauses.append(seconds); });

    const BerthixDockSyncPlan plan = runTask(store.prepareDockSync(userLayout));
    if (GetParam().verified) {
        EXPECT_TRUE(runTask(store.applyDockSync(plan)).didChange);
    } else {
        try {
            runTask(store.applyDockSync(plan));
            FAIL() << "verified a Dock that never settled";
        } catch (const BerthixDockStoreError &error) {
            EXPECT_EQ(error.errorCase(), BerthixDockStoreError::Case::verificationFailed);
        }
    }
    // Reads stop once three in a row match, or after 20 when the Dock never settles. A 0.1 second
    // pause separates each pair of consecutive reads, so there are always one fewer pauses than
    // reads.
    EXPECT_EQ(system.countCalls(QStringLiteral("/usr/bin/defaults export")), 2 + GetParam().expectedReads);
    EXPECT_EQ(pauses, QList<double>(GetParam().expectedReads - 1, 0.1));
}

// Marks every third read stale, starting with the first. At most two fresh reads then ever come in
// a row, so verification cannot succeed; for 6 the pattern is stale, fresh, fresh, stale, fresh,
// fresh.
QList<bool> alternating(int count)
{
    QList<bool> stale;
    for (int index = 0; index < count; ++index)
        stale.append(index % 3 == 0);
    return stale;
}

// interruptedRun: two matching reads, then a stale read resets the count, then three more match,
// six reads in all.
INSTANTIATE_TEST_SUITE_P(Reads, DockVerificationTest,
                         ::testing::Values(VerificationCase{"settledAtOnce", {}, 3, true},
                                           VerificationCase{"oldStateFirst", {true}, 4, true},
                                           VerificationCase{"interruptedRun", {false, false, true}, 6, true},
                                           VerificationCase{"neverSettles", alternating(20), 20, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DockSyncTest, FailuresOfTheWriteAndRestartPassThrough)
{
    system.setDomain(userDock(true));
    // Kickstart output with no process identifier makes the restart fail with commandFailed, after
    // the import has already happened.
    system.setKickstartOutput("service restarted\n");
    try {
        runTask(system.makeStore().syncDock(userLayout));
        FAIL() << "a restart without a process identifier passed";
    } catch (const BerthixDockStoreError &error) {
        EXPECT_EQ(error, BerthixDockStoreError::commandFailed(
                             QStringLiteral("launchctl kickstart did not return the Dock process identifier")));
    }
    // The Dock was written before the restart failed.
    EXPECT_EQ(system.imports().size(), 1);

    FakeDockSystem failing;
    // A domain whose root is an array is refused while planning, as an invalid Dock plist.
    failing.setDomain("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    try {
        runTask(failing.makeStore().prepareDockSync(userLayout));
        FAIL() << "planned over a Dock that is not a dictionary";
    } catch (const BerthixDockStoreError &error) {
        EXPECT_EQ(error.errorCase(), BerthixDockStoreError::Case::invalidDockPlist);
    }

    BerthixDockSyncPlan broken;
    // A plan whose managed state is an array is refused as an invalid managed state when it is
    // applied.
    broken.managedState = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
    try {
        runTask(system.makeStore().applyDockSync(broken));
        FAIL() << "applied a managed state that is not a dictionary";
    } catch (const BerthixDockStoreError &error) {
        EXPECT_EQ(error.errorCase(), BerthixDockStoreError::Case::invalidManagedDockState);
    }
}

} // namespace
