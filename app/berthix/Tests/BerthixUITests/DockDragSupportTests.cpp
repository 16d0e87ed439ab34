/*
 * Tests the helpers that move a dock drag payload through QMimeData under one private format, and
 * read it back or turn it away. It also covers the four-point drag threshold, which draft-tray
 * drags are accepted, and how trace lines reach the diagnostic sink. Payloads come from the
 * trayPayload and rawItem helpers, then go round trip through pasteboardItem and payload. The
 * trace test installs a recording sink for its own scope, so every line written by trace and
 * record can be read back as an event, in order.
 */
#include <gtest/gtest.h>

#include <QtCore/QMimeData>

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <BerthixUI/DockStrip/DockDragSupport.h>
#include <BerthixUI/InteractionTrace.h>

#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

// Builds a Mail app payload from the hidden draft tray with no trace identifier, so callers vary
// only the source index.
BerthixDockDragPayload trayPayload(std::optional<qint64> sourceIndex)
{
    return BerthixDockDragPayload(BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
                                  BerthixDockDragSource::hiddenDraftTray, sourceIndex, std::nullopt);
}

// Puts arbitrary bytes under the private format, so payload can be fed data that pasteboardItem
// itself would never write.
std::unique_ptr<QMimeData> rawItem(const QByteArray &data)
{
    auto mimeData = std::make_unique<QMimeData>();
    mimeData->setData(QStringLiteral("application/x-berthix-item"), data);
    return mimeData;
}

TEST(DockDragSupportTest, CarriesThePayloadUnderThePrivateType)
{
    const BerthixDockDragPayload payload = trayPayload(3);
    const std::unique_ptr<QMimeData> item = BerthixDockDragSupport::pasteboardItem(payload);
    EXPECT_EQ(item->formats(), QStringList{QStringLiteral("application/x-berthix-item")});
    // A payload written by pasteboardItem reads back equal to the original.
    EXPECT_EQ(BerthixDockDragSupport::payload(item.get()), payload);

    // Null mime data, and text stored under another format, both yield no payload.
    EXPECT_EQ(BerthixDockDragSupport::payload(nullptr), std::nullopt);
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("{}"));
    EXPECT_EQ(BerthixDockDragSupport::payload(text.get()), std::nullopt);
    // Every blob sits under the right format and still fails: text that is not JSON, a JSON array
    // instead of an object, an object with a source but nothing else, and leading bytes that are
    // not JSON.
    for (const QByteArray &bad : {QByteArray("not json"), QByteArray("[1]"), QByteArray("{\"source\":\"appGrid\"}"),
                                  QByteArray("\xff\xfe{}")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(BerthixDockDragSupport::payload(rawItem(bad).get()), std::nullopt);
    }
}

TEST(DockDragSupportTest, StartsADragFromFourPointsOfTravel)
{
    // 3.9 points along x stays under the threshold and 4 reaches it. For (3, -3) neither axis
    // reaches 4, yet the straight-line travel of about 4.24 does, so the check is not made per
    // axis.
    EXPECT_FALSE(BerthixDockDragSupport::exceedsDragThreshold({10, 10}, {13.9, 10}));
    EXPECT_TRUE(BerthixDockDragSupport::exceedsDragThreshold({10, 10}, {14, 10}));
    EXPECT_TRUE(BerthixDockDragSupport::exceedsDragThreshold({0, 0}, {3, -3}));
}

TEST(DockDragSupportTest, AcceptsOnlyWellFormedDraftDragsOfThisProcess)
{
    const auto tray = BerthixDockDragSource::hiddenDraftTray;
    struct Case
    {
        const char *name;
        std::unique_ptr<QMimeData> data;
        bool fromThisProcess;
        bool accepted;
    };
    // With a draft of 10 items, only a tray payload from this process with an index from 0 to 9
    // passes. Index 10 equals the count, so it fails, and so do -1 and a missing index. A
    // dockPreview source fails even with the valid index 2, and identical data from another
    // process fails too.
    Case cases[] = {
        {"a tray card of this process", BerthixDockDragSupport::pasteboardItem(trayPayload(9)), true, true},
        {"the same data from another program", BerthixDockDragSupport::pasteboardItem(trayPayload(9)), false, false},
        {"no source index", BerthixDockDragSupport::pasteboardItem(trayPayload(std::nullopt)), true, false},
        {"index past the draft", BerthixDockDragSupport::pasteboardItem(trayPayload(10)), true, false},
        {"negative index", BerthixDockDragSupport::pasteboardItem(trayPayload(-1)), true, false},
        {"another source",
         BerthixDockDragSupport::pasteboardItem(
             BerthixDockDragPayload(BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
                                    BerthixDockDragSource::dockPreview, 2, std::nullopt)),
         true, false},
        {"unreadable data", rawItem("garbage"), true, false},
    };
    for (const Case &drag : cases) {
        SCOPED_TRACE(drag.name);
        // The arguments are the mime data, whether the drag began in this process, the only source
        // allowed, and the draft item count.
        EXPECT_EQ(
            BerthixDockDragSupport::acceptedDraftPayload(drag.data.get(), drag.fromThisProcess, tray, 10).has_value(),
            drag.accepted);
    }
}

TEST(DockDragSupportTest, OmitsAnAbsentIndexAndTraceIdentifier)
{
    // Both optional fields are absent here.
    const BerthixDockDragPayload payload(BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
                                         BerthixDockDragSource::appGrid, std::nullopt, std::nullopt);
    const std::unique_ptr<QMimeData> item = BerthixDockDragSupport::pasteboardItem(payload);
    const QByteArray text = item->data(BerthixDockDragSupport::pasteboardType());
    // Absent optionals are left out of the serialized text rather than written as empty keys, and
    // the payload still reads back equal.
    EXPECT_FALSE(text.contains("sourceIndex"));
    EXPECT_FALSE(text.contains("traceID"));
    EXPECT_EQ(BerthixDockDragSupport::payload(item.get()), payload);
}

TEST(DockDragSupportTest, RecordsTraceLinesByteForByte)
{
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scope(sink);
    const BerthixDockDragPayload grid(BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
                                      BerthixDockDragSource::appGrid, std::nullopt, std::nullopt);
    const BerthixDockDragPayload internal(BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
                                          BerthixDockDragSource::dockPreview, 4, QStringLiteral("internal"));
    // The first three calls to trace show the line format. A missing trace ID prints none, a null
    // payload prints source=unknown, an absent index prints nil, and the extra detail is appended
    // only when given.
    BerthixDockDragSupport::trace(QStringLiteral("target-changed"), &grid, QStringLiteral("targetIndex=3"));
    BerthixDockDragSupport::trace(QStringLiteral("session-began"), nullptr);
    BerthixDockDragSupport::trace(QStringLiteral("internal-target-changed"), &internal,
                                  QStringLiteral("targetIndex=6"));
    // An empty string handed to record still produces an event, the fourth one, with an empty
    // detail.
    BerthixInteractionTrace::record(QString());

    const QList<QZDiagnosticEvent> events = sink->events();
    ASSERT_EQ(events.size(), 4);
    const QStringList expected = texts({
        "[BerthixDrag] trace=none event=target-changed source=appGrid sourceIndex=nil targetIndex=3",
        "[BerthixDrag] trace=none event=session-began source=unknown sourceIndex=nil",
        "[BerthixDrag] trace=internal event=internal-target-changed source=dockPreview sourceIndex=4 targetIndex=6",
        "",
    });
    // Every event shares the trace level, the berthix.interaction category and the name trace,
    // with no operation ID and a single detail field.
    for (qsizetype index = 0; index < events.size(); ++index) {
        const QZDiagnosticEvent &event = events[index];
        EXPECT_EQ(event.level, QZDiagnosticLevel::trace);
        EXPECT_EQ(event.category, QStringLiteral("berthix.interaction"));
        EXPECT_EQ(event.name, QStringLiteral("trace"));
        EXPECT_EQ(event.operationID, std::nullopt);
        EXPECT_EQ(event.fields,
                  (QZDiagnosticFields{{QStringLiteral("detail"), QZDiagnosticFieldValue::text(expected[index])}}));
    }
}

TEST(DockDragSupportTest, LogsDragOperationsByTheirRawValues)
{
    // The raw values are those of Qt::DropAction: CopyAction is 0x1, MoveAction is 0x10 (16) and
    // IgnoreAction is 0.
    EXPECT_EQ(BerthixDockDragSupport::rawDragOperation(Qt::CopyAction), 1);
    EXPECT_EQ(BerthixDockDragSupport::rawDragOperation(Qt::MoveAction), 16);
    EXPECT_EQ(BerthixDockDragSupport::rawDragOperation(Qt::IgnoreAction), 0);
}

} // namespace
