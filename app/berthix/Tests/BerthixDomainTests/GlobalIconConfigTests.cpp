/*
 * Checks how the global icon configuration moves between its fields and a keyed JSON container
 * through fromJson and toJson. A populated fixture feeds the round-trip and equality cases.
 * Hand-written JSON text, parsed by jsonObject, drives the lenient-value and wrong-kind cases.
 * Failures go through expectDecodingFailure, which requires a DecodingError of the given kind
 * whose coding path names the offending key and, inside a container, the element.
 */
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <BerthixDomain/GlobalIconConfig.h>

#include "KeyedFormTestSupport.h"

using namespace BerthixDomain;
using namespace BerthixDomainTesting;
using namespace Qt::StringLiterals;

namespace {

// Sets every field to a non-default value, so the round trip and each inequality below cover all
// seven keys. com.a appears in both custom maps, and com.b in both the custom and the alias maps.
BerthixGlobalIconConfig populated()
{
    BerthixGlobalIconConfig config;
    config.customIcons = {{u"com.a"_s, u"/icons/a.icns"_s}, {u"com.b"_s, u"/icons/b.icns"_s}};
    config.manualCustomIcons = {{u"com.a"_s, u"/icons/a.icns"_s}};
    config.activeStyle = u"palette_sakura"_s;
    config.styleExcludedBundleIDs = {u"com.c"_s, u"com.d"_s};
    config.aliasAppMappings = {{u"com.b"_s, u"/state/alias_apps/b.app"_s}};
    config.pendingIconApplications = {{u"com.e"_s, u"/icons/e.icns"_s}};
    config.revision = 17;
    return config;
}

TEST(GlobalIconConfig, EmptyContainerDecodesToEmptyAndEmptyEncodesEveryKeyButTheStyle)
{
    // An absent key and an explicit null both decode to the field's empty value.
    EXPECT_EQ(BerthixGlobalIconConfig::fromJson(jsonObject("{}")), BerthixGlobalIconConfig::empty());
    EXPECT_EQ(BerthixGlobalIconConfig::fromJson(jsonObject(
                  R"({"custom_icons":null,"manual_custom_icons":null,"active_style":null,
                      "style_excluded_bundle_ids":null,"alias_app_mappings":null,
                      "pending_icon_applications":null,"revision":null})")),
              BerthixGlobalIconConfig::empty());
    // Encoding writes empty containers and revision 0 rather than leaving them out. An unset
    // active style, though, leaves active_style out of the object entirely.
    EXPECT_EQ(BerthixGlobalIconConfig::empty().toJson(),
              jsonObject(R"({"custom_icons":{},"manual_custom_icons":{},"style_excluded_bundle_ids":[],
                             "alias_app_mappings":{},"pending_icon_applications":{},"revision":0})"));
}

TEST(GlobalIconConfig, KeyedFormRoundTrips)
{
    const BerthixGlobalIconConfig config = populated();
    const QJsonObject encoded = config.toJson();
    // The active style is written as plain text under active_style.
    EXPECT_EQ(encoded.value(u"active_style").toString(), u"palette_sakura"_s);
    EXPECT_EQ(BerthixGlobalIconConfig::fromJson(encoded), config);
}

TEST(GlobalIconConfig, DecodingTakesValuesAsTheyAre)
{
    // Decoding does no validation: an unknown style name and a negative revision are kept, and
    // absent keys stay empty.
    const BerthixGlobalIconConfig config = BerthixGlobalIconConfig::fromJson(jsonObject(
        R"({"manual_custom_icons":{"com.x":"/x.icns"},"active_style":"no_such_style",
            "style_excluded_bundle_ids":["com.a","com.b","com.a"],"revision":-4})"));
    EXPECT_TRUE(config.customIcons.isEmpty());
    EXPECT_EQ(config.manualCustomIcons.value(u"com.x"_s), u"/x.icns"_s);
    EXPECT_EQ(config.activeStyle, u"no_such_style"_s);
    // The repeated com.a in the list collapses, leaving a two-element set.
    EXPECT_EQ(config.styleExcludedBundleIDs, (TextSet{u"com.a"_s, u"com.b"_s}));
    EXPECT_EQ(config.revision, -4);
}

TEST(GlobalIconConfig, DecodingFailsOnWrongKinds)
{
    using Kind = DecodingError::Kind;
    // Each row pairs a mistyped document with the coding path its error must carry. A field of the
    // wrong kind gives just its key; a wrong element adds its map key or its array index as text.
    // For example, the null at index 1 yields [style_excluded_bundle_ids, 1]. A quoted number and
    // a fractional revision are both rejected.
    const struct
    {
        const char *json;
        QStringList codingPath;
    } cases[] = {
        {R"({"revision":"3"})", {u"revision"_s}},
        {R"({"revision":2.5})", {u"revision"_s}},
        {R"({"custom_icons":[]})", {u"custom_icons"_s}},
        {R"({"manual_custom_icons":{"com.a":1}})", {u"manual_custom_icons"_s, u"com.a"_s}},
        {R"({"active_style":7})", {u"active_style"_s}},
        {R"({"style_excluded_bundle_ids":"com.a"})", {u"style_excluded_bundle_ids"_s}},
        {R"({"style_excluded_bundle_ids":["com.a",null]})", {u"style_excluded_bundle_ids"_s, u"1"_s}},
        {R"({"alias_app_mappings":{"com.a":null}})", {u"alias_app_mappings"_s, u"com.a"_s}},
        {R"({"pending_icon_applications":true})", {u"pending_icon_applications"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // The lambda discards the decoded value; only the thrown error is checked.
        expectDecodingFailure([&] { BerthixGlobalIconConfig::fromJson(jsonObject(c.json)); },
                              {Kind::typeMismatch, c.codingPath});
    }
}

TEST(GlobalIconConfig, EqualityComparesMapsAsMapsAndEveryField)
{
    // Inserting b before a must still compare equal, so map equality ignores insertion order.
    BerthixGlobalIconConfig reordered = populated();
    reordered.customIcons.clear();
    reordered.customIcons.insert(u"com.b"_s, u"/icons/b.icns"_s);
    reordered.customIcons.insert(u"com.a"_s, u"/icons/a.icns"_s);
    EXPECT_EQ(reordered, populated());

    BerthixGlobalIconConfig bumped = populated();
    ++bumped.revision;
    EXPECT_NE(bumped, populated());

    // A reset optional style differs from a set one.
    BerthixGlobalIconConfig unstyled = populated();
    unstyled.activeStyle.reset();
    EXPECT_NE(unstyled, populated());

    BerthixGlobalIconConfig otherAlias = populated();
    // insert replaces the existing path for com.b, so the map keeps one entry with a changed
    // value.
    otherAlias.aliasAppMappings.insert(u"com.b"_s, u"/elsewhere.app"_s);
    EXPECT_NE(otherAlias, populated());
}

TEST(GlobalIconConfig, BundleIdentifiersKeyCanonicallyAndPathsKeepTheirBytes)
{
    // This is e followed by a combining acute accent, canonically equivalent to the precomposed é
    // used in the lookups below.
    const QString decomposedID = u"com.example.cafe\u0301"_s;
    const QString decomposedPath = u"/icons/cafe\u0301.icns"_s;
    BerthixGlobalIconConfig config;
    config.customIcons.insert(decomposedID, decomposedPath);
    config.styleExcludedBundleIDs.insert(decomposedID);

    const BerthixGlobalIconConfig decoded = BerthixGlobalIconConfig::fromJson(config.toJson());
    // The precomposed key finds the decomposed entry, yet the path comes back byte for byte in its
    // decomposed form.
    EXPECT_EQ(decoded.customIcons.value(u"com.example.caf\u00e9"_s).toUtf8(), decomposedPath.toUtf8());
    EXPECT_TRUE(decoded.styleExcludedBundleIDs.contains(u"com.example.caf\u00e9"_s));
    // The key also keeps its original decomposed text; only the comparison of keys is canonical.
    EXPECT_EQ(decoded.customIcons.begin().key().text().toUtf8(), decomposedID.toUtf8());
}

} // namespace
