#include <gtest/gtest.h>

#include <QtCore/QMimeData>

#include <BerthixUI/DockStrip/DockDragSupport.h>

#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

BerthixDockDragPayload trayPayload(std::optional<qint64> sourceIndex)
{
    return BerthixDockDragPayload(BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))),
                                  BerthixDockDragSource::hiddenDraftTray, sourceIndex, std::nullopt);
}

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
    EXPECT_EQ(BerthixDockDragSupport::payload(item.get()), payload);

    EXPECT_EQ(BerthixDockDragSupport::payload(nullptr), std::nullopt);
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("{}"));
    EXPECT_EQ(BerthixDockDragSupport::payload(text.get()), std::nullopt);
    for (const QByteArray &bad : {QByteArray("not json"), QByteArray("[1]"), QByteArray("{\"source\":\"appGrid\"}"),
                                  QByteArray("\xff\xfe{}")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(BerthixDockDragSupport::payload(rawItem(bad).get()), std::nullopt);
    }
}

TEST(DockDragSupportTest, StartsADragFromFourPointsOfTravel)
{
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
        EXPECT_EQ(
            BerthixDockDragSupport::acceptedDraftPayload(drag.data.get(), drag.fromThisProcess, tray, 10).has_value(),
            drag.accepted);
    }
}

} // namespace
