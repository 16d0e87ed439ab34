/*
 * Tests for BerthixDockIconItem, which is either an application or one of two separator sizes, and
 * for its presentation. A persisted layout item converts into an icon item when it is a separator,
 * or when it has both a bundle ID and a display name, and it converts back losing only catalog
 * data. The tests also cover separator raw strings, identities, base widths and kinds. They show
 * that isRunning and hasCustomIcon leave the resolved capabilities alone while isInDock changes
 * them.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonValue>

#include <BerthixDomain/DecodingError.h>
#include <BerthixDomain/DockIconItem.h>

#include "LayoutFixtures.h"

using namespace BerthixLayoutTesting;
using namespace Qt::StringLiterals;
using Separator = BerthixDockSeparatorItem;
using Item = BerthixDockIconItem;

namespace {

TEST(DockIconItem, LayoutItemsBecomeSeparatorsApplicationsOrNothing)
{
    // Builds a persisted layout item with no icon path, so each case varies only the identifier,
    // path, name and type.
    const auto item = [](std::optional<QString> bundleID, std::optional<QString> path, std::optional<QString> name,
                         std::optional<QString> type) {
        return BerthixDockLayoutItem::persisted(std::move(bundleID), std::move(path), std::move(name), std::nullopt,
                                                std::move(type));
    };
    // An item_type of exactly spacer wins over an app identifier. Otherwise a __separator:
    // identifier gives the large size for the spacer suffix and the small size for any other
    // suffix, even an empty one. Any other item needs a bundle ID and a display name, where empty
    // text is enough, and it becomes an app with no last-used time, a count of 0 and no hue.
    const struct
    {
        const char *name;
        BerthixDockLayoutItem item;
        std::optional<Item> expected;
    } cases[] = {
        {"spacer type beats an application identifier", item(u"com.a"_s, u"/a.app"_s, u"A"_s, u"spacer"_s),
         Item::fromSeparator(Separator::large)},
        {"spacer identifier", item(u"__separator:spacer"_s, {}, {}, {}), Item::fromSeparator(Separator::large)},
        {"unknown separator identifier", item(u"__separator:wide"_s, {}, {}, {}),
         Item::fromSeparator(Separator::small)},
        {"bare separator prefix", item(u"__separator:"_s, {}, {}, {}), Item::fromSeparator(Separator::small)},
        {"separator types match exactly", item(u"com.a"_s, u"/a.app"_s, u"A"_s, u"Spacer"_s),
         Item::fromApp(BerthixDockApp(u"com.a"_s, u"/a.app"_s, u"A"_s, std::nullopt, std::nullopt, 0, std::nullopt))},
        {"empty texts count as present", item(u""_s, u""_s, u""_s, {}),
         Item::fromApp(BerthixDockApp(u""_s, u""_s, u""_s, std::nullopt, std::nullopt, 0, std::nullopt))},
        {"no display name", item(u"com.a"_s, u"/a.app"_s, {}, u"app"_s), std::nullopt},
        {"no bundle identifier", item({}, u"/a.app"_s, u"A"_s, u"app"_s), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Item::fromLayoutItem(c.item), c.expected);
    }
    // An empty bundle ID gives the identity "app:", with nothing after the colon.
    EXPECT_EQ(Item::fromLayoutItem(item(u""_s, u""_s, u""_s, {}))->identity(), u"app:"_s);
}

// The raw names are small-spacer and spacer, and parsing them is exact and case-sensitive. The
// JSON form throws DecodingError on an unknown name instead of returning nothing.
TEST(DockIconItem, SeparatorSizesReadOnlyTheTwoSeparatorTypes)
{
    EXPECT_EQ(allDockSeparatorItems(), (QList{Separator::small, Separator::large}));
    EXPECT_EQ(toRaw(Separator::small), u"small-spacer"_s);
    EXPECT_EQ(berthixDockSeparatorItemFromRaw(u"spacer"_s), Separator::large);
    for (const QString &text : {u""_s, u"SPACER"_s, u"small spacer"_s})
        EXPECT_EQ(berthixDockSeparatorItemFromRaw(text), std::nullopt) << text.toStdString();
    EXPECT_EQ(berthixDockSeparatorItemFromJson(QJsonValue(u"small-spacer"_s)), Separator::small);
    EXPECT_THROW(berthixDockSeparatorItemFromJson(QJsonValue(u"wide"_s)), BerthixDomain::DecodingError);
    EXPECT_EQ(dockKind(Separator::small), BerthixDockItemKind::smallSeparator);
    EXPECT_EQ(dockKind(Separator::large), BerthixDockItemKind::largeSeparator);
}

// An identity is a kind prefix followed by the bundle ID or the separator's raw name. The base
// widths of one app and the two separators sum to 145.
TEST(DockIconItem, IdentityWidthKindAndLayoutItem)
{
    const BerthixDockApp dated(u"com.a"_s, u"/apps/a.app"_s, u"A"_s, u"/i.icns"_s, QZDate(), 4, 0.5);
    const QList<Item> items{Item::fromApp(dated), Item::fromSeparator(Separator::small),
                            Item::fromSeparator(Separator::large)};
    EXPECT_EQ(items[0].identity(), u"app:com.a"_s);
    EXPECT_EQ(items[1].identity(), u"separator:small-spacer"_s);
    EXPECT_EQ(items[2].identity(), u"separator:spacer"_s);
    EXPECT_EQ(items[0].baseDockWidth() + items[1].baseDockWidth() + items[2].baseDockWidth(), 145);
    EXPECT_EQ(items[0].kind(), BerthixDockItemKind::app);
    EXPECT_EQ(items[1].kind(), BerthixDockItemKind::smallSeparator);
    EXPECT_EQ(items[2].kind(), BerthixDockItemKind::largeSeparator);
    EXPECT_EQ(items[0].app(), dated);
    EXPECT_EQ(items[0].separator(), std::nullopt);
    EXPECT_EQ(items[2].separator(), Separator::large);

    // Back from the layout item: the same tile, without the catalog's date, count and hue.
    EXPECT_EQ(items[0].layoutItem(), BerthixDockLayoutItem::fromApp(dated));
    EXPECT_EQ(Item::fromLayoutItem(items[0].layoutItem())->app(),
              BerthixDockApp(u"com.a"_s, u"/apps/a.app"_s, u"A"_s, u"/i.icns"_s, std::nullopt, 0, std::nullopt));
    // Separators survive the trip through a layout item unchanged.
    EXPECT_EQ(Item::fromLayoutItem(items[1].layoutItem()), items[1]);
    EXPECT_EQ(Item::fromLayoutItem(items[2].layoutItem()), items[2]);
    // A separator rebuilt from the enum hashes the same as the stored one.
    EXPECT_EQ(qHash(Item::fromSeparator(Separator::large)), qHash(items[2]));
}

// Running and custom-icon state make presentations unequal, but the capabilities stay what the
// resolver gives for kind, context and mode. Setting isInDock passes true to the resolver and
// changes the result.
TEST(DockIconItem, OnlyInDockAndEditBehaviourEnterTheCapabilities)
{
    const BerthixDockIconItemPresentation base{Item::fromApp(app(u"A"_s)), BerthixItemDisplayContext::appGrid,
                                               BerthixItemDisplayMode::edit, BerthixDockIconItemState()};
    BerthixDockIconItemPresentation running = base;
    running.state.isRunning = true;
    running.state.hasCustomIcon = true;
    EXPECT_NE(running, base);
    EXPECT_EQ(running.capabilities(), base.capabilities());
    EXPECT_EQ(base.capabilities(),
              BerthixItemCapabilityResolver::capabilities(BerthixDockItemKind::app, BerthixItemDisplayContext::appGrid,
                                                          BerthixItemDisplayMode::edit));

    BerthixDockIconItemPresentation inDock = base;
    inDock.state.isInDock = true;
    EXPECT_EQ(inDock.capabilities(),
              BerthixItemCapabilityResolver::capabilities(BerthixDockItemKind::app, BerthixItemDisplayContext::appGrid,
                                                          BerthixItemDisplayMode::edit, true));
    EXPECT_NE(inDock.capabilities(), base.capabilities());
}

} // namespace
