/*
 * Checks the stored form of a dock layout item: five optional texts, namely bundle identifier,
 * application path, display name, icon path and item type. The tests cover the separator factory,
 * how an item is recognised as a separator or turned into an application record, and its sort
 * title. They also cover equality and the decoding and encoding of its JSON object, legacy keys
 * included.
 */
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <BerthixDomain/DockLayoutItem.h>

#include "KeyedFormTestSupport.h"

using namespace BerthixDomain;
using namespace BerthixDomainTesting;
using namespace Qt::StringLiterals;

namespace {

using Text = std::optional<QString>;
const Text none = std::nullopt;

// Builds an item from the five fields in the order persisted takes them, each absent when given
// none.
BerthixDockLayoutItem item(Text bundleID, Text appPath, Text displayName, Text iconPath, Text itemType)
{
    return BerthixDockLayoutItem::persisted(bundleID, appPath, displayName, iconPath, itemType);
}

// Only the exact types spacer and small-spacer are kept; case changes, a trailing space, an empty
// text or app fall back to small-spacer. The separator stores the prefix plus its type as bundle
// identifier, and the type again as display name and item type, with no path.
TEST(DockLayoutItem, SeparatorFactoryFallsBackToSmallSpacer)
{
    const struct
    {
        QString given;
        QString type;
    } cases[] = {
        {u"spacer"_s, u"spacer"_s},       {u"small-spacer"_s, u"small-spacer"_s}, {u""_s, u"small-spacer"_s},
        {u"Spacer"_s, u"small-spacer"_s}, {u"spacer "_s, u"small-spacer"_s},      {u"app"_s, u"small-spacer"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        const BerthixDockLayoutItem separator = BerthixDockLayoutItem::separator(c.given);
        EXPECT_EQ(separator, item(u"__separator:"_s + c.type, none, c.type, none, c.type));
        EXPECT_TRUE(separator.isSeparator());
        EXPECT_EQ(separator.separatorType(), c.type);
        EXPECT_FALSE(separator.asDockApp());
    }
    // The prefix is the twelve characters of __separator:, as seen in the stored identifiers
    // below.
    EXPECT_EQ(BerthixDockLayoutItem::separatorPrefix().size(), 12);
}

// An item is a separator when its item type is exactly spacer or small-spacer, or when its bundle
// identifier starts with the prefix. Its type comes from that item type or from the identifier's
// suffix, and an unknown or empty suffix gives small-spacer. A non-separator makes an application
// record only when bundle identifier, path and display name are all present, empty texts counting.
// The sort title is the display name, else the separator type, else separator.
TEST(DockLayoutItem, SeparatorRecognitionAndApplicationRecord)
{
    const QString prefix = BerthixDockLayoutItem::separatorPrefix();
    const struct
    {
        const char *name;
        BerthixDockLayoutItem item;
        Text separatorType; // absent: not a separator
        bool makesApp;
        QString sortTitle;
    } cases[] = {
        {"type spacer, no bundle id", item(none, none, none, none, u"spacer"_s), u"spacer"_s, false, u"spacer"_s},
        {"prefixed spacer id, no type", item(prefix + u"spacer"_s, none, none, none, none), u"spacer"_s, false,
         u"spacer"_s},
        {"bare prefix", item(prefix, none, none, none, none), u"small-spacer"_s, false, u"small-spacer"_s},
        {"prefix and unknown type", item(prefix + u"wide"_s, none, none, none, none), u"small-spacer"_s, false,
         u"small-spacer"_s},
        {"type app with separator id", item(prefix + u"spacer"_s, u"/A.app"_s, u"A"_s, none, u"app"_s), u"spacer"_s,
         false, u"A"_s},
        {"separator type on a real app", item(u"com.a"_s, u"/A.app"_s, u"A"_s, none, u"small-spacer"_s),
         u"small-spacer"_s, false, u"A"_s},
        {"complete app tile", item(u"com.a"_s, u"/A.app"_s, u"A"_s, u"/a.icns"_s, u"app"_s), none, true, u"A"_s},
        {"complete tile of another type", item(u"com.a"_s, u"/A.app"_s, u"A"_s, none, u"file"_s), none, true, u"A"_s},
        {"separator types are case-sensitive", item(u"com.a"_s, u"/A.app"_s, u"A"_s, none, u"Spacer"_s), none, true,
         u"A"_s},
        {"empty texts count as present", item(u""_s, u""_s, u""_s, none, none), none, true, u""_s},
        {"no display name", item(u"com.a"_s, u"/A.app"_s, none, none, u"app"_s), none, false, u"separator"_s},
        {"no application path", item(u"com.a"_s, none, u"A"_s, none, u"app"_s), none, false, u"A"_s},
        {"no bundle id", item(none, u"/A.app"_s, u"A"_s, none, u"app"_s), none, false, u"A"_s},
        {"nothing present", BerthixDockLayoutItem(), none, false, u"separator"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item.isSeparator(), c.separatorType.has_value());
        EXPECT_EQ(c.item.separatorType(), c.separatorType);
        EXPECT_EQ(c.item.asDockApp().has_value(), c.makesApp);
        EXPECT_EQ(c.item.sortTitle(), c.sortTitle);
    }
}

// fromApp keeps the four tile texts and sets item type app. The date, the 9 and the 0.5 are not
// stored, so the record read back has none, 0 and none in their place.
TEST(DockLayoutItem, ApplicationTileCarriesOnlyTheTileFields)
{
    const BerthixDockApp app(u"com.a"_s, u"/A.app"_s, u"A"_s, u"/a.icns"_s, QZDate{std::chrono::microseconds{5}}, 9,
                             0.5);
    const BerthixDockLayoutItem tile = BerthixDockLayoutItem::fromApp(app);
    EXPECT_EQ(tile, item(u"com.a"_s, u"/A.app"_s, u"A"_s, u"/a.icns"_s, u"app"_s));
    EXPECT_EQ(tile.asDockApp(),
              BerthixDockApp(u"com.a"_s, u"/A.app"_s, u"A"_s, u"/a.icns"_s, std::nullopt, 0, std::nullopt));
}

// An absent item type differs from an empty one, while composed and decomposed forms of one text
// compare equal.
TEST(DockLayoutItem, EqualityComparesEveryFieldAsText)
{
    EXPECT_NE(item(u"com.a"_s, u"/A.app"_s, u"A"_s, none, none), item(u"com.a"_s, u"/A.app"_s, u"A"_s, none, u"app"_s));
    EXPECT_NE(item(none, none, none, none, u""_s), BerthixDockLayoutItem());
    EXPECT_EQ(item(u"com.caf\u00e9"_s, u"/Caf\u00e9.app"_s, none, none, none),
              item(u"com.cafe\u0301"_s, u"/Cafe\u0301.app"_s, none, none, none));
}

// Absent keys and null values both leave a field absent. The legacy keys path and name fill the
// application path and display name only when the current key is absent or null. Unknown keys are
// ignored, and item_type is kept as written, Spacer included.
TEST(DockLayoutItem, KeyedFormDecoding)
{
    const struct
    {
        const char *json;
        BerthixDockLayoutItem expected;
    } cases[] = {
        {R"({})", BerthixDockLayoutItem()},
        {R"({"bundle_id":null,"app_path":null,"display_name":null,"icon_path":null,"item_type":null})",
         BerthixDockLayoutItem()},
        {R"({"bundle_id":"b","app_path":"/A.app","display_name":"A","icon_path":"/i","item_type":"app"})",
         item(u"b"_s, u"/A.app"_s, u"A"_s, u"/i"_s, u"app"_s)},
        {R"({"path":"/Old.app","name":"Old"})", item(none, u"/Old.app"_s, u"Old"_s, none, none)},
        {R"({"app_path":"/New.app","path":"/Old.app","display_name":"New","name":"Old"})",
         item(none, u"/New.app"_s, u"New"_s, none, none)},
        {R"({"app_path":null,"path":"/Old.app","display_name":null,"name":"Old"})",
         item(none, u"/Old.app"_s, u"Old"_s, none, none)},
        // An older key is not read at all while the current one is present, so its kind does not matter.
        {R"({"app_path":"/New.app","path":5,"display_name":"New","name":[]})",
         item(none, u"/New.app"_s, u"New"_s, none, none)},
        {R"({"bundle_id":"__separator:weird","item_type":"Spacer","extra":1})",
         item(u"__separator:weird"_s, none, none, none, u"Spacer"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(BerthixDockLayoutItem::fromJson(jsonObject(c.json)), c.expected);
    }
}

// Each non-string, non-null value fails with a type mismatch naming its key. A legacy key is
// checked only when it is read, which is why path fails here only with app_path absent or null.
TEST(DockLayoutItem, KeyedFormDecodingFailsOnlyOnWrongKinds)
{
    using Kind = DecodingError::Kind;
    const struct
    {
        const char *json;
        QString key;
    } cases[] = {
        {R"({"bundle_id":7})", u"bundle_id"_s},
        {R"({"app_path":true})", u"app_path"_s},
        {R"({"path":5})", u"path"_s},
        {R"({"app_path":null,"path":{}})", u"path"_s},
        {R"({"display_name":["A"]})", u"display_name"_s},
        {R"({"name":1})", u"name"_s},
        {R"({"icon_path":false})", u"icon_path"_s},
        {R"({"item_type":0})", u"item_type"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        expectDecodingFailure([&] { BerthixDockLayoutItem::fromJson(jsonObject(c.json)); },
                              {Kind::typeMismatch, {c.key}});
    }
}

// Encoding writes current key names only and leaves absent fields out. So a legacy item re-encodes
// under app_path and display_name, and an empty item gives an empty object.
TEST(DockLayoutItem, KeyedFormEncodingWritesOnlyCurrentKeysOfPresentFields)
{
    const BerthixDockLayoutItem legacy = BerthixDockLayoutItem::fromJson(jsonObject(R"({"path":"/A.app","name":"A"})"));
    EXPECT_EQ(legacy.toJson(), jsonObject(R"({"app_path":"/A.app","display_name":"A"})"));
    EXPECT_TRUE(BerthixDockLayoutItem().toJson().isEmpty());
    EXPECT_EQ(BerthixDockLayoutItem::separator(u"spacer"_s).toJson(),
              jsonObject(R"({"bundle_id":"__separator:spacer","display_name":"spacer","item_type":"spacer"})"));

    const QString decomposedPath = u"/Applications/Cafe\u0301.app"_s;
    // An empty display name is present, so it survives the round trip.
    const BerthixDockLayoutItem tile = item(u"com.b"_s, decomposedPath, u""_s, none, u"app"_s);
    const BerthixDockLayoutItem decoded = BerthixDockLayoutItem::fromJson(tile.toJson());
    EXPECT_EQ(decoded, tile);
    // Equality would accept either Unicode form, so the UTF-8 bytes are compared to show the path
    // comes back in the decomposed form it was given.
    EXPECT_EQ(decoded.appPath()->toUtf8(), decomposedPath.toUtf8());
}

} // namespace
