/*
 * Tests for BerthixDockDragPayload, which carries a dock layout item, the view it was dragged
 * from, an optional source index and an optional trace ID. They also test the raw-string form of
 * the source enum. The tests pin the exact JSON shape, round-trip every mix of optional fields
 * through both the object form and the byte form, and check that unknown keys are ignored.
 * Malformed objects and raw bytes must each end in a DecodingError of the stated kind.
 */
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <BerthixDomain/DockDragPayload.h>

#include "KeyedFormTestSupport.h"

using namespace BerthixDomain;
using namespace BerthixDomainTesting;
using namespace Qt::StringLiterals;

namespace {

// One persisted app tile shared by the payload tests.
const BerthixDockLayoutItem appTile =
    BerthixDockLayoutItem::persisted(u"com.a"_s, u"/A.app"_s, u"A"_s, std::nullopt, u"app"_s);

// Raw values round-trip for all three sources, and parsing is exact. A different case, a trailing
// space or an empty string gives no source.
TEST(DockDragSource, OnlyExactRawValues)
{
    for (const auto source :
         {BerthixDockDragSource::appGrid, BerthixDockDragSource::dockPreview, BerthixDockDragSource::hiddenDraftTray})
        EXPECT_EQ(berthixDockDragSourceFromRaw(toRaw(source)), source);
    for (const QString &text : {u"AppGrid"_s, u"appgrid"_s, u"appGrid "_s, u""_s})
        EXPECT_FALSE(berthixDockDragSourceFromRaw(text)) << text.toStdString();
}

// A separator named spacer encodes with the __separator: prefix on its bundle ID, its name as the
// display name and item_type spacer. An absent index and trace ID leave only the item and source
// keys.
TEST(DockDragPayload, SpacerFromTheDockStripEncodesAsDocumented)
{
    const BerthixDockDragPayload payload(BerthixDockLayoutItem::separator(u"spacer"_s),
                                         BerthixDockDragSource::dockPreview, 3, std::nullopt);
    EXPECT_EQ(payload.toJson(), jsonObject(R"({"item":{"bundle_id":"__separator:spacer","display_name":"spacer",
                                                        "item_type":"spacer"},
                                                "source":"dockPreview","sourceIndex":3})"));
    EXPECT_EQ(
        BerthixDockDragPayload(appTile, BerthixDockDragSource::appGrid, std::nullopt, std::nullopt).toJson().keys(),
        (QStringList{u"item"_s, u"source"_s}));
}

TEST(DockDragPayload, RoundTripsEveryCombinationOfOptionalFields)
{
    // The indexes include 0 and a negative number, so whether sourceIndex is written depends on
    // presence, not on the value.
    for (const std::optional<qint64> index :
         {std::optional<qint64>(), std::optional<qint64>(0), std::optional<qint64>(-7)}) {
        for (const std::optional<QString> &trace : {std::optional<QString>(), std::optional<QString>(u"t-1"_s)}) {
            const BerthixDockDragPayload payload(appTile, BerthixDockDragSource::hiddenDraftTray, index, trace);
            EXPECT_EQ(BerthixDockDragPayload::fromJson(payload.toJson()), payload);
            EXPECT_EQ(BerthixDockDragPayload::fromJsonData(payload.toJsonData()), payload);
            EXPECT_EQ(payload.toJson().contains(u"sourceIndex"), index.has_value());
        }
    }
}

// Setting a trace ID makes the payload unequal, and clearing it restores equality.
TEST(DockDragPayload, TraceIdentifierTakesPartInEquality)
{
    BerthixDockDragPayload payload(appTile, BerthixDockDragSource::dockPreview, 1, std::nullopt);
    const BerthixDockDragPayload original = payload;
    payload.setTraceID(u"drag-7"_s);
    EXPECT_NE(payload, original);
    payload.setTraceID(std::nullopt);
    EXPECT_EQ(payload, original);
}

// An empty item object decodes to a default layout item. Unknown keys, including sourceindex,
// which differs from sourceIndex only in case, are ignored rather than rejected.
TEST(DockDragPayload, DecodingAcceptsMinimalAndNullOptionalFieldsAndIgnoresUnknownKeys)
{
    for (const char *text :
         {R"({"item":{},"source":"appGrid"})", R"({"item":{},"source":"appGrid","sourceIndex":null,"traceID":null})",
          R"({"item":{"extra":[1,2]},"source":"appGrid","version":2,"sourceindex":5})"}) {
        SCOPED_TRACE(text);
        const BerthixDockDragPayload payload = BerthixDockDragPayload::fromJson(jsonObject(text));
        EXPECT_EQ(payload.item(), BerthixDockLayoutItem());
        EXPECT_EQ(payload.source(), BerthixDockDragSource::appGrid);
        EXPECT_FALSE(payload.sourceIndex());
        EXPECT_FALSE(payload.traceID());
    }
}

// The pasteboard is writable by any process: whatever lies there either decodes to a whole payload or fails
// with a decoding error.
TEST(DockDragPayload, HostileKeyedContainersFailClearly)
{
    using Kind = DecodingError::Kind;
    // Required keys follow one pattern: absent gives keyNotFound, null gives valueNotFound, and a
    // wrong JSON type gives typeMismatch. A source string that is not an exact raw value, even the
    // empty string, gives dataCorrupted. sourceIndex rejects a string, a fraction, 1e300, 2^63
    // (one past the largest qint64) and a boolean.
    const struct
    {
        const char *json;
        ExpectedFailure failure;
    } cases[] = {
        {R"({"source":"appGrid"})", {Kind::keyNotFound, {u"item"_s}}},
        {R"({"item":null,"source":"appGrid"})", {Kind::valueNotFound, {u"item"_s}}},
        {R"({"item":"com.a","source":"appGrid"})", {Kind::typeMismatch, {u"item"_s}}},
        {R"({"item":[],"source":"appGrid"})", {Kind::typeMismatch, {u"item"_s}}},
        {R"({"item":{"bundle_id":{"$ref":1}},"source":"appGrid"})", {Kind::typeMismatch, {u"item"_s, u"bundle_id"_s}}},
        {R"({"item":{}})", {Kind::keyNotFound, {u"source"_s}}},
        {R"({"item":{},"source":null})", {Kind::valueNotFound, {u"source"_s}}},
        {R"({"item":{},"source":"AppGrid"})", {Kind::dataCorrupted, {u"source"_s}}},
        {R"({"item":{},"source":""})", {Kind::dataCorrupted, {u"source"_s}}},
        {R"({"item":{},"source":0})", {Kind::typeMismatch, {u"source"_s}}},
        {R"({"item":{},"source":"appGrid","sourceIndex":"3"})", {Kind::typeMismatch, {u"sourceIndex"_s}}},
        {R"({"item":{},"source":"appGrid","sourceIndex":2.5})", {Kind::typeMismatch, {u"sourceIndex"_s}}},
        {R"({"item":{},"source":"appGrid","sourceIndex":1e300})", {Kind::typeMismatch, {u"sourceIndex"_s}}},
        {R"({"item":{},"source":"appGrid","sourceIndex":9223372036854775808})",
         {Kind::typeMismatch, {u"sourceIndex"_s}}},
        {R"({"item":{},"source":"appGrid","sourceIndex":true})", {Kind::typeMismatch, {u"sourceIndex"_s}}},
        {R"({"item":{},"source":"appGrid","traceID":42})", {Kind::typeMismatch, {u"traceID"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        expectDecodingFailure([&] { BerthixDockDragPayload::fromJson(jsonObject(c.json)); }, c.failure);
    }
}

TEST(DockDragPayload, HostileBytesFailClearly)
{
    using Kind = DecodingError::Kind;
    // Two hundred thousand brackets of nesting, which the byte decoder must reject as
    // dataCorrupted.
    const QByteArray deeplyNested = QByteArray(100000, '[') + QByteArray(100000, ']');
    // Input that is not parseable JSON, including invalid UTF-8 and embedded NUL bytes, gives
    // dataCorrupted. Well-formed JSON whose top level is an array gives typeMismatch, since a
    // payload must be an object.
    const struct
    {
        const char *name;
        QByteArray data;
        Kind kind;
    } cases[] = {
        {"empty", QByteArray(), Kind::dataCorrupted},
        {"not JSON", QByteArrayLiteral("com.apple.Safari"), Kind::dataCorrupted},
        {"truncated", QByteArrayLiteral(R"({"item":{},"source":"app)"), Kind::dataCorrupted},
        {"invalid UTF-8", QByteArrayLiteral("{\"item\":{},\"source\":\"\xff\xfe\"}"), Kind::dataCorrupted},
        {"binary", QByteArray("\x00\x01\x02{", 4), Kind::dataCorrupted},
        {"deeply nested", deeplyNested, Kind::dataCorrupted},
        {"a list", QByteArrayLiteral(R"([{"item":{},"source":"appGrid"}])"), Kind::typeMismatch},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only DecodingError is caught, so any other exception fails the test, and a successful
        // decode is reported as a failure too.
        try {
            BerthixDockDragPayload::fromJsonData(c.data);
            ADD_FAILURE() << "decoding succeeded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), c.kind) << error.what();
        }
    }
}

} // namespace
