/*
 * Tests for BerthixConfig, the top-level settings object. Its constructor and ensureProfiles
 * repair the profile map, the order, the active name and the last-applied name. defaults() builds
 * a fresh config with one profile. fromJson and toJson map the config to a keyed object with
 * snake_case keys, and restoreDeletedProfile undoes a profile deletion from a snapshot. The cases
 * check that repair is idempotent, and that composed and decomposed spellings of a name count as
 * one profile while the given spelling is kept. They also check that decoding errors report their
 * kind and the key path.
 */
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <BerthixDomain/Config.h>

#include "KeyedFormTestSupport.h"

using namespace BerthixDomain;
using namespace BerthixDomainTesting;
using namespace Qt::StringLiterals;

namespace {

// The same word in composed form and in decomposed form, where each accent is a base letter plus a
// combining acute. The two differ in code units but are canonically equivalent.
const QString nfcName = u"R\u00e9sum\u00e9"_s;
const QString nfdName = u"Re\u0301sume\u0301"_s;

// Builds a profile whose dock layout holds one persisted app tile named after bundleID. This makes
// each profile in a test distinct, so a restored profile can be told apart from one created later.
BerthixProfile profileWithTile(const QString &bundleID)
{
    BerthixProfile profile;
    profile.dockLayout = {
        BerthixDockLayoutItem::persisted(bundleID, u"/" + bundleID + u".app", bundleID, std::nullopt, u"app"_s)};
    return profile;
}

// Builds a config with format versions 1, 3 and 1, an empty app order, the "recent" sort mode, the
// default scan paths and the given profiles and names. The repair test reads the fields straight
// after this call, so the constructor itself must already apply the repair.
BerthixConfig configWith(const QStringList &names, QStringList order, QString active,
                         std::optional<QString> lastApplied = std::nullopt)
{
    BerthixConfig::ProfileMap profiles;
    for (const QString &name : names)
        profiles.insert(name, profileWithTile(u"com." + name));
    return BerthixConfig(1, 3, 1, {}, u"recent"_s, BerthixConfig::defaultScanPaths(), std::move(active),
                         std::move(order), std::move(profiles), BerthixGlobalIconConfig::empty(),
                         std::move(lastApplied));
}

TEST(Config, EnsureProfilesRepairsTheProfileFields)
{
    // Each case gives raw inputs and their repaired values. For example, profiles A, B, C with
    // order B, X, B, A keep B and A in first-seen order, drop the unknown X and the second B, and
    // then append C, giving B, A, C. With no profiles at all, a single "Current Dock" profile is
    // created, fills the order and the active name, and the stale last-applied name is cleared.
    const struct
    {
        const char *name;
        QStringList profiles;
        QStringList order;
        QString active;
        std::optional<QString> lastApplied;
        // Unlisted names are appended in code-point order, so with an empty order A, C, b come out
        // with uppercase before lowercase. An active name that is not a profile becomes the first
        // name of the repaired order.
        QStringList expectedOrder;
        QString expectedActive;
        // Last-applied survives only while it names an existing profile. In the equivalence case
        // the map key is the composed spelling, yet the order and active name keep the decomposed
        // spelling they were given, and the later composed duplicate in the order is dropped.
        std::optional<QString> expectedLastApplied;
    } cases[] = {
        {"no profiles", {}, {u"X"_s, u"Y"_s}, u"X"_s, u"X"_s, {u"Current Dock"_s}, u"Current Dock"_s, std::nullopt},
        {"unknown and repeated names dropped, missing appended",
         {u"A"_s, u"B"_s, u"C"_s},
         {u"B"_s, u"X"_s, u"B"_s, u"A"_s},
         u"A"_s,
         std::nullopt,
         {u"B"_s, u"A"_s, u"C"_s},
         u"A"_s,
         std::nullopt},
        {"unlisted names in code-point order",
         {u"b"_s, u"A"_s, u"C"_s},
         {},
         u"C"_s,
         std::nullopt,
         {u"A"_s, u"C"_s, u"b"_s},
         u"C"_s,
         std::nullopt},
        {"unknown active becomes the first listed",
         {u"A"_s, u"B"_s},
         {u"B"_s},
         u"Gone"_s,
         std::nullopt,
         {u"B"_s, u"A"_s},
         u"B"_s,
         std::nullopt},
        {"last applied naming a deleted profile",
         {u"A"_s},
         {u"A"_s},
         u"A"_s,
         u"Gone"_s,
         {u"A"_s},
         u"A"_s,
         std::nullopt},
        {"last applied naming a profile stays",
         {u"A"_s, u"B"_s},
         {u"A"_s, u"B"_s},
         u"A"_s,
         u"B"_s,
         {u"A"_s, u"B"_s},
         u"A"_s,
         u"B"_s},
        {"canonically equivalent names are the same profile, written as given",
         {nfcName, u"Z"_s},
         {nfdName, nfcName},
         nfdName,
         nfdName,
         {nfdName, u"Z"_s},
         nfdName,
         nfdName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BerthixConfig config = configWith(c.profiles, c.order, c.active, c.lastApplied);
        EXPECT_EQ(config.profileOrder, c.expectedOrder);
        EXPECT_EQ(config.activeProfile, c.expectedActive);
        EXPECT_EQ(config.lastSuccessfullyAppliedProfileName, c.expectedLastApplied);
        // Repair adds the default profile only when the map is empty, so the count is the input
        // count or 1.
        EXPECT_EQ(config.profiles.size(), std::max<qsizetype>(c.profiles.size(), 1));

        // Repairing an already repaired config must change nothing.
        const BerthixConfig once = config;
        config.ensureProfiles();
        EXPECT_EQ(config, once);
    }
    // Byte-for-byte: the order keeps the decomposed spelling it was given.
    EXPECT_EQ(configWith({nfcName}, {nfdName}, nfdName).profileOrder.first().toUtf8(), nfdName.toUtf8());
}

// defaults(name, createdAt) gives format versions 1, 3 and 1 and the three standard application
// folders as scan paths. It also gives one empty profile stamped with the given time, which is
// both the active name and the whole order.
TEST(Config, DefaultsForANamedProfile)
{
    // A fixed instant of 1,234,567 microseconds, so the expected profile can carry the same
    // timestamp.
    const QZDate createdAt{std::chrono::microseconds{1'234'567}};
    const BerthixConfig config = BerthixConfig::defaults(u"Work"_s, createdAt);
    EXPECT_EQ(config.version, 1);
    EXPECT_EQ(config.aliasFormatVersion, 3);
    EXPECT_EQ(config.dockPersistenceFormatVersion, 1);
    EXPECT_TRUE(config.appOrder.isEmpty());
    EXPECT_EQ(config.gridSortMode, u"recent"_s);
    EXPECT_EQ(config.scanPaths, (QStringList{u"/Applications"_s, u"/System/Applications"_s, u"~/Applications"_s}));
    EXPECT_EQ(config.activeProfile, u"Work"_s);
    EXPECT_EQ(config.profileOrder, QStringList{u"Work"_s});
    ASSERT_EQ(config.profiles.size(), 1);
    BerthixProfile expected;
    expected.createdAt = createdAt;
    EXPECT_EQ(config.profiles.value(u"Work"_s), expected);
    EXPECT_EQ(config.globalIcons, BerthixGlobalIconConfig::empty());
    EXPECT_FALSE(config.lastSuccessfullyAppliedProfileName);
}

// The parameterless defaults() hands back one shared instance, which is checked by address. Its
// "Current Dock" profile has a creation time set.
TEST(Config, StaticDefaultsAreBuiltOnce)
{
    const BerthixConfig &first = BerthixConfig::defaults();
    EXPECT_EQ(&first, &BerthixConfig::defaults());
    EXPECT_EQ(first.activeProfile, u"Current Dock"_s);
    EXPECT_TRUE(first.profiles.value(u"Current Dock"_s).createdAt);
}

// A missing key and an explicit null decode the same way for every key except version. Decoding
// falls back to 1 for alias_format_version, not the 3 that defaults() writes, and the empty
// profile map is repaired to a single empty "Current Dock" profile.
TEST(Config, DecodingMissingOrNullKeysGivesEachKeysDefault)
{
    for (const char *text : {R"({"version":1})",
                             R"({"version":1,"alias_format_version":null,"dock_persistence_format_version":null,
                                 "app_order":null,"grid_sort_mode":null,"scan_paths":null,"active_profile":null,
                                 "profile_order":null,"profiles":null,"global_icons":null,
                                 "last_successfully_applied_profile_name":null})"}) {
        SCOPED_TRACE(text);
        const BerthixConfig config = BerthixConfig::fromJson(jsonObject(text));
        EXPECT_EQ(config.version, 1);
        EXPECT_EQ(config.aliasFormatVersion, 1);
        EXPECT_EQ(config.dockPersistenceFormatVersion, 1);
        EXPECT_TRUE(config.appOrder.isEmpty());
        EXPECT_EQ(config.gridSortMode, u"recent"_s);
        EXPECT_EQ(config.scanPaths, BerthixConfig::defaultScanPaths());
        EXPECT_EQ(config.profiles, (BerthixConfig::ProfileMap{{u"Current Dock"_s, BerthixProfile::empty()}}));
        EXPECT_EQ(config.activeProfile, u"Current Dock"_s);
        EXPECT_EQ(config.profileOrder, QStringList{u"Current Dock"_s});
        EXPECT_EQ(config.globalIcons, BerthixGlobalIconConfig::empty());
        EXPECT_FALSE(config.lastSuccessfullyAppliedProfileName);
    }
}

// version is the only key these cases require. Absent gives keyNotFound, null gives valueNotFound,
// and a string gives typeMismatch even when it holds a number. Errors inside arrays and nested
// objects carry the full path, with array positions as decimal strings. For example, the second
// scan path is scan_paths, 1, and a bad bundle_id in profile A's first tile is profiles, A,
// dock_layout, 0, bundle_id.
TEST(Config, DecodingFailures)
{
    using Kind = DecodingError::Kind;
    const struct
    {
        const char *json;
        ExpectedFailure failure;
    } cases[] = {
        {R"({})", {Kind::keyNotFound, {u"version"_s}}},
        {R"({"version":null})", {Kind::valueNotFound, {u"version"_s}}},
        {R"({"version":"1"})", {Kind::typeMismatch, {u"version"_s}}},
        {R"({"version":1,"alias_format_version":"3"})", {Kind::typeMismatch, {u"alias_format_version"_s}}},
        {R"({"version":1,"app_order":"com.a"})", {Kind::typeMismatch, {u"app_order"_s}}},
        {R"({"version":1,"grid_sort_mode":1})", {Kind::typeMismatch, {u"grid_sort_mode"_s}}},
        {R"({"version":1,"scan_paths":["/Applications",2]})", {Kind::typeMismatch, {u"scan_paths"_s, u"1"_s}}},
        {R"({"version":1,"active_profile":[]})", {Kind::typeMismatch, {u"active_profile"_s}}},
        {R"({"version":1,"profile_order":{}})", {Kind::typeMismatch, {u"profile_order"_s}}},
        {R"({"version":1,"profiles":[]})", {Kind::typeMismatch, {u"profiles"_s}}},
        {R"({"version":1,"profiles":{"A":[]}})", {Kind::typeMismatch, {u"profiles"_s, u"A"_s}}},
        {R"({"version":1,"profiles":{"A":{"dock_layout":[{"bundle_id":1}]}}})",
         {Kind::typeMismatch, {u"profiles"_s, u"A"_s, u"dock_layout"_s, u"0"_s, u"bundle_id"_s}}},
        {R"({"version":1,"global_icons":{"revision":"x"}})", {Kind::typeMismatch, {u"global_icons"_s, u"revision"_s}}},
        {R"({"version":1,"last_successfully_applied_profile_name":5})",
         {Kind::typeMismatch, {u"last_successfully_applied_profile_name"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        expectDecodingFailure([&] { BerthixConfig::fromJson(jsonObject(c.json)); }, c.failure);
    }
}

// toJson writes ten keys, which QJsonObject::keys() returns sorted, and it leaves out the
// last-applied name while that name is absent. Both forms must decode back to an equal config.
TEST(Config, EncodingWritesEveryKeyButAnAbsentLastAppliedProfile)
{
    BerthixConfig config = configWith({u"A"_s, u"B"_s}, {u"B"_s, u"A"_s}, u"B"_s);
    config.appOrder = {u"com.b"_s, u"com.a"_s};
    // A non-default app order and icon style make the round trip cover more than the default
    // values.
    config.globalIcons.activeStyle = u"line_mono"_s;
    QJsonObject encoded = config.toJson();
    EXPECT_EQ(encoded.keys(), (QStringList{u"active_profile"_s, u"alias_format_version"_s, u"app_order"_s,
                                           u"dock_persistence_format_version"_s, u"global_icons"_s, u"grid_sort_mode"_s,
                                           u"profile_order"_s, u"profiles"_s, u"scan_paths"_s, u"version"_s}));
    EXPECT_EQ(BerthixConfig::fromJson(encoded), config);

    config.lastSuccessfullyAppliedProfileName = u"A"_s;
    encoded = config.toJson();
    EXPECT_EQ(encoded.value(u"last_successfully_applied_profile_name").toString(), u"A"_s);
    EXPECT_EQ(BerthixConfig::fromJson(encoded), config);
}

// The state before an undo: B was deleted from A, B, C while it was active and last applied.
struct Deletion
{
    // After the deletion only A and C remain, C is active and no profile is recorded as last
    // applied.
    BerthixConfig config = configWith({u"A"_s, u"C"_s}, {u"A"_s, u"C"_s}, u"C"_s);
    // Holds B's name, its one-tile profile and its former position 1 in the order.
    BerthixDeletedProfileSnapshot snapshot{u"B"_s, profileWithTile(u"com.b"_s), 1, u"B"_s, true};
};

// Passing true with the snapshot's last-applied flag set reinserts B at position 1, makes it
// active and restores it as last applied. With both cleared, B returns to the order, but C stays
// active and last-applied stays absent.
TEST(Config, RestoringADeletedProfilePutsItBackWhereItWas)
{
    Deletion deletion;
    EXPECT_TRUE(deletion.config.restoreDeletedProfile(deletion.snapshot, true));
    EXPECT_EQ(deletion.config.profileOrder, (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(deletion.config.profiles.value(u"B"_s), profileWithTile(u"com.b"_s));
    EXPECT_EQ(deletion.config.activeProfile, u"B"_s);
    EXPECT_EQ(deletion.config.lastSuccessfullyAppliedProfileName, u"B"_s);

    Deletion inactive;
    inactive.snapshot.wasLastSuccessfullyAppliedProfile = false;
    EXPECT_TRUE(inactive.config.restoreDeletedProfile(inactive.snapshot, false));
    EXPECT_EQ(inactive.config.activeProfile, u"C"_s);
    EXPECT_FALSE(inactive.config.lastSuccessfullyAppliedProfileName);
}

// The former index is clamped to the order's range. So -5 inserts B at the front, and 99 appends B
// after the two remaining names.
TEST(Config, RestoringClampsTheFormerPosition)
{
    for (const auto &[index, expected] : {std::pair{qint64{-5}, QStringList{u"B"_s, u"A"_s, u"C"_s}},
                                          std::pair{qint64{99}, QStringList{u"A"_s, u"C"_s, u"B"_s}}}) {
        Deletion deletion;
        deletion.snapshot.index = index;
        EXPECT_TRUE(deletion.config.restoreDeletedProfile(deletion.snapshot, false));
        EXPECT_EQ(deletion.config.profileOrder, expected);
    }
}

// If a profile now holds the snapshot's name, or a canonically equivalent spelling of it,
// restoring returns false and leaves the config unchanged, keeping the newer profile.
TEST(Config, RestoringNeverOverwritesAProfileThatTookTheNameSince)
{
    for (const QString &takenName : {u"B"_s, nfdName}) {
        Deletion deletion;
        // In the equivalence case the snapshot uses the composed spelling while the map key is the
        // decomposed one.
        deletion.snapshot.name = takenName == nfdName ? nfcName : takenName;
        // Created or renamed into the freed name after the deletion.
        deletion.config.profiles.insert(takenName, profileWithTile(u"com.new"_s));
        // Repair puts the new name into the order, so the copy taken next is a consistent config
        // to compare against.
        deletion.config.ensureProfiles();
        const BerthixConfig before = deletion.config;

        EXPECT_FALSE(deletion.config.restoreDeletedProfile(deletion.snapshot, true));
        EXPECT_EQ(deletion.config, before);
        EXPECT_EQ(deletion.config.profiles.value(takenName), profileWithTile(u"com.new"_s));
    }
}

} // namespace
