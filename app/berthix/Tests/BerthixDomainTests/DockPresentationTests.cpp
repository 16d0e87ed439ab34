/*
 * Checks the dock's presentation values: screen edges and access policies read from raw text, the
 * default settings with their accessory lists, and the built-in accessories. It also checks
 * directory presentations with their preview items. Accessories and presentations are values whose
 * replacing methods return changed copies, compared as values.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonValue>

#include <BerthixDomain/DecodingError.h>
#include <BerthixDomain/DockPresentationSettings.h>
#include <HostPaths/HostPaths.h>

#include "KeyedFormTestSupport.h"

using namespace Qt::StringLiterals;
using Accessory = BerthixDockPreviewAccessory;
using Kind = BerthixDockPreviewAccessoryKind;
using Policy = BerthixDockPreviewAccessoryAccessPolicy;
using BerthixDomain::DecodingError;

namespace {

// A directory presentation of kind directory-tile with the numbers 0, 1 and 2; per the checks
// below, it renders as a stack, with arrangement 1 and showAs 2.
BerthixDockDirectoryPresentation stack(QList<BerthixDockStackPreviewItem> items = {})
{
    return BerthixDockDirectoryPresentation(u"directory-tile"_s, 0, 1, 2, std::move(items));
}

// Raw values match exactly, case included. The raw readers return none for an unknown text. The
// JSON reader fails with data corrupted for an unknown string and with a type mismatch for a
// non-string, both with an empty key path.
TEST(DockPresentation, ScreenEdgesAndAccessPoliciesReadOnlyTheirExactRawValues)
{
    for (const auto edge : {BerthixDockScreenEdge::bottom, BerthixDockScreenEdge::left, BerthixDockScreenEdge::right}) {
        EXPECT_EQ(berthixDockScreenEdgeFromRaw(toRaw(edge)), edge);
        EXPECT_EQ(berthixDockScreenEdgeFromJson(QJsonValue(toRaw(edge))), edge);
    }
    EXPECT_EQ(toRaw(BerthixDockScreenEdge::left), u"left"_s);
    for (const QString &text : {u"top"_s, u"Bottom"_s, u""_s})
        EXPECT_EQ(berthixDockScreenEdgeFromRaw(text), std::nullopt) << text.toStdString();
    BerthixDomainTesting::expectDecodingFailure([] { berthixDockScreenEdgeFromJson(QJsonValue(u"top"_s)); },
                                                {DecodingError::Kind::dataCorrupted, {}});
    BerthixDomainTesting::expectDecodingFailure([] { berthixDockScreenEdgeFromJson(QJsonValue(1)); },
                                                {DecodingError::Kind::typeMismatch, {}});

    EXPECT_EQ(toRaw(Policy::genericFolderIcon), u"genericFolderIcon"_s);
    EXPECT_EQ(berthixDockPreviewAccessoryAccessPolicyFromRaw(u"fileSystem"_s), Policy::fileSystem);
    EXPECT_EQ(berthixDockPreviewAccessoryAccessPolicyFromRaw(u"filesystem"_s), std::nullopt);
}

// Accessory lists compare in order, so swapping the trailing pair makes the settings differ, and a
// magnified size of 64.5 is not taken as 64.
TEST(DockPresentation, TheSystemDefaultIsTheBottomDockWithTheBuiltInAccessories)
{
    const BerthixDockPresentationSettings &defaults = BerthixDockPresentationSettings::systemDefault();
    EXPECT_EQ(defaults, BerthixDockPresentationSettings(48, BerthixDockScreenEdge::bottom, false, 64));
    EXPECT_EQ(defaults.leadingAccessories, QList{Accessory::finder()});
    EXPECT_EQ(defaults.trailingAccessories, (QList{Accessory::sectionDivider(), Accessory::trash()}));

    BerthixDockPresentationSettings swapped = defaults;
    swapped.trailingAccessories = {Accessory::trash(), Accessory::sectionDivider()};
    EXPECT_NE(swapped, defaults);
    BerthixDockPresentationSettings magnified = defaults;
    magnified.magnifiedTileSize = 64.5;
    EXPECT_NE(magnified, defaults);
}

// Each built-in accessory has a fixed identity, no icon path, no directory presentation and the
// fileSystem policy. Finder and Trash point into the process's host paths, while the divider has
// no target. Only Finder shows a running indicator, and the divider's base width is 10 against 58
// for the others, the persistent-other kind included.
TEST(DockPresentation, BuiltInAccessoriesHaveFixedIdentitiesAndPointIntoTheHost)
{
    const HostPaths host = HostPaths::processDefault();
    const struct
    {
        const Accessory &accessory;
        Kind kind;
        QString identity;
        QString displayName;
        std::optional<QString> targetPath;
        bool runningIndicator;
        double width;
    } cases[] = {
        {Accessory::finder(), Kind::finder, u"system:finder"_s, u"Finder"_s, host.finderBundle(), true, 58},
        {Accessory::sectionDivider(), Kind::sectionDivider, u"system:section-divider"_s, u""_s, std::nullopt, false,
         10},
        {Accessory::trash(), Kind::trash, u"system:trash"_s, u"Trash"_s, host.homeDirectory() + u"/.Trash"_s, false,
         58},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identity.toStdString());
        EXPECT_EQ(c.accessory.kind(), c.kind);
        EXPECT_EQ(c.accessory.identity(), c.identity);
        EXPECT_EQ(c.accessory.displayName(), c.displayName);
        EXPECT_EQ(c.accessory.targetPath(), c.targetPath);
        EXPECT_EQ(c.accessory.iconPath(), std::nullopt);
        EXPECT_EQ(c.accessory.directoryPresentation(), std::nullopt);
        EXPECT_EQ(c.accessory.showsRunningIndicator(), c.runningIndicator);
        EXPECT_EQ(c.accessory.accessPolicy(), Policy::fileSystem);
        EXPECT_EQ(c.accessory.baseDockWidth(), c.width);
    }
    const Accessory other(Kind::persistentOther, u"system:persistent-other:1"_s, u"Documents"_s, u"/d"_s, std::nullopt,
                          stack());
    EXPECT_EQ(other.baseDockWidth(), 58);
}

// Replacing a field returns a copy with the other fields kept. Replacing with the value already
// held gives an equal copy, and restoring the original policy gives a value equal to the original
// with the same hash.
TEST(DockPresentation, ReplacingAFieldKeepsEveryOther)
{
    const Accessory withStack = Accessory::finder().replacingDirectoryPresentation(stack());
    EXPECT_NE(withStack, Accessory::finder());
    EXPECT_EQ(withStack.directoryPresentation(), stack());
    EXPECT_EQ(withStack.replacingDirectoryPresentation(stack()), withStack);
    EXPECT_EQ(withStack.identity(), Accessory::finder().identity());
    EXPECT_EQ(withStack.targetPath(), Accessory::finder().targetPath());
    EXPECT_TRUE(withStack.showsRunningIndicator());

    const Accessory generic = Accessory::trash().replacingAccessPolicy(Policy::genericFolderIcon);
    EXPECT_EQ(generic.accessPolicy(), Policy::genericFolderIcon);
    EXPECT_EQ(generic.replacingAccessPolicy(Policy::fileSystem), Accessory::trash());
    EXPECT_EQ(generic.replacingAccessPolicy(Policy::genericFolderIcon), generic);
    EXPECT_EQ(qHash(generic.replacingAccessPolicy(Policy::fileSystem)), qHash(Accessory::trash()));
}

// Only the directory-tile kind with the stack's numbers renders as a stack; other numbers or the
// file-tile kind do not.
TEST(DockPresentation, OnlyAFolderShownAsAStackRendersAsOne)
{
    EXPECT_TRUE(stack().rendersAsStack());
    EXPECT_FALSE(BerthixDockDirectoryPresentation(u"directory-tile"_s, 1, 0, 0).rendersAsStack());
    EXPECT_FALSE(BerthixDockDirectoryPresentation(u"file-tile"_s, 0, 0, 0).rendersAsStack());

    // The record keeps more items than a stack's picture uses.
    QList<BerthixDockStackPreviewItem> items;
    // One more item than maximumPreviewItemCount is added and all four are kept, so the stored
    // list is not cut to that count.
    for (int i = 0; i <= BerthixDockDirectoryPresentation::maximumPreviewItemCount; ++i)
        items.append(BerthixDockStackPreviewItem(u"/d/%1"_s.arg(i), u"%1"_s.arg(i)));
    const BerthixDockDirectoryPresentation full = stack().replacingPreviewItems(items);
    EXPECT_EQ(full.previewItems().size(), 4);
    EXPECT_EQ(full.arrangement(), 1);
    EXPECT_EQ(full.showAs(), 2);
    // The source revision defaults to empty and takes part in equality.
    EXPECT_NE(BerthixDockStackPreviewItem(u"/d"_s, u"d"_s), BerthixDockStackPreviewItem(u"/d"_s, u"d"_s, u"r2"_s));
    EXPECT_EQ(BerthixDockStackPreviewItem(u"/d"_s, u"d"_s).sourceRevision(), u""_s);
}

} // namespace
