/*
 * Checks the editing state and the edit session it wraps. While editing, a draft edit runs against
 * an editor over the session's draft and returns the editor's result; while viewing, edits are
 * ignored. The session also keeps baselines taken at the start: the draft's application
 * identifiers and the visible ones among them. It narrows them as edits drop applications from the
 * draft.
 */
#include <gtest/gtest.h>

#include <BerthixDomain/DraftEditIntent.h>
#include <BerthixDomain/EditingSession.h>

#include "LayoutFixtures.h"

using namespace BerthixLayoutTesting;
using namespace Qt::StringLiterals;
using BerthixDomain::TextSet;
using Edit = BerthixDraftEditIntent;
using Result = BerthixDockLayoutEditResult;
using Code = BerthixDockLayoutEditCode;

namespace {

// Routes a draft edit through the state, which hands it an editor over the draft while editing.
Result apply(BerthixEditingState &state, const Edit &edit)
{
    return state.edit([&edit](BerthixDockLayoutEditor &editor) { return edit.apply(editor); });
}

// Same route through a session directly, so its baselines can be read after each edit.
Result apply(BerthixDockEditSession &session, const Edit &edit)
{
    return session.edit([&edit](BerthixDockLayoutEditor &editor) { return edit.apply(editor); });
}

// Baselines count only complete tiles, once each: A, B and D, never the incomplete C. With the
// last flag false, the visible set equals the full one. With it true, only running applications
// are visible, so B stays, while Z, not in the draft, does not count.
TEST(DockEditSession, BaselinesHoldTheDraftsApplicationsAndTheShownOnesAmongThem)
{
    const QList<BerthixDockLayoutItem> draft = {tile(u"A"_s), smallSpacer(), tile(u"B"_s), incomplete(u"C"_s),
                                                spacer(),     tile(u"A"_s),  tile(u"D"_s)};
    const QList<BerthixDockApp> running = {app(u"B"_s), app(u"C"_s), app(u"Z"_s)};

    const BerthixDockEditSession showingAll(draft, running, false);
    EXPECT_EQ(showingAll.baselineProfileBundleIDs(), (TextSet{u"A"_s, u"B"_s, u"D"_s}));
    EXPECT_EQ(showingAll.baselineVisibleProfileBundleIDs(), (TextSet{u"A"_s, u"B"_s, u"D"_s}));
    EXPECT_EQ(showingAll.draftItems(), draft);
    EXPECT_EQ(showingAll.baselineRunningApps(), running);

    // Only running applications are shown: the incomplete tile C never counts, though C runs.
    const BerthixDockEditSession runningOnly(draft, running, true);
    EXPECT_EQ(runningOnly.baselineProfileBundleIDs(), (TextSet{u"A"_s, u"B"_s, u"D"_s}));
    EXPECT_EQ(runningOnly.baselineVisibleProfileBundleIDs(), TextSet{u"B"_s});

    // A state begun from a draft alone has no running applications and shows every application.
    const BerthixEditingState fromDraft = BerthixEditingState::editing(draft);
    ASSERT_TRUE(fromDraft.editingSession());
    EXPECT_TRUE(fromDraft.editingSession()->baselineRunningApps().isEmpty());
    EXPECT_EQ(fromDraft.editingSession()->baselineVisibleProfileBundleIDs(), (TextSet{u"A"_s, u"B"_s, u"D"_s}));
}

// Each case starts a fresh state from A, small spacer, B. Gaps count before the move, so
// moveToIndex(0, 3) sends A to the end, while (0, 1) is A's own gap and is ignored. Indexes and
// directions that fall off the list are ignored, pin clamps -1 to 0, and a replacement reports
// reordered only when its list differs.
TEST(DockEditSession, DraftEditsAnswerAsTheEditorDoes)
{
    const QList<BerthixDockLayoutItem> start = {tile(u"A"_s), smallSpacer(), tile(u"B"_s)};
    const struct
    {
        const char *name;
        Edit edit;
        Result result;
        QStringList draft;
    } cases[] = {
        {"add",
         Edit::add(tile(u"C"_s)),
         Result::changed(Code::added(u"C"_s)),
         {u"A"_s, u"small-spacer"_s, u"B"_s, u"C"_s}},
        {"add duplicate",
         Edit::add(tile(u"B"_s)),
         Result::duplicate(Code::duplicate(u"B"_s)),
         {u"A"_s, u"small-spacer"_s, u"B"_s}},
        {"insert",
         Edit::insert(tile(u"C"_s), 1),
         Result::changed(Code::inserted(u"C"_s)),
         {u"A"_s, u"C"_s, u"small-spacer"_s, u"B"_s}},
        {"pin",
         Edit::pin(spacer(), -1),
         Result::changed(Code::pinned(u"spacer"_s)),
         {u"spacer"_s, u"A"_s, u"small-spacer"_s, u"B"_s}},
        {"move to index",
         Edit::moveToIndex(0, 3),
         Result::changed(Code::reordered()),
         {u"small-spacer"_s, u"B"_s, u"A"_s}},
        {"move to own gap", Edit::moveToIndex(0, 1), Result::ignored(), {u"A"_s, u"small-spacer"_s, u"B"_s}},
        {"remove", Edit::remove(1), Result::changed(Code::removed(u"small-spacer"_s)), {u"A"_s, u"B"_s}},
        {"remove negative", Edit::remove(-1), Result::ignored(), {u"A"_s, u"small-spacer"_s, u"B"_s}},
        {"remove past end", Edit::remove(3), Result::ignored(), {u"A"_s, u"small-spacer"_s, u"B"_s}},
        {"move right",
         Edit::move(0, BerthixMoveDirection::right),
         Result::changed(Code::reordered()),
         {u"small-spacer"_s, u"A"_s, u"B"_s}},
        {"move left",
         Edit::move(2, BerthixMoveDirection::left),
         Result::changed(Code::reordered()),
         {u"A"_s, u"B"_s, u"small-spacer"_s}},
        {"move first left",
         Edit::move(0, BerthixMoveDirection::left),
         Result::ignored(),
         {u"A"_s, u"small-spacer"_s, u"B"_s}},
        {"move last right",
         Edit::move(2, BerthixMoveDirection::right),
         Result::ignored(),
         {u"A"_s, u"small-spacer"_s, u"B"_s}},
        {"move outside",
         Edit::move(5, BerthixMoveDirection::left),
         Result::ignored(),
         {u"A"_s, u"small-spacer"_s, u"B"_s}},
        {"replace equal", Edit::replace(start), Result::ignored(), {u"A"_s, u"small-spacer"_s, u"B"_s}},
        {"replace reordered",
         Edit::replace({tile(u"B"_s), tile(u"A"_s), smallSpacer()}),
         Result::changed(Code::reordered()),
         {u"B"_s, u"A"_s, u"small-spacer"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BerthixEditingState state = BerthixEditingState::editing(start);
        EXPECT_EQ(apply(state, c.edit), c.result);
        ASSERT_TRUE(state.draftItems());
        EXPECT_EQ(titles(*state.draftItems()), c.draft);
    }
}

// Running A and C, with only running applications shown, the visible baseline is A and C; B is in
// the draft but not running.
TEST(DockEditSession, BaselinesNarrowToWhatTheDraftStillHolds)
{
    BerthixDockEditSession session({tile(u"A"_s), tile(u"B"_s), tile(u"A"_s), tile(u"C"_s)}, {app(u"A"_s), app(u"C"_s)},
                                   true);
    EXPECT_EQ(session.baselineProfileBundleIDs(), (TextSet{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(session.baselineVisibleProfileBundleIDs(), (TextSet{u"A"_s, u"C"_s}));

    // One of two tiles of A goes: A keeps its baselines.
    EXPECT_EQ(apply(session, Edit::remove(0)), Result::changed(Code::removed(u"A"_s)));
    EXPECT_EQ(session.baselineProfileBundleIDs(), (TextSet{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(session.baselineVisibleProfileBundleIDs(), (TextSet{u"A"_s, u"C"_s}));

    // The second goes too: A leaves both sets.
    EXPECT_EQ(apply(session, Edit::remove(1)), Result::changed(Code::removed(u"A"_s)));
    // After the first removal the draft is B, A, C, so index 1 was the last A, and only then does
    // A leave.
    EXPECT_EQ(session.baselineProfileBundleIDs(), (TextSet{u"B"_s, u"C"_s}));
    EXPECT_EQ(session.baselineVisibleProfileBundleIDs(), TextSet{u"C"_s});

    // Added back, A counts as added during the edit, also after edits that change nothing.
    EXPECT_EQ(apply(session, Edit::add(tile(u"A"_s))), Result::changed(Code::added(u"A"_s)));
    EXPECT_EQ(apply(session, Edit::add(tile(u"A"_s))), Result::duplicate(Code::duplicate(u"A"_s)));
    EXPECT_EQ(apply(session, Edit::remove(-1)), Result::ignored());
    EXPECT_EQ(session.baselineProfileBundleIDs(), (TextSet{u"B"_s, u"C"_s}));
    EXPECT_EQ(session.baselineVisibleProfileBundleIDs(), TextSet{u"C"_s});

    // A replacement that drops applications narrows as well.
    EXPECT_EQ(apply(session, Edit::replace({tile(u"A"_s), smallSpacer(), tile(u"B"_s)})),
              Result::changed(Code::reordered()));
    // The replacement drops C, so only B stays; A was already narrowed away and does not return.
    EXPECT_EQ(session.baselineProfileBundleIDs(), TextSet{u"B"_s});
    EXPECT_TRUE(session.baselineVisibleProfileBundleIDs().isEmpty());
    // The running applications recorded at the start are never narrowed.
    EXPECT_EQ(session.baselineRunningApps(), (QList<BerthixDockApp>{app(u"A"_s), app(u"C"_s)}));
}

// A viewing state never calls the edit function: the result is ignored and the state stays equal
// to a fresh viewing state. Its optional accessors are all empty.
TEST(EditingState, ViewingIgnoresEditsWithoutRunningThem)
{
    BerthixEditingState state = BerthixEditingState::viewing();
    bool ran = false;
    const Result result = state.edit([&ran](BerthixDockLayoutEditor &) {
        ran = true;
        return Result::changed(Code::reordered());
    });
    EXPECT_EQ(result, Result::ignored());
    EXPECT_FALSE(ran);
    EXPECT_EQ(state, BerthixEditingState::viewing());
    EXPECT_FALSE(state.isEditing());
    EXPECT_FALSE(state.draftItems());
    EXPECT_FALSE(state.baselineRunningApps());
    EXPECT_FALSE(state.editingSession());

    const QList<BerthixDockLayoutItem> fallback = {tile(u"F"_s)};
    // items returns the given fallback while viewing and the draft while editing.
    EXPECT_EQ(state.items(fallback), fallback);
    const BerthixEditingState editing = BerthixEditingState::editing({tile(u"D"_s)});
    EXPECT_TRUE(editing.isEditing());
    EXPECT_EQ(editing.items(fallback), QList<BerthixDockLayoutItem>{tile(u"D"_s)});
    EXPECT_NE(editing, state);
}

} // namespace
