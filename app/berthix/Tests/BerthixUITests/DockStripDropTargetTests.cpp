/*
 * Tests the dock strip's stateless drop rules. They cover which drag payloads the strip accepts,
 * which Qt action a drop uses, and how a pointer position becomes a visual gap and then a draft
 * index. The fixture strip holds Finder, then Mail, Maps and Notes at draft indices 0 to 2, a
 * divider, Music shown outside the draft, and the Trash, so visual gaps 1 to 4 are the editable
 * range. Payloads are built in memory, or sent through their MIME form for the reading test.
 */
#include <gtest/gtest.h>

#include <QtCore/QMimeData>

#include <BerthixUI/DockStrip/DockDragSupport.h>
#include <BerthixUI/DockStrip/DockStripDropTarget.h>
#include <BerthixUI/DockStrip/DockStripTargetResolvers.h>

#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;
namespace DropTarget = BerthixDockStripDropTarget;

// Edit behaviours for tiles that are not draft tiles: Music is pinnable, and the locked one builds
// a strip with no editable tile.
const auto locked = BerthixDockItemEditBehavior::locked;
const auto pinnable = BerthixDockItemEditBehavior::pinnable;

BerthixDockStripItem finder()
{
    return BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::finder());
}

BerthixDockStripItem divider()
{
    return BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::sectionDivider());
}

BerthixDockStripItem trash()
{
    return BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::trash());
}

// Finder, three editable draft tiles, the divider, a running application outside the draft, the Trash.
QList<BerthixDockStripItem> editedStrip()
{
    return {finder(),
            appIcon(QStringLiteral("Mail"), 0),
            appIcon(QStringLiteral("Maps"), 1),
            appIcon(QStringLiteral("Notes"), 2),
            divider(),
            appIcon(QStringLiteral("Music"), std::nullopt, pinnable),
            trash()};
}

// Seven 50-wide frames, 10 apart: midpoints at 25, 85, ..., 385.
QList<QRectF> framesOf(qsizetype count)
{
    QList<QRectF> frames;
    for (qsizetype index = 0; index < count; ++index)
        frames.append(QRectF(static_cast<double>(index) * 60, 0, 50, 60));
    return frames;
}

// Grid payloads carry no source index, and the fourth argument stays empty in every payload built
// here.
BerthixDockDragPayload gridApp(const QString &name)
{
    return BerthixDockDragPayload(BerthixDockLayoutItem::fromApp(app(name)), BerthixDockDragSource::appGrid,
                                  std::nullopt, std::nullopt);
}

BerthixDockDragPayload gridSeparator()
{
    return BerthixDockDragPayload(BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::large).layoutItem(),
                                  BerthixDockDragSource::appGrid, std::nullopt, std::nullopt);
}

// Every draft drag carries Maps; only its source and index vary, so acceptance depends on those
// alone.
BerthixDockDragPayload fromDraft(BerthixDockDragSource source, std::optional<qint64> sourceIndex)
{
    return BerthixDockDragPayload(BerthixDockLayoutItem::fromApp(app(QStringLiteral("Maps"))), source, sourceIndex,
                                  std::nullopt);
}

TEST(DockStripDropTargetTest, AcceptsByTheDragsSource)
{
    struct Case
    {
        const char *name;
        BerthixDockDragPayload payload;
        // Empty means the draft length is taken from the strip, three here; a value stands for a
        // longer draft of which only part is shown.
        std::optional<qsizetype> draftItemCount;
        bool accepted;
    };
    // Grid drags are refused only for apps already in the draft, since Music is shown but outside
    // it. A dock tile needs an index from 0 to count − 1, so 3 fails against three tiles yet 11
    // passes against twelve. Tray cards and negative indices are refused.
    const Case cases[] = {
        {"an application outside the draft", gridApp(QStringLiteral("Photos")), std::nullopt, true},
        {"an application already in the draft", gridApp(QStringLiteral("Maps")), std::nullopt, false},
        {"an application only shown, outside the draft", gridApp(QStringLiteral("Music")), std::nullopt, true},
        {"a separator", gridSeparator(), std::nullopt, true},
        {"a tile of the dock picture", fromDraft(BerthixDockDragSource::dockPreview, 2), std::nullopt, true},
        {"a dock tile without its index", fromDraft(BerthixDockDragSource::dockPreview, std::nullopt), std::nullopt,
         false},
        {"a dock tile past the draft", fromDraft(BerthixDockDragSource::dockPreview, 3), std::nullopt, false},
        {"a dock tile of a longer draft", fromDraft(BerthixDockDragSource::dockPreview, 11), 12, true},
        {"a negative dock index", fromDraft(BerthixDockDragSource::dockPreview, -1), 12, false},
        {"a tray card", fromDraft(BerthixDockDragSource::hiddenDraftTray, 1), std::nullopt, false},
    };
    for (const Case &drag : cases) {
        SCOPED_TRACE(drag.name);
        EXPECT_EQ(DropTarget::canAccept(editedStrip(), drag.payload, drag.draftItemCount), drag.accepted);
    }
}

TEST(DockStripDropTargetTest, ReadsOnlyWellFormedPayloadsOfThisProcess)
{
    // Reading goes through the MIME form; data from another process, bytes that do not parse into
    // a payload, and an app already in the draft each give nothing.
    const auto accepted = [](const QMimeData *data, bool fromThisProcess) {
        return DropTarget::acceptedPayload(data, fromThisProcess, editedStrip(), std::nullopt);
    };
    const std::unique_ptr<QMimeData> photos = BerthixDockDragSupport::pasteboardItem(gridApp(QStringLiteral("Photos")));
    EXPECT_EQ(accepted(photos.get(), true), gridApp(QStringLiteral("Photos")));
    EXPECT_EQ(accepted(photos.get(), false), std::nullopt);
    auto garbage = std::make_unique<QMimeData>();
    // Bytes under the strip's own type that describe no payload must still be rejected.
    garbage->setData(BerthixDockDragSupport::pasteboardType(), "{}");
    EXPECT_EQ(accepted(garbage.get(), true), std::nullopt);
    EXPECT_EQ(accepted(BerthixDockDragSupport::pasteboardItem(gridApp(QStringLiteral("Maps"))).get(), true),
              std::nullopt);
}

TEST(DockStripDropTargetTest, CopiesFromTheAppGridAndMovesOtherwise)
{
    // A grid drag adds a copy of the app, while drags from the strip or the tray move their item.
    EXPECT_EQ(DropTarget::dropAction(BerthixDockDragSource::appGrid), Qt::CopyAction);
    EXPECT_EQ(DropTarget::dropAction(BerthixDockDragSource::dockPreview), Qt::MoveAction);
    EXPECT_EQ(DropTarget::dropAction(BerthixDockDragSource::hiddenDraftTray), Qt::MoveAction);
}

TEST(DockStripDropTargetTest, ClampsGapsToTheEditableRange)
{
    const QList<BerthixDockStripItem> emptyDraft{finder(), divider(), trash()};
    const QList<BerthixDockStripItem> lockedOnly{finder(), appIcon(QStringLiteral("Mail"), std::nullopt, locked)};
    struct Case
    {
        const char *name;
        QList<BerthixDockStripItem> items;
        qsizetype gap;
        qsizetype expected;
    };
    // Gaps before Finder snap to 1 and gaps past the draft snap to 4, the gap after Notes. With no
    // draft tiles the only gap left is 1, just after Finder, and an empty list gives 0.
    const Case cases[] = {
        {"before Finder", editedStrip(), 0, 1},
        {"inside the draft", editedStrip(), 2, 2},
        {"after the last draft tile", editedStrip(), 4, 4},
        {"past the Trash", editedStrip(), 7, 4},
        {"an empty draft, anywhere", emptyDraft, 3, 1},
        {"only locked tiles", lockedOnly, 0, 1},
        {"only Finder", {finder()}, 0, 1},
        {"no items", {}, 5, 0},
    };
    for (const Case &clamp : cases) {
        SCOPED_TRACE(clamp.name);
        EXPECT_EQ(DropTarget::clampedEditableVisualInsertion(clamp.items, clamp.gap), clamp.expected);
    }
}

TEST(DockStripDropTargetTest, MapsThePointerToAVisualGap)
{
    // With frames at x = 60·i, Mail's midpoint is 85 and Maps' is 145, so x 100 falls in gap 2;
    // points off either end are clamped into 1 to 4.
    const QList<BerthixDockStripItem> items = editedStrip();
    const QList<QRectF> frames = framesOf(items.size());
    struct Case
    {
        const char *name;
        QPointF point;
        BerthixDockDragPayload payload;
        qsizetype expected;
    };
    // Mail sits at visual 1, and 190 is left of Notes' midpoint 205, yet it still lands in gap 4;
    // Notes at 70, left of Mail's midpoint 85, lands in gap 1.
    const Case cases[] = {
        {"left of every tile", {-20, 30}, gridApp(QStringLiteral("Photos")), 1},
        {"right of the Trash", {600, 30}, gridApp(QStringLiteral("Photos")), 4},
        {"between Mail and Maps", {100, 30}, gridApp(QStringLiteral("Photos")), 2},
        // Over a later tile, a tile of this strip lands after it.
        {"own Mail over Notes", {190, 30}, fromDraft(BerthixDockDragSource::dockPreview, 0), 4},
        {"own Notes over Mail", {70, 30}, fromDraft(BerthixDockDragSource::dockPreview, 2), 1},
    };
    for (const Case &drag : cases) {
        SCOPED_TRACE(drag.name);
        EXPECT_EQ(DropTarget::visualDropInsertionIndex(drag.point, frames, items, drag.payload), drag.expected);
    }
    // Draft index 1 sits at visual 2 because Finder comes first; an index past the strip and a
    // grid drag have no visual source.
    EXPECT_EQ(DropTarget::sourceVisualIndex(items, fromDraft(BerthixDockDragSource::dockPreview, 1)), 2);
    EXPECT_EQ(DropTarget::sourceVisualIndex(items, fromDraft(BerthixDockDragSource::dockPreview, 7)), std::nullopt);
    EXPECT_EQ(DropTarget::sourceVisualIndex(items, gridApp(QStringLiteral("Maps"))), std::nullopt);
}

TEST(DockStripDropTargetTest, MapsAVisualGapToADraftIndex)
{
    // Five draft tiles without Finder, so the visual gap and the draft index coincide inside the
    // shown part.
    QList<BerthixDockStripItem> partOfADraft;
    for (qsizetype index = 0; index < 5; ++index)
        partOfADraft.append(appIcon(QStringLiteral("App%1").arg(index), index));
    struct Case
    {
        const char *name;
        QList<BerthixDockStripItem> items;
        qsizetype gap;
        std::optional<qsizetype> draftItemCount;
        qsizetype expected;
    };
    // In the edited strip a gap maps to draft index gap − 1 because of Finder. The gap after the
    // last shown tile maps to the end of the whole draft: 12 when twelve items exist but five are
    // shown. With no draft tiles, gap 1 becomes 0.
    const Case cases[] = {
        {"before Mail", editedStrip(), 1, std::nullopt, 0},
        {"before Notes", editedStrip(), 3, std::nullopt, 2},
        {"after the draft, nothing more", editedStrip(), 4, std::nullopt, 3},
        {"after the shown part of a longer draft", partOfADraft, 5, 12, 12},
        {"inside the shown part", partOfADraft, 3, 12, 3},
        {"no draft tile at all", {finder(), trash()}, 1, std::nullopt, 0},
    };
    for (const Case &gap : cases) {
        SCOPED_TRACE(gap.name);
        EXPECT_EQ(BerthixDockDraftGap::draftInsertionIndex(gap.items, gap.gap, gap.draftItemCount), gap.expected);
    }
}

TEST(DockStripDropTargetTest, SizesTheGapWithAFloor)
{
    // At half scale the gap is 30 × 44, not half of 52 × 60 (26 × 30), so a lower bound holds on
    // both sides.
    EXPECT_EQ(DropTarget::placeholderSize(1), QSizeF(52, 60));
    EXPECT_EQ(DropTarget::placeholderSize(0.5), QSizeF(30, 44));
}

} // namespace
