/*
 * Checks the JSON form of BerthixProfile. Decoding fills absent or null keys with defaults.
 * Encoding always writes dock_layout and hide_non_running but leaves out an unset created_at. A
 * profile with tiles and a date survives a round trip. A value of the wrong JSON kind fails with a
 * typeMismatch error that carries the key path down to the element at fault.
 */
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <BerthixDomain/Profile.h>

#include "KeyedFormTestSupport.h"

using namespace BerthixDomain;
using namespace BerthixDomainTesting;
using namespace Qt::StringLiterals;

namespace {

TEST(Profile, MissingKeysTakeTheirDefaultsAndEncodingLeavesOutOnlyTheDate)
{
    // Only hide_non_running is given, so dock_layout and created_at fall back to their defaults.
    // Re-encoding writes dock_layout as an empty array but drops created_at entirely.
    const BerthixProfile profile = BerthixProfile::fromJson(jsonObject(R"({"hide_non_running":true})"));
    EXPECT_TRUE(profile.dockLayout.isEmpty());
    EXPECT_TRUE(profile.hideNonRunning);
    EXPECT_FALSE(profile.createdAt);
    EXPECT_EQ(profile.toJson(), jsonObject(R"({"dock_layout":[],"hide_non_running":true})"));

    // Explicit nulls count as missing keys, so nulls in all three keys decode to the same value as
    // BerthixProfile::empty().
    EXPECT_EQ(BerthixProfile::fromJson(jsonObject(R"({"dock_layout":null,"hide_non_running":null,"created_at":null})")),
              BerthixProfile::empty());
}

TEST(Profile, KeyedFormRoundTripsTilesAndDate)
{
    BerthixProfile profile;
    profile.dockLayout = {
        BerthixDockLayoutItem::separator(u"spacer"_s),
        BerthixDockLayoutItem::persisted(u"com.a"_s, u"/A.app"_s, std::nullopt, std::nullopt, std::nullopt)};
    // The date has a microsecond part, so the round trip is exercised with a fractional second and
    // not just whole seconds.
    profile.createdAt = QZDate{std::chrono::microseconds{1'699'999'999'654'321}};
    EXPECT_EQ(BerthixProfile::fromJson(profile.toJson()), profile);
}

TEST(Profile, DecodingFailsOnWrongKindsAtTheirPath)
{
    using Kind = DecodingError::Kind;
    // Each case pairs a JSON text with its expected coding path. Keys appear by name and array
    // elements by decimal index. For example, in [{}, "tile"] the empty object decodes, but the
    // string at index 1 fails as dock_layout/1. A date given as text also fails, while app_path
    // set to null passes and only path is reported.
    const struct
    {
        const char *json;
        QStringList codingPath;
    } cases[] = {
        {R"({"hide_non_running":1})", {u"hide_non_running"_s}},
        {R"({"hide_non_running":"true"})", {u"hide_non_running"_s}},
        {R"({"created_at":"2024-01-01"})", {u"created_at"_s}},
        {R"({"dock_layout":{}})", {u"dock_layout"_s}},
        {R"({"dock_layout":[{}, "tile"]})", {u"dock_layout"_s, u"1"_s}},
        {R"({"dock_layout":[{"app_path":null,"path":3}]})", {u"dock_layout"_s, u"0"_s, u"path"_s}},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE tags a failure with the JSON text so the failing case can be identified.
        SCOPED_TRACE(c.json);
        expectDecodingFailure([&] { BerthixProfile::fromJson(jsonObject(c.json)); },
                              {Kind::typeMismatch, c.codingPath});
    }
}

} // namespace
