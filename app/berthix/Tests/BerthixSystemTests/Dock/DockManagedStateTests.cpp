/*
 * Tests the fingerprints and the managed-state data that DockManagedState derives from a parsed
 * Dock domain. contentFingerprint keys the pinned tiles by content and ignores labels and GUIDs,
 * which tileIdentityFingerprint also takes in. managedFingerprint hashes text built from the
 * content fingerprint and the static-only value. managedStateData keeps only persistent-apps and
 * static-only, and must survive a round trip through XML unchanged. Domains are written as XML
 * with the DockPlistBuilder helpers and parsed as the store parses them.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <BaseFingerprint/StableHash.h>
#include <BerthixSystem/Dock/DockManagedState.h>
#include <BerthixSystem/Dock/DockTiles.h>
#include <HostPlatform/PropertyListError.h>
#include <TestSupport/RealWorldFixtures.h>

#include "DockPlistBuilder.h"

namespace {

using namespace BerthixSystem;
using namespace DockTesting;

// Shared tiles. Mail has GUID 11. The café tile has a non-ASCII identifier and a path with a space
// and a percent sign, so URL encoding and UTF-8 reach the keys. The spacer is a separator.
const QString mail = appTile(QStringLiteral("com.apple.mail"), QStringLiteral("/System/Applications/Mail.app"),
                             QStringLiteral("Mail"), 11);
const QString cafe = appTile(QStringLiteral(u"org.example.café"), QStringLiteral(u"/Applications/Café 100%.app"),
                             QStringLiteral(u"Café"));
const QString spacer = separatorTile(QStringLiteral("spacer-tile"));

TEST(DockManagedState, EmptyDockHasTheFixedFingerprints)
{
    // An empty domain has no persistent-apps at all, yet its managed state still writes that key,
    // and only that key, because static-only is absent.
    const DockPlist::Dictionary empty = parse(domain({}));
    EXPECT_EQ(DockManagedState::contentFingerprint(empty), QStringLiteral("cbf29ce484222325"));
    // Per the static-only cases below, this is the padded hash of
    // "persistent=cbf29ce484222325;static-only=<absent>".
    EXPECT_EQ(DockManagedState::managedFingerprint(empty), QStringLiteral("558f86d3b09590ed"));

    const DockPlist::Dictionary state = parse(DockManagedState::managedStateData(empty));
    EXPECT_EQ(state.keys(), QStringList{QStringLiteral("persistent-apps")});
    EXPECT_EQ(DockManagedState::managedFingerprint(state), QStringLiteral("558f86d3b09590ed"));
}

// Computed outside this code from the documented key texts, so that a change of formatting shows up here.
TEST(DockManagedState, FingerprintsMatchGoldenValues)
{
    // Mixes an application, a separator and the non-ASCII tile, with static-only present as false.
    const DockPlist::Dictionary dock =
        parse(pinnedDomain({mail, spacer, cafe}, {booleanEntry(QStringLiteral("static-only"), false)}));
    EXPECT_EQ(DockManagedState::contentFingerprint(dock), QStringLiteral("d830cbd2672e6826"));
    EXPECT_EQ(DockManagedState::managedFingerprint(dock), QStringLiteral("bd440362a9ab8c35"));
    EXPECT_EQ(DockManagedState::tileIdentityFingerprint(dock), QStringLiteral("411b39320dd271f0"));
}

TEST(DockManagedState, KeysOfOddApplicationTiles)
{
    // The url is a null string, so the builder writes no file-data for this tile.
    const QString withoutFileData =
        appTile(AppTile{QStringLiteral("org.example.nofile"), QString(), QStringLiteral("X")});
    EXPECT_EQ(DockManagedState::contentFingerprint(parse(pinnedDomain({withoutFileData}))),
              QStringLiteral("06953db90bd8da68"));

    // An empty identifier is no application for the content, but still keys the identity with two bars in a row.
    const DockPlist::Dictionary emptyIdentifier = parse(
        pinnedDomain({appTile(AppTile{QStringLiteral(""), QStringLiteral("file:///A.app/"), QStringLiteral("A"), 5})}));
    EXPECT_EQ(DockManagedState::tileIdentityFingerprint(emptyIdentifier), QStringLiteral("cd87c6bd09f2e20d"));
    const QStringList keys = DockManagedState::contentKeys(DockTiles::pinnedTiles(emptyIdentifier));
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(keys.front().startsWith(u"__other:")) << keys.front().toStdString();
    // The key is the 8-character "__other:" prefix followed by a 16-character hash: 8 + 16 = 24.
    EXPECT_EQ(keys.front().size(), 8 + 16);
}

// Tiles that are not applications are keyed by their values in a form that does not depend on key
// order: reordering a, b and c keeps both fingerprints, while changing a from 1 to 2 changes the
// content fingerprint.
TEST(DockManagedState, OtherTilesAreKeyedByContentWhateverTheKeyOrder)
{
    const QString ordered = QStringLiteral("<dict><key>a</key><integer>1</integer><key>b</key><real>0.5</real>"
                                           "<key>c</key><array><date>2024-01-02T03:04:05Z</date><data>AAE=</data>"
                                           "</array></dict>");
    const QString reordered = QStringLiteral("<dict><key>c</key><array><date>2024-01-02T03:04:05Z</date>"
                                             "<data>AAE=</data></array><key>b</key><real>0.5</real>"
                                             "<key>a</key><integer>1</integer></dict>");
    const QString changed = QStringLiteral("<dict><key>a</key><integer>2</integer><key>b</key><real>0.5</real>"
                                           "<key>c</key><array><date>2024-01-02T03:04:05Z</date><data>AAE=</data>"
                                           "</array></dict>");
    const DockPlist::Dictionary first = parse(pinnedDomain({ordered}));
    const DockPlist::Dictionary second = parse(pinnedDomain({reordered}));
    EXPECT_EQ(DockManagedState::contentFingerprint(first), DockManagedState::contentFingerprint(second));
    EXPECT_EQ(DockManagedState::tileIdentityFingerprint(first), DockManagedState::tileIdentityFingerprint(second));
    EXPECT_NE(DockManagedState::contentFingerprint(first),
              DockManagedState::contentFingerprint(parse(pinnedDomain({changed}))));
}

// One static-only form: the raw top-level entries, and the text that form must contribute to the
// managed fingerprint.
struct StaticOnlyCase
{
    const char *name;
    QStringList entries;
    QString text;
};

// Lets gtest print the case name instead of the struct's bytes.
void PrintTo(const StaticOnlyCase &staticOnlyCase, std::ostream *stream)
{
    *stream << staticOnlyCase.name;
}

class StaticOnlyTextTest : public ::testing::TestWithParam<StaticOnlyCase>
{
};

TEST_P(StaticOnlyTextTest, EntersTheManagedFingerprint)
{
    // The domain has no tiles, so the content part is the empty fingerprint; the expected value is
    // rebuilt here from that text and the case's text.
    const DockPlist::Dictionary dock = parse(domain(GetParam().entries));
    EXPECT_EQ(DockManagedState::managedFingerprint(dock),
              BaseFingerprint::paddedStableHashText(
                  (QStringLiteral("persistent=cbf29ce484222325;static-only=") + GetParam().text).toUtf8()));
}

// How each form reads: absent gives "<absent>", booleans give true or false, integer 1 gives true,
// real 0.0 gives false, and a string is kept verbatim ("YES").
INSTANTIATE_TEST_SUITE_P(
    Values, StaticOnlyTextTest,
    ::testing::Values(
        StaticOnlyCase{"absent", {}, QStringLiteral("<absent>")},
        StaticOnlyCase{"booleanFalse", {booleanEntry(QStringLiteral("static-only"), false)}, QStringLiteral("false")},
        StaticOnlyCase{"booleanTrue", {booleanEntry(QStringLiteral("static-only"), true)}, QStringLiteral("true")},
        StaticOnlyCase{
            "integerOne", {QStringLiteral("<key>static-only</key><integer>1</integer>")}, QStringLiteral("true")},
        StaticOnlyCase{"realZero", {QStringLiteral("<key>static-only</key><real>0.0</real>")}, QStringLiteral("false")},
        StaticOnlyCase{"text", {QStringLiteral("<key>static-only</key><string>YES</string>")}, QStringLiteral("YES")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DockManagedState, IdentityCountsOnlyForTheTileIdentityFingerprint)
{
    const DockPlist::Dictionary original = parse(pinnedDomain({mail, cafe}));
    // Same application and path as mail, but with label "Post" and GUID 99.
    const QString relabelled = appTile(QStringLiteral("com.apple.mail"),
                                       QStringLiteral("/System/Applications/Mail.app"), QStringLiteral("Post"), 99);
    const DockPlist::Dictionary renewed = parse(pinnedDomain({relabelled, cafe}));
    EXPECT_EQ(DockManagedState::contentFingerprint(renewed), DockManagedState::contentFingerprint(original));
    EXPECT_EQ(DockManagedState::managedFingerprint(renewed), DockManagedState::managedFingerprint(original));
    EXPECT_NE(DockManagedState::tileIdentityFingerprint(renewed), DockManagedState::tileIdentityFingerprint(original));

    // Swapping the two tiles changes all three fingerprints, so order is part of every one.
    const DockPlist::Dictionary swapped = parse(pinnedDomain({cafe, mail}));
    EXPECT_NE(DockManagedState::contentFingerprint(swapped), DockManagedState::contentFingerprint(original));
    EXPECT_NE(DockManagedState::managedFingerprint(swapped), DockManagedState::managedFingerprint(original));
    EXPECT_NE(DockManagedState::tileIdentityFingerprint(swapped), DockManagedState::tileIdentityFingerprint(original));
}

TEST(DockManagedState, ManagedStateKeepsOnlyTheManagedKeys)
{
    // static-only is kept even as a string, tilesize is dropped, and the pinned tiles match the
    // source.
    const DockPlist::Dictionary dock =
        parse(pinnedDomain({mail}, {QStringLiteral("<key>static-only</key><string>odd</string>"),
                                    QStringLiteral("<key>tilesize</key><integer>48</integer>")}));
    const DockPlist::Dictionary state = parse(DockManagedState::managedStateData(dock));
    EXPECT_EQ(state.keys(), (QStringList{QStringLiteral("persistent-apps"), QStringLiteral("static-only")}));
    EXPECT_EQ(*DockPlist::entry(state, QStringLiteral("static-only")), DockPlist::Value::text(QStringLiteral("odd")));
    EXPECT_EQ(DockTiles::pinnedTiles(state), DockTiles::pinnedTiles(dock));

    // A "persistent-apps" of another form is stored as an empty array.
    const DockPlist::Dictionary odd = parse(domain({QStringLiteral("<key>persistent-apps</key><string>x</string>")}));
    const DockPlist::Dictionary oddState = parse(DockManagedState::managedStateData(odd));
    ASSERT_NE(DockPlist::entry(oddState, QStringLiteral("persistent-apps")), nullptr);
    EXPECT_EQ(DockPlist::dictionaryArray(DockPlist::entry(oddState, QStringLiteral("persistent-apps"))),
              QList<DockPlist::Dictionary>());
}

struct FieldCase
{
    const char *name;
    QStringList left;
    QStringList right;
    bool equal;
};

void PrintTo(const FieldCase &fieldCase, std::ostream *stream)
{
    *stream << fieldCase.name;
}

class PlistFieldTest : public ::testing::TestWithParam<FieldCase>
{
};

// Each case is checked in both directions, so isEqual must be symmetric.
TEST_P(PlistFieldTest, ComparesPresenceAndValue)
{
    const auto field = [](const QStringList &entries) {
        return DockManagedState::PlistField::of(parse(domain(entries)), QStringLiteral("static-only"));
    };
    EXPECT_EQ(field(GetParam().left).isEqual(field(GetParam().right)), GetParam().equal);
    EXPECT_EQ(field(GetParam().right).isEqual(field(GetParam().left)), GetParam().equal);
}

const QString staticFalse = booleanEntry(QStringLiteral("static-only"), false);
const QString staticTrue = booleanEntry(QStringLiteral("static-only"), true);

// Integer 1 equals boolean true, but integer 1 and string "1" differ; presence also counts, so
// absent matches only absent.
INSTANTIATE_TEST_SUITE_P(Fields, PlistFieldTest,
                         ::testing::Values(FieldCase{"bothAbsent", {}, {}, true},
                                           FieldCase{"absentAndPresent", {}, {staticFalse}, false},
                                           FieldCase{"sameBoolean", {staticFalse}, {staticFalse}, true},
                                           FieldCase{"differentBoolean", {staticFalse}, {staticTrue}, false},
                                           FieldCase{"booleanAndEqualNumber",
                                                     {staticTrue},
                                                     {QStringLiteral("<key>static-only</key><integer>1</integer>")},
                                                     true},
                                           FieldCase{"numberAndText",
                                                     {QStringLiteral("<key>static-only</key><integer>1</integer>")},
                                                     {QStringLiteral("<key>static-only</key><string>1</string>")},
                                                     false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The managed state goes to the session file as XML and is fingerprinted again at a later start: for every real
// Dock domain, that round trip must give the same fingerprints and the same bytes.
TEST(DockManagedState, RealDocksSurviveTheManagedStateRoundTrip)
{
    const QString fixtures = BerthixTesting::realWorldFixtures(QStringLiteral("dock"));
    // Without the fixture directory the test is skipped, not failed.
    if (!QDir(fixtures).exists())
        GTEST_SKIP() << "no real-world fixtures";
    int checked = 0;
    QDirIterator files(fixtures, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        DockPlist::Dictionary dock;
        try {
            dock = parse(file.readAll());
        } catch (const HostPlatform::PropertyListError &) {
            continue; // text forms that `defaults export` never prints
        }
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        const QByteArray state = DockManagedState::managedStateData(dock);
        const DockPlist::Dictionary readBack = parse(state);
        EXPECT_EQ(DockManagedState::managedFingerprint(readBack), DockManagedState::managedFingerprint(dock));
        EXPECT_EQ(DockManagedState::contentFingerprint(readBack), DockManagedState::contentFingerprint(dock));
        EXPECT_EQ(DockManagedState::tileIdentityFingerprint(readBack), DockManagedState::tileIdentityFingerprint(dock));
        // After one pass the data reaches a fixed point: writing the read-back state again gives
        // the same bytes.
        EXPECT_EQ(DockManagedState::managedStateData(readBack), state);
        ++checked;
    }
    // At least 40 parsed fixtures must be checked, so a thin or mostly unparsable fixture set
    // fails instead of passing with nothing tested.
    EXPECT_GE(checked, 40);
}

} // namespace
