/*
 * Exercises the icon tile view used by the dock strip and the app grid, along with the relative
 * last-used text such a tile can show. Most tests build a BerthixIconItemTileConfiguration through
 * dockTile and construct a BerthixIconItemTileView from it. They then drive the view with update,
 * updateGeometry, setTileSize and hoverChanged, and read back its frames, badge flags, and the
 * identifier and size of the rendered icon. Icons load asynchronously: FakeImageProvider records
 * each request and can hold answers behind a gate, so tests spin the event loop with runUntil or
 * processEvents before checking what arrived. The last-used test switches the shared app language
 * and the default locale, then puts both back.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtGui/QFontMetricsF>
#include <QtTest/QSignalSpy>

#include <BaseLocalization/QZLocalizationCenter.h>
#include <CoreUI/Design/LiveDesign.h>
#include <TestSupport/EventLoop.h>

#include <BerthixUI/AppGrid/AppGridCollectionItem.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>
#include <BerthixUI/DockStrip/RelativeLastUsed.h>

#include "FakeImageProvider.h"
#include "LocalizationFixture.h"
#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

// Builds a dock-preview tile at scale 1 on a 58-point base, with no label and no drag payload.
// lazyIcon is false, so the view asks the provider for its icon as soon as it is built, and the
// loading tests count that first request.
BerthixIconItemTileConfiguration dockTile(BerthixDockIconItem item, const BerthixDockImageProvider &provider,
                                          BerthixItemDisplayMode mode = BerthixItemDisplayMode::view)
{
    return {.presentation = {std::move(item), BerthixItemDisplayContext::dockPreview, mode, {}},
            .scale = 1,
            .iconBaseSize = 58,
            .showsLabel = false,
            .lazyIcon = false,
            .dragPayload = std::nullopt,
            .imageProvider = provider};
}

// A change of mode alone keeps both the picture and the single request. A new icon path keeps the
// old picture until the second load lands. A different app drops straight back to the identifier
// that was shown before any load.
TEST(IconItemTileTest, KeepsTheLoadedIconWhileItsIdentityHolds)
{
    FakeImageProvider images;
    BerthixIconItemTileView tile(
        dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), images.provider()));
    // The identifier rendered before the provider has answered; later checks compare against it to
    // tell a loaded tile from an unloaded one.
    const std::optional<qint64> placeholder = tile.renderedIconImageIdentifier();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return tile.renderedIconImageIdentifier() != placeholder; }));
    const std::optional<qint64> loaded = tile.renderedIconImageIdentifier();

    // Only the display mode differs, so no new request goes out and the count stays at 1.
    tile.update(dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), images.provider(),
                         BerthixItemDisplayMode::edit),
                {});
    EXPECT_EQ(tile.renderedIconImageIdentifier(), loaded);
    EXPECT_EQ(images.state().requests.size(), 1);

    // Adding an icon path makes this a different icon to fetch, so a second request follows while
    // the old picture stays in view.
    tile.update(dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"), QStringLiteral("/i/mail.png"))),
                         images.provider()),
                {});
    EXPECT_EQ(tile.renderedIconImageIdentifier(), loaded) << "the last good picture stays until the new icon is read";
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return images.state().requests.size() == 2; }));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return tile.renderedIconImageIdentifier() != loaded; }));
    EXPECT_NE(tile.renderedIconImageIdentifier(), placeholder);

    // Another application starts over from the stand-in.
    tile.update(dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Maps"))), images.provider()), {});
    EXPECT_EQ(tile.renderedIconImageIdentifier(), placeholder);
}

// Mail's request is held at the closed gate while the tile moves on to Maps. Once the gate opens,
// Mail's late answer must be ignored, and Maps is answered with nothing, so the tile keeps the
// identifier it had before any load.
TEST(IconItemTileTest, DropsALateAnswerForAnEarlierIdentity)
{
    FakeImageProvider images;
    images.state().gate.isOpen = false;
    BerthixIconItemTileView tile(
        dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), images.provider()));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return images.state().requests.size() == 1; }));
    tile.update(dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Maps"))), images.provider()), {});
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return images.state().requests.size() == 2; }));
    const std::optional<qint64> placeholder = tile.renderedIconImageIdentifier();

    // No picture for Maps, so any change after the gate opens could only come from Mail's earlier
    // request.
    images.state().answers.insert(QStringLiteral("com.example.maps"), std::nullopt);
    images.state().gate.open();
    // Twenty turns give both queued answers time to be delivered before the check.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(tile.renderedIconImageIdentifier(), placeholder);
}

TEST(IconItemTileTest, HoldsItsIconAtTheSizeDrawnAndLoadsItAgainWhenTheTileGrows)
{
    FakeImageProvider images;
    images.state().defaultAnswer = pngOf(Qt::red, 128);
    BerthixIconItemTileConfiguration configuration =
        dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), images.provider());
    // At scale 0.5 the 58-point base draws a 29 × 29 icon, and the 128-pixel answer is held at
    // that drawn size rather than at full resolution.
    configuration.scale = 0.5;
    BerthixIconItemTileView tile(configuration);
    tile.setTileSize(QSizeF(58, 76));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return tile.renderedIconImageSize() == QSize(29, 29); }));

    // Scale 1 on the same base needs 58 × 58, which is larger than what is held, so a second
    // request is made.
    tile.updateGeometry(1, 58);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return tile.renderedIconImageSize() == QSize(58, 58); }));
    EXPECT_EQ(images.state().requests.size(), 2);

    // Smaller again, the larger picture is drawn scaled down.
    tile.updateGeometry(0.5, 58);
    // Twenty turns would let any reload set off by the shrink reach the provider; the count must
    // still be 2.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(tile.renderedIconImageSize(), QSize(58, 58));
    EXPECT_EQ(images.state().requests.size(), 2);
}

// The provider answers with bytes that do not decode as an image. After that one failed load,
// neither ensureIconLoaded nor a change of mode may ask again.
TEST(IconItemTileTest, NeverAsksAgainAfterAFailedLoad)
{
    FakeImageProvider images;
    images.state().defaultAnswer = QByteArray("no picture");
    BerthixIconItemTileView tile(
        dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), images.provider()));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return images.state().requests.size() == 1; }));
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    tile.ensureIconLoaded();
    tile.update(dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), images.provider(),
                         BerthixItemDisplayMode::edit),
                {});
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(images.state().requests.size(), 1);
}

// A separator has no icon to fetch, so it makes no request and renders no identifier. It wiggles
// and offers removal only in edit mode.
TEST(IconItemTileTest, ASpacerLoadsNothingAndIsDrawnOnlyWhileEditing)
{
    FakeImageProvider images;
    BerthixIconItemTileView spacer(
        dockTile(BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::small), images.provider()));
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(images.state().requests.isEmpty());
    EXPECT_EQ(spacer.renderedIconImageIdentifier(), std::nullopt);
    EXPECT_FALSE(spacer.isWiggling());

    spacer.update(dockTile(BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::small), images.provider(),
                           BerthixItemDisplayMode::edit),
                  {});
    EXPECT_TRUE(spacer.isWiggling());
    EXPECT_TRUE(spacer.isShowingRemoveButton());
}

TEST(IconItemTileTest, LaysOutTheDockTileByClampedScale)
{
    struct Case
    {
        const char *name;
        double scale;
        QRectF icon;
        QRectF dot;
        QRectF control;
    };
    // Each case pins the icon, dot and add-badge frames in a 58 × 76 tile. At 0.2 every icon and
    // dot value matches a scale of 0.45: the icon is 58 × 0.45 = 26.1 wide, centred at (58 − 26.1)
    // / 2 = 15.95, and 6 × 0.45 = 2.7 from the top. The dot is 5 × 0.45 = 2.25 wide at y 69 × 0.45
    // = 31.05. At 1.5 the frames equal those at 1.
    const Case cases[] = {
        {"full size", 1, {0, 6, 58, 58}, {26.5, 69, 5, 5}, {36, 0, 22, 22}},
        {"below the smallest scale",
         0.2,
         {15.95, 2.7, 26.1, 26.1},
         {27.875, 31.05, 2.25, 2.25},
         {33.959, 0, 13.05, 13.05}},
        {"above full size", 1.5, {0, 6, 58, 58}, {26.5, 69, 5, 5}, {36, 0, 22, 22}},
    };
    for (const Case &layout : cases) {
        SCOPED_TRACE(layout.name);
        // No provider is given, since only the frames are checked.
        BerthixIconItemTileConfiguration configuration =
            dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), {}, BerthixItemDisplayMode::edit);
        configuration.scale = layout.scale;
        BerthixIconItemTileView tile(configuration);
        tile.setTileSize(QSizeF(58, 76));
        // A tolerance of 0.01 absorbs floating-point error in the scaled frames and the rounding
        // of expected values such as 33.959.
        const auto near = [](const QRectF &actual, const QRectF &expected) {
            EXPECT_NEAR(actual.x(), expected.x(), 0.01);
            EXPECT_NEAR(actual.y(), expected.y(), 0.01);
            EXPECT_NEAR(actual.width(), expected.width(), 0.01);
            EXPECT_NEAR(actual.height(), expected.height(), 0.01);
        };
        near(tile.iconFrame(), layout.icon);
        near(tile.dotFrame(), layout.dot);
        near(tile.addBadgeFrame(), layout.control);
    }
}

// The strip gives a tile its base width times its scale; whatever the scale, the badges stay inside that frame, and the
// "not running" line of a dimmed tile shows only where it fits whole.
TEST(IconItemTileTest, DockBadgesStayInTheirTileAndTheNotRunningLineShowsOnlyWhole)
{
    struct Case
    {
        const char *name;
        double scale;
        bool captionShown;
    };
    const Case cases[] = {
        {"a crowded strip", 0.2, false}, {"narrower than a badge", 0.3, false}, {"half size", 0.5, false},
        {"the usual Dock", 0.83, false}, {"a large Dock", 2.2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const BerthixDockIconItem &item : {BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))),
                                                BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::small)}) {
            SCOPED_TRACE(item.identity().toStdString());
            BerthixIconItemTileConfiguration configuration = dockTile(item, {}, BerthixItemDisplayMode::edit);
            configuration.scale = c.scale;
            // Only the app is marked as excluded from the result. The separator stays plain, so
            // its subtitle expectation is false at every scale.
            configuration.presentation.state.isExcludedFromCurrentResult = item.app().has_value();
            BerthixIconItemTileView tile(configuration);
            // The tile gets what the strip would give it: its item's base width and 76 points of
            // height, both multiplied by the scale.
            const QRectF bounds(0, 0, item.baseDockWidth() * c.scale, 76 * c.scale);
            tile.setTileSize(bounds.size());
            EXPECT_GE(tile.addBadgeFrame().left(), 0);
            // The 1e-9 margin allows for rounding in the scaled right edge.
            EXPECT_LE(tile.addBadgeFrame().right(), bounds.right() + 1e-9);
            EXPECT_GE(tile.addBadgeFrame().top(), 0);
            // Of the five scales, only 2.2 leaves room for the whole not-running line.
            EXPECT_EQ(tile.isShowingSubtitle(), c.captionShown && item.app().has_value());
        }
    }
}

// Sixty tiles leave each about ten pixels: a badge as large as the tile would hide every icon of the strip.
TEST(IconItemTileTest, TheBadgeOfAnIconTooSmallForItShowsOnlyUnderThePointerAndLeavesTheIconInView)
{
    struct Case
    {
        const char *name;
        double width;
        bool onlyUnderPointer;
    };
    const Case cases[] = {{"sixty tiles", 10, true}, {"a crowded strip", 26, true}, {"the usual Dock", 58, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BerthixIconItemTileConfiguration configuration =
            dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), {}, BerthixItemDisplayMode::edit);
        // The scale is derived from the tile width: 10 / 58 ≈ 0.172 for sixty tiles, 26 / 58 ≈
        // 0.448 for the crowded strip, and 58 / 58 = 1 for the usual Dock.
        configuration.scale = c.width / 58;
        BerthixIconItemTileView tile(configuration);
        tile.setTileSize(QSizeF(c.width, 76 * configuration.scale));
        EXPECT_EQ(tile.showsBadgesOnlyUnderThePointer(), c.onlyUnderPointer);
        EXPECT_EQ(tile.isShowingRemoveButton(), !c.onlyUnderPointer);
        // Hovering reveals the remove button in every case; leaving restores the unhovered state
        // checked above.
        tile.hoverChanged(true);
        EXPECT_TRUE(tile.isShowingRemoveButton());
        if (c.onlyUnderPointer) {
            // The badge may not be wider than half the icon, with 6 points as the floor when half
            // the icon would be smaller.
            EXPECT_LE(tile.addBadgeFrame().width(), std::max(tile.iconFrame().width() / 2, 6.0) + 1e-9)
                << "at most half the icon";
        }
        tile.hoverChanged(false);
        EXPECT_EQ(tile.isShowingRemoveButton(), !c.onlyUnderPointer);
    }
}

// A grid tile's name and last-used lines are each as tall as their fonts, the design's tight spacing apart, and stay
// inside the tile at every text size.
TEST(IconItemTileTest, GridTileLinesHoldTheirFontsTheTightSpacingApart)
{
    // Both text sizes run under a scoped design whose text-size center is backed by in-memory
    // defaults created for the pass.
    for (const QZTextSize size : {QZTextSize::standard, QZTextSize::extraLarge}) {
        SCOPED_TRACE(int(size));
        QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
        textSize.setTextSize(size);
        const CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
        BerthixIconItemTileConfiguration grid = dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), {});
        // The appGrid context with showsLabel on gives the tile both a name line and a last-used
        // line.
        grid.presentation.context = BerthixItemDisplayContext::appGrid;
        grid.showsLabel = true;
        BerthixIconItemTileView tile(grid);
        tile.setTileSize(QSizeF(120, 108));

        // The fonts are read from the paint context in force under the scoped design, so the
        // expectations follow each pass's text size.
        const BerthixDockPaintContext context = BerthixDockPaintContext::current();
        EXPECT_GE(tile.titleFrame().height(), QFontMetricsF(context.bodyFont).height());
        // Exactly 4 points separate the name line's bottom from the last-used line's top, at
        // either text size.
        EXPECT_DOUBLE_EQ(tile.subtitleFrame().top() - tile.titleFrame().bottom(), 4);
        EXPECT_GE(tile.subtitleFrame().height(), QFontMetricsF(context.captionFont).height());
        EXPECT_LE(tile.subtitleFrame().bottom(), 108);
    }
}

// One tile is updated through three configurations. An excluded app is drawn at alpha 0.42 with a
// subtitle and no pin badge. A pinnable app shows the pin badge but neither removal nor wiggle. A
// locked one trades the pin badge for a lock badge.
TEST(IconItemTileTest, DimsAndBadgesByCapabilityAndState)
{
    BerthixIconItemTileConfiguration excluded =
        dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), {}, BerthixItemDisplayMode::edit);
    excluded.presentation.state.isExcludedFromCurrentResult = true;
    BerthixIconItemTileView tile(excluded);
    EXPECT_DOUBLE_EQ(tile.iconAlpha(), 0.42);
    EXPECT_FALSE(tile.subtitle().isEmpty());
    EXPECT_FALSE(tile.isShowingPinBadge());

    BerthixIconItemTileConfiguration pinnable =
        dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Maps"))), {}, BerthixItemDisplayMode::edit);
    pinnable.presentation.state.editBehavior = BerthixDockItemEditBehavior::pinnable;
    tile.update(pinnable, {});
    EXPECT_TRUE(tile.isShowingPinBadge());
    EXPECT_FALSE(tile.isShowingRemoveButton());
    EXPECT_FALSE(tile.isWiggling());

    BerthixIconItemTileConfiguration locked = pinnable;
    locked.presentation.state.editBehavior = BerthixDockItemEditBehavior::locked;
    tile.update(locked, {});
    EXPECT_TRUE(tile.isShowingLockBadge());
    EXPECT_FALSE(tile.isShowingPinBadge());
}

// A step from 0.6 to 0.6009 (0.0009) together with a base of 58.001 is ignored, leaving the stored
// scale and the icon frame as they were. The step to 0.602 (0.002) is taken.
TEST(IconItemTileTest, NeglectedSmallChangesOfGeometry)
{
    BerthixIconItemTileView tile(dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Mail"))), {}));
    tile.setTileSize(QSizeF(58, 76));
    tile.updateGeometry(0.6, 58);
    const QRectF icon = tile.iconFrame();
    tile.updateGeometry(0.6009, 58.001);
    EXPECT_EQ(tile.configuration().scale, 0.6);
    EXPECT_EQ(tile.iconFrame(), icon);
    tile.updateGeometry(0.602, 58);
    EXPECT_EQ(tile.configuration().scale, 0.602);
}

TEST(RelativeLastUsedTest, CountsCalendarDays)
{
    const QDate today(2026, 12, 12);
    // Builds a time at noon the given number of calendar days before today; a negative count lands
    // in the future.
    const auto daysAgo = [&today](qint64 days) {
        return BaseTime::fromQDateTime(QDateTime(today.addDays(-days), QTime(12, 0)));
    };
    struct Case
    {
        const char *name;
        std::optional<QZDate> lastUsed;
        QString expected;
    };
    // Traced through the table: 0 days and any future time read Today, 1 reads Yesterday, and 6 is
    // counted in days. 7 / 7 = 1 gives one week, and 55 / 7 = 7.86 rounds down to 7 weeks. From 56
    // days on, a short date is written instead.
    const Case cases[] = {
        {"never", std::nullopt, QStringLiteral("Never used")},
        {"in the future", daysAgo(-3), QStringLiteral("Today")},
        {"today", daysAgo(0), QStringLiteral("Today")},
        {"yesterday", daysAgo(1), QStringLiteral("Yesterday")},
        {"six days", daysAgo(6), QStringLiteral("6 days ago")},
        {"seven days", daysAgo(7), QStringLiteral("1 weeks ago")},
        {"55 days", daysAgo(55), QStringLiteral("7 weeks ago")},
        {"56 days", daysAgo(56), QStringLiteral("10/17/26")},
    };
    // The desktop speaks English; an older date still follows the application's language when one is chosen.
    const QLocale previous;
    // Pins the default locale so the English strings and the month/day/year date are reproducible;
    // the previous locale is restored at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case &date : cases) {
        SCOPED_TRACE(date.name);
        EXPECT_EQ(BerthixRelativeLastUsed::text(date.lastUsed, today), date.expected);
    }
    // With German chosen as the app language, the short date switches to day.month.year and
    // Yesterday becomes Gestern, even though the default QLocale is still US English.
    QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::german);
    EXPECT_EQ(BerthixRelativeLastUsed::text(daysAgo(56), today), QStringLiteral("17.10.26"));
    EXPECT_EQ(BerthixRelativeLastUsed::text(daysAgo(1), today), QStringLiteral("Gestern"));
    // The app language and the default locale are both put back, so later tests see the usual
    // setting.
    QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::system);
    QLocale::setDefault(previous);
}

class IconItemTileLanguageTest : public LocalizationTest
{
};

// After a change of language, an equal configuration must rewrite the subtitle and emit changed
// exactly once; a second equal update emits nothing.
TEST_F(IconItemTileLanguageTest, AnEqualConfigurationAfterAChangeOfLanguageWritesTheTilesLineAgain)
{
    // A Mail app last used yesterday at noon, so the grid tile's subtitle reads Yesterday in
    // English.
    const BerthixDockApp usedYesterday(
        QStringLiteral("com.example.mail"), QStringLiteral("/Applications/Mail.app"), QStringLiteral("Mail"),
        std::nullopt, BaseTime::fromQDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0))), 0,
        std::nullopt);
    BerthixIconItemTileConfiguration excluded =
        dockTile(BerthixDockIconItem::fromApp(app(QStringLiteral("Notes"))), {});
    // Marked as excluded so the dock tile shows its not-running line.
    excluded.presentation.state.isExcludedFromCurrentResult = true;
    const struct
    {
        const char *name;
        BerthixIconItemTileConfiguration configuration;
        QString english;
        QString german;
    } cases[] = {
        {"grid tile's last use",
         BerthixAppGridCollectionItem::tileConfiguration(BerthixDockIconItem::fromApp(usedYesterday), {}, {}, false,
                                                         {}),
         QStringLiteral("Yesterday"), QStringLiteral("Gestern")},
        {"dock tile out of the result", excluded, QStringLiteral("Not running"), QStringLiteral("Nicht geöffnet")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        speak(QZAppLanguage::english);
        BerthixIconItemTileView tile(c.configuration);
        EXPECT_EQ(tile.subtitle(), c.english);
        // The spy is attached after the English tile is built, so it counts only emissions from
        // the German update onward.
        QSignalSpy repaints(&tile, &BerthixDockStripTile::changed);
        speak(QZAppLanguage::german);
        tile.update(c.configuration, {});
        EXPECT_EQ(tile.subtitle(), c.german);
        EXPECT_EQ(repaints.size(), 1);
        // Once written in the language in force, an equal configuration is nothing new again.
        tile.update(c.configuration, {});
        EXPECT_EQ(repaints.size(), 1);
    }
}

} // namespace
