/*
 * Tests BerthixDockPreviewView as a layer over its BerthixDockStripView. update passes snapshots
 * and settings down to the strip, and the strip's edit callbacks come back out as the view's own
 * callbacks with layout items. The image provider is handed straight through.
 */
#include <gtest/gtest.h>

#include <BerthixUI/DockStrip/DockPreviewView.h>
#include <BerthixUI/DockStrip/DockStripView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>

#include "FakeImageProvider.h"
#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

TEST(DockPreviewViewTest, ShowsTheDraftBetweenTheDocksAccessories)
{
    BerthixDockPreviewView preview;
    preview.resize(700, 100);
    const QList<BerthixDockPreviewItemSnapshot> snapshots{
        {QStringLiteral("a"), BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
         BerthixDockPreviewItemOwnership::profile(0)},
        {QStringLiteral("b"), BerthixDockLayoutItem::fromApp(app(QStringLiteral("Maps"))),
         BerthixDockPreviewItemOwnership::transientRunning()}};
    // Per the checks below, the 1 becomes the strip's draftItemCount and true turns on edit mode.
    preview.update(snapshots, 1, {QStringLiteral("com.example.maps")}, {}, 0, true,
                   BerthixDockPresentationSettings::systemDefault());

    const BerthixDockStripView &strip = preview.stripView();
    // Two snapshots plus the Finder, divider and Trash give five rendered items.
    EXPECT_EQ(strip.renderedItemCount(), 5);
    EXPECT_EQ(strip.configuration().mode, BerthixItemDisplayMode::edit);
    EXPECT_EQ(strip.configuration().draftItemCount, 1);
    // With the default settings, the cap is the Dock's 48-point tile over the 58-point icon base.
    EXPECT_NEAR(strip.configuration().maximumScale, 48.0 / 58.0, 1e-9);
    const QList<BerthixDockStripTile *> views = strip.arrangedItemViews();
    const BerthixDockStripTile::Kind kinds[] = {BerthixDockStripTile::Kind::accessory, BerthixDockStripTile::Kind::icon,
                                                BerthixDockStripTile::Kind::icon, BerthixDockStripTile::Kind::divider,
                                                BerthixDockStripTile::Kind::accessory};
    ASSERT_EQ(views.size(), 5);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(views[index]->kind(), kinds[index]) << index;
}

TEST(DockPreviewViewTest, ForwardsTheStripsEditsAsLayoutItems)
{
    BerthixDockPreviewView preview;
    QStringList calls;
    // Each callback logs its call; insert reports the item type and pin reports the bundle ID.
    preview.onInsertItem = [&calls](const BerthixDockLayoutItem &item, qsizetype index) {
        calls.append(QStringLiteral("insert %1 %2").arg(*item.itemType()).arg(index));
    };
    preview.onPinItem = [&calls](const BerthixDockLayoutItem &item, qsizetype index) {
        calls.append(QStringLiteral("pin %1 %2").arg(*item.bundleID()).arg(index));
    };
    preview.onRemoveItem = [&calls](qsizetype index) { calls.append(QStringLiteral("remove %1").arg(index)); };
    preview.onMoveItemToIndex = [&calls](qsizetype from, qsizetype to) {
        calls.append(QStringLiteral("move %1 %2").arg(from).arg(to));
    };

    BerthixDockStripView &strip = preview.stripView();
    const BerthixDockIconItem mail = BerthixDockIconItem::fromApp(app(QStringLiteral("Mail")));
    // The strip is driven with a dock icon item, and the view must convert it to the layout item
    // its callbacks expect.
    strip.onInsertItem(mail, 2);
    strip.onPinItem(mail, 4);
    strip.onRemoveItem(1);
    strip.onMoveItemToIndex(0, 3);
    // With onRemoveItem cleared, the strip's remove call is dropped, so the log keeps only its
    // first four entries.
    preview.onRemoveItem = nullptr;
    strip.onRemoveItem(5);
    EXPECT_EQ(calls, texts({"insert app 2", "pin com.example.mail 4", "remove 1", "move 0 3"}));
}

TEST(DockPreviewViewTest, HandsTheImageProviderToTheStrip)
{
    BerthixDockPreviewView preview;
    FakeImageProvider images;
    preview.setImageProvider(images.provider());
    EXPECT_TRUE(static_cast<bool>(preview.stripView().imageProvider()));
    // Clearing the provider on the view clears it on the strip as well.
    preview.setImageProvider(nullptr);
    EXPECT_FALSE(static_cast<bool>(preview.stripView().imageProvider()));
}

} // namespace
