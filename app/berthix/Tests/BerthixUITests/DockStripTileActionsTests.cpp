/*
 * Checks how an edited strip turns tile gestures, keys, badge clicks and context menus into its
 * hooks, and how it configures each tile. HookLog records each hook call as one line of text, so a
 * test compares order and arguments in one list. The mixed row holds the Finder accessory, Mail at
 * draft index 3, a small separator at 4, pinnable Maps and locked Clock. The fixture shows it
 * editing a nine-tile draft, and tileViews holds only the four icon tiles, so Mail is tiles[0].
 */
#include <gtest/gtest.h>

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <CoreUI/Style/DisplayOptions.h>

#include <BerthixUI/DockStrip/DockStripView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>

#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

struct HookLog
{
    QStringList calls;

    void attach(BerthixDockStripView &strip)
    {
        strip.onRemoveItem = [this](qsizetype index) { calls.append(QStringLiteral("remove %1").arg(index)); };
        strip.onMoveItem = [this](qsizetype index, BerthixMoveDirection direction) {
            calls.append(
                QStringLiteral("move %1 %2")
                    .arg(index)
                    .arg(direction == BerthixMoveDirection::left ? QStringLiteral("left") : QStringLiteral("right")));
        };
        strip.onPinItem = [this](const BerthixDockIconItem &item, qsizetype index) {
            // Pins are logged by the item's identity, which for an app is app: followed by its
            // bundle ID.
            calls.append(QStringLiteral("pin %1 %2").arg(item.identity()).arg(index));
        };
        strip.onChangeIcon = [this](const QString &bundleID) { calls.append(QStringLiteral("change ") + bundleID); };
        strip.onResetIcon = [this](const QString &bundleID) { calls.append(QStringLiteral("reset ") + bundleID); };
    }
};

// Finder, two draft tiles, a running application outside the draft and a Dock item the system keeps.
QList<BerthixDockStripItem> mixedRow()
{
    return {BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::finder()), appIcon(QStringLiteral("Mail"), 3),
            separatorIcon(BerthixDockSeparatorItem::small, 4),
            appIcon(QStringLiteral("Maps"), std::nullopt, BerthixDockItemEditBehavior::pinnable),
            appIcon(QStringLiteral("Clock"), std::nullopt, BerthixDockItemEditBehavior::locked)};
}

void fire(const std::function<void()> &action)
{
    // A missing action fails the test here; ASSERT_TRUE returns only from fire, so the caller goes
    // on with its next step.
    ASSERT_TRUE(action);
    action();
}

// The mixed row while editing a draft of nine tiles, with every hook logged.
class EditedStripTest : public ::testing::Test
{
protected:
    EditedStripTest()
    {
        strip.resize(800, 100);
        log.attach(strip);
        // A pin from outside the draft lands at 9, the end of this nine-tile draft, as the logged
        // pins show.
        strip.update(mixedRow(), {}, {}, 0, BerthixDockStripConfiguration::layoutPreview(true, 58, 9));
        tiles = strip.tileViews();
    }

    BerthixDockStripView strip;
    HookLog log;
    QList<BerthixIconItemTileView *> tiles;
};

TEST_F(EditedStripTest, TileGesturesBecomeDraftIndices)
{
    ASSERT_EQ(tiles.size(), 4);

    const BerthixIconItemTileActions &mail = tiles[0]->actions();
    fire(mail.remove);
    // Mail's actions report its draft index 3, not its position 1 in the row.
    fire(mail.moveLeft);
    fire(mail.moveRight);
    fire(mail.changeIcon);
    fire(mail.resetIcon);
    EXPECT_FALSE(mail.add);

    const BerthixIconItemTileActions &spacer = tiles[1]->actions();
    // The separator offers the icon actions, but they reach no hook; the log has no entry for
    // them.
    fire(spacer.changeIcon);
    fire(spacer.resetIcon);

    const BerthixIconItemTileActions &maps = tiles[2]->actions();
    EXPECT_FALSE(maps.remove);
    EXPECT_FALSE(maps.moveLeft);
    // The hook gets the tile's own item, Maps, not the one passed in, and pins it at the draft's
    // end.
    maps.add(BerthixDockIconItem::fromApp(app(QStringLiteral("Other"))));

    const BerthixIconItemTileActions &clock = tiles[3]->actions();
    EXPECT_FALSE(clock.add);
    EXPECT_FALSE(clock.remove);
    EXPECT_FALSE(clock.moveRight);
    // A locked tile can still change its icon, though it cannot be added, removed or moved.
    EXPECT_TRUE(clock.changeIcon);

    EXPECT_EQ(log.calls, texts({"remove 3", "move 3 left", "move 3 right", "change com.example.mail",
                                "reset com.example.mail", "pin app:com.example.maps 9"}));
}

TEST_F(EditedStripTest, KeysAndClicksReachTheHooks)
{
    QKeyEvent optionLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
    // Option with Left moves the tile left and Delete removes it; the locked Clock ignores Delete.
    EXPECT_TRUE(tiles[0]->keyPress(optionLeft));
    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(tiles[0]->keyPress(remove));
    EXPECT_FALSE(tiles[3]->keyPress(remove));
    // The pin badge of the running application adds it to the draft.
    EXPECT_TRUE(tiles[2]->isShowingPinBadge());
    // Clicking the centre of the pin badge is handled and pins Maps at the draft's end.
    EXPECT_TRUE(tiles[2]->mouseRelease(tiles[2]->addBadgeFrame().center(), QPointF()));
    EXPECT_EQ(log.calls, texts({"move 3 left", "remove 3", "pin app:com.example.maps 9"}));
}

TEST(DockStripTileActionsTest, ActionsOutlivingTheStripDoNothing)
{
    BerthixIconItemTileActions actions;
    {
        BerthixDockStripView strip;
        strip.resize(800, 100);
        strip.onRemoveItem = [](qsizetype) { FAIL() << "the strip is gone"; };
        strip.update(mixedRow(), {}, {}, 0, BerthixDockStripConfiguration::layoutPreview(true));
        // The copied actions outlive the strip and its tiles.
        actions = strip.tileViews()[0]->actions();
    }
    // Each action still exists but calls no hook; the remove hook would fail the test if it were
    // called.
    fire(actions.remove);
    fire(actions.changeIcon);
}

TEST(DockStripTileActionsTest, TheConfigurationDescribesEachTile)
{
    const BerthixDockApp custom(QStringLiteral("com.example.paint"), QStringLiteral("/Applications/Paint.app"),
                                QStringLiteral("Paint"), QStringLiteral("/icons/paint.png"), std::nullopt, 0,
                                std::nullopt);
    const BerthixDockIconItem paint = BerthixDockIconItem::fromApp(custom);
    const QList<BerthixDockStripItem> items{
        BerthixDockStripItem::icon({paint, paint.identity(), 0, BerthixDockItemEditBehavior::editable}),
        appIcon(QStringLiteral("Maps"), std::nullopt, BerthixDockItemEditBehavior::pinnable),
        appIcon(QStringLiteral("Clock"), std::nullopt, BerthixDockItemEditBehavior::locked)};
    const QSet<QString> running{QStringLiteral("com.example.maps")};

    BerthixDockStripView strip;
    strip.resize(800, 100);
    strip.update(items, running, {}, 0, BerthixDockStripConfiguration::layoutPreview(true));
    QList<BerthixIconItemTileView *> tiles = strip.tileViews();
    const BerthixIconItemTileConfiguration &paintTile = tiles[0]->configuration();
    // The icon file is the Dock's only once the custom icon is applied.
    EXPECT_EQ(paintTile.presentation.item.app()->iconPath(), std::nullopt);
    // An editable draft tile is in the Dock and excluded from the current result, and its drag
    // payload carries draft index 0 from the Dock preview.
    EXPECT_TRUE(paintTile.presentation.state.isInDock);
    EXPECT_TRUE(paintTile.presentation.state.isExcludedFromCurrentResult);
    EXPECT_EQ(paintTile.dragPayload->sourceIndex(), 0);
    EXPECT_EQ(paintTile.dragPayload->source(), BerthixDockDragSource::dockPreview);
    const BerthixIconItemTileConfiguration &mapsTile = tiles[1]->configuration();
    // Maps is running but outside the draft, so its payload has no source index; the locked Clock
    // has no payload at all.
    EXPECT_TRUE(mapsTile.presentation.state.isRunning);
    EXPECT_FALSE(mapsTile.presentation.state.isInDock);
    EXPECT_FALSE(mapsTile.presentation.state.isExcludedFromCurrentResult);
    EXPECT_EQ(mapsTile.dragPayload->sourceIndex(), std::nullopt);
    EXPECT_EQ(tiles[2]->configuration().dragPayload, std::nullopt);

    // With Paint in the custom icon set and editing off, the tile shows its icon file and is no
    // longer excluded.
    strip.update(items, running, {QStringLiteral("com.example.paint")}, 0,
                 BerthixDockStripConfiguration::layoutPreview(false));
    tiles = strip.tileViews();
    EXPECT_EQ(tiles[0]->configuration().presentation.item.app()->iconPath(), QStringLiteral("/icons/paint.png"));
    EXPECT_TRUE(tiles[0]->configuration().presentation.state.hasCustomIcon);
    EXPECT_FALSE(tiles[0]->configuration().presentation.state.isExcludedFromCurrentResult);

    // The style preview shows the icon file too, but offers no drag.
    strip.update(items, running, {}, 0, BerthixDockStripConfiguration::stylePreview());
    tiles = strip.tileViews();
    EXPECT_EQ(tiles[0]->configuration().presentation.item.app()->iconPath(), QStringLiteral("/icons/paint.png"));
    EXPECT_EQ(tiles[0]->configuration().dragPayload, std::nullopt);
}

TEST(DockStripTileActionsTest, PlainIconItemsAreTheDraftOnlyInTheDockPreview)
{
    const QList<BerthixDockIconItem> items{BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))),
                                           BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::large)};
    BerthixDockStripView strip;
    strip.resize(800, 100);
    // A plain item list in the layout preview is the editable draft, even a separator.
    strip.update(items, {}, {}, 0, BerthixDockStripConfiguration::layoutPreview(true));
    EXPECT_TRUE(static_cast<bool>(strip.tileViews()[1]->actions().remove));
    EXPECT_EQ(strip.tileViews()[1]->configuration().presentation.state.editBehavior,
              BerthixDockItemEditBehavior::editable);

    // In the style preview the same items are locked and cannot be removed.
    strip.update(items, {}, {}, 0, BerthixDockStripConfiguration::stylePreview());
    EXPECT_FALSE(strip.tileViews()[0]->actions().remove);
    EXPECT_EQ(strip.tileViews()[0]->configuration().presentation.state.editBehavior,
              BerthixDockItemEditBehavior::locked);
}

TEST_F(EditedStripTest, ARightClickOpensTheTilesMenuInsteadOfAGesture)
{
    QZDisplayOptions::shared().setReduceMotion(true);
    strip.show();
    ASSERT_EQ(tiles.size(), 4);
    const QPoint mail = tiles[0]->frame().center().toPoint();
    QMouseEvent rightPress(QEvent::MouseButtonPress, mail, strip.mapToGlobal(mail), Qt::RightButton, Qt::RightButton,
                           Qt::NoModifier);
    QApplication::sendEvent(&strip, &rightPress);
    // A right press does not start press tracking, so it begins no gesture.
    EXPECT_FALSE(tiles[0]->isPressTracked());

    QContextMenuEvent onMail(QContextMenuEvent::Mouse, mail, strip.mapToGlobal(mail));
    QApplication::sendEvent(&strip, &onMail);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Mail's menu holds one action, which removes it at draft index 3.
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().constFirst()->trigger();
    menu->close();
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("remove 3")});

    const QPoint spacer = tiles[1]->frame().center().toPoint();
    QContextMenuEvent onSpacer(QContextMenuEvent::Mouse, spacer, strip.mapToGlobal(spacer));
    QApplication::sendEvent(&strip, &onSpacer);
    // The separator opens no menu and leaves the event unaccepted.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(onSpacer.isAccepted());
    // Put the shared setting back for later tests.
    QZDisplayOptions::shared().setReduceMotion(false);
}

} // namespace
