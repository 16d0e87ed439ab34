/*
 * Exercises the dock accessory tile view: its frame geometry at each scale, whether it shows the
 * running dot and lock badge, and how it loads artwork through an image provider. The `stack`
 * helper builds a directory accessory whose file count and access policy each test chooses.
 * `FakeImageProvider` records every request and can answer with no image, bad bytes, or hold
 * answers behind a gate. Together these let the tests check the request order and what the tile
 * shows after loading ends.
 */
#include <gtest/gtest.h>

#include <TestSupport/EventLoop.h>

#include <BerthixUI/DockStrip/DockAccessoryTileView.h>

#include "FakeImageProvider.h"
#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

// Files are named `file0`, `file1` and so on under `/d`. The accessory id `docs` is what appears
// in the provider keys `__berthix.preview.stack.docs.N`.
BerthixDockPreviewAccessory stack(qsizetype fileCount, BerthixDockPreviewAccessoryAccessPolicy policy =
                                                           BerthixDockPreviewAccessoryAccessPolicy::fileSystem)
{
    QList<BerthixDockStackPreviewItem> files;
    for (qsizetype index = 0; index < fileCount; ++index)
        files.append({QStringLiteral("/d/file%1.txt").arg(index), QStringLiteral("file%1").arg(index), {}});
    return BerthixDockPreviewAccessory(
        BerthixDockPreviewAccessoryKind::persistentOther, QStringLiteral("docs"), QStringLiteral("Documents"),
        QStringLiteral("/Users/me/Documents"), std::nullopt,
        BerthixDockDirectoryPresentation(QStringLiteral("directory-tile"), 0, 1, 1, files), false, policy);
}

TEST(DockAccessoryTileTest, LaysOutIconDotAndBadgeByScale)
{
    BerthixDockAccessoryTileView tile(BerthixDockPreviewAccessory::finder(), 1, true, {});
    tile.setTileSize(QSizeF(58, 76));
    // At scale 1 in a 58×76 tile the icon fills the width at y 6. The 5-point dot is centred at
    // (58−5)/2 = 26.5, and the 18-point badge sits flush right at x 40.
    EXPECT_EQ(tile.iconFrame(), QRectF(0, 6, 58, 58));
    EXPECT_EQ(tile.dotFrame(), QRectF(26.5, 69, 5, 5));
    // The badge overlaps the icon's top right corner without leaving the tile.
    EXPECT_EQ(tile.lockBadgeFrame(), QRectF(40, 0.96, 18, 18));
    EXPECT_TRUE(tile.isShowingLockBadge());

    tile.setScale(0.5);
    // At scale 0.5 the icon shrinks to 29 and centres at (58−29)/2 = 14.5, and the dot to 2.5 at
    // (58−2.5)/2 = 27.75. The badge becomes 14 wide, not half of 18.
    EXPECT_EQ(tile.iconFrame(), QRectF(14.5, 3, 29, 29));
    EXPECT_EQ(tile.dotFrame(), QRectF(27.75, 34.5, 2.5, 2.5));
    EXPECT_EQ(tile.lockBadgeFrame().width(), 14);
    tile.setEditing(false);
    EXPECT_FALSE(tile.isShowingLockBadge());
}

TEST(DockAccessoryTileTest, ShowsTheRunningDotOnlyWhereTheDockDoes)
{
    BerthixDockAccessoryTileView finder(BerthixDockPreviewAccessory::finder(), 1, false, {});
    BerthixDockAccessoryTileView trash(BerthixDockPreviewAccessory::trash(), 1, false, {});
    // The Finder tile gets a visible dot while the Trash tile's dot is fully transparent.
    EXPECT_GT(finder.dotColor().alpha(), 0);
    EXPECT_EQ(trash.dotColor().alpha(), 0);
}

TEST(DockAccessoryTileTest, AsksTheProviderForTheIconThenEachStackFile)
{
    FakeImageProvider images;
    // File 0 answers with no image and file 2 with undecodable bytes, leaving file 1 as the only
    // artwork that decodes.
    images.state().answers.insert(QStringLiteral("__berthix.preview.stack.docs.0"), std::nullopt);
    images.state().answers.insert(QStringLiteral("__berthix.preview.stack.docs.2"), QByteArray("not an image"));
    BerthixDockAccessoryTileView tile(stack(5), 1, false, images.provider());
    tile.setTileSize(QSizeF(58, 76));
    // Five files yield three preview items, and only those three are requested, after the main
    // icon.
    EXPECT_EQ(tile.stackPreviewItems().size(), 3);

    ASSERT_TRUE(BerthixTesting::runUntil([&tile] { return tile.stackArtworkItemCount() > 0; }));
    EXPECT_EQ(images.state().requests, texts({"__berthix.preview.docs", "__berthix.preview.stack.docs.0",
                                              "__berthix.preview.stack.docs.1", "__berthix.preview.stack.docs.2"}));
    // Only the second file decoded: it takes the first stack position and the fan replaces the icon.
    EXPECT_EQ(tile.stackArtworkItemCount(), 1);
    EXPECT_FALSE(tile.isShowingMainIcon());
    EXPECT_EQ(tile.stackLayouts().size(), 1);
}

TEST(DockAccessoryTileTest, AGenericFolderNeverReachesTheProvider)
{
    FakeImageProvider images;
    BerthixDockAccessoryTileView tile(stack(3, BerthixDockPreviewAccessoryAccessPolicy::genericFolderIcon), 1, false,
                                      images.provider());
    // Two event-loop turns give any queued load a chance to run before asserting that nothing was
    // requested.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(images.state().requests.isEmpty());
    EXPECT_TRUE(tile.stackPreviewItems().isEmpty());
    EXPECT_TRUE(tile.isShowingMainIcon());
}

TEST(DockAccessoryTileTest, AReleasedTileAppliesNothing)
{
    FakeImageProvider images;
    // With the gate closed, the provider records requests but holds its answers until `open()`.
    images.state().gate.isOpen = false;
    auto tile = std::make_unique<BerthixDockAccessoryTileView>(stack(1), 1, false, images.provider());
    // Waits until the main-icon request is made, then destroys the tile while that answer is still
    // held.
    ASSERT_TRUE(BerthixTesting::runUntil([&images] { return images.state().requests.size() == 1; }));
    tile.reset();
    images.state().gate.open();
    // The load ends quietly: it neither asks for the stack file nor touches the released tile.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    // A second request would mean the load went on to the stack file after its tile was gone.
    EXPECT_EQ(images.state().requests.size(), 1);
}

} // namespace
