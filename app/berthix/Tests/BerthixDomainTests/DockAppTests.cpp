/*
 * Tests for BerthixDockApp, an application entry with a bundle ID, path, name and use count, plus
 * an optional icon path, last-used time and colour hue. They check that the camelCase keyed form
 * round-trips and leaves out absent optionals, and that missing and null optionals both decode as
 * absent. They also check which inputs fail and with which error kind, and that equality and
 * hashing cover every field while treating canonically equivalent text as equal.
 */
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <BerthixDomain/DockApp.h>

#include "KeyedFormTestSupport.h"

using namespace BerthixDomain;
using namespace BerthixDomainTesting;
using namespace Qt::StringLiterals;

namespace {

// A fully populated app whose hue can be varied alone. The last-used time has a sub-second part,
// so the round trip covers more than whole seconds.
BerthixDockApp safari(std::optional<double> hue = 0.25)
{
    return BerthixDockApp(u"com.apple.Safari"_s, u"/Applications/Safari.app"_s, u"Safari"_s, u"/icons/safari.icns"_s,
                          QZDate{std::chrono::microseconds{1'700'000'000'123'456}}, 42, hue);
}

TEST(DockApp, KeyedFormRoundTripsEveryField)
{
    const BerthixDockApp app = safari();
    EXPECT_EQ(BerthixDockApp::fromJson(app.toJson()), app);

    // With every optional absent, only the four required keys are written.
    const BerthixDockApp bare(u"a"_s, u"/A.app"_s, u"A"_s, std::nullopt, std::nullopt, 0, std::nullopt);
    const QJsonObject encoded = bare.toJson();
    EXPECT_EQ(encoded.keys(), (QStringList{u"bundleID"_s, u"name"_s, u"path"_s, u"useCount"_s}));
    EXPECT_EQ(BerthixDockApp::fromJson(encoded), bare);
}

TEST(DockApp, DecodingOptionalFieldsMissingOrNullGivesAbsent)
{
    for (const char *text : {R"({"bundleID":"a","path":"/A.app","name":"A","useCount":3})",
                             R"({"bundleID":"a","path":"/A.app","name":"A","useCount":3,
                                 "iconPath":null,"lastUsed":null,"colorHue":null})"}) {
        const BerthixDockApp app = BerthixDockApp::fromJson(jsonObject(text));
        EXPECT_EQ(app.useCount(), 3);
        EXPECT_FALSE(app.iconPath());
        EXPECT_FALSE(app.lastUsed());
        EXPECT_FALSE(app.colorHue());
    }
    // An integral JSON number is accepted for the floating-point hue and reads back as 1.0.
    EXPECT_EQ(BerthixDockApp::fromJson(jsonObject(R"({"bundleID":"a","path":"p","name":"n","useCount":1,
                                                      "colorHue":1})"))
                  .colorHue(),
              1.0);
}

// useCount must be an integer that fits, so a string, a fraction such as 1.5 and the out-of-range
// 1e30 all give typeMismatch. lastUsed must be a number, but a number as large as 1e300 gives
// dataCorrupted rather than typeMismatch.
TEST(DockApp, DecodingFailures)
{
    using Kind = DecodingError::Kind;
    const struct
    {
        const char *json;
        ExpectedFailure failure;
    } cases[] = {
        {R"({"bundleID":"a","path":"p","name":"n"})", {Kind::keyNotFound, {u"useCount"_s}}},
        {R"({"bundleID":"a","path":"p","name":"n","useCount":null})", {Kind::valueNotFound, {u"useCount"_s}}},
        {R"({"bundleID":"a","path":"p","name":"n","useCount":"3"})", {Kind::typeMismatch, {u"useCount"_s}}},
        {R"({"bundleID":"a","path":"p","name":"n","useCount":1.5})", {Kind::typeMismatch, {u"useCount"_s}}},
        {R"({"bundleID":"a","path":"p","name":"n","useCount":1e30})", {Kind::typeMismatch, {u"useCount"_s}}},
        {R"({"path":"p","name":"n","useCount":1})", {Kind::keyNotFound, {u"bundleID"_s}}},
        {R"({"bundleID":null,"path":"p","name":"n","useCount":1})", {Kind::valueNotFound, {u"bundleID"_s}}},
        {R"({"bundleID":"a","path":7,"name":"n","useCount":1})", {Kind::typeMismatch, {u"path"_s}}},
        {R"({"bundleID":"a","path":"p","name":"n","useCount":1,"iconPath":7})", {Kind::typeMismatch, {u"iconPath"_s}}},
        {R"({"bundleID":"a","path":"p","name":"n","useCount":1,"lastUsed":"2024"})",
         {Kind::typeMismatch, {u"lastUsed"_s}}},
        {R"({"bundleID":"a","path":"p","name":"n","useCount":1,"lastUsed":1e300})",
         {Kind::dataCorrupted, {u"lastUsed"_s}}},
        {R"({"bundleID":"a","path":"p","name":"n","useCount":1,"colorHue":"0.5"})",
         {Kind::typeMismatch, {u"colorHue"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        expectDecodingFailure([&] { BerthixDockApp::fromJson(jsonObject(c.json)); }, c.failure);
    }
}

// Composed and decomposed spellings of the bundle ID, path and name compare equal, and so do hues
// of 0.0 and -0.0. Both items hash alike, so a QSet keeps only one, while the stored path still
// keeps its decomposed bytes.
TEST(DockApp, EqualityAndHashingCoverEveryFieldWithCanonicalTexts)
{
    const BerthixDockApp composed(u"com.example.caf\u00e9"_s, u"/Applications/Caf\u00e9.app"_s, u"Caf\u00e9"_s,
                                  std::nullopt, std::nullopt, 0, 0.0);
    const BerthixDockApp decomposed(u"com.example.cafe\u0301"_s, u"/Applications/Cafe\u0301.app"_s, u"Cafe\u0301"_s,
                                    std::nullopt, std::nullopt, 0, -0.0);
    EXPECT_EQ(composed, decomposed);
    // Equal values must hash alike under the same seed, or a hash container would hold both.
    EXPECT_EQ(qHash(composed, 3), qHash(decomposed, 3));
    EXPECT_EQ((QSet<BerthixDockApp>{composed, decomposed}).size(), 1);
    EXPECT_EQ(decomposed.path().toUtf8(), u"/Applications/Cafe\u0301.app"_s.toUtf8());

    const BerthixDockApp base = safari();
    // Each variant changes one field of the base app and must compare unequal, including a name
    // that differs only in case.
    const BerthixDockApp variants[] = {
        safari(std::nullopt),
        safari(0.5),
        BerthixDockApp(base.bundleID(), base.path(), base.name(), std::nullopt, base.lastUsed(), base.useCount(),
                       base.colorHue()),
        BerthixDockApp(base.bundleID(), base.path(), base.name(), base.iconPath(), std::nullopt, base.useCount(),
                       base.colorHue()),
        BerthixDockApp(base.bundleID(), base.path(), base.name(), base.iconPath(), base.lastUsed(), 43,
                       base.colorHue()),
        BerthixDockApp(base.bundleID(), base.path(), u"safari"_s, base.iconPath(), base.lastUsed(), base.useCount(),
                       base.colorHue()),
    };
    for (const BerthixDockApp &variant : variants)
        EXPECT_NE(variant, base);
}

} // namespace
