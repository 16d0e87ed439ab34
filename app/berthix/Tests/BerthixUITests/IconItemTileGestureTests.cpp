/*
 * Covers the icon tile's gesture handling at two levels. Pure helpers turn keys into commands and
 * decide a drag step from a small state and the pointer position. Tile views are driven with
 * synthetic presses, drags, keys and hovers, and each callback is recorded in order through
 * ActionLog. A recording diagnostic sink captures the drag and delete traces. Reduced motion is on
 * by default so that removal and hover happen at once, and tests that check animation switch it
 * off first.
 */
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <TestSupport/EventLoop.h>

#include <BerthixUI/DockStrip/DockDragSupport.h>
#include <BerthixUI/DockStrip/IconItemTileGesture.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>

#include "FakeImageProvider.h"
#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;
using BerthixIconTileGesture::DragStep;
using BerthixIconTileGesture::KeyCommand;

// Backspace and Delete remove whether or not the keypad modifier is set, but Shift Delete does
// nothing. Return, Enter and Space trigger the primary action. Arrow keys move only with Alt
// alone, so Ctrl, Alt+Shift and no modifier all give none.
TEST(IconTileGestureTest, MapsKeysToCommands)
{
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyCommand expected;
    };
    const Case cases[] = {
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, KeyCommand::remove},
        {"Delete on the keypad", Qt::Key_Delete, Qt::KeypadModifier, KeyCommand::remove},
        {"Shift Delete", Qt::Key_Delete, Qt::ShiftModifier, KeyCommand::none},
        {"Return", Qt::Key_Return, Qt::NoModifier, KeyCommand::primaryAction},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, KeyCommand::primaryAction},
        {"Space", Qt::Key_Space, Qt::NoModifier, KeyCommand::primaryAction},
        {"Alt Left", Qt::Key_Left, Qt::AltModifier, KeyCommand::moveLeft},
        {"Alt Right", Qt::Key_Right, Qt::AltModifier, KeyCommand::moveRight},
        {"Ctrl Left", Qt::Key_Left, Qt::ControlModifier, KeyCommand::none},
        {"Alt Shift Left", Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, KeyCommand::none},
        {"plain Left", Qt::Key_Left, Qt::NoModifier, KeyCommand::none},
    };
    for (const Case &key : cases) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(BerthixIconTileGesture::keyCommand(key.key, key.modifiers), key.expected);
    }
}

// State fields are, in order, draggable, drag source, press point, reorder running and session
// requested. The threshold is 4 points, so 3.9 gives none and 4 starts. The tray row moves
// straight down, showing that distance is measured in any direction. A dock picture source begins
// a reorder instead of asking for a drag session.
TEST(IconTileGestureTest, StartsADragFromTheThreshold)
{
    using State = BerthixIconTileGesture::DragState;
    const auto grid = BerthixDockDragSource::appGrid;
    const auto dock = BerthixDockDragSource::dockPreview;
    const QPointF press(10, 10);
    struct Case
    {
        const char *name;
        State state;
        QPointF point;
        DragStep expected;
    };
    const Case cases[] = {
        {"3.9 points", {true, grid, press, false, false}, {13.9, 10}, DragStep::none},
        {"4 points from the grid", {true, grid, press, false, false}, {14, 10}, DragStep::requestSession},
        {"a session already asked for", {true, grid, press, false, true}, {20, 10}, DragStep::none},
        {"a tray card",
         {true, BerthixDockDragSource::hiddenDraftTray, press, false, false},
         {10, 14},
         DragStep::requestSession},
        {"4 points in the dock picture", {true, dock, press, false, false}, {14, 10}, DragStep::beginReorder},
        {"a running reorder", {true, dock, press, true, false}, {40, 10}, DragStep::continueReorder},
        {"not draggable", {false, grid, press, false, false}, {40, 10}, DragStep::none},
        {"no payload", {true, std::nullopt, press, false, false}, {40, 10}, DragStep::none},
        {"no press", {true, grid, std::nullopt, false, false}, {40, 10}, DragStep::none},
    };
    for (const Case &drag : cases) {
        SCOPED_TRACE(drag.name);
        EXPECT_EQ(BerthixIconTileGesture::dragStep(drag.state, drag.point), drag.expected);
    }
}

// What the tile's callbacks were called with, in order.
struct ActionLog
{
    // Each callback appends one line here, so the order of entries is the order of calls.
    QStringList calls;

    // The lambdas capture this, so the log must outlive any tile holding these actions. No
    // moveLeft callback is set. Reorder points are written as "x,y", which shows which coordinate
    // the tile reports.
    BerthixIconItemTileActions actions()
    {
        BerthixIconItemTileActions actions;
        actions.add = [this](const BerthixDockIconItem &item) {
            calls.append(QStringLiteral("add ") + item.identity());
        };
        actions.remove = [this] { calls.append(QStringLiteral("remove")); };
        actions.moveRight = [this] { calls.append(QStringLiteral("right")); };
        actions.reorderBegan = [this](QPointF point) {
            calls.append(QStringLiteral("began %1,%2").arg(point.x()).arg(point.y()));
        };
        actions.reorderChanged = [this](QPointF point) {
            calls.append(QStringLiteral("changed %1,%2").arg(point.x()).arg(point.y()));
        };
        actions.reorderEnded = [this](QPointF point) {
            calls.append(QStringLiteral("ended %1,%2").arg(point.x()).arg(point.y()));
        };
        return actions;
    }
};

// Marks the item as in the dock exactly when a draft index is given, and leaves the image provider
// empty so no icon load starts unless a test sets one.
BerthixIconItemTileConfiguration tileIn(BerthixItemDisplayContext context, BerthixDockDragSource source,
                                        std::optional<qint64> draftIndex, BerthixItemDisplayMode mode)
{
    const BerthixDockIconItem item = BerthixDockIconItem::fromApp(app(QStringLiteral("Mail")));
    BerthixDockIconItemState state;
    state.isInDock = draftIndex.has_value();
    return {.presentation = {item, context, mode, state},
            .dragPayload = BerthixDockDragPayload(item.layoutItem(), source, draftIndex, std::nullopt),
            .imageProvider = {}};
}

class IconTileGesturesTest : public ::testing::Test
{
protected:
    // Reduced motion makes removal and hover scaling finish at once. The destructor restores the
    // shared setting so later tests start from the default.
    IconTileGesturesTest() { QZDisplayOptions::shared().setReduceMotion(true); }
    ~IconTileGesturesTest() override { QZDisplayOptions::shared().setReduceMotion(false); }

    // Reads only each event's "detail" field, which is where the drag and delete traces put their
    // text.
    QStringList traces() const
    {
        QStringList lines;
        for (const QZDiagnosticEvent &event : sink->events())
            lines.append(event.fields.value(QStringLiteral("detail")).toText());
        return lines;
    }

    ActionLog log;
    // Declared before scope, because members are built in declaration order and scope is
    // constructed from sink.
    std::shared_ptr<QZRecordingDiagnosticSink> sink = std::make_shared<QZRecordingDiagnosticSink>();
    QZScopedDiagnosticSink scope{sink};
};

// Travel to 13.9 stays a click and adds the item. Travel to 14 only marks a session as requested,
// and the runner is called later on the event loop. Afterwards the request flag is cleared,
// didStartDrag stays false, and no add is reported.
TEST_F(IconTileGesturesTest, ShortTravelIsAClickAndTheThresholdStartsASession)
{
    BerthixIconItemTileView tile(tileIn(BerthixItemDisplayContext::appGrid, BerthixDockDragSource::appGrid,
                                        std::nullopt, BerthixItemDisplayMode::edit),
                                 log.actions());
    tile.setTileSize({90, 110});
    QList<BerthixDockDragPayload> dragged;
    // Stands in for the platform drag. It returns CopyAction, which the session-ended trace
    // records as operation=1, Qt's value for that action.
    tile.setDragSessionRunner([&](BerthixIconItemTileView &, std::unique_ptr<QMimeData> data, const QImage &image) {
        EXPECT_FALSE(image.isNull());
        dragged.append(*BerthixDockDragSupport::payload(data.get()));
        return Qt::CopyAction;
    });

    ASSERT_TRUE(tile.mousePress({10, 10}, {110, 10}));
    tile.mouseDrag({13.9, 10}, {113.9, 10});
    tile.mouseRelease({13.9, 10}, {113.9, 10});
    EXPECT_EQ(log.calls, texts({"add app:com.example.mail"}));

    tile.mousePress({10, 10}, {110, 10});
    tile.mouseDrag({14, 10}, {114, 10});
    EXPECT_TRUE(tile.isDragSessionRequested());
    EXPECT_TRUE(dragged.isEmpty());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return !dragged.isEmpty(); }));
    EXPECT_FALSE(tile.isDragSessionRequested());
    EXPECT_FALSE(tile.didStartDrag());
    ASSERT_TRUE(dragged[0].traceID());
    // Both trace lines carry the trace identifier stored in the dragged payload, so the begin and
    // end events can be matched.
    const QString id = *dragged[0].traceID();
    EXPECT_EQ(traces(), QStringList({
                            QStringLiteral("[BerthixDrag] trace=") + id
                                + QStringLiteral(" event=session-began source=appGrid sourceIndex=nil"),
                            QStringLiteral("[BerthixDrag] trace=") + id
                                + QStringLiteral(" event=session-ended source=appGrid sourceIndex=nil operation=1"),
                        }));
    EXPECT_EQ(log.calls, texts({"add app:com.example.mail"}));
}

// In the dock picture, travel to 12 is ignored. At 14 the tile reports "began" at the press point
// 110,10 and then "changed" at the current point 114,10. Later moves and the release follow with
// the pointer's second coordinate. The release also ends press tracking.
TEST_F(IconTileGesturesTest, ADockPictureTileReportsAReorder)
{
    BerthixIconItemTileView tile(tileIn(BerthixItemDisplayContext::dockPreview, BerthixDockDragSource::dockPreview, 3,
                                        BerthixItemDisplayMode::edit),
                                 log.actions());
    tile.setTileSize({58, 80});
    tile.mousePress({10, 10}, {110, 10});
    tile.mouseDrag({12, 10}, {112, 10});
    tile.mouseDrag({14, 10}, {114, 10});
    tile.mouseDrag({30, 10}, {130, 10});
    tile.mouseRelease({30, 10}, {130, 10});
    EXPECT_EQ(log.calls, texts({"began 110,10", "changed 114,10", "changed 130,10", "ended 130,10"}));
    EXPECT_FALSE(tile.isPressTracked());
    const QStringList lines = traces();
    ASSERT_EQ(lines.size(), 2);
    // The trace records the source index 3 and the 4.0-point distance at which the reorder began.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" event=internal-reorder-began source=dockPreview sourceIndex=3 "
                                                 "distance=4.0")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" event=internal-reorder-ended source=dockPreview sourceIndex=3")));
}

// The first Backspace removes. Repeated and later delete keys are still consumed, returning true,
// but do not remove again while the tile is completing that removal.
TEST_F(IconTileGesturesTest, KeyboardRemovalHappensOnce)
{
    BerthixIconItemTileView tile(tileIn(BerthixItemDisplayContext::dockPreview, BerthixDockDragSource::dockPreview, 3,
                                        BerthixItemDisplayMode::edit),
                                 log.actions());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(), true);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(tile.keyPress(press));
    EXPECT_TRUE(tile.keyPress(repeat));
    EXPECT_TRUE(tile.keyPress(repeat));
    EXPECT_TRUE(tile.keyPress(again));
    EXPECT_TRUE(tile.isCompletingAction());
    // The remove button of a tile already going only leaves a trace.
    tile.handleRemove();
    EXPECT_EQ(log.calls, texts({"remove"}));
    EXPECT_EQ(traces(), texts({"[BerthixDelete] event=button-action item=app:com.example.mail",
                               "[BerthixDelete] event=ignored reason=already-completing item=app:com.example.mail"}));
}

// With motion on, removal waits for the fade. Both handleRemove calls happen before it ends, yet
// "remove" is logged once, after opacity reaches 0.
TEST_F(IconTileGesturesTest, TheRemoveButtonRemovesOnceAfterItsAnimation)
{
    QZDisplayOptions::shared().setReduceMotion(false);
    BerthixIconItemTileView tile(tileIn(BerthixItemDisplayContext::dockPreview, BerthixDockDragSource::dockPreview, 3,
                                        BerthixItemDisplayMode::edit),
                                 log.actions());
    tile.handleRemove();
    tile.handleRemove();
    EXPECT_TRUE(log.calls.isEmpty());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return !log.calls.isEmpty(); }));
    EXPECT_EQ(tile.opacity(), 0);
    EXPECT_EQ(log.calls, texts({"remove"}));
}

// Alt Left is passed on and returns false. ActionLog sets no moveLeft callback. Ctrl Right maps to
// no command, while Alt Right calls moveRight.
TEST_F(IconTileGesturesTest, UnhandledKeysArePassedOn)
{
    BerthixIconItemTileView tile(tileIn(BerthixItemDisplayContext::dockPreview, BerthixDockDragSource::dockPreview, 3,
                                        BerthixItemDisplayMode::edit),
                                 log.actions());
    QKeyEvent altLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
    QKeyEvent controlRight(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    QKeyEvent altRight(QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
    EXPECT_FALSE(tile.keyPress(altLeft));
    EXPECT_FALSE(tile.keyPress(controlRight));
    EXPECT_TRUE(tile.keyPress(altRight));
    EXPECT_EQ(log.calls, texts({"right"}));
}

// Hover grows a viewed app-grid tile to 1.05 and a dock or style preview tile to 1.1, but leaves
// tiles in edit mode at 1. The exact comparisons hold because the scale settles on its target
// value.
TEST_F(IconTileGesturesTest, ApplicationsGrowUnderThePointerWhereTheyMayAnimate)
{
    QZDisplayOptions::shared().setReduceMotion(false);
    using Context = BerthixItemDisplayContext;
    using Mode = BerthixItemDisplayMode;
    struct Case
    {
        const char *name;
        Context context;
        Mode mode;
        double hovered;
    };
    const Case table[] = {
        {"the app grid", Context::appGrid, Mode::view, 1.05},
        {"the dock picture", Context::dockPreview, Mode::view, 1.1},
        {"the style preview", Context::stylePreview, Mode::view, 1.1},
        {"the dock picture while editing", Context::dockPreview, Mode::edit, 1},
        {"the app grid while editing", Context::appGrid, Mode::edit, 1},
    };
    for (const Case &tileCase : table) {
        SCOPED_TRACE(tileCase.name);
        BerthixIconItemTileView tile(
            tileIn(tileCase.context, BerthixDockDragSource::appGrid, std::nullopt, tileCase.mode));
        tile.hoverChanged(true);
        EXPECT_TRUE(BerthixTesting::runUntil([&] { return tile.gestureScale() == tileCase.hovered; }));
        tile.hoverChanged(false);
        EXPECT_TRUE(BerthixTesting::runUntil([&] { return tile.gestureScale() == 1; }));
    }

    // With reduced motion the scale stays at 1 straight after hover, with no event loop run
    // needed.
    QZDisplayOptions::shared().setReduceMotion(true);
    BerthixIconItemTileView still(tileIn(Context::appGrid, BerthixDockDragSource::appGrid, std::nullopt, Mode::view));
    still.hoverChanged(true);
    EXPECT_EQ(still.gestureScale(), 1);
}

// A menu exists only for an app tile in the dock picture in edit mode. View mode, the app grid and
// spacers get none. Triggering the action twice still removes once, and the delete trace names the
// app.
TEST_F(IconTileGesturesTest, TheContextMenuRemovesEditableApplicationsOnly)
{
    using Context = BerthixItemDisplayContext;
    using Mode = BerthixItemDisplayMode;
    BerthixIconItemTileView viewing(tileIn(Context::dockPreview, BerthixDockDragSource::dockPreview, 3, Mode::view),
                                    log.actions());
    EXPECT_EQ(viewing.contextMenu(), nullptr);
    BerthixIconItemTileView grid(tileIn(Context::appGrid, BerthixDockDragSource::appGrid, std::nullopt, Mode::edit),
                                 log.actions());
    EXPECT_EQ(grid.contextMenu(), nullptr);
    BerthixIconItemTileConfiguration spacerConfiguration =
        tileIn(Context::dockPreview, BerthixDockDragSource::dockPreview, 3, Mode::edit);
    spacerConfiguration.presentation.item = BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::small);
    BerthixIconItemTileView spacer(spacerConfiguration, log.actions());
    EXPECT_EQ(spacer.contextMenu(), nullptr);

    BerthixIconItemTileView editing(tileIn(Context::dockPreview, BerthixDockDragSource::dockPreview, 3, Mode::edit),
                                    log.actions());
    const std::unique_ptr<QMenu> menu = editing.contextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().constFirst()->text(), QStringLiteral("Remove from Dock"));
    menu->actions().constFirst()->trigger();
    menu->actions().constFirst()->trigger();
    EXPECT_EQ(log.calls, texts({"remove"}));
    EXPECT_EQ(traces().first(), QStringLiteral("[BerthixDelete] event=button-action item=app:com.example.mail"));
}

} // namespace

// The drag image must be the icon alone at its drawn size, with fully clear corners even though
// the source corners hold a faint shadow, and with no partly transparent pixels.
TEST_F(IconTileGesturesTest, AnApplicationDragsItsIconAloneOnATransparentGround)
{
    // A round icon, larger than it is drawn, whose corners hold only a faint shadow.
    QImage round(128, 128, QImage::Format_ARGB32);
    // Alpha 40 over the whole square means every corner pixel of the source is partly transparent
    // before the circle is drawn.
    round.fill(QColor(0, 0, 0, 40));
    {
        QPainter painter(&round);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawEllipse(round.rect());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    round.save(&buffer, "PNG");
    FakeImageProvider icons;
    icons.state().defaultAnswer = png;

    BerthixIconItemTileConfiguration configuration = tileIn(
        BerthixItemDisplayContext::appGrid, BerthixDockDragSource::appGrid, std::nullopt, BerthixItemDisplayMode::edit);
    configuration.imageProvider = icons.provider();
    BerthixIconItemTileView tile(configuration, log.actions());
    tile.setTileSize({90, 110});
    // Recorded before loading so that a change of identifier shows the provider's image, not the
    // placeholder, has been rendered.
    const std::optional<qint64> placeholder = tile.renderedIconImageIdentifier();
    tile.ensureIconLoaded();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return tile.renderedIconImageIdentifier() != placeholder; }));
    std::optional<QImage> dragged;
    tile.setDragSessionRunner([&](BerthixIconItemTileView &, std::unique_ptr<QMimeData>, const QImage &image) {
        dragged = image;
        return Qt::CopyAction;
    });

    tile.mousePress({45, 28}, {145, 28});
    // Twelve points straight down from the press is past the 4-point threshold, so a drag session
    // is requested.
    tile.mouseDrag({45, 40}, {145, 40});
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return dragged.has_value(); }));
    EXPECT_EQ(dragged->deviceIndependentSize(), tile.iconFrame().size()) << "the icon as drawn, no caption or badge";
    EXPECT_TRUE(dragged->hasAlphaChannel());
    const QSize pixels = dragged->size();
    EXPECT_EQ(dragged->pixelColor(0, 0).alpha(), 0) << "no backing square";
    EXPECT_EQ(dragged->pixelColor(pixels.width() - 1, pixels.height() - 1).alpha(), 0);
    EXPECT_EQ(dragged->pixelColor(pixels.width() / 2, pixels.height() / 2).rgba(), QColor(Qt::red).rgba());
    // Without a compositor a partly clear pixel shows the drag window's white ground.
    int partlyClear = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const int alpha = dragged->pixelColor(x, y).alpha();
            // Counts pixels whose alpha is neither 0 nor 255. The antialiased edge and the shadow
            // would both add to it unless the drag image makes every pixel fully clear or fully
            // opaque.
            partlyClear += alpha != 0 && alpha != 255;
        }
    EXPECT_EQ(partlyClear, 0);
}
