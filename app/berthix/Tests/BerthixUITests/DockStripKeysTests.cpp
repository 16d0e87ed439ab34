/*
 * Tests the string keys the dock strip builds from its items and configuration, compared line by
 * line. A render key records what each tile draws, a presentation key records display and edit
 * state, and a geometry key records scaled metrics in thousandths. It also tests
 * insertedItemIndex, which finds the single new entry between two identity lists. Building a key
 * twice from the same input is expected to give the same lines.
 */
#include <gtest/gtest.h>

#include <BaseTime/QZDate.h>
#include <BerthixDomain/DockPreviewAccessory.h>

#include <BerthixUI/DockStrip/DockStripConfiguration.h>
#include <BerthixUI/DockStrip/DockStripKeys.h>
#include <BerthixUI/DockStrip/DockStripLayout.h>

#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

// An editing dock-preview configuration that allows drops; the style-preview case is derived from
// it by changing fields.
BerthixDockStripConfiguration editingPreview()
{
    BerthixDockStripConfiguration configuration;
    configuration.context = BerthixItemDisplayContext::dockPreview;
    configuration.mode = BerthixItemDisplayMode::edit;
    configuration.dragSource = BerthixDockDragSource::dockPreview;
    configuration.allowsDrop = true;
    configuration.tileBaseHeight = 76;
    configuration.iconBaseSize = 58;
    return configuration;
}

// A persistent-other accessory whose directory presentation holds two entries, so its render line
// must join several entries.
BerthixDockPreviewAccessory downloadsStack()
{
    return BerthixDockPreviewAccessory(
        BerthixDockPreviewAccessoryKind::persistentOther, QStringLiteral("system:persistent-other:downloads"),
        QStringLiteral("Downloads"), QStringLiteral("/Users/me/Downloads"), std::nullopt,
        BerthixDockDirectoryPresentation(QStringLiteral("directory-tile"), 0, 2, 1,
                                         {{QStringLiteral("/d/a.pdf"), QStringLiteral("a.pdf"), QStringLiteral("r1")},
                                          {QStringLiteral("/d/b.png"), QStringLiteral("b.png"), QStringLiteral("r2")}}),
        false, BerthixDockPreviewAccessoryAccessPolicy::genericFolderIcon);
}

TEST(DockStripKeysTest, RenderKeyWritesWhatEachTileShows)
{
    const BerthixDockApp notes(QStringLiteral("com.example.notes"), QStringLiteral("/Applications/Notes.app"),
                               QStringLiteral("Notes"), QStringLiteral("/icons/notes.png"),
                               BaseTime::fromSecondsSince1970(1700000000.5), 12, 0.25);
    const BerthixDockIconItem notesItem = BerthixDockIconItem::fromApp(notes);
    const QList<BerthixDockStripItem> items{
        BerthixDockStripItem::icon({notesItem, QStringLiteral("tile-0"), 0, BerthixDockItemEditBehavior::editable}),
        appIcon(QStringLiteral("Mail"), 1),
        separatorIcon(BerthixDockSeparatorItem::small, 2),
        BerthixDockStripItem::accessory(downloadsStack()),
    };
    // The leading line carries the third argument, and each tile then adds one line. Notes, whose
    // identifier is in the passed set, ends with custom, while Mail ends with default and writes
    // 0.0, 0 and nil for its absent date, count and value. The two stack entries are each written
    // as path:third field and joined by U+001F.
    const QStringList key = BerthixDockStripKeys::renderKey(items, {QStringLiteral("com.example.notes")}, 7);
    const QStringList expected{
        QStringLiteral("icons:7"),
        QStringLiteral("tile-0|Notes|/Applications/Notes.app|/icons/notes.png|1700000000.5|12|0.25|custom"),
        QStringLiteral("app:com.example.mail|Mail|/Applications/Mail.app||0.0|0|nil|default"),
        QStringLiteral("separator:small-spacer"),
        QStringLiteral("system:persistent-other:downloads|persistentOther|Downloads|/Users/me/Downloads||false|"
                       "genericFolderIcon|directory-tile|0|2|1|/d/a.pdf:r1")
            + QChar(0x1F) + QStringLiteral("/d/b.png:r2"),
    };
    EXPECT_EQ(key, expected);
    // Byte-stable: the same snapshot gives the same key again.
    EXPECT_EQ(BerthixDockStripKeys::renderKey(items, {QStringLiteral("com.example.notes")}, 7), key);
}

TEST(DockStripKeysTest, PresentationKeyWritesEachItemsEditState)
{
    const QList<BerthixDockStripItem> items{
        BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::finder()),
        separatorIcon(BerthixDockSeparatorItem::large, 3),
        appIcon(QStringLiteral("Maps"), std::nullopt, BerthixDockItemEditBehavior::pinnable),
        appIcon(QStringLiteral("Clock"), std::nullopt, BerthixDockItemEditBehavior::locked),
    };
    // Six header lines come first; the running identifiers are sorted (clock before maps) and
    // joined by |. Then one line per item gives its draft index or none and its editable and
    // reorder flags. So the pinnable Maps can be reordered but not edited, and the locked Clock
    // neither.
    const QStringList key = BerthixDockStripKeys::presentationKey(
        items, editingPreview(), {QStringLiteral("com.example.maps"), QStringLiteral("com.example.clock")});
    const QStringList expected{
        QStringLiteral("context:dock-preview"),
        QStringLiteral("mode:edit"),
        QStringLiteral("drag:dockPreview"),
        QStringLiteral("drop:true"),
        QStringLiteral("labels:false"),
        QStringLiteral("running:com.example.clock|com.example.maps"),
        BerthixDockPreviewAccessory::finder().identity() + QStringLiteral("|draft:none|editable:false|reorder:false"),
        QStringLiteral("separator:spacer|draft:3|editable:true|reorder:true"),
        QStringLiteral("app:com.example.maps|draft:none|editable:false|reorder:true"),
        QStringLiteral("app:com.example.clock|draft:none|editable:false|reorder:false"),
    };
    EXPECT_EQ(key, expected);

    BerthixDockStripConfiguration style = editingPreview();
    style.context = BerthixItemDisplayContext::stylePreview;
    style.mode = BerthixItemDisplayMode::view;
    style.dragSource.reset();
    style.allowsDrop = false;
    style.showsLabels = true;
    // With no items only the header remains, and an empty running set still writes running:. The
    // context here reads style-preview, while the geometry key below writes dockPreview.
    EXPECT_EQ(BerthixDockStripKeys::presentationKey({}, style, {}),
              (texts({"context:style-preview", "mode:view", "drag:none", "drop:false", "labels:true", "running:"})));
}

TEST(DockStripKeysTest, GeometryKeyTellsThousandthsApart)
{
    BerthixDockStripMetrics metrics;
    metrics.scale = 0.61261;
    metrics.spacing = 3.0635;
    metrics.contentInsets = QMarginsF(8.5764, 4.9, 8.5764, 4.9);
    // Values are written as thousandths cut down, not rounded: 0.61261 gives 612, 3.0635 gives
    // 3063, 8.5764 gives 8576, and 76 gives 76000.
    const QStringList key = BerthixDockStripKeys::geometryKey(editingPreview(), metrics);
    EXPECT_EQ(key, (texts({"context:dockPreview", "scale:612", "spacing:3063", "inset:8576", "height:76000",
                           "icon-size:58000"})));

    BerthixDockStripMetrics sameThousandth = metrics;
    // 0.6129 is also cut down to 612, so the key holds; 3.0641 gives 3064, and the key changes.
    sameThousandth.scale = 0.6129;
    EXPECT_EQ(BerthixDockStripKeys::geometryKey(editingPreview(), sameThousandth), key);
    sameThousandth.spacing = 3.0641;
    EXPECT_NE(BerthixDockStripKeys::geometryKey(editingPreview(), sameThousandth), key);
}

TEST(DockStripKeysTest, FindsTheOneInsertedIdentity)
{
    struct Case
    {
        const char *name;
        std::initializer_list<const char *> previous;
        std::initializer_list<const char *> current;
        std::optional<qsizetype> expected;
    };
    // As the cases show, each current element is matched against an unused equal one in previous,
    // and the first without a match is the insertion, such as the second a in a, a, b. Only a list
    // exactly one longer yields an index.
    const Case cases[] = {
        {"first item", {}, {"a"}, 0},
        {"a duplicate", {"a", "b"}, {"a", "a", "b"}, 1},
        {"appended after a swap", {"a", "b"}, {"b", "a", "c"}, 2},
        {"first uncovered element", {"a"}, {"b", "c"}, 0},
        {"same length", {"a", "b"}, {"a", "b"}, std::nullopt},
        {"two appended", {"a", "b"}, {"a", "b", "c", "d"}, std::nullopt},
        {"one removed", {"a", "b"}, {"a"}, std::nullopt},
    };
    for (const Case &insertion : cases) {
        SCOPED_TRACE(insertion.name);
        EXPECT_EQ(BerthixDockStripKeys::insertedItemIndex(texts(insertion.previous), texts(insertion.current)),
                  insertion.expected);
    }
}

} // namespace
