/*
 * Checks how the dock strip view turns successive snapshots into tile views. It covers which tiles
 * are reused by identity, when they are created, updated or animated, how the row scales to fit,
 * and what the strip shows to accessibility and when empty. The fixture puts the strip inside a
 * shown window so size changes reach it at once. Counters on the strip and tiles, such as render,
 * creation and presentation update counts, show how much work each update did.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QAccessible>

#include <CoreUI/Style/DisplayOptions.h>
#include <TestSupport/EventLoop.h>

#include <BerthixUI/DockStrip/DockAccessoryTileView.h>
#include <BerthixUI/DockStrip/DockStripView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>

#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

QList<BerthixDockStripItem> apps(std::initializer_list<const char *> names)
{
    QList<BerthixDockStripItem> items;
    for (const char *name : names)
        items.append(appIcon(QString::fromUtf8(name), items.size()));
    return items;
}

BerthixDockPreviewAccessory folder(QList<BerthixDockStackPreviewItem> previews)
{
    // A persistent folder accessory whose directory presentation carries the given previews; the
    // previews are the only part the tests vary.
    return BerthixDockPreviewAccessory(
        BerthixDockPreviewAccessoryKind::persistentOther, QStringLiteral("system:persistent-other:docs"),
        QStringLiteral("Documents"), QStringLiteral("/Users/me/Documents"), std::nullopt,
        BerthixDockDirectoryPresentation(QStringLiteral("directory-tile"), 0, 1, 1, std::move(previews)));
}

class DockStripViewTest : public ::testing::Test
{
protected:
    // Shown in a window, so size changes reach the strip at once, as they do on screen.
    DockStripViewTest()
    {
        window.resize(2100, 300);
        window.show();
        strip.resize(800, 100);
        strip.show();
    }

    void show(const QList<BerthixDockStripItem> &items, bool isEditing = false, const QSet<QString> &running = {},
              qint64 revision = 0)
    {
        strip.update(items, running, {}, revision, BerthixDockStripConfiguration::layoutPreview(isEditing, 58));
    }

    QWidget window;
    // The window owns the strip through its parent and deletes it when the fixture's window is
    // destroyed.
    BerthixDockStripView &strip = *new BerthixDockStripView(&window);
};

TEST_F(DockStripViewTest, AnUnsizedStripRendersOnceItIsLaidOut)
{
    strip.resize(0, 0);
    show(apps({"Mail", "Maps", "Notes"}));
    // With no size nothing is laid out, so no tiles exist and no render is counted.
    EXPECT_TRUE(strip.arrangedItemViews().isEmpty());
    EXPECT_EQ(strip.tileSetRenderCount(), 0);

    strip.resize(600, 100);
    EXPECT_EQ(strip.arrangedItemViews().size(), 3);
    // The resize alone renders the held snapshot once, creating one tile per item.
    EXPECT_EQ(strip.tileSetRenderCount(), 1);
    EXPECT_EQ(strip.createdTileCount(), 3);
    EXPECT_FALSE(strip.isShowingEmptyState());

    // A size change within a point renders nothing again.
    strip.resize(600, 100);
    EXPECT_EQ(strip.tileSetRenderCount(), 1);
}

TEST_F(DockStripViewTest, TheSameSnapshotTwiceChangesNoTile)
{
    show(apps({"Mail", "Maps"}));
    const QList<BerthixDockStripTile *> before = strip.arrangedItemViews();
    const int updates = strip.tileViews()[0]->presentationUpdateCount();

    show(apps({"Mail", "Maps"}));
    // An equal snapshot keeps every view and sends no tile a new presentation.
    EXPECT_EQ(strip.arrangedItemViews(), before);
    EXPECT_EQ(strip.createdTileCount(), 2);
    EXPECT_EQ(strip.tileViews()[0]->presentationUpdateCount(), updates);
}

// Tiles keep their pictures through a new icon revision, so a revision alone touches no tile; what changes with or
// after it still shows.
TEST_F(DockStripViewTest, ARaisedIconRevisionAloneTouchesNoTile)
{
    show(apps({"Mail", "Maps"}));
    const QList<BerthixDockStripTile *> before = strip.arrangedItemViews();
    const int updates = strip.tileViews()[1]->presentationUpdateCount();

    show(apps({"Mail", "Maps"}), false, {}, 7);
    EXPECT_EQ(strip.iconRevision(), 7);
    EXPECT_EQ(strip.arrangedItemViews(), before);
    EXPECT_EQ(strip.tileViews()[1]->presentationUpdateCount(), updates);

    // A running change arriving with a new revision still reaches Maps.
    show(apps({"Mail", "Maps"}), false, {QStringLiteral("com.example.maps")}, 8);
    EXPECT_EQ(strip.iconRevision(), 8);
    EXPECT_TRUE(strip.tileViews()[1]->isRunning());
    show(apps({"Mail", "Maps", "Notes"}), false, {QStringLiteral("com.example.maps")}, 8);
    EXPECT_EQ(strip.arrangedItemViews().size(), 3);
}

TEST_F(DockStripViewTest, ARunningSetChangeUpdatesTheSameTiles)
{
    show(apps({"Mail", "Maps"}));
    const QList<BerthixDockStripTile *> before = strip.arrangedItemViews();

    show(apps({"Mail", "Maps"}), false, {QStringLiteral("com.example.maps")});
    // Only the running state differs, so the views stay and Maps gets one presentation update.
    EXPECT_EQ(strip.arrangedItemViews(), before);
    EXPECT_EQ(strip.createdTileCount(), 2);
    EXPECT_FALSE(strip.tileViews()[0]->isRunning());
    EXPECT_TRUE(strip.tileViews()[1]->isRunning());
    EXPECT_EQ(strip.tileViews()[1]->presentationUpdateCount(), 1);
}

TEST_F(DockStripViewTest, ContentChangesUnderTheSameIdentitiesReuseEveryTile)
{
    show(apps({"Mail", "Maps"}));
    const QList<BerthixDockStripTile *> before = strip.arrangedItemViews();

    show(apps({"Mail", "Maps"}), false, {}, 5);
    QList<BerthixDockStripItem> renamed = apps({"Mail"});
    const BerthixDockIconItem maps = BerthixDockIconItem::fromApp(
        BerthixDockApp(QStringLiteral("com.example.maps"), QStringLiteral("/Applications/Maps.app"),
                       QStringLiteral("Maps Pro"), std::nullopt, std::nullopt, 0, std::nullopt));
    renamed.append(BerthixDockStripItem::icon({maps, maps.identity(), 1, BerthixDockItemEditBehavior::editable}));
    // Maps keeps its bundle ID under a new name, so its identity is unchanged.
    show(renamed, false, {}, 5);

    EXPECT_EQ(strip.arrangedItemViews(), before);
    EXPECT_EQ(strip.createdTileCount(), 2);
    // The reused view shows the new name.
    EXPECT_EQ(strip.tileViews()[1]->accessibleName(), QStringLiteral("Maps Pro"));
}

TEST_F(DockStripViewTest, OneAppendInEditModePopsInOneNewTile)
{
    struct Case
    {
        const char *name;
        bool isEditing;
        std::initializer_list<const char *> next;
        int created;
        int pops;
    };
    // Only a single appended item while editing pops in; two appends, viewing or a removal create
    // tiles, if any, without the pop.
    const Case cases[] = {
        {"one append while editing", true, {"A", "B", "C", "D", "E", "F"}, 1, 1},
        {"two appends while editing", true, {"A", "B", "C", "D", "E", "F", "G"}, 2, 0},
        {"one append while viewing", false, {"A", "B", "C", "D", "E", "F"}, 1, 0},
        {"one removed from the middle", true, {"A", "B", "D", "E"}, 0, 0},
    };
    for (const Case &change : cases) {
        SCOPED_TRACE(change.name);
        BerthixDockStripView view;
        view.resize(800, 100);
        view.update(apps({"A", "B", "C", "D", "E"}), {}, {}, 0,
                    BerthixDockStripConfiguration::layoutPreview(change.isEditing));
        const QList<BerthixDockStripTile *> before = view.arrangedItemViews();

        view.update(apps(change.next), {}, {}, 0, BerthixDockStripConfiguration::layoutPreview(change.isEditing));
        // Five tiles exist before the update, so the count past 5 is what the update created.
        EXPECT_EQ(view.createdTileCount(), 5 + change.created);
        EXPECT_EQ(view.insertionAnimationCount(), change.pops);
        const QList<BerthixDockStripTile *> after = view.arrangedItemViews();
        ASSERT_EQ(after.size(), static_cast<qsizetype>(change.next.size()));
        for (BerthixDockStripTile *tile : after) {
            if (before.contains(tile))
                continue;
            // Reused tiles are skipped; each new one must sit at or after index 5, past the first
            // snapshot.
            EXPECT_GE(after.indexOf(tile), 5) << "only appended tiles are new";
        }
    }
}

TEST_F(DockStripViewTest, AnInsertedTilePopsUnlessMotionIsReduced)
{
    show(apps({"A", "B"}), true);
    show(apps({"A", "B", "C"}), true);
    BerthixIconItemTileView *inserted = strip.tileViews()[2];
    // The pop may start only once the event loop runs, so the test waits for it.
    ASSERT_TRUE(BerthixTesting::runUntil([inserted] { return inserted->isPopping(); }));
    EXPECT_FALSE(strip.tileViews()[0]->isPopping());

    QZDisplayOptions::shared().setReduceMotion(true);
    show(apps({"A", "B", "C", "D"}), true);
    BerthixIconItemTileView *quiet = strip.tileViews()[3];
    // Runs pending events so a queued pop would have started before the check.
    QCoreApplication::processEvents();
    QZDisplayOptions::shared().setReduceMotion(false);
    EXPECT_FALSE(quiet->isPopping());
    EXPECT_EQ(quiet->opacity(), 1);
    // With motion reduced, the new tile shows fully at once and still wiggles in edit mode.
    EXPECT_TRUE(quiet->isWiggling());
}

TEST_F(DockStripViewTest, SwappedAndDuplicateItemsKeepTheirViews)
{
    QList<BerthixDockStripItem> items = apps({"A", "B"});
    // A second item made from A, at draft index 2.
    items.append(appIcon(QStringLiteral("A"), 2));
    show(items);
    const QList<BerthixDockStripTile *> before = strip.arrangedItemViews();

    QList<BerthixDockStripItem> swapped{items[1], items[0], items[2]};
    show(swapped);
    // Views follow their items through the swap, and the duplicate keeps its own view.
    EXPECT_EQ(strip.arrangedItemViews(), (QList<BerthixDockStripTile *>{before[1], before[0], before[2]}));
    EXPECT_EQ(strip.createdTileCount(), 3);
}

TEST_F(DockStripViewTest, AChangedAccessoryOrKindGetsANewView)
{
    const BerthixDockStackPreviewItem a(QStringLiteral("/d/a"), QStringLiteral("a"), QStringLiteral("1"));
    const BerthixDockStackPreviewItem b(QStringLiteral("/d/b"), QStringLiteral("b"), QStringLiteral("1"));
    QList<BerthixDockStripItem> items = apps({"Mail"});
    items.append(BerthixDockStripItem::accessory(folder({a})));
    show(items);
    const QList<BerthixDockStripTile *> before = strip.arrangedItemViews();

    items[1] = BerthixDockStripItem::accessory(folder({a, b}));
    // Only the folder's previews differ, yet it gets a new view while Mail keeps its own.
    show(items);
    EXPECT_EQ(strip.arrangedItemViews()[0], before[0]);
    EXPECT_NE(strip.arrangedItemViews()[1], before[1]);

    // An accessory under an icon's identity is never drawn by the icon's view.
    const BerthixDockPreviewAccessory impostor(BerthixDockPreviewAccessoryKind::persistentOther,
                                               QStringLiteral("app:com.example.mail"), QStringLiteral("Mail"),
                                               std::nullopt, std::nullopt, std::nullopt);
    const BerthixDockStripTile *mailView = strip.arrangedItemViews()[0];
    show({BerthixDockStripItem::accessory(impostor), items[1]});
    EXPECT_NE(strip.arrangedItemViews()[0], mailView);
    // The impostor takes the first place and is drawn by a new accessory view.
    EXPECT_EQ(strip.arrangedItemViews()[0]->kind(), BerthixDockStripTile::Kind::accessory);
}

TEST_F(DockStripViewTest, ANarrowerStripShrinksTheSameTiles)
{
    const QList<BerthixDockStripItem> items = apps({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
    strip.resize(2000, 100);
    show(items);
    const QList<BerthixDockStripTile *> before = strip.arrangedItemViews();
    // At 2000 wide the ten tiles fit at full scale, each 58 wide.
    EXPECT_DOUBLE_EQ(strip.renderedScale(), 1);
    EXPECT_DOUBLE_EQ(before[0]->tileSize().width(), 58);

    strip.resize(400, 100);
    EXPECT_EQ(strip.arrangedItemViews(), before);
    EXPECT_LT(strip.renderedScale(), 1);
    // Tiles, the glass corner radius of 22 and the glass geometry all scale by the same factor,
    // within small tolerances.
    EXPECT_NEAR(before[0]->tileSize().width(), 58 * strip.renderedScale(), 0.011);
    EXPECT_NEAR(strip.glassBackground().cornerRadius(), 22 * strip.renderedScale(), 0.0011);
    EXPECT_NEAR(strip.glassBackground().geometryScale(), strip.renderedScale(), 0.0011);
    // The row fits inside the strip instead of scrolling.
    EXPECT_LE(strip.renderedCanvasFrame().width(), 400);
    EXPECT_GE(strip.renderedViewFrames().first().left(), 0);
    // The 0.01 of slack allows for rounding at the right edge.
    EXPECT_LE(strip.renderedViewFrames().last().right(), 400.01);
}

TEST_F(DockStripViewTest, EachTileIsOneAccessibleButton)
{
    QList<BerthixDockStripItem> items{BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::finder())};
    items.append(apps({"Mail", "Maps"}));
    show(items);
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&strip);
    ASSERT_NE(interface, nullptr);
    ASSERT_EQ(interface->childCount(), 3);
    // Children follow the row order, with the Finder accessory first; each tile is a button named
    // after its item.
    EXPECT_EQ(interface->child(1)->role(), QAccessible::Button);
    EXPECT_EQ(interface->child(1)->text(QAccessible::Name), QStringLiteral("Mail"));
    EXPECT_EQ(interface->child(0)->text(QAccessible::Name), BerthixDockPreviewAccessory::finder().displayName());
    EXPECT_EQ(interface->indexOfChild(interface->child(2)), 2);

    show(apps({"Maps"}));
    // The accessible children follow the next snapshot.
    EXPECT_EQ(interface->childCount(), 1);
    EXPECT_EQ(interface->child(0)->text(QAccessible::Name), QStringLiteral("Maps"));
}

TEST_F(DockStripViewTest, AnEmptyStripShowsItsEmptyText)
{
    // A strip that has never been given items shows the empty state.
    EXPECT_TRUE(strip.isShowingEmptyState());
    show(apps({"A"}));
    EXPECT_FALSE(strip.isShowingEmptyState());
    show({});
    // Clearing the items removes every tile and brings the empty state back.
    EXPECT_TRUE(strip.isShowingEmptyState());
    EXPECT_TRUE(strip.arrangedItemViews().isEmpty());
    show(apps({"A"}));
    EXPECT_FALSE(strip.isShowingEmptyState());
}

} // namespace
