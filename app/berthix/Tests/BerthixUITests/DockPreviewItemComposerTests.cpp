/*
 * Tests how BerthixDockPreviewItemComposer turns preview snapshots into strip items. With the
 * system default settings, the tiles sit between a Finder accessory and a section divider followed
 * by the Trash. Each icon takes its identity, draft index and edit behaviour from its snapshot's
 * ownership. Incomplete items are dropped while duplicate identities are kept.
 */
#include <gtest/gtest.h>

#include <BerthixUI/DockStrip/DockPreviewItemComposer.h>

#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

// Packs identity, layout item and ownership into the aggregate that the composer reads.
BerthixDockPreviewItemSnapshot snapshot(const QString &identity, const BerthixDockLayoutItem &item,
                                        BerthixDockPreviewItemOwnership ownership)
{
    return {identity, item, ownership};
}

BerthixDockPresentationSettings withoutAccessories()
{
    // Used where a test wants the icon items alone; the single-item results below show that no
    // accessory tiles are added.
    return BerthixDockPresentationSettings(48, BerthixDockScreenEdge::bottom, false, 64, {}, {});
}

TEST(DockPreviewItemComposerTest, FramesTheTilesWithTheDocksAccessories)
{
    // Even with no snapshots, the defaults yield three accessories: Finder, divider and Trash, in
    // that order.
    const QList<BerthixDockStripItem> items =
        BerthixDockPreviewItemComposer::items({}, BerthixDockPresentationSettings::systemDefault());
    ASSERT_EQ(items.size(), 3);
    const BerthixDockPreviewAccessoryKind kinds[] = {BerthixDockPreviewAccessoryKind::finder,
                                                     BerthixDockPreviewAccessoryKind::sectionDivider,
                                                     BerthixDockPreviewAccessoryKind::trash};
    for (int index = 0; index < 3; ++index) {
        ASSERT_NE(items[index].accessoryPayload(), nullptr);
        EXPECT_EQ(items[index].accessoryPayload()->kind(), kinds[index]);
    }

    // One tile lands at index 1, after the Finder, and the Trash stays last, giving four items.
    const QList<BerthixDockStripItem> framed = BerthixDockPreviewItemComposer::items(
        {snapshot(QStringLiteral("tile"), BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
                  BerthixDockPreviewItemOwnership::profile(0))},
        BerthixDockPresentationSettings::systemDefault());
    ASSERT_EQ(framed.size(), 4);
    EXPECT_EQ(framed[1].identity(), QStringLiteral("tile"));
    EXPECT_EQ(framed[3].accessoryPayload()->kind(), BerthixDockPreviewAccessoryKind::trash);
}

TEST(DockPreviewItemComposerTest, TakesIdentityAndEditBehaviourFromTheSnapshot)
{
    struct Case
    {
        const char *name;
        BerthixDockPreviewItemOwnership ownership;
        std::optional<qsizetype> draftIndex;
        BerthixDockItemEditBehavior behavior;
    };
    // profile(4) gives draft index 4 and an editable tile. transientRunning gives no index and a
    // pinnable tile. observedSystem gives no index and a locked tile.
    const Case cases[] = {
        {"profile", BerthixDockPreviewItemOwnership::profile(4), 4, BerthixDockItemEditBehavior::editable},
        {"transient running", BerthixDockPreviewItemOwnership::transientRunning(), std::nullopt,
         BerthixDockItemEditBehavior::pinnable},
        {"observed system", BerthixDockPreviewItemOwnership::observedSystem(), std::nullopt,
         BerthixDockItemEditBehavior::locked},
    };
    for (const Case &ownership : cases) {
        SCOPED_TRACE(ownership.name);
        const QList<BerthixDockStripItem> items = BerthixDockPreviewItemComposer::items(
            {snapshot(QStringLiteral("snapshot-id"), BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
                      ownership.ownership)},
            withoutAccessories());
        ASSERT_EQ(items.size(), 1);
        const BerthixDockStripIcon *icon = items[0].iconPayload();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->identity, QStringLiteral("snapshot-id"));
        // The icon holds the dock icon form of the snapshot's layout item.
        EXPECT_EQ(icon->item, BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))));
        EXPECT_EQ(icon->draftIndex, ownership.draftIndex);
        EXPECT_EQ(icon->editBehavior, ownership.behavior);
    }
}

TEST(DockPreviewItemComposerTest, DropsIncompleteTilesAndKeepsDuplicates)
{
    // A persisted app-type item whose second field is empty; the count of three below shows the
    // composer drops it.
    const BerthixDockLayoutItem noPath =
        BerthixDockLayoutItem::persisted(QStringLiteral("com.example.broken"), std::nullopt, QStringLiteral("Broken"),
                                         std::nullopt, BerthixDockLayoutItem::appItemType());
    const QList<BerthixDockStripItem> items = BerthixDockPreviewItemComposer::items(
        {snapshot(QStringLiteral("a"), BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
                  BerthixDockPreviewItemOwnership::profile(0)),
         snapshot(QStringLiteral("broken"), noPath, BerthixDockPreviewItemOwnership::profile(1)),
         snapshot(QStringLiteral("a"), BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
                  BerthixDockPreviewItemOwnership::profile(2)),
         snapshot(QStringLiteral("gap"), BerthixDockLayoutItem::separator(BerthixDockLayoutItem::smallSpacerType()),
                  BerthixDockPreviewItemOwnership::profile(3))},
        withoutAccessories());
    // Four snapshots yield three items. The broken one is gone, and both "a" items remain. The
    // second "a" keeps draft index 2 from profile(2), so indexes are not renumbered after a drop.
    // The small spacer survives as a separator icon.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].identity(), QStringLiteral("a"));
    EXPECT_EQ(items[1].identity(), QStringLiteral("a"));
    EXPECT_EQ(items[1].draftIndex(), 2);
    EXPECT_EQ(items[2].iconPayload()->item.separator(), BerthixDockSeparatorItem::small);
}

} // namespace
