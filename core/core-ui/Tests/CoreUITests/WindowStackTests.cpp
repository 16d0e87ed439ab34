/*
 * Exercises the window stack controller on a four-window tree. Each test checks the order in which
 * the controller fronts, orders out, minimises, resizes and full-screens windows, and when it asks
 * guards and runs dismissal hooks. Most tests first present B to get the path [R, A, B]. Each then
 * compares one shared log, filled by the recording window system, the guard desk and the hooks,
 * against the expected lines. Calls to turns() separate what happens before a request returns from
 * what the controller does afterwards, and each guards.answer call replies to the question the log
 * shows as asked.
 */
#include <QWidget>

#include <CoreUI/WindowStack/WindowLayoutMetrics.h>
#include <CoreUI/WindowStack/WindowStackController.h>

#include "KitWidgetFixture.h"
#include "WindowFixtures.h"

#include <gtest/gtest.h>

#include <map>

using namespace CoreUITesting;

namespace {

// Shared by every fixture and by the death test below; its fractions sit inside the range that
// test demands, where zero or anything above one stops the program.
const QZWindowLayoutMetrics metrics(QSizeF(0.8, 0.75), QSizeF(900, 640), QSizeF(400, 300));

// Root R; A under R; B under A; C under R. Guards and dismissal hooks write into one log with the windows' moves.
class WindowStackTest : public KitWidgetTest
{
protected:
    WindowStackTest()
    {
        // All four windows start with the same frame, so the resize and full-screen tests can tell
        // a shared frame from an untouched one.
        for (const char *name : {"R", "A", "B", "C"}) {
            auto window = std::make_unique<QWidget>();
            window->setObjectName(QString::fromLatin1(name));
            window->setGeometry(100, 100, 600, 400);
            windows[name] = std::move(window);
        }
        // B's parent is A, not R, so the path to B runs R, A, B while C forms a second branch
        // under R.
        stack.installRoot(id("R"), windows["R"].get(), guards.nodeGuard(QStringLiteral("R")), hook("R"));
        stack.registerNode(id("A"), id("R"), windows["A"].get(), guards.nodeGuard(QStringLiteral("A")), hook("A"));
        stack.registerNode(id("B"), id("A"), windows["B"].get(), guards.nodeGuard(QStringLiteral("B")), hook("B"));
        stack.registerNode(id("C"), id("R"), windows["C"].get(), guards.nodeGuard(QStringLiteral("C")), hook("C"));
    }

    static QZWindowStackNodeID id(const char *name) { return QZWindowStackNodeID(name); }
    QZWindowStackController::DismissalHook hook(const char *name)
    {
        // Writing into the same log as the window moves shows where each dismissal falls, for
        // example "out B" then "dismissed B".
        return [this, name] { system.log.append(QStringLiteral("dismissed ") + QLatin1String(name)); };
    }
    QStringList path() const
    {
        // Lists the active path root first, as raw identifiers, for comparison with lines().
        QStringList ids;
        for (const QZWindowStackNodeID &node : stack.activePath())
            ids.append(node.rawValue());
        return ids;
    }
    // Shows [R, A, B] and forgets how it got there.
    void presentB()
    {
        stack.present(id("B"));
        system.take();
    }
    // The optional stays empty until the stack calls the completion, so a test can tell "not yet
    // reported" (EXPECT_FALSE on the optional) from a reported false.
    QZWindowStackController::Completion remember(std::optional<bool> &into)
    {
        return [&into](bool done) { into = done; };
    }

    // Declaration order matters: members are built top to bottom, so system must precede guards
    // and stack, which take its log and itself. They are destroyed in reverse, so stack goes
    // before the windows it tracks.
    RecordingWindowSystem system;
    GuardDesk guards{system.log};
    std::map<std::string, std::unique_ptr<QWidget>> windows;
    QZWindowStackController stack{metrics, system};
};

TEST_F(WindowStackTest, PresentingBelowTheLeafOrdersThePathFrontRootFirstBeforeReturning)
{
    std::optional<bool> presented;
    // The will-present callback runs before any window moves, so its line comes first in the log.
    stack.present(
        id("B"), [this] { system.log.append(QStringLiteral("will present")); }, remember(presented));
    // Going deeper along one branch asks no guard, so the completion has already fired with true
    // when present returns.
    EXPECT_EQ(presented, true);
    EXPECT_EQ(system.take(), lines({"will present", "front R", "front A", "key B"}));
    EXPECT_EQ(path(), lines({"R", "A", "B"}));
    EXPECT_TRUE(stack.isPresented(id("B")));
}

TEST_F(WindowStackTest, PresentingAnotherBranchAsksTheLeavingNodesLeafFirstOnTheNextTurn)
{
    presentB();
    std::optional<bool> presented;
    // Replacing [R, A, B] by [R, C] must ask B and A, the nodes that leave; R stays and is not
    // asked.
    stack.present(id("C"), {}, remember(presented));
    EXPECT_TRUE(system.log.isEmpty()) << "no guard is asked before present returns";
    EXPECT_FALSE(presented);
    turns();
    // One question at a time, leaf first: A is asked only after B agreed.
    EXPECT_EQ(system.take(), lines({"B asked branchReplacement"}));
    guards.answer(true);
    turns();
    EXPECT_EQ(system.take(), lines({"A asked branchReplacement"}));
    guards.answer(true);
    turns();
    // Only after every leaving node agreed do the windows move: each leaver is ordered out and
    // then dismissed, leaf first, before R is fronted and C made key.
    EXPECT_EQ(system.take(), lines({"out B", "dismissed B", "out A", "dismissed A", "front R", "key C"}));
    EXPECT_EQ(presented, true);
    EXPECT_EQ(path(), lines({"R", "C"}));
    EXPECT_FALSE(stack.isTransitioning());
}

TEST_F(WindowStackTest, OneRefusalLeavesEveryWindowWhereItWas)
{
    presentB();
    std::optional<bool> dismissed;
    // Dismissing A also takes B, which lies under it, so both are asked, B first.
    stack.dismiss(id("A"), QZWindowStackDismissReason::closeButton, remember(dismissed));
    turns();
    guards.answer(true);
    turns();
    // A refuses, so the whole dismissal fails and neither window is ordered out, even though B had
    // agreed.
    guards.answer(false);
    turns();
    EXPECT_EQ(system.take(), lines({"B asked closeButton", "A asked closeButton"}));
    EXPECT_EQ(dismissed, false);
    EXPECT_EQ(path(), lines({"R", "A", "B"}));
    EXPECT_TRUE(stack.isPresented(id("B")));
}

TEST_F(WindowStackTest, RequestsDuringAPendingGuardAreRefusedAndAReopenStartsNothing)
{
    presentB();
    stack.dismiss(id("B"), QZWindowStackDismissReason::programmatic);
    turns();
    ASSERT_EQ(guards.openQuestions(), 1u);

    std::optional<bool> presented, dismissed;
    // While B's guard is pending, these requests finish at once with false, and reopenRoot starts
    // no new question.
    stack.present(id("C"), {}, remember(presented));
    stack.dismiss(id("A"), QZWindowStackDismissReason::programmatic, remember(dismissed));
    stack.reopenRoot();
    turns();
    EXPECT_EQ(presented, false);
    EXPECT_EQ(dismissed, false);
    EXPECT_EQ(guards.openQuestions(), 1u) << "the reopen asked nobody";

    guards.answer(true);
    turns();
    // Once the pending guard agrees, only the original dismissal of B takes effect, leaving A as
    // the key window.
    EXPECT_EQ(system.take(), lines({"B asked programmatic", "out B", "dismissed B", "front R", "key A"}));
    EXPECT_EQ(path(), lines({"R", "A"}));
}

TEST_F(WindowStackTest, HidingAllCancelsATransitionAndAsksNobody)
{
    presentB();
    std::optional<bool> presented;
    stack.present(id("C"), {}, remember(presented));
    turns();
    // hideAll orders out the whole path without asking A or R. It runs the hooks of B and A but
    // not R's, and R stays on the path.
    stack.hideAll();
    EXPECT_EQ(system.take(),
              lines({"B asked branchReplacement", "out B", "dismissed B", "out A", "dismissed A", "out R"}));
    EXPECT_EQ(path(), lines({"R"}));
    guards.answer(true);
    turns();
    // The late answer reaches no transition, so the log stays empty and the completion keeps the
    // false that hideAll gave it.
    EXPECT_EQ(presented, false) << "a guard that agrees after the cancellation changes nothing";
    EXPECT_TRUE(system.log.isEmpty());

    stack.reopenRoot();
    EXPECT_EQ(system.take(), lines({"key R"}));
}

TEST_F(WindowStackTest, DismissingTheRootEmptiesThePathUntilItIsReopened)
{
    stack.present(id("A"));
    system.take();
    // Dismissing the root asks every node on the path, leaf first, and only then orders them out,
    // this time running R's own hook as well.
    stack.dismiss(id("R"), QZWindowStackDismissReason::closeButton);
    turns();
    guards.answer(true);
    turns();
    guards.answer(true);
    turns();
    EXPECT_EQ(system.take(),
              lines({"A asked closeButton", "R asked closeButton", "out A", "dismissed A", "out R", "dismissed R"}));
    EXPECT_TRUE(path().isEmpty());
    stack.reopenRoot();
    EXPECT_EQ(system.take(), lines({"key R"}));
}

TEST_F(WindowStackTest, BrokenPathsAndGoneWindowsAreRefused)
{
    auto orphan = std::make_unique<QWidget>();
    // Registration accepts an unknown parent; the broken path is only refused when presenting.
    stack.registerNode(id("O"), id("missing"), orphan.get());
    std::optional<bool> presented;
    stack.present(id("O"), {}, remember(presented));
    EXPECT_EQ(presented, false);

    // Destroying A's widget removes A from the stack, so the path to B is broken and presenting B
    // moves nothing.
    windows["A"].reset();
    EXPECT_FALSE(stack.contains(id("A")));
    // Cleared so the next check sees only what the second present reports.
    presented.reset();
    stack.present(id("B"), {}, remember(presented));
    EXPECT_EQ(presented, false);
    EXPECT_TRUE(system.log.isEmpty());
}

TEST_F(WindowStackTest, UnregisteringCutsThePathWithoutOrderingAnythingOut)
{
    presentB();
    // R stays registered after this call, as the contains check below shows; removing A cuts the
    // path back to [R] without ordering any window out, and B stays registered.
    stack.unregister(id("R"));
    stack.unregister(id("A"));
    EXPECT_EQ(path(), lines({"R"}));
    EXPECT_TRUE(system.log.isEmpty());
    EXPECT_TRUE(stack.contains(id("B")));
    EXPECT_TRUE(stack.contains(id("R")));
}

TEST_F(WindowStackTest, ResizingTheLeafGivesEveryWindowTheSameFrame)
{
    presentB();
    windows["B"]->setGeometry(150, 120, 700, 500);
    turns();
    // The loop includes C, which is off the path, so the new frame reaches every registered
    // window, not only those shown.
    for (const auto &[name, window] : windows)
        EXPECT_EQ(window->geometry(), QRect(150, 120, 700, 500)) << name;
    EXPECT_EQ(stack.currentFrame(), QRect(150, 120, 700, 500));
}

TEST_F(WindowStackTest, MinimisingOneWindowOfThePathMinimisesItAndRestoringOneRestoresAll)
{
    presentB();
    // A minimises itself; the log then shows the controller minimising only R and B.
    windows["A"]->showMinimized();
    turns();
    for (const char *name : {"R", "A", "B"})
        EXPECT_TRUE(windows[name]->isMinimized()) << name;
    EXPECT_FALSE(windows["C"]->isMinimized()) << "off the path";

    // Restoring R restores A and B and makes the leaf key again.
    windows["R"]->showNormal();
    turns();
    for (const char *name : {"R", "A", "B"})
        EXPECT_FALSE(windows[name]->isMinimized()) << name;
    EXPECT_EQ(system.take(), lines({"minimize R", "minimize B", "restore A", "restore B", "key B"}));
}

TEST_F(WindowStackTest, ClosingTheRootWindowHidesThePath)
{
    presentB();
    // Closing the root's window behaves like hideAll: leaf-first order-outs with the hooks of B
    // and A, and R stays on the path.
    windows["R"]->close();
    turns();
    EXPECT_EQ(system.take(), lines({"out B", "dismissed B", "out A", "dismissed A", "out R"}));
    EXPECT_EQ(path(), lines({"R"}));
}

TEST_F(WindowStackTest, FullScreenHidesTheRestOfThePathAndLeavingItShowsThePathAtTheFrameFromBefore)
{
    presentB();
    const QRect normal = windows["B"]->geometry();
    // The other path windows are ordered out before B goes full screen.
    stack.enterFullScreen(windows["B"].get());
    turns();
    EXPECT_EQ(system.take(), lines({"out R", "out A", "full screen B"}));
    ASSERT_TRUE(windows["B"]->isFullScreen());
    // The full-screen size is never copied to the shared frame, so the other windows keep the
    // frame from before.
    EXPECT_EQ(stack.currentFrame(), normal) << "the full-screen frame is never shared";
    EXPECT_EQ(windows["R"]->geometry(), normal);

    // Leaving full screen fronts R and A again, root first, and returns every window to the frame
    // from before.
    windows["B"]->showNormal();
    turns();
    EXPECT_EQ(system.take(), lines({"front R", "front A", "key B"}));
    for (const auto &[name, window] : windows)
        EXPECT_EQ(window->geometry(), normal) << name;
}

TEST_F(WindowStackTest, AFailedFullScreenEntryShowsThePathAgain)
{
    presentB();
    system.refusesFullScreen = true;
    // A failure report while no window is entering full screen is ignored.
    stack.handleFullScreenEntryFailure(windows["B"].get());
    EXPECT_TRUE(system.log.isEmpty()) << "no window is entering full screen";
    // Even with the system refusing, the entry is logged as usual; the path is shown again only
    // after the turns that follow.
    stack.enterFullScreen(windows["B"].get());
    EXPECT_EQ(system.take(), lines({"out R", "out A", "full screen B"}));
    turns();
    EXPECT_EQ(system.take(), lines({"front R", "front A", "key B"}));
    // The failure was already handled, so a second report changes nothing.
    stack.handleFullScreenEntryFailure(windows["B"].get());
    EXPECT_TRUE(system.log.isEmpty()) << "reported once";
}

class WindowStackDeathTest : public ::testing::Test
{
protected:
    // Death tests in threadsafe style re-run the test binary for each check instead of forking the
    // running process.
    WindowStackDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(WindowStackDeathTest, MisuseStopsTheProgram)
{
    EXPECT_DEATH(QZWindowStackNodeID(""), "identifier must not be empty");
    QWidget root, other;
    QZWindowStackController stack(metrics);
    stack.installRoot(QZWindowStackNodeID("R"), &root);
    // Installing the same root with the same identifier again is accepted; only a second,
    // different root stops the program.
    stack.installRoot(QZWindowStackNodeID("R"), &root);
    EXPECT_DEATH(stack.installRoot(QZWindowStackNodeID("S"), &other), "one root");
    // R is already registered as the root, so registering it as a node counts as a duplicate.
    EXPECT_DEATH(stack.registerNode(QZWindowStackNodeID("R"), QZWindowStackNodeID("X"), &other), "registered once");
    EXPECT_DEATH(stack.registerNode(QZWindowStackNodeID("A"), QZWindowStackNodeID("A"), &other), "own parent");
    EXPECT_DEATH(QZWindowLayoutMetrics(QSizeF(0, 1), QSizeF(1, 1), QSizeF(1, 1)), "fraction");
    EXPECT_DEATH(QZWindowLayoutMetrics(QSizeF(1.01, 1), QSizeF(1, 1), QSizeF(1, 1)), "fraction");
    EXPECT_DEATH(QZWindowLayoutMetrics(QSizeF(1, 1), QSizeF(1, 1), QSizeF(1, 1), -1), "margin");
}

} // namespace
