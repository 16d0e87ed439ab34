/*
 * Exercises how BerthixDockStore reads the Dock domain, through FakeDockSystem, which answers
 * exports with a set domain and records every command run. A table of domains checks which tiles
 * become layout items, separators and recents in the full and the pinned lists. It also checks
 * that each read and each observation runs an export of its own. A second table checks how tile
 * file URLs decode to paths. Further tests cover the strict top level and its error kinds,
 * real-world fixture files when present, and the tile limit that every reading enforces, backup
 * and sync planning included.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <BerthixSystem/Dock/DockTiles.h>
#include <HostPlatform/PropertyListError.h>
#include <TestSupport/RealWorldFixtures.h>
#include <TestSupport/RunTask.h>

#include "DockPlistBuilder.h"
#include "FakeDockSystem.h"

namespace {

using namespace DockTesting;
using BerthixTesting::runTask;

// One line per item: "sep:<type>" or "<bundle id>|<path>|<name>".
QStringList describe(const QList<BerthixDockLayoutItem> &items)
{
    QStringList lines;
    for (const BerthixDockLayoutItem &item : items) {
        if (const std::optional<QString> separator = item.separatorType()) {
            lines.append(QStringLiteral("sep:") + *separator);
            continue;
        }
        // A missing field shows as ?, so an item that lacks a value still yields a line that can
        // be compared.
        lines.append(item.bundleID().value_or(QStringLiteral("?")) + u'|' + item.appPath().value_or(QStringLiteral("?"))
                     + u'|' + item.displayName().value_or(QStringLiteral("?")));
    }
    return lines;
}

// Three app tiles and, below, the lines describe gives for them. The last argument of appTile
// differs per tile and does not appear in the line.
const QString mail = appTile(QStringLiteral("com.apple.mail"), QStringLiteral("/System/Applications/Mail.app"),
                             QStringLiteral("Mail"), 11);
const QString notes = appTile(QStringLiteral("com.apple.Notes"), QStringLiteral("/System/Applications/Notes.app"),
                              QStringLiteral("Notes"), 12);
const QString safari = appTile(QStringLiteral("com.apple.Safari"), QStringLiteral("/Applications/Safari.app"),
                               QStringLiteral("Safari"), 13);
const QString mailLine = QStringLiteral("com.apple.mail|/System/Applications/Mail.app|Mail");
const QString notesLine = QStringLiteral("com.apple.Notes|/System/Applications/Notes.app|Notes");
const QString safariLine = QStringLiteral("com.apple.Safari|/Applications/Safari.app|Safari");

// Wraps tiles as the recent-apps array of a domain.
QString recents(const QStringList &tiles)
{
    return tileArray(QStringLiteral("recent-apps"), tiles);
}

// An app tile in which only the file URL varies, used by the path-decoding table.
QString tileWithURL(const QString &url, const QString &label = QStringLiteral("App"))
{
    return appTile(AppTile{QStringLiteral("org.example.app"), url, label});
}

// A domain's bytes and the describe lines expected from the full and the pinned reading.
struct ReadingCase
{
    const char *name;
    QByteArray domain;
    QStringList allItems; // currentDockItems()
    QStringList pinnedItems; // currentPinnedDockItems()
};

void PrintTo(const ReadingCase &readingCase, std::ostream *stream)
{
    *stream << readingCase.name;
}

// Runs over readingCases, whose domains also fix which tiles count as apps. A directory-tile
// carrying app data, an unknown separator type such as flex-spacer-tile and a tile-type that is
// not a string are all read as apps, while a spacer-tile ignores any app data it carries.
class DockReadingTest : public ::testing::TestWithParam<ReadingCase>
{
};

TEST_P(DockReadingTest, ReadsTheDockTolerantly)
{
    FakeDockSystem system;
    system.setDomain(GetParam().domain);
    const BerthixDockStore store = system.makeStore();

    // currentDockItems adds shown recents after the pinned tiles; currentPinnedDockItems never
    // does.
    EXPECT_EQ(describe(runTask(store.currentDockItems())), GetParam().allItems);
    EXPECT_EQ(describe(runTask(store.currentPinnedDockItems())), GetParam().pinnedItems);
    const BerthixDockPresentationSettings presentation = runTask(store.currentPresentationSettings());
    // Nothing is cached: each read runs its own export.
    EXPECT_EQ(system.countCalls(QStringLiteral("/usr/bin/defaults export")), 3);

    // An observation gives all three from one export of its own.
    const BerthixDockObservation observation = runTask(store.currentObservation());
    EXPECT_EQ(describe(observation.items), GetParam().allItems);
    EXPECT_EQ(describe(observation.pinnedItems), GetParam().pinnedItems);
    // The observation's settings must equal those of the separate read, so both paths are expected
    // to parse the domain alike.
    EXPECT_EQ(observation.presentationSettings, presentation);
    EXPECT_EQ(system.countCalls(QStringLiteral("/usr/bin/defaults export")), 4);
}

// A separator's type drops the -tile suffix. One entry that is not a dictionary voids the whole
// pinned list, while unreadable dictionaries are skipped one by one. Recents are added only when
// show-recents is boolean true or the integer 1, never the string YES, and a recent app that is
// already pinned is left out. A duplicate bundle ID keeps the first readable tile. Without a
// usable label, the name is the bundle file name less .app, as Foo.Bar from Foo.Bar.app.
const QList<ReadingCase> readingCases = {
    {"noPinnedKey", domain({booleanEntry(QStringLiteral("show-recents"), false)}), {}, {}},
    {"pinnedInDockOrder",
     pinnedDomain({mail, separatorTile(QStringLiteral("spacer-tile")), notes,
                   separatorTile(QStringLiteral("small-spacer-tile"))}),
     {mailLine, QStringLiteral("sep:spacer"), notesLine, QStringLiteral("sep:small-spacer")},
     {mailLine, QStringLiteral("sep:spacer"), notesLine, QStringLiteral("sep:small-spacer")}},
    {"oneNonDictionaryVoidsThePinnedList", pinnedDomain({mail, QStringLiteral("<string>x</string>")}), {}, {}},
    {"pinnedOfAnotherForm", domain({QStringLiteral("<key>persistent-apps</key><dict/>")}), {}, {}},
    {"recentsWithoutShowRecents", pinnedDomain({mail}, {recents({notes})}), {mailLine}, {mailLine}},
    {"recentsWithShowRecentsFalse",
     pinnedDomain({mail}, {booleanEntry(QStringLiteral("show-recents"), false), recents({notes})}),
     {mailLine},
     {mailLine}},
    {"showRecentsAsText",
     pinnedDomain({mail}, {QStringLiteral("<key>show-recents</key><string>YES</string>"), recents({notes})}),
     {mailLine},
     {mailLine}},
    {"showRecentsWithoutRecentApps",
     pinnedDomain({mail}, {booleanEntry(QStringLiteral("show-recents"), true)}),
     {mailLine},
     {mailLine}},
    {"shownRecentsFollowThePinnedOnce",
     pinnedDomain({mail, notes}, {booleanEntry(QStringLiteral("show-recents"), true), recents({safari, mail})}),
     {mailLine, notesLine, safariLine},
     {mailLine, notesLine}},
    {"showRecentsAsNumber",
     pinnedDomain({mail}, {QStringLiteral("<key>show-recents</key><integer>1</integer>"), recents({safari})}),
     {mailLine, safariLine},
     {mailLine}},
    {"recentsWithoutPinned",
     domain({booleanEntry(QStringLiteral("show-recents"), true), recents({safari})}),
     {safariLine},
     {}},
    {"duplicatePinnedKeepsTheFirst",
     pinnedDomain({mail, appTile(QStringLiteral("com.apple.mail"), QStringLiteral("/Applications/Mail2.app"),
                                 QStringLiteral("Mail 2"))}),
     {mailLine},
     {mailLine}},
    {"tileWithoutPathDoesNotHideALaterOne",
     pinnedDomain({appTile(AppTile{QStringLiteral("com.apple.mail"), QString(), QStringLiteral("Mail")}), mail}),
     {mailLine},
     {mailLine}},
    {"separatorTileIgnoresItsData",
     pinnedDomain({appTile(AppTile{QStringLiteral("com.apple.mail"), QStringLiteral("file:///Mail.app/"),
                                   QStringLiteral("Mail"), 3, QStringLiteral("spacer-tile")})}),
     {QStringLiteral("sep:spacer")},
     {QStringLiteral("sep:spacer")}},
    {"directoryTileWithApplicationData",
     pinnedDomain({appTile(AppTile{QStringLiteral("org.example.stack"), QStringLiteral("file:///Users/me/Stack.app/"),
                                   QStringLiteral("Stack"), 3, QStringLiteral("directory-tile")})}),
     {QStringLiteral("org.example.stack|/Users/me/Stack.app|Stack")},
     {QStringLiteral("org.example.stack|/Users/me/Stack.app|Stack")}},
    {"unknownSeparatorTypeIsAnApplication",
     pinnedDomain({appTile(AppTile{QStringLiteral("org.example.app"), QStringLiteral("file:///A.app/"),
                                   QStringLiteral("A"), 3, QStringLiteral("flex-spacer-tile")})}),
     {QStringLiteral("org.example.app|/A.app|A")},
     {QStringLiteral("org.example.app|/A.app|A")}},
    {"tileTypeOfAnotherForm",
     pinnedDomain({QStringLiteral("<dict><key>tile-data</key><dict><key>bundle-identifier</key><string>x.y</string>"
                                  "<key>file-data</key><dict><key>_CFURLString</key><string>file:///X.app/</string>"
                                  "</dict></dict><key>tile-type</key><integer>4</integer></dict>")}),
     {QStringLiteral("x.y|/X.app|X")},
     {QStringLiteral("x.y|/X.app|X")}},
    {"emptyLabelNamesTheBundleFile",
     pinnedDomain({appTile(AppTile{QStringLiteral("org.example.foo"),
                                   QStringLiteral("file:///Applications/Foo.Bar.app/"), QStringLiteral("")})}),
     {QStringLiteral("org.example.foo|/Applications/Foo.Bar.app|Foo.Bar")},
     {QStringLiteral("org.example.foo|/Applications/Foo.Bar.app|Foo.Bar")}},
    {"labelOfAnotherForm",
     pinnedDomain({QStringLiteral("<dict><key>tile-data</key><dict><key>bundle-identifier</key><string>x.y</string>"
                                  "<key>file-label</key><integer>5</integer><key>file-data</key><dict>"
                                  "<key>_CFURLString</key><string>file:///Apps/Tool.app/</string></dict></dict>"
                                  "</dict>")}),
     {QStringLiteral("x.y|/Apps/Tool.app|Tool")},
     {QStringLiteral("x.y|/Apps/Tool.app|Tool")}},
    {"unreadableTilesAreSkipped",
     pinnedDomain({QStringLiteral("<dict/>"), QStringLiteral("<dict><key>tile-data</key><string>x</string></dict>"),
                   QStringLiteral("<dict><key>tile-data</key><dict/></dict>"),
                   appTile(AppTile{QStringLiteral(""), QStringLiteral("file:///A.app/"), QStringLiteral("A")}),
                   QStringLiteral("<dict><key>tile-data</key><dict><key>bundle-identifier</key><integer>1</integer>"
                                  "<key>file-data</key><dict><key>_CFURLString</key><string>file:///B.app/</string>"
                                  "</dict></dict></dict>"),
                   QStringLiteral("<dict><key>tile-data</key><dict><key>bundle-identifier</key><string>c</string>"
                                  "<key>file-data</key><string>file:///C.app/</string></dict></dict>"),
                   QStringLiteral("<dict><key>tile-data</key><dict><key>bundle-identifier</key><string>d</string>"
                                  "<key>file-data</key><dict><key>_CFURLString</key><integer>1</integer></dict>"
                                  "</dict></dict>"),
                   notes}),
     {notesLine},
     {notesLine}},
};

INSTANTIATE_TEST_SUITE_P(Domains, DockReadingTest, ::testing::ValuesIn(readingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// One URL and the path expected from it.
struct PathCase
{
    const char *name;
    QString url;
    std::optional<QString> path; // absent: the tile is skipped
};

void PrintTo(const PathCase &pathCase, std::ostream *stream)
{
    *stream << pathCase.name;
}

class DockTilePathTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(DockTilePathTest, DecodesTheFileURL)
{
    FakeDockSystem system;
    // A single pinned tile, so the decoded path belongs to the only item, or there is no item at
    // all when the URL is refused.
    system.setDomain(pinnedDomain({tileWithURL(GetParam().url)}));
    const QList<BerthixDockLayoutItem> items = runTask(system.makeStore().currentPinnedDockItems());
    if (!GetParam().path) {
        EXPECT_TRUE(items.isEmpty());
        return;
    }
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front().appPath(), GetParam().path);
}

// Percent escapes decode, UTF-8 escapes included, and decomposed characters are kept as given
// rather than normalized. A trailing slash is dropped, and a localhost host or a bare path is
// accepted. A raw space, a lone percent sign or empty text makes the tile unreadable.
INSTANTIATE_TEST_SUITE_P(
    URLs, DockTilePathTest,
    ::testing::Values(
        PathCase{"space", QStringLiteral("file:///Applications/My%20App.app/"),
                 QStringLiteral("/Applications/My App.app")},
        PathCase{"percent", QStringLiteral("file:///Applications/100%25%20Pure.app/"),
                 QStringLiteral("/Applications/100% Pure.app")},
        PathCase{"nonAsciiEncoded", QStringLiteral("file:///Applications/%E3%83%A1%E3%83%BC%E3%83%AB.app/"),
                 QStringLiteral(u"/Applications/メール.app")},
        PathCase{"decomposedKeptAsGiven", QStringLiteral("file:///Applications/Cafe%CC%81.app/"),
                 QStringLiteral(u"/Applications/Cafe\u0301.app")},
        PathCase{"withoutTrailingSlash", QStringLiteral("file:///Applications/Tool.app"),
                 QStringLiteral("/Applications/Tool.app")},
        PathCase{"localhost", QStringLiteral("file://localhost/Applications/Tool.app/"),
                 QStringLiteral("/Applications/Tool.app")},
        PathCase{"withoutScheme", QStringLiteral("/Applications/Mail.app/"), QStringLiteral("/Applications/Mail.app")},
        PathCase{"rawSpaceIsRejected", QStringLiteral("file:///Applications/My App.app/"), std::nullopt},
        PathCase{"strayPercentIsRejected", QStringLiteral("file:///Applications/100%.app/"), std::nullopt},
        PathCase{"emptyText", QStringLiteral(""), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DockReading, DockAppsLeaveSeparatorsOut)
{
    FakeDockSystem system;
    system.setDomain(pinnedDomain({mail, separatorTile(QStringLiteral("spacer-tile")), notes,
                                   separatorTile(QStringLiteral("small-spacer-tile")), safari}));
    // currentDockApps keeps only the app items, in Dock order, from a layout with two separators
    // among them.
    const QList<BerthixDockApp> apps = runTask(system.makeStore().currentDockApps());
    ASSERT_EQ(apps.size(), 3);
    // Only the first app is compared whole; the others are checked by bundle ID alone.
    EXPECT_EQ(apps.at(0),
              BerthixDockApp(QStringLiteral("com.apple.mail"), QStringLiteral("/System/Applications/Mail.app"),
                             QStringLiteral("Mail"), std::nullopt, std::nullopt, 0, std::nullopt));
    EXPECT_EQ(apps.at(1).bundleID(), QStringLiteral("com.apple.Notes"));
    EXPECT_EQ(apps.at(2).bundleID(), QStringLiteral("com.apple.Safari"));
}

TEST(DockReading, TopLevelIsStrict)
{
    FakeDockSystem system;
    const BerthixDockStore store = system.makeStore();

    // A well-formed property list whose root is an array rather than a dictionary is a store error
    // of its own kind.
    system.setDomain("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    try {
        runTask(store.currentDockItems());
        FAIL() << "an array at the top level was read";
    } catch (const BerthixDockStoreError &error) {
        EXPECT_EQ(error.errorCase(), BerthixDockStoreError::Case::invalidDockPlist);
    }

    // Bytes that are no property list fail with the parser's own error, not with a store error.
    system.setDomain("not a property list");
    EXPECT_THROW(runTask(store.currentPinnedDockItems()), HostPlatform::PropertyListError);

    // A failed export surfaces as commandFailed, carrying the command's message unchanged.
    system.failExports(QStringLiteral("Domain com.apple.dock does not exist"));
    try {
        runTask(store.currentDockApps());
        FAIL() << "a failed export was read";
    } catch (const BerthixDockStoreError &error) {
        EXPECT_EQ(error, BerthixDockStoreError::commandFailed(QStringLiteral("Domain com.apple.dock does not exist")));
    }
}

// The folder of real Dock exports; when it is absent, the tests that need it are skipped.
QString realWorldDocks()
{
    return BerthixTesting::realWorldFixtures(QStringLiteral("dock"));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file yields empty bytes instead of stopping the loop.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DockReading, ReadsRealDocks)
{
    if (!QDir(realWorldDocks()).exists())
        GTEST_SKIP() << "no real-world fixtures";
    // Counts only the files that parsed, so the final check fails if the fixtures are thinned out
    // or mostly skipped by the catch below.
    int read = 0;
    QDirIterator files(realWorldDocks(), QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        FakeDockSystem system;
        system.setDomain(fileBytes(path));
        QList<BerthixDockLayoutItem> items;
        try {
            items = runTask(system.makeStore().currentDockItems());
        } catch (const HostPlatform::PropertyListError &) {
            continue; // the text form that `defaults read` prints; `defaults export` never does
        }
        QSet<QString> bundleIDs;
        // Every item that is not a separator must be a full app. It needs a non-empty bundle ID
        // and name, an absolute path without a trailing slash, and a bundle ID not seen earlier in
        // the same Dock, recents included.
        for (const BerthixDockLayoutItem &item : items) {
            if (item.separatorType())
                continue;
            ASSERT_TRUE(item.asDockApp().has_value());
            EXPECT_FALSE(item.bundleID()->isEmpty());
            EXPECT_TRUE(item.appPath()->startsWith(u'/')) << item.appPath()->toStdString();
            EXPECT_FALSE(item.appPath()->endsWith(u'/'));
            EXPECT_FALSE(item.displayName()->isEmpty());
            EXPECT_FALSE(bundleIDs.contains(*item.bundleID()));
            bundleIDs.insert(*item.bundleID());
        }
        ++read;
    }
    // At least 40 fixtures must parse for the run to count.
    EXPECT_GE(read, 40);
}

TEST(DockReading, RejectsDamagedRealFiles)
{
    // Each file under invalid must fail as a property list as a whole; none may be read in part.
    const QString invalid = realWorldDocks() + QStringLiteral("/invalid");
    if (!QDir(invalid).exists())
        GTEST_SKIP() << "no real-world fixtures";
    QDirIterator files(invalid, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        FakeDockSystem system;
        system.setDomain(fileBytes(path));
        EXPECT_THROW(runTask(system.makeStore().currentDockItems()), HostPlatform::PropertyListError);
    }
}

// A Dock of tens of thousands of tiles took minutes to start with and to quit: every reading of the Dock refuses one
// beyond the limit, counting the tiles of all three lists, and reads one at the limit.
TEST(DockReading, RefusesADockBeyondTheTileLimit)
{
    // Tiles of any content count; empty ones keep the domains quick to read.
    const auto tiles = [](const QString &key, qsizetype count) {
        return tileArray(key, QStringList(count, QStringLiteral("<dict/>")));
    };
    // The two domains differ by one persistent-others tile. 1 pinned + (limit - 2) others + 1
    // recent is exactly the limit, while 1 + (limit - 1) + 1 is one beyond it.
    const qsizetype limit = BerthixSystem::DockTiles::tileLimit;
    const QString recentsShown = booleanEntry(QStringLiteral("show-recents"), true);

    FakeDockSystem atTheLimit;
    atTheLimit.setDomain(domain({tileArray(QStringLiteral("persistent-apps"), {mail}),
                                 tiles(QStringLiteral("persistent-others"), limit - 2),
                                 tiles(QStringLiteral("recent-apps"), 1), recentsShown}));
    // At the limit the pinned reading still succeeds and, since the empty tiles are skipped,
    // yields the mail tile alone.
    EXPECT_EQ(describe(runTask(atTheLimit.makeStore().currentPinnedDockItems())), QStringList{mailLine});

    FakeDockSystem beyond;
    beyond.setDomain(domain({tileArray(QStringLiteral("persistent-apps"), {mail}),
                             tiles(QStringLiteral("persistent-others"), limit - 1),
                             tiles(QStringLiteral("recent-apps"), 1), recentsShown}));
    const BerthixDockStore store = beyond.makeStore();
    // Every reading entry point of the store, backup and sync planning included, must refuse the
    // oversized Dock with tooManyTiles.
    const std::vector<std::pair<const char *, std::function<void()>>> readings = {
        {"items", [&] { runTask(store.currentDockItems()); }},
        {"pinned items", [&] { runTask(store.currentPinnedDockItems()); }},
        {"presentation", [&] { runTask(store.currentPresentationSettings()); }},
        {"observation", [&] { runTask(store.currentObservation()); }},
        {"applications", [&] { runTask(store.currentDockApps()); }},
        {"backup", [&] { runTask(store.backupDock()); }},
        {"sync plan", [&] { runTask(store.prepareDockSync({}, false)); }},
    };
    // ADD_FAILURE is used rather than FAIL, so one reading that slips through does not stop the
    // rest from being checked.
    for (const auto &[name, read] : readings) {
        SCOPED_TRACE(name);
        try {
            read();
            ADD_FAILURE() << "the Dock was read";
        } catch (const BerthixDockStoreError &error) {
            EXPECT_EQ(error.errorCase(), BerthixDockStoreError::Case::tooManyTiles);
        }
    }
}

} // namespace
