/*
 * Tests BerthixSortMode and the orders built on it. Raw strings must round-trip exactly. Stored
 * settings text, whether a raw value or a legacy label, maps back to a mode or to a caller-given
 * fallback. BerthixAppListPresenter must order installed apps and draft dock items under each
 * mode. The AppOrder and DraftOrder fixtures derive from PinnedLocaleTest; the tests rely on its
 * default locale, and some override it with QLocale::setDefault. The helper builders make apps
 * whose ID and path derive from the name, leaving the other sort keys empty or zero.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <algorithm>
#include <random>

#include <BerthixDomain/SortMode.h>

#include "LayoutFixtures.h"
#include "PinnedLocale.h"

using namespace BerthixLayoutTesting;
using namespace Qt::StringLiterals;
using BerthixDomainTesting::PinnedLocaleTest;
using Mode = BerthixSortMode;

namespace {

// Builds a UTC timestamp at noon on the given day of one fixed month, so a larger argument is
// always a later date.
QZDate day(int dayOfJanuary)
{
    return BaseTime::fromQDateTime(QDateTime(QDate(2026, 1, dayOfJanuary), QTime(12, 0), Qt::UTC));
}

BerthixDockApp named(const QString &name, std::optional<QZDate> lastUsed = {}, qint64 useCount = 0,
                     std::optional<double> hue = {})
{
    // The bundle ID is "id." plus the name and the path is "/apps/<name>.app", so apps with the
    // same name also share ID and path.
    return BerthixDockApp(u"id."_s + name, u"/apps/"_s + name + u".app"_s, name, std::nullopt, lastUsed, useCount, hue);
}

BerthixDockApp counted(const QString &name, qint64 useCount)
{
    return named(name, std::nullopt, useCount);
}

BerthixDockApp hued(const QString &name, std::optional<double> hue)
{
    return named(name, std::nullopt, 0, hue);
}

QStringList names(const QList<BerthixDockApp> &apps)
{
    QStringList result;
    for (const BerthixDockApp &app : apps)
        result.append(app.name());
    return result;
}

TEST(SortMode, RawValuesRoundTripAndOnlyExactRawValuesAreModes)
{
    // The loop pairs raws with allSortModes() by index, so this list must follow that order.
    const QStringList raws{u"none"_s, u"recent"_s, u"name_az"_s, u"use_count"_s, u"color"_s};
    ASSERT_EQ(allSortModes().size(), raws.size());
    for (qsizetype i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(toRaw(allSortModes().at(i)), raws.at(i));
        EXPECT_EQ(berthixSortModeFromRaw(raws.at(i)), allSortModes().at(i));
    }
    // Matching is exact. A different case, a leading space, an empty string, or a legacy label
    // that berthixSortModeFromStored accepts is not a raw value.
    for (const QString &text : {u"颜色"_s, u"Recent"_s, u" none"_s, u""_s})
        EXPECT_EQ(berthixSortModeFromRaw(text), std::nullopt) << text.toStdString();
}

TEST(SortMode, StoredTextsReadLegacyLabelsAndRawValuesElseTheFallback)
{
    const struct
    {
        QString stored;
        Mode expected;
    } cases[] = {
        {u"不排序"_s, Mode::none},       {u"最近使用"_s, Mode::recent},  {u"名称 A-Z"_s, Mode::nameAZ},
        {u"使用次数"_s, Mode::useCount}, {u"颜色"_s, Mode::color},       {u"name_az"_s, Mode::nameAZ},
        {u"none"_s, Mode::none}, // a raw value, not the fallback
        {u"Name_AZ"_s, Mode::useCount},  {u" recent"_s, Mode::useCount}, {u"名称A-Z"_s, Mode::useCount},
        {u"名称 A–Z"_s, Mode::useCount}, // an en dash is not the hyphen
        {u""_s, Mode::useCount},
    };
    // Legacy labels and exact raw values map to their mode. Any near-miss in case, spacing or dash
    // character, and the empty string, gives the fallback, here useCount.
    for (const auto &c : cases)
        EXPECT_EQ(berthixSortModeFromStored(c.stored, Mode::useCount), c.expected) << c.stored.toStdString();
    // A canonically equivalent spelling of a label is the label.
    EXPECT_EQ(berthixSortModeFromStored(u"颜色"_s.normalized(QString::NormalizationForm_D), Mode::none), Mode::color);
}

class AppOrder : public PinnedLocaleTest
{
};

TEST_F(AppOrder, EachModeOrdersByItsRuleThenByName)
{
    // Recent puts the newest date first, with ties broken by name and undated apps last. c (day 3)
    // comes first, then A and b (both day 2) in name order, and the undated a comes last.
    const QList<BerthixDockApp> recent{named(u"a"_s), named(u"b"_s, day(2)), named(u"A"_s, day(2)),
                                       named(u"c"_s, day(3))};
    EXPECT_EQ(names(BerthixAppListPresenter::sortedApps(recent, Mode::recent)),
              (QStringList{u"c"_s, u"A"_s, u"b"_s, u"a"_s}));

    // Higher counts come first: c at 10, then a and b tied at 3 in name order, and d at -1 last,
    // so negative counts sort below zero.
    const QList<BerthixDockApp> counts{counted(u"b"_s, 3), counted(u"c"_s, 10), counted(u"a"_s, 3),
                                       counted(u"d"_s, -1)};
    EXPECT_EQ(names(BerthixAppListPresenter::sortedApps(counts, Mode::useCount)),
              (QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s}));

    const QList<BerthixDockApp> byName{named(u"beta"_s), named(u"Alpha"_s), named(u"gamma"_s), named(u"alpha"_s)};
    // Alpha and alpha tie case-insensitively, so Alpha comes first only because it precedes alpha
    // in the input.
    EXPECT_EQ(names(BerthixAppListPresenter::sortedApps(byName, Mode::nameAZ)),
              (QStringList{u"Alpha"_s, u"alpha"_s, u"beta"_s, u"gamma"_s}));
}

TEST_F(AppOrder, TiesKeepTheirInputOrderAndNoneKeepsEverything)
{
    const QString composed = u"Émile"_s;
    // Input positions: zed 0, decomposed Émile 1, ZED 2, composed Émile 3, émile 4. All three
    // Émile spellings tie despite case and normalization, and so do zed and ZED. Each tie group
    // keeps input order: 1, 3, 4, then 0, 2.
    const QList<BerthixDockApp> ties{named(u"zed"_s), named(composed.normalized(QString::NormalizationForm_D)),
                                     named(u"ZED"_s), named(composed), named(u"émile"_s)};
    EXPECT_EQ(names(BerthixAppListPresenter::sortedApps(ties, Mode::nameAZ)),
              (QStringList{ties[1].name(), composed, u"émile"_s, u"zed"_s, u"ZED"_s}));
    // Without dates, use counts or hues every other mode falls back to the names alike.
    const QList<BerthixDockApp> byName = BerthixAppListPresenter::sortedApps(ties, Mode::nameAZ);
    for (const Mode mode : {Mode::recent, Mode::useCount, Mode::color})
        EXPECT_EQ(BerthixAppListPresenter::sortedApps(ties, mode), byName);
    // Mode::none returns the input list unchanged, order included.
    EXPECT_EQ(BerthixAppListPresenter::sortedApps(ties, Mode::none), ties);
    // Every mode maps an empty input to an empty output.
    for (const Mode mode : allSortModes())
        EXPECT_TRUE(BerthixAppListPresenter::sortedApps({}, mode).isEmpty());
}

TEST_F(AppOrder, NamesFollowTheUsersLocale)
{
    const QList<BerthixDockApp> apps{named(u"Zebra"_s), named(u"Öl"_s), named(u"Orange"_s)};
    // Under the fixture's default locale, Öl sorts with O and comes before Orange.
    EXPECT_EQ(names(BerthixAppListPresenter::sortedApps(apps, Mode::nameAZ)),
              (QStringList{u"Öl"_s, u"Orange"_s, u"Zebra"_s}));
    // Swedish collation treats Ö as its own letter after Z, so the same names reorder.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    EXPECT_EQ(names(BerthixAppListPresenter::sortedApps(apps, Mode::nameAZ)),
              (QStringList{u"Orange"_s, u"Zebra"_s, u"Öl"_s}));
}

TEST_F(AppOrder, NamesSortCaseInsensitivelyAndByLanguageEvenInTheCLocale)
{
    // LANG=C.UTF-8 or an empty environment gives the C locale, which has no collation rules of its own.
    QLocale::setDefault(QLocale::c());
    const QList<BerthixDockApp> apps{named(u"Zeta"_s),  named(u"apple"_s), named(u"APPLE"_s),
                                     named(u"alpha"_s), named(u"Apple"_s), named(u"Émile"_s)};
    // Even in the C locale, names compare without case and É sorts with E, between the a-words and
    // Zeta. The tied apple spellings keep input order.
    EXPECT_EQ(names(BerthixAppListPresenter::sortedApps(apps, Mode::nameAZ)),
              (QStringList{u"alpha"_s, u"apple"_s, u"APPLE"_s, u"Apple"_s, u"Émile"_s, u"Zeta"_s}));
}

TEST_F(AppOrder, HuesWithinTheToleranceAreOrderedByName)
{
    const struct
    {
        const char *name;
        double firstHue; // of the app named "b"
        double secondHue; // of the app named "a"
        QStringList expected;
    } cases[] = {
        {"close hues", 0.5, 0.51, {u"a"_s, u"b"_s}},
        {"distinct hues", 0.5, 0.52, {u"b"_s, u"a"_s}},
        {"exactly the tolerance apart", 0.0, 0.015, {u"a"_s, u"b"_s}},
        {"just beyond the tolerance", 0.0, 0.0151, {u"b"_s, u"a"_s}},
        {"lower hue named later", 0.3, 0.2, {u"a"_s, u"b"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<BerthixDockApp> apps{hued(u"b"_s, c.firstHue), hued(u"a"_s, c.secondHue)};
        EXPECT_EQ(names(BerthixAppListPresenter::sortedApps(apps, Mode::color)), c.expected);
    }
    const QList<BerthixDockApp> withoutHue{named(u"a"_s), hued(u"z"_s, 0.99)};
    // An app without a hue sorts after every hued app, even one as high as 0.99.
    EXPECT_EQ(names(BerthixAppListPresenter::sortedApps(withoutHue, Mode::color)), (QStringList{u"z"_s, u"a"_s}));
}

TEST_F(AppOrder, ChainsOfHuesWithinTheToleranceStillGiveAPermutation)
{
    // 0.0 ~ 0.01 ~ 0.02 but 0.0 < 0.02: no strict weak order, which std::sort may not be given.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(0, 40);
    QList<BerthixDockApp> apps;
    // There are 500 apps. Every ninth (i % 9 == 0) has no hue; the others have a multiple of 0.005
    // between 0.0 and 0.2, so there are long chains of neighbouring hues within the tolerance.
    // Names are drawn from 41 values, so duplicates are common.
    for (int i = 0; i < 500; ++i) {
        std::optional<double> hue;
        if (i % 9 != 0)
            hue = step(random) * 0.005;
        apps.append(hued(u"app %1"_s.arg(step(random)), hue));
    }
    const QList<BerthixDockApp> sorted = BerthixAppListPresenter::sortedApps(apps, Mode::color);
    // Sorting the same input twice must give the same result.
    EXPECT_EQ(BerthixAppListPresenter::sortedApps(apps, Mode::color), sorted);
    QStringList before = names(apps);
    QStringList after = names(sorted);
    // Sorting both name lists compares them as multisets, which shows the output is a permutation
    // of the input with nothing lost or duplicated.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    // Once the first app without a hue appears, every later one must lack a hue too, so hue-less
    // apps form a single tail.
    const auto firstWithoutHue =
        std::find_if(sorted.cbegin(), sorted.cend(), [](const BerthixDockApp &app) { return !app.colorHue(); });
    EXPECT_TRUE(std::all_of(firstWithoutHue, sorted.cend(), [](const BerthixDockApp &app) { return !app.colorHue(); }));
}

class DraftOrder : public PinnedLocaleTest
{
};

// Separators stay where they are, and each run of tiles between them is sorted on its own. A run
// of one tile, such as Z before two separators in a row, stays as it is. Separators show up in
// titles as "spacer" and "small-spacer".
TEST_F(DraftOrder, RunsBetweenSeparatorsAreSortedSeparatorsStay)
{
    const struct
    {
        const char *name;
        QList<BerthixDockLayoutItem> draft;
        QStringList expected;
    } cases[] = {
        {"two runs",
         {tile(u"C"_s), tile(u"B"_s), spacer(), tile(u"Z"_s), tile(u"A"_s), spacer()},
         {u"B"_s, u"C"_s, u"spacer"_s, u"A"_s, u"Z"_s, u"spacer"_s}},
        {"no separator", {tile(u"C"_s), tile(u"a"_s), tile(u"B"_s)}, {u"a"_s, u"B"_s, u"C"_s}},
        {"separators in a row",
         {tile(u"Z"_s), smallSpacer(), spacer(), tile(u"B"_s), tile(u"A"_s)},
         {u"Z"_s, u"small-spacer"_s, u"spacer"_s, u"A"_s, u"B"_s}},
        {"leading separator", {spacer(), tile(u"B"_s), tile(u"A"_s)}, {u"spacer"_s, u"A"_s, u"B"_s}},
        {"empty", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(BerthixAppListPresenter::sortedDockItems(c.draft, {}, Mode::nameAZ)), c.expected);
    }
    const QList<BerthixDockLayoutItem> unsorted{tile(u"C"_s), spacer(), tile(u"B"_s), tile(u"A"_s)};
    // Mode::none returns the draft unchanged, even when installed apps are supplied.
    EXPECT_EQ(BerthixAppListPresenter::sortedDockItems(unsorted, {app(u"A"_s)}, Mode::none), unsorted);
}

TEST_F(DraftOrder, TilesTakeTheInstalledApplicationsFactsButTheirOwnTitles)
{
    const auto installed = [](const QString &bundleID, const QString &name, QZDate lastUsed, qint64 useCount,
                              double hue) {
        return BerthixDockApp(bundleID, u"/apps/"_s + bundleID + u".app"_s, name, std::nullopt, lastUsed, useCount,
                              hue);
    };
    // Tiles are titled after their bundle identifiers; the installed names would order them the other way.
    const QList<BerthixDockApp> installedApps{
        installed(u"B"_s, u"a"_s, day(1), 0, 0.9),
        installed(u"C"_s, u"b"_s, day(5), 4, 0.1),
        installed(u"I"_s, u"c"_s, day(9), 9, 0.0),
        installed(u"C"_s, u"ignored repeat"_s, day(30), 99, 0.5),
    };
    const QList<BerthixDockLayoutItem> draft{tile(u"X"_s), tile(u"B"_s), incomplete(u"I"_s), tile(u"C"_s),
                                             tile(u"A"_s)};
    const struct
    {
        Mode mode;
        QStringList expected;
    } cases[] = {
        // Tiles of applications that are not installed, and incomplete tiles, have no date: after the dated ones.
        {Mode::recent, {u"C"_s, u"B"_s, u"A"_s, u"I"_s, u"X"_s}},
        // They count 0 and tie with installed applications of count 0, ordered by title.
        {Mode::useCount, {u"C"_s, u"A"_s, u"B"_s, u"I"_s, u"X"_s}},
        {Mode::color, {u"C"_s, u"B"_s, u"A"_s, u"I"_s, u"X"_s}},
        {Mode::nameAZ, {u"A"_s, u"B"_s, u"C"_s, u"I"_s, u"X"_s}},
    };
    for (const auto &c : cases) {
        // Each mode's raw string labels a failing case.
        SCOPED_TRACE(toRaw(c.mode).toStdString());
        EXPECT_EQ(titles(BerthixAppListPresenter::sortedDockItems(draft, installedApps, c.mode)), c.expected);
    }
}

} // namespace
