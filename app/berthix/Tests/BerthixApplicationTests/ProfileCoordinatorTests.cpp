/*
 * Tests the rules of BerthixProfileCoordinator for deleting a profile, undoing the last deletion,
 * and creating, switching and renaming profiles, over a real BerthixRuntime. Each check compares
 * the returned BerthixProfileOperationResult (a status and three flags) and then the runtime's
 * active profile and profile order. Table tests call makeProfiles for every row, which gives each
 * row a fresh store, runtime and coordinator. The coordinator reads the current date through a
 * lambda over the fixture's `date`, so tests probe the undo window by moving that field.
 */
#include <BerthixApplication/Coordinator/BerthixProfileCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/Config.h>

#include <TestSupport/RunTask.h>

#include "RuntimeFixture.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using namespace std::chrono_literals;

namespace {

const QString one = QStringLiteral("One");
const QString two = QStringLiteral("Two");
const QString three = QStringLiteral("Three");

// Builds an application tile from a name, e.g. "A" gives bundle id "com.example.A" at
// "/Applications/A.app", with its other fields empty or zero.
BerthixDockLayoutItem app(const QString &name)
{
    return BerthixDockLayoutItem::fromApp(BerthixDockApp(
        QStringLiteral("com.example.") + name, QStringLiteral("/Applications/") + name + QStringLiteral(".app"), name,
        std::nullopt, std::nullopt, 0, std::nullopt));
}

// A profile holding only this tile has no application, the case the coordinator blocks for
// deletion followers, switches, creations and undos.
const BerthixDockLayoutItem separatorOnly = BerthixDockLayoutItem::separator(QStringLiteral("spacer"));

// The flags follow the status in the order of the struct; the last one is what the tests read as
// `undoAvailable`.
BerthixProfileOperationResult result(const char *key, QStringList arguments, bool sync, bool clears, bool undo)
{
    return {BerthixStatus::localized(QString::fromLatin1(key), std::move(arguments)), sync, clears, undo};
}

// A runtime with profiles One, Two and Three, each given its tiles, and a profile coordinator on a date the test
// moves by hand.
class ProfileCoordinatorTest : public RuntimeTest
{
protected:
    // Renames the runtime's default profile to One, gives it its tiles, creates Two and Three at
    // the current date and then switches to `active`.
    void makeProfiles(const QList<BerthixDockLayoutItem> &oneItems, const QList<BerthixDockLayoutItem> &twoItems,
                      const QList<BerthixDockLayoutItem> &threeItems, const QString &active)
    {
        // Saves the previous runtime's pending change before replacing it, so its scheduled save
        // does not outlive the runtime.
        settleSaves();
        // Each set of profiles in a store of its own, as a table builds several in one test.
        runtime = makeRuntime(openStore(QStringLiteral("state-") + QString::number(++stores)));
        ASSERT_TRUE(runtime->renameProfile(runtime->activeProfileName(), one));
        runtime->setActiveDockItems(oneItems);
        ASSERT_TRUE(runtime->createProfile(two, twoItems, date));
        ASSERT_TRUE(runtime->createProfile(three, threeItems, date));
        ASSERT_TRUE(runtime->switchProfile(active));
        // The lambda captures `this` and reads `date` on every call, so changes the test makes
        // later are seen by the coordinator.
        profiles = std::make_unique<BerthixProfileCoordinator>(runtime, [this] { return date; });
    }

    void TearDown() override
    {
        // The last runtime's scheduled save is ended before the base teardown runs.
        settleSaves();
        RuntimeTest::TearDown();
    }

    // The save a change scheduled sleeps on the manual clock; saving now ends it, so no task outlives the test.
    void settleSaves()
    {
        // Tests that never call makeProfiles have no runtime, and there is nothing to save.
        if (runtime)
            BerthixTesting::runTask(runtime->persistNow());
    }

    std::shared_ptr<BerthixRuntime> runtime;
    std::unique_ptr<BerthixProfileCoordinator> profiles;
    // Numbers the stores "state-1", "state-2", ..., one per makeProfiles call.
    int stores = 0;
    // Fixed start date that tests move with += and -= to cross the undo window.
    QZDate date = BaseTime::fromSecondsSince1970(1'800'000'000);
};

} // namespace

// The follower's tiles are checked only when the active profile is deleted. E.g. row one deletes
// the active One, whose follower Two holds only a separator, so nothing changes; row three deletes
// the inactive Two and its empty neighbour is never looked at.
TEST_F(ProfileCoordinatorTest, DeletionIsBlockedOnlyWhenTheProfileTakingOverHasNoApplication)
{
    struct Case
    {
        const char *label;
        QList<BerthixDockLayoutItem> oneItems, twoItems, threeItems;
        QString active;
        QString deleted;
        BerthixProfileOperationResult expected;
        QStringList orderAfter;
    };
    const Case cases[] = {
        {"the follower holds only a separator",
         {app(QStringLiteral("A"))},
         {separatorOnly},
         {app(QStringLiteral("C"))},
         one,
         one,
         result("profile.next_empty_delete_blocked", {}, false, false, false),
         {one, two, three}},
        {"the last one falls back to the one before it",
         {separatorOnly},
         {app(QStringLiteral("B"))},
         {app(QStringLiteral("C"))},
         three,
         three,
         result("profile.deleted", {three}, true, true, true),
         {one, two}},
        {"another profile is never checked",
         {app(QStringLiteral("A"))},
         {separatorOnly},
         {separatorOnly},
         one,
         two,
         result("profile.deleted", {two}, false, false, true),
         {one, three}},
        {"an unknown name is refused by the runtime",
         {app(QStringLiteral("A"))},
         {app(QStringLiteral("B"))},
         {app(QStringLiteral("C"))},
         one,
         QStringLiteral("Four"),
         result("profile.delete_failed", {}, false, false, false),
         {one, two, three}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        makeProfiles(c.oneItems, c.twoItems, c.threeItems, c.active);
        EXPECT_EQ(profiles->deleteProfile(c.deleted), c.expected);
        EXPECT_EQ(runtime->profileOrder(), c.orderAfter);
    }
}

// The follower is the next profile in the order, or the previous one for the last. A sole profile,
// or an active name absent from the order, has none.
TEST_F(ProfileCoordinatorTest, TheFollowerOfTheActiveProfile)
{
    struct Case
    {
        const char *label;
        QStringList order;
        QString active;
        std::optional<QString> follower;
    };
    const Case cases[] = {
        {"first", {one, two, three}, one, two},
        {"middle", {one, two, three}, two, three},
        {"last", {one, two, three}, three, two},
        {"alone", {one}, one, std::nullopt},
        {"missing from the order", {one, two}, three, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Starts from defaults and overwrites the order and active name, so a row can name an
        // active profile missing from its order.
        BerthixConfig config = BerthixConfig::defaults(one);
        config.profileOrder = c.order;
        config.activeProfile = c.active;
        EXPECT_EQ(BerthixProfileCoordinator::profileNameAfterDeletingActive(config), c.follower);
    }
}

// Two deletions keep only the second for undo. At exactly eight seconds later the undo still works
// and brings One back active, while Two stays deleted.
TEST_F(ProfileCoordinatorTest, AnUndoRestoresWithinEightSecondsAndOnlyTheLastDeletion)
{
    makeProfiles({app(QStringLiteral("A"))}, {app(QStringLiteral("B"))}, {app(QStringLiteral("C"))}, one);
    ASSERT_TRUE(profiles->deleteProfile(two).undoAvailable);
    ASSERT_TRUE(profiles->deleteProfile(one).undoAvailable);
    date += 8s;

    EXPECT_EQ(profiles->undoDeleteProfile(), result("profile.restored", {one}, true, true, false))
        << "the active profile comes back active, at the last moment of its window";
    EXPECT_EQ(runtime->activeProfileName(), one);
    EXPECT_EQ(runtime->profileOrder(), (QStringList{one, three}));
    EXPECT_EQ(profiles->undoDeleteProfile(), result("profile.undo_delete_unavailable", {}, false, false, false))
        << "the first deletion was replaced by the second";

    ASSERT_TRUE(profiles->deleteProfile(three).undoAvailable);
    // One millisecond past the window the undo is refused, and moving the date back does not bring
    // the deletion back.
    date += 8s + 1ms;
    const BerthixProfileOperationResult late = profiles->undoDeleteProfile();
    EXPECT_EQ(late, result("profile.undo_delete_unavailable", {}, false, false, false));
    date -= 8s;
    EXPECT_EQ(profiles->undoDeleteProfile(), late) << "a late undo forgets the deletion for good";
    EXPECT_EQ(runtime->profileOrder(), (QStringList{one}));
}

// Undoing the deletion of an inactive profile restores it without switching, so the first two
// flags stay false.
TEST_F(ProfileCoordinatorTest, AnUndoOfAnotherProfileOnlyRestoresItAndAnEmptyOneStaysKept)
{
    makeProfiles({app(QStringLiteral("A"))}, {app(QStringLiteral("B"))}, {separatorOnly}, one);
    ASSERT_TRUE(profiles->deleteProfile(two).undoAvailable);
    EXPECT_EQ(profiles->undoDeleteProfile(), result("profile.restored", {two}, false, false, false));
    EXPECT_EQ(runtime->activeProfileName(), one);

    ASSERT_TRUE(profiles->deleteProfile(three).undoAvailable);
    // Three held only a separator: its undo is blocked but the deletion is still kept, so the undo
    // flag stays true and a second undo answers the same.
    const BerthixProfileOperationResult blocked = result("profile.empty_undo_blocked", {}, false, false, true);
    EXPECT_EQ(profiles->undoDeleteProfile(), blocked);
    EXPECT_EQ(profiles->undoDeleteProfile(), blocked) << "the blocked deletion is still kept";

    // A profile of the same name since then: the runtime refuses and the deletion is gone.
    makeProfiles({app(QStringLiteral("A"))}, {app(QStringLiteral("B"))}, {app(QStringLiteral("C"))}, one);
    ASSERT_TRUE(profiles->deleteProfile(two).undoAvailable);
    // Taking the deleted name for another profile makes the runtime refuse the undo, which then
    // drops the deletion for good.
    ASSERT_TRUE(runtime->renameProfile(three, two));
    EXPECT_EQ(profiles->undoDeleteProfile(), result("profile.undo_delete_unavailable", {}, false, false, false));
    ASSERT_TRUE(runtime->renameProfile(two, three));
    EXPECT_EQ(profiles->undoDeleteProfile(), result("profile.undo_delete_unavailable", {}, false, false, false));
}

// Names are trimmed before every comparison: " Four\n" creates "Four", " Two " collides with Two,
// and renaming Two to " Two " changes nothing. In this table Three holds only a separator, so
// switching to it is blocked.
TEST_F(ProfileCoordinatorTest, CreateSwitchAndRenameAnswerByTheirRules)
{
    struct Case
    {
        const char *label;
        // Each row acts on the coordinator passed in, the one its own makeProfiles call built, not
        // on an earlier row's.
        std::function<BerthixProfileOperationResult(BerthixProfileCoordinator &)> operation;
        BerthixProfileOperationResult expected;
        QString activeAfter;
        QStringList orderAfter;
    };
    const QString four = QStringLiteral("Four");
    const Case cases[] = {
        {"create from separators only",
         [](BerthixProfileCoordinator &p) { return p.createProfile(QStringLiteral("Four"), {separatorOnly}); },
         result("profile.empty_create_blocked", {}, false, false, false),
         one,
         {one, two, three}},
        {"create under a taken name",
         [](BerthixProfileCoordinator &p) {
             return p.createProfile(QStringLiteral(" Two "), {app(QStringLiteral("X"))});
         },
         result("profile.name_taken", {two}, false, false, false),
         one,
         {one, two, three}},
        {"create",
         [](BerthixProfileCoordinator &p) {
             return p.createProfile(QStringLiteral(" Four\n"), {app(QStringLiteral("X"))});
         },
         result("profile.created", {four}, true, true, false),
         four,
         {one, two, three, four}},
        {"switch to the active one",
         [](BerthixProfileCoordinator &p) { return p.switchProfile(QStringLiteral("One")); },
         BerthixProfileOperationResult::noChange(),
         one,
         {one, two, three}},
        {"switch to a profile without applications",
         [](BerthixProfileCoordinator &p) { return p.switchProfile(QStringLiteral("Three")); },
         result("profile.empty_switch_blocked", {}, false, false, false),
         one,
         {one, two, three}},
        {"switch to an unknown profile",
         [](BerthixProfileCoordinator &p) { return p.switchProfile(QStringLiteral("Four")); },
         result("profile.switch_failed", {}, false, false, false),
         one,
         {one, two, three}},
        {"switch",
         [](BerthixProfileCoordinator &p) { return p.switchProfile(QStringLiteral("Two")); },
         result("profile.switched", {two}, true, false, false),
         two,
         {one, two, three}},
        {"rename to blanks",
         [](BerthixProfileCoordinator &p) { return p.renameProfile(QStringLiteral("Two"), QStringLiteral(" \n")); },
         result("profile.name_empty", {}, false, false, false),
         one,
         {one, two, three}},
        {"rename an unknown profile",
         [](BerthixProfileCoordinator &p) { return p.renameProfile(QStringLiteral("Four"), QStringLiteral("Five")); },
         result("profile.rename_failed", {}, false, false, false),
         one,
         {one, two, three}},
        {"rename to its own name in blanks",
         [](BerthixProfileCoordinator &p) { return p.renameProfile(QStringLiteral("Two"), QStringLiteral(" Two ")); },
         BerthixProfileOperationResult::noChange(),
         one,
         {one, two, three}},
        {"rename to a taken name",
         [](BerthixProfileCoordinator &p) { return p.renameProfile(QStringLiteral("Two"), QStringLiteral(" Three")); },
         result("profile.name_taken", {three}, false, false, false),
         one,
         {one, two, three}},
        {"rename the active one",
         [](BerthixProfileCoordinator &p) { return p.renameProfile(QStringLiteral("One"), QStringLiteral("\tFour ")); },
         result("profile.renamed", {four}, false, false, false),
         four,
         {four, two, three}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        makeProfiles({app(QStringLiteral("A"))}, {app(QStringLiteral("B"))}, {separatorOnly}, one);
        EXPECT_EQ(c.operation(*profiles), c.expected);
        EXPECT_EQ(runtime->activeProfileName(), c.activeAfter);
        EXPECT_EQ(runtime->profileOrder(), c.orderAfter);
    }
}
