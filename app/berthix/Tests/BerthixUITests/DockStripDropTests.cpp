/*
 * Drives a live dock strip with synthetic Qt drag-move, drop and leave events. It checks the gap
 * the strip opens, the insert and move hooks it fires, and the trace lines it records. A fixture
 * subclass lets each test decide whether a drag counts as coming from this process. The hooks
 * append to lists that the tests compare afterwards. Every test first shows a draft of Finder,
 * Mail, Maps, Notes and the Trash through showDraft, because drops are judged against the shown
 * items and configuration.
 */
#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <BerthixUI/DockStrip/DockDragSupport.h>
#include <BerthixUI/DockStrip/DockStripView.h>

#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

// Synthetic drag events name no source; this strip takes them as drags of this process unless told otherwise. They
// are handed to the strip itself: the application routes drag events only while a real drag runs.
class DropStrip : public BerthixDockStripView
{
public:
    using BerthixDockStripView::event;
    // None: the strip's own rule.
    std::optional<bool> dragsComeFromThisProcess = true;

protected:
    // The base rule is used only when the field is empty; otherwise the test's value decides.
    bool isFromThisProcess(const QDropEvent &event) const override
    {
        return dragsComeFromThisProcess.value_or(BerthixDockStripView::isFromThisProcess(event));
    }
};

// One recorded insert: the app's bundle identifier (empty for items that are not apps) and the
// draft index handed to the hook.
struct Insert
{
    QString bundleID;
    qsizetype draftIndex;
    bool operator==(const Insert &) const = default;
};

class DockStripDropTest : public ::testing::Test
{
protected:
    DockStripDropTest()
    {
        // Room for the editing strip at its full scale.
        strip.resize(700, 120);
        strip.show();
        // The hooks only record; a test can clear one to check that a drop still succeeds without
        // it.
        strip.onInsertItem = [this](const BerthixDockIconItem &item, qsizetype draftIndex) {
            inserts.append({item.app() ? item.app()->bundleID() : QString(), draftIndex});
        };
        strip.onMoveItemToIndex = [this](qsizetype from, qsizetype to) { moves.append({from, to}); };
    }

    // Finder, three editable draft tiles, the Trash.
    void showDraft(bool isEditing = true, std::optional<qsizetype> draftItemCount = std::nullopt)
    {
        const QList<BerthixDockStripItem> items{
            BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::finder()),
            appIcon(QStringLiteral("Mail"), 0),
            appIcon(QStringLiteral("Maps"), 1),
            appIcon(QStringLiteral("Notes"), 2),
            BerthixDockStripItem::accessory(BerthixDockPreviewAccessory::trash()),
        };
        // When draftItemCount is set, the three shown draft tiles become part of a longer draft;
        // isEditing selects an editing or a view-only strip.
        strip.update(items, {}, {}, 0, BerthixDockStripConfiguration::layoutPreview(isEditing, 58, draftItemCount));
    }

    Qt::DropAction dragTo(const QMimeData &data, QPointF point)
    {
        // The event offers both copy and move; an unaccepted event reports IgnoreAction, so
        // callers compare a single value.
        QDragMoveEvent move(point.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
        strip.event(&move);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }

    bool dropAt(const QMimeData &data, QPointF point)
    {
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        strip.event(&drop);
        return drop.isAccepted();
    }

    // Points 5 outside the first or last rendered frame, at a height inside the 120-high strip.
    QPointF leftOfEverything() const { return {strip.renderedViewFrames().first().left() - 5, 50}; }
    QPointF rightOfEverything() const { return {strip.renderedViewFrames().last().right() + 5, 50}; }

    DropStrip strip;
    QList<Insert> inserts;
    QList<std::pair<qsizetype, qsizetype>> moves;
};

std::unique_ptr<QMimeData> gridDrag(const QString &name)
{
    return BerthixDockDragSupport::pasteboardItem(BerthixDockDragPayload(
        BerthixDockLayoutItem::fromApp(app(name)), BerthixDockDragSource::appGrid, std::nullopt, std::nullopt));
}

std::unique_ptr<QMimeData> draftDrag(BerthixDockDragSource source, qint64 index)
{
    return BerthixDockDragSupport::pasteboardItem(BerthixDockDragPayload(
        BerthixDockLayoutItem::fromApp(app(QStringLiteral("Maps"))), source, index, std::nullopt));
}

TEST_F(DockStripDropTest, OpensAGapInsideTheEditableRangeAndInsertsThere)
{
    showDraft();
    const std::unique_ptr<QMimeData> photos = gridDrag(QStringLiteral("Photos"));

    // Left of Finder clamps to gap 1, and the 52 × 60 placeholder opens strictly between Finder's
    // frame and Mail's.
    EXPECT_EQ(dragTo(*photos, leftOfEverything()), Qt::CopyAction);
    EXPECT_EQ(strip.dropInsertionIndex(), 1);
    const QRectF gap = strip.dropPlaceholderFrame();
    EXPECT_EQ(gap.size(), QSizeF(52, 60));
    EXPECT_LT(strip.renderedViewFrames()[0].right(), gap.left());
    EXPECT_GT(strip.renderedViewFrames()[1].left(), gap.right());

    EXPECT_EQ(dragTo(*photos, rightOfEverything()), Qt::CopyAction);
    EXPECT_EQ(strip.dropInsertionIndex(), 4);
    // Gap 4 becomes draft index 3, the end of a three-tile draft; a completed drop clears both the
    // gap and its placeholder.
    EXPECT_TRUE(dropAt(*photos, rightOfEverything()));
    EXPECT_EQ(inserts, (QList<Insert>{{QStringLiteral("com.example.photos"), 3}}));
    EXPECT_EQ(strip.dropInsertionIndex(), std::nullopt);
    EXPECT_TRUE(strip.dropPlaceholderFrame().isEmpty());
}

TEST_F(DockStripDropTest, InsertsAtTheEndOfAPartlyShownDraft)
{
    // With twelve items in the draft, the end gap maps to draft index 12 rather than 3.
    showDraft(true, 12);
    EXPECT_TRUE(dropAt(*gridDrag(QStringLiteral("Photos")), rightOfEverything()));
    EXPECT_EQ(inserts, (QList<Insert>{{QStringLiteral("com.example.photos"), 12}}));
}

TEST_F(DockStripDropTest, MovesADockTileToTheGapItWasDroppedOn)
{
    showDraft();
    const std::unique_ptr<QMimeData> maps = draftDrag(BerthixDockDragSource::dockPreview, 1);
    // Maps has draft index 1 and sits at visual index 2, the frame used here.
    EXPECT_EQ(dragTo(*maps, strip.renderedViewFrames()[2].center()), Qt::MoveAction);
    // On its own tile: the draft stays as it is.
    EXPECT_TRUE(dropAt(*maps, strip.renderedViewFrames()[2].center()));
    // Past the Trash clamps to the end gap, so the move hook gets 1 to 3 after the earlier 1 to 1.
    EXPECT_TRUE(dropAt(*maps, rightOfEverything()));
    EXPECT_EQ(moves, (QList<std::pair<qsizetype, qsizetype>>{{1, 1}, {1, 3}}));
}

TEST_F(DockStripDropTest, RefusesWhatItMayNotTake)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<QMimeData> data;
        bool fromThisProcess;
        bool isEditing;
    };
    // Each case is refused by a different rule: duplicate app, tray source, foreign process,
    // view-only strip. Because Case holds a unique_ptr, the loop takes each case by reference.
    Case cases[] = {
        {"an application already in the draft", gridDrag(QStringLiteral("Maps")), true, true},
        {"a tray card", draftDrag(BerthixDockDragSource::hiddenDraftTray, 1), true, true},
        {"a drag of another program", gridDrag(QStringLiteral("Photos")), false, true},
        {"a strip that is only viewed", gridDrag(QStringLiteral("Photos")), true, false},
    };
    for (const Case &drag : cases) {
        SCOPED_TRACE(drag.name);
        showDraft(drag.isEditing);
        strip.dragsComeFromThisProcess = drag.fromThisProcess;
        EXPECT_EQ(dragTo(*drag.data, leftOfEverything()), Qt::IgnoreAction);
        EXPECT_EQ(strip.dropInsertionIndex(), std::nullopt);
        EXPECT_FALSE(dropAt(*drag.data, leftOfEverything()));
    }
    EXPECT_TRUE(inserts.isEmpty());
    EXPECT_TRUE(moves.isEmpty());
}

TEST_F(DockStripDropTest, ASourcelessDropIsTakenOnlyWithDataThisProcessMade)
{
    showDraft();
    // With the override cleared the strip's own rule decides, and it tells the two data objects
    // apart even though their bytes match.
    strip.dragsComeFromThisProcess = std::nullopt;
    const std::unique_ptr<QMimeData> ours = gridDrag(QStringLiteral("Photos"));
    // The same bytes as another program's drag would bring them, in data the platform made.
    QMimeData theirs;
    theirs.setData(BerthixDockDragSupport::pasteboardType(), ours->data(BerthixDockDragSupport::pasteboardType()));

    EXPECT_FALSE(dropAt(theirs, leftOfEverything()));
    EXPECT_TRUE(dropAt(*ours, leftOfEverything()));
    // Gap 1 after Finder is draft index 0.
    EXPECT_EQ(inserts, (QList<Insert>{{QStringLiteral("com.example.photos"), 0}}));
}

TEST_F(DockStripDropTest, ADropWithoutAHookStillSucceeds)
{
    showDraft();
    strip.onInsertItem = nullptr;
    // With onInsertItem null the drop is still accepted, so the hook is optional.
    EXPECT_TRUE(dropAt(*gridDrag(QStringLiteral("Photos")), leftOfEverything()));
}

TEST_F(DockStripDropTest, LeavingTheStripClosesTheGap)
{
    showDraft();
    dragTo(*gridDrag(QStringLiteral("Photos")), leftOfEverything());
    QDragLeaveEvent leave;
    // A leave event with no further move closes the open gap.
    strip.event(&leave);
    EXPECT_EQ(strip.dropInsertionIndex(), std::nullopt);
}

TEST_F(DockStripDropTest, TracesEachNewGapOnce)
{
    showDraft();
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scope(sink);
    const std::unique_ptr<QMimeData> photos = gridDrag(QStringLiteral("Photos"));
    // Both moves left of everything resolve to gap 1, so only the first of them and the move to
    // gap 4 emit target-changed lines.
    dragTo(*photos, leftOfEverything());
    dragTo(*photos, leftOfEverything() - QPointF(3, 0));
    dragTo(*photos, rightOfEverything());

    QStringList lines;
    for (const QZDiagnosticEvent &event : sink->events(QStringLiteral("berthix.interaction"), QStringLiteral("trace")))
        lines.append(event.fields.value(QStringLiteral("detail")).toText());
    EXPECT_EQ(lines,
              texts({"[BerthixDrag] trace=none event=target-changed source=appGrid sourceIndex=nil targetIndex=1",
                     "[BerthixDrag] trace=none event=target-changed source=appGrid sourceIndex=nil targetIndex=4"}));
}

} // namespace
