#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <CoreUI/Design/ColorContrast.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <TestSupport/EventLoop.h>

#include <BerthixUI/DockStrip/DockAccessoryTileView.h>
#include <BerthixUI/DockStrip/DockStripDecorations.h>
#include <BerthixUI/DockStrip/DockStripView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>

#include "FakeImageProvider.h"
#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;
using CorvaneCoreUI::Appearance;
using CorvaneCoreUI::contrastRatio;

// Pixels per point of the pictures below: a tile of a sixty-tile strip is only a dozen points wide.
constexpr int density = 4;

QImage paintedTile(const BerthixDockStripTile &tile, const QColor &background, Appearance appearance)
{
    QImage image((tile.tileSize() * density).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    image.fill(background);
    BerthixDockPaintContext context = BerthixDockPaintContext::current();
    context.appearance = appearance;
    QPainter painter(&image);
    tile.paint(painter, context);
    return image;
}

// The share of the rectangle's pixels that the badge visibly changes, over a dark and a light ground alike, so
// that a disc close to one of them still counts.
double shareHiddenByTheBadge(BerthixDockAccessoryTileView &tile, const QRectF &rect)
{
    const QRect pixels(QPoint(qRound(rect.left() * density), qRound(rect.top() * density)),
                       QPoint(qRound(rect.right() * density) - 1, qRound(rect.bottom() * density) - 1));
    QList<QImage> plain;
    QList<QImage> badged;
    for (const QColor ground : {QColor(Qt::black), QColor(Qt::white)}) {
        tile.setEditing(false);
        plain.append(paintedTile(tile, ground, Appearance::light));
        tile.setEditing(true);
        badged.append(paintedTile(tile, ground, Appearance::light));
    }
    int hidden = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            for (qsizetype ground = 0; ground < plain.size(); ++ground) {
                if (contrastRatio(QColor(plain[ground].pixel(x, y)), QColor(badged[ground].pixel(x, y))) >= 1.5) {
                    ++hidden;
                    break;
                }
            }
        }
    }
    return double(hidden) / (pixels.width() * pixels.height());
}

// A full Dock of sixty tiles: the Finder, the applications, the divider and the Trash, being edited in a strip the
// width of the main window's.
class SixtyTileStripTest : public ::testing::Test
{
protected:
    SixtyTileStripTest()
    {
        window.resize(2100, 300);
        window.show();
        strip.resize(800, 100);
        strip.show();
        QList<BerthixDockStripItem> items{BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::finder())};
        for (qsizetype index = 0; index < 57; ++index)
            items.append(appIcon(QStringLiteral("App%1").arg(index), index));
        items.append(BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::sectionDivider()));
        items.append(BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::trash()));
        strip.update(items, {}, {}, 0, BerthixDockStripConfiguration::layoutPreview(true, 58));
    }

    QWidget window;
    BerthixDockStripView &strip = *new BerthixDockStripView(&window);
};

TEST_F(SixtyTileStripTest, TheFinderAndTheTrashShowPastTheirLocks)
{
    const QList<BerthixDockStripTile *> tiles = strip.arrangedItemViews();
    ASSERT_EQ(tiles.size(), 60);
    ASSERT_LT(tiles.first()->tileSize().width(), 14) << "the strip shrinks its tiles below a full-size badge";
    for (const qsizetype index : {qsizetype(0), qsizetype(59)}) {
        SCOPED_TRACE(index == 0 ? "Finder" : "Trash");
        ASSERT_EQ(tiles[index]->kind(), BerthixDockStripTile::Kind::accessory);
        auto &tile = static_cast<BerthixDockAccessoryTileView &>(*tiles[index]);
        EXPECT_LT(shareHiddenByTheBadge(tile, tile.iconFrame()), 0.5);
        // Still large enough to make out a lock, and inside its own tile.
        EXPECT_GE(tile.lockBadgeFrame().width(), 8);
        EXPECT_TRUE(QRectF(QPointF(), tile.tileSize()).contains(tile.lockBadgeFrame()));
    }
}

TEST_F(SixtyTileStripTest, TheDividersLockStaysClearOfTheTilesBesideIt)
{
    const QList<BerthixDockStripTile *> tiles = strip.arrangedItemViews();
    ASSERT_EQ(tiles.size(), 60);
    ASSERT_EQ(tiles[58]->kind(), BerthixDockStripTile::Kind::divider);
    const auto &divider = static_cast<const BerthixDockSectionDividerView &>(*tiles[58]);
    ASSERT_TRUE(divider.isShowingLockBadge());
    const QRectF lock = divider.lockBadgeFrame().translated(divider.frame().topLeft());
    EXPECT_GT(lock.width(), 0);
    EXPECT_FALSE(lock.intersects(tiles[57]->frame())) << "the last application";
    EXPECT_FALSE(lock.intersects(tiles[59]->frame())) << "the Trash";
}

// The divider's lock lies on a disc of its own, as the tiles' locks do, instead of a bare glyph over the line.
TEST(DockSectionDividerBadgeTest, TheLockLiesOnADisc)
{
    BerthixDockSectionDividerView divider(true);
    divider.setTileSize(QSizeF(10, 76));
    const QRectF lock = divider.lockBadgeFrame();
    // Just inside the disc's rim at its lower left, where a bare lock draws nothing.
    const QPointF rim = lock.center() + QPointF(-0.3 * lock.width(), 0.3 * lock.height());
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        const QImage withLock = paintedTile(divider, Qt::transparent, appearance);
        EXPECT_GT(qAlpha(withLock.pixel((rim * density).toPoint())), 200);
    }
}

// The cross of the remove badge is opaque and stands 3:1 clear of its red disc, whatever icon lies under the badge:
// cut out of the disc, it showed the icon, a dimmed one in Dark as a grey cross on red.
TEST(RemoveBadgeTest, TheCrossStandsOutFromTheRedOverEveryIcon)
{
    struct Case
    {
        const char *name;
        QColor icon;
        bool dimmed;
    };
    const Case cases[] = {{"black icon", Qt::black, false},
                          {"grey icon", QColor(128, 128, 128), false},
                          {"dimmed grey icon", QColor(128, 128, 128), true},
                          {"red icon", QColor(255, 69, 58), false},
                          {"white icon", Qt::white, false}};
    QZDisplayOptions::shared().setReduceMotion(true);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            FakeImageProvider images;
            images.state().defaultAnswer = pngOf(c.icon, 128);
            BerthixIconItemTileConfiguration configuration{
                .presentation = {BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))),
                                 BerthixItemDisplayContext::dockPreview,
                                 BerthixItemDisplayMode::edit,
                                 {}},
                .scale = 1,
                .iconBaseSize = 58,
                .showsLabel = false,
                .lazyIcon = false,
                .dragPayload = std::nullopt,
                .imageProvider = images.provider()};
            configuration.presentation.state.isExcludedFromCurrentResult = c.dimmed;
            BerthixIconItemTileView tile(configuration);
            tile.setTileSize(QSizeF(58, 76));
            const std::optional<qint64> placeholder = tile.renderedIconImageIdentifier();
            ASSERT_TRUE(BerthixTesting::runUntil([&] { return tile.renderedIconImageIdentifier() != placeholder; }));
            ASSERT_TRUE(tile.isShowingRemoveButton());

            const QImage picture = paintedTile(tile, QColor(40, 40, 40), appearance);
            const QRectF badge = tile.addBadgeFrame();
            const QColor cross(picture.pixel((badge.center() * density).toPoint()));
            const QColor disc(
                picture.pixel((QPointF(badge.center().x(), badge.top() + 0.18 * badge.height()) * density).toPoint()));
            EXPECT_GE(contrastRatio(cross, disc), 3.0)
                << "cross " << cross.name().toStdString() << " on " << disc.name().toStdString();
        }
    }
    QZDisplayOptions::shared().setReduceMotion(false);
}

} // namespace
