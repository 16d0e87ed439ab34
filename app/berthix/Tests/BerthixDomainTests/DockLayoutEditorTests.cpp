/*
 * Checks the dock layout editor's list edits with tables of titled test tiles. Each case builds a
 * fresh editor over a start list and runs one operation. It then compares the returned result
 * (changed with a code, duplicate or ignored) and the item titles afterwards. It also covers the
 * static helpers that turn stored items into tiles and application records.
 */
#include <gtest/gtest.h>

#include <BerthixDomain/DockLayoutEditor.h>

#include "LayoutFixtures.h"

using namespace BerthixLayoutTesting;
using namespace Qt::StringLiterals;
using Result = BerthixDockLayoutEditResult;
using Code = BerthixDockLayoutEditCode;

namespace {

// One move case: the index to move, the gap to move it into, and the titles expected. Gap k lies
// just before the item at index k, so four items have gaps 0 to 4.
struct MoveCase
{
    qsizetype source;
    // The destination is clamped into 0 to the count, so 99 acts as 4 and -5 as 0. The gaps just
    // before and just after the source leave it in place, so those moves are ignored. The source
    // itself is never clamped, so -1 or 4 is ignored.
    qsizetype destination;
    QStringList expected; // empty: the move is ignored
};

// Destinations are gaps of the list before the move.
const MoveCase moveCases[] = {
    {0, 2, {u"B"_s, u"A"_s, u"C"_s, u"D"_s}},
    {3, 0, {u"D"_s, u"A"_s, u"B"_s, u"C"_s}},
    {0, 4, {u"B"_s, u"C"_s, u"D"_s, u"A"_s}},
    {0, 99, {u"B"_s, u"C"_s, u"D"_s, u"A"_s}},
    {2, -5, {u"C"_s, u"A"_s, u"B"_s, u"D"_s}},
    {1, 3, {u"A"_s, u"C"_s, u"B"_s, u"D"_s}},
    {2, 1, {u"A"_s, u"C"_s, u"B"_s, u"D"_s}},
    {1, 1, {}},
    {1, 2, {}},
    {3, 99, {}},
    {0, -1, {}},
    {-1, 2, {}},
    {4, 0, {}},
};

// Worked case: move(0, 2) puts A into the gap between B and C, giving B, A, C, D. Moving B into
// gap 3 or C into gap 1 both give A, C, B, D.
TEST(DockLayoutEditor, MoveTakesTheDestinationAsAGapBeforeTheMove)
{
    const QStringList start{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
    for (const MoveCase &c : moveCases) {
        SCOPED_TRACE(testing::Message() << "move(from: " << c.source << ", to: " << c.destination << ")");
        BerthixDockLayoutEditor editor{tiles(start)};
        const Result result = editor.move(c.source, c.destination);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(result, Result::ignored());
            EXPECT_EQ(titles(editor.items), start);
        } else {
            EXPECT_EQ(result, Result::changed(Code::reordered()));
            EXPECT_EQ(titles(editor.items), c.expected);
        }
    }
}

// Both clamp the position into 0 to the count: on A, B, -3 acts as 0 and 1000 as 2, and on an
// empty list any position gives just N. They differ only in the code they report, inserted or
// pinned.
TEST(DockLayoutEditor, InsertAndPinClampThePositionAndReportTheirOwnCode)
{
    const struct
    {
        QStringList start;
        qsizetype position;
        QStringList expected;
    } cases[] = {
        {{u"A"_s, u"B"_s}, -3, {u"N"_s, u"A"_s, u"B"_s}},
        {{u"A"_s, u"B"_s}, 0, {u"N"_s, u"A"_s, u"B"_s}},
        {{u"A"_s, u"B"_s}, 1, {u"A"_s, u"N"_s, u"B"_s}},
        {{u"A"_s, u"B"_s}, 2, {u"A"_s, u"B"_s, u"N"_s}},
        {{u"A"_s, u"B"_s}, 1000, {u"A"_s, u"B"_s, u"N"_s}},
        {{}, -3, {u"N"_s}},
        {{}, 1000, {u"N"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " in " << c.start.join(u',').toStdString());
        BerthixDockLayoutEditor inserting{tiles(c.start)};
        EXPECT_EQ(inserting.insert(tile(u"N"_s), c.position), Result::changed(Code::inserted(u"N"_s)));
        EXPECT_EQ(titles(inserting.items), c.expected);

        // A second editor, so pin starts from the same list and not from one already holding N.
        BerthixDockLayoutEditor pinning{tiles(c.start)};
        EXPECT_EQ(pinning.pin(tile(u"N"_s), c.position), Result::changed(Code::pinned(u"N"_s)));
        EXPECT_EQ(titles(pinning.items), c.expected);
    }
}

TEST(DockLayoutEditor, RefusesASecondTileOfAnApplicationWhateverTheOperation)
{
    // The duplicate is told by bundle identifier alone; the title is the new tile's own name.
    const BerthixDockLayoutItem renamed =
        BerthixDockLayoutItem::persisted(u"B"_s, u"/elsewhere/B.app"_s, u"Bee"_s, std::nullopt, std::nullopt);
    const Result refused = Result::duplicate(Code::duplicate(u"Bee"_s));
    const QList<BerthixDockLayoutItem> start = {tile(u"A"_s), smallSpacer(), tile(u"B"_s)};

    BerthixDockLayoutEditor editor{start};
    EXPECT_EQ(editor.add(renamed), refused);
    // The refusal holds at every position, clamped or not, and nothing is inserted.
    for (const qsizetype position : {qsizetype(-3), qsizetype(0), qsizetype(2), qsizetype(1000)}) {
        EXPECT_EQ(editor.insert(renamed, position), refused) << position;
        EXPECT_EQ(editor.pin(renamed, position), refused) << position;
    }
    EXPECT_EQ(editor.items, start);
}

// These are two Unicode forms of one identifier: é as one code point versus e plus a combining
// acute accent. Being canonically equivalent, they count as the same application.
TEST(DockLayoutEditor, CanonicallyEquivalentBundleIdentifiersAreDuplicates)
{
    const QString composed = u"com.example.caf\u00e9"_s;
    const QString decomposed = u"com.example.cafe\u0301"_s;
    BerthixDockLayoutEditor editor{{tile(composed)}};
    EXPECT_EQ(editor.add(tile(decomposed)), Result::duplicate(Code::duplicate(decomposed)));
    EXPECT_EQ(editor.items.size(), 1);
}

TEST(DockLayoutEditor, TilesWithoutAnApplicationRecordAreNeverDuplicates)
{
    BerthixDockLayoutEditor editor{{tile(u"A"_s)}};
    // An incomplete tile of a present application is appended ...
    EXPECT_EQ(editor.add(incomplete(u"A"_s)), Result::changed(Code::added(u"A"_s)));
    // ... and an incomplete tile in the list never blocks a complete one.
    BerthixDockLayoutEditor other{{incomplete(u"B"_s)}};
    EXPECT_EQ(other.add(tile(u"B"_s)), Result::changed(Code::added(u"B"_s)));

    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(editor.add(smallSpacer()), Result::changed(Code::added(u"small-spacer"_s)));
        EXPECT_EQ(editor.insert(spacer(), 0), Result::changed(Code::inserted(u"spacer"_s)));
    }
    // One tile A, plus the incomplete A, plus three rounds of two spacers, makes 8.
    EXPECT_EQ(editor.items.size(), 8);
}

// Results compare case and code, and codes compare kind and case-sensitive title. So a duplicate
// code under the changed case is still not a duplicate result.
TEST(DockLayoutEditor, ResultsCompareCaseAndCode)
{
    EXPECT_EQ(Code::added(u"A"_s), Code::added(u"A"_s));
    EXPECT_NE(Code::added(u"A"_s), Code::inserted(u"A"_s));
    EXPECT_NE(Code::removed(u"A"_s), Code::removed(u"a"_s));
    EXPECT_NE(Result::changed(Code::duplicate(u"A"_s)), Result::duplicate(Code::duplicate(u"A"_s)));
    EXPECT_NE(Result::changed(Code::reordered()), Result::ignored());
}

// A tile holding only a bundle identifier is rebuilt from the earlier matching installed
// application, installedB over laterB, dropping its own icon and type. A complete tile of an
// uninstalled application stays as stored, and so does a stored separator, odd suffix and all. The
// item without a bundle identifier and the incomplete uninstalled one are dropped.
TEST(DockLayoutEditor, ResolvedItemsCompletesTilesFromTheInstalledApplications)
{
    const BerthixDockApp installedB =
        BerthixDockApp(u"B"_s, u"/apps/B.app"_s, u"Bee"_s, u"/icons/b.icns"_s, std::nullopt, 4, 0.5);
    const BerthixDockApp laterB =
        BerthixDockApp(u"B"_s, u"/other/B.app"_s, u"Other"_s, std::nullopt, std::nullopt, 0, std::nullopt);
    const BerthixDockLayoutItem onlyBundleID =
        BerthixDockLayoutItem::persisted(u"B"_s, std::nullopt, std::nullopt, u"/own.icns"_s, u"legacy"_s);
    const BerthixDockLayoutItem storedSeparator =
        BerthixDockLayoutItem::persisted(u"__separator:weird"_s, u"/x"_s, std::nullopt, std::nullopt, std::nullopt);
    const BerthixDockLayoutItem noBundleID =
        BerthixDockLayoutItem::persisted(std::nullopt, u"/apps/X.app"_s, u"X"_s, std::nullopt, u"app"_s);
    const BerthixDockLayoutItem uninstalled = tile(u"Gone"_s);

    const QList<BerthixDockLayoutItem> profile = {storedSeparator, onlyBundleID, noBundleID, uninstalled,
                                                  incomplete(u"Missing"_s)};
    const QList<BerthixDockLayoutItem> expected = {storedSeparator, BerthixDockLayoutItem::fromApp(installedB),
                                                   uninstalled};
    EXPECT_EQ(BerthixDockLayoutEditor::resolvedItems(profile, {installedB, laterB}), expected);

    // Not installed: only the complete tiles and separators remain.
    EXPECT_EQ(BerthixDockLayoutEditor::resolvedItems(profile, {}),
              (QList<BerthixDockLayoutItem>{storedSeparator, uninstalled}));
    EXPECT_TRUE(BerthixDockLayoutEditor::resolvedItems({}, {installedB}).isEmpty());
}

// Records follow the list order, one per complete tile, so A appears twice; separators and the
// incomplete C give none.
TEST(DockLayoutEditor, AppsKeepsRecordsOfCompleteTilesInOrderWithRepeats)
{
    const QList<BerthixDockLayoutItem> items = {tile(u"A"_s), smallSpacer(), incomplete(u"C"_s),
                                                tile(u"B"_s), tile(u"A"_s),  spacer()};
    const QList<BerthixDockApp> expected = {app(u"A"_s), app(u"B"_s), app(u"A"_s)};
    EXPECT_EQ(BerthixDockLayoutEditor::apps(items), expected);
    EXPECT_TRUE(BerthixDockLayoutEditor::apps({smallSpacer(), spacer()}).isEmpty());
}

} // namespace
