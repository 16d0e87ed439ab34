/*
 * Tests the page-stack window controller without a sidebar: pushing, popping, replacing the top
 * page and setting a root. Each page's leave guard is asked before it goes, and its appear and
 * disappear hooks are logged in order. The fixture puts the controller's window on a window stack
 * under a main window, and showWith() presents a given stack of pages and clears the log so each
 * test's expectations start empty. Guards answer at once or wait for the test to answer them,
 * which lets a task stay pending so the tests can check that later requests are dropped, cancelled
 * or refused. Other tests cover the header, slides and focus, paint warnings, presentation
 * sessions, view wrapping and empty identifiers.
 */
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/OneTimeCodeInputView.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Pages/SecondaryPageView.h>
#include <CoreUI/WindowStack/WindowStackController.h>

#include "KitWidgetFixture.h"
#include "WindowFixtures.h"

#include <gtest/gtest.h>

using namespace CoreUITesting;

namespace {

// A page surface whose body slides during transitions, as the kit's page views do.
class SlidingSurface final : public QZPageSurfaceView
{
public:
    // The line edit is the body, laid out as the surface's only child.
    SlidingSurface()
        : m_body(new QLineEdit)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_body);
    }
    // The controller is expected to slide this widget rather than the whole surface, so tests can
    // compare the slide's geometry with the body's.
    QWidget *transitionContentView() const override { return m_body; }
    QLineEdit *body() const { return m_body; }
    // What shows the body sliding in, while it does.
    QWidget *slide() const
    {
        // Searches direct children only, so a slide placed elsewhere in the window is not found
        // here.
        return findChild<QWidget *>(QStringLiteral("CorePageStackSlide"), Qt::FindDirectChildrenOnly);
    }

private:
    QLineEdit *m_body;
};

// Qt's warnings while it lives, of every thread the test runs on.
class WarningRecorder
{
public:
    // The list is static and shared, so it is cleared first; the previous handler is kept so that
    // it can be chained to and restored.
    WarningRecorder()
    {
        s_warnings.clear();
        s_previous = qInstallMessageHandler(record);
    }
    // Puts back the handler that was in place when this recorder was made, so recorders must end
    // in reverse order of creation.
    ~WarningRecorder() { qInstallMessageHandler(s_previous); }
    static QStringList warnings() { return s_warnings; }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg)
            s_warnings.append(message);
        // Every message still reaches the previous handler, so the test's output is unchanged.
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_warnings;
};

// One window on a stack with a main window as its root, so that dismissing the page stack's node can be seen.
// Pages write their hooks into the shared log ("A appear", "B disappear", "B asked programmatic").
class PageStackTest : public KitWidgetTest
{
public:
    PageStackTest()
    {
        mainWindow.setObjectName(QStringLiteral("main"));
        stack.installRoot(QZWindowStackNodeID("main"), &mainWindow);
        // The reduce-motion lambda reads the fixture's flag each time it is called, so a test can
        // switch motion off partway through.
        controller = std::make_unique<QZPageStackWindowController>(
            QStringLiteral("pages"), QStringLiteral("Pages"), stack, QZWindowStackNodeID("pages"),
            QZWindowStackNodeID("main"), [this] { return reduceMotion; });
    }

    // A guard is attached when guardAnswer is set, answering at once with that value, or when
    // guarded is true without an answer, which leaves the question open until guards.answer().
    std::shared_ptr<QZPage> page(const char *id, std::optional<bool> guardAnswer = std::nullopt, bool guarded = false)
    {
        const QString name = QString::fromLatin1(id);
        QZSecondaryPage::Options options;
        options.onAppear = [this, name] { log.append(name + u" appear"); };
        options.onDisappear = [this, name] { log.append(name + u" disappear"); };
        if (guarded || guardAnswer)
            options.requestLeave = guards.guard<QZPageLeaveReason>(name, guardAnswer);
        return QZSecondaryPage::make(name, name + u" title", std::nullopt, new SlidingSurface, std::move(options));
    }
    std::shared_ptr<QZPage> guarded(const char *id) { return page(id, std::nullopt, true); }

    // Presents the window with the given pages on it and forgets how it got there.
    void showWith(std::vector<std::shared_ptr<QZPage>> pages)
    {
        // Only the root is set before presenting; the remaining pages are pushed onto the visible
        // window.
        controller->setRoot(pages.front());
        controller->present();
        turns();
        for (std::size_t i = 1; i < pages.size(); ++i)
            controller->push(pages[i]);
        // Clearing the log hides the setup's hooks and guard questions from the expectations.
        log.clear();
    }
    QStringList ids() const { return controller->pageIDs(); }

    QStringList log;
    GuardDesk guards{log};
    bool reduceMotion = false;
    QWidget mainWindow;
    QZWindowStackController stack{QZWindowLayoutMetrics(QSizeF(1, 1), QSizeF(900, 640), QSizeF(1, 1))};
    std::unique_ptr<QZPageStackWindowController> controller;
};

// One row of the parameterized test: an operation on the R, A, B stack, the log it must produce,
// the page ids left after it, and the direction of the last transition.
struct OperationCase
{
    const char *name;
    std::function<void(PageStackTest &)> operation;
    QStringList expectedLog;
    QStringList expectedIDs;
    QZPageStackWindowController::TransitionDirection direction;
};

class PageStackOperations
    : public PageStackTest
    , public ::testing::WithParamInterface<OperationCase>
{
};

TEST_P(PageStackOperations, AskTheLeavingPagesThenRunTheHooksInOrder)
{
    // Every page agrees at once, so each operation finishes without the test answering anything.
    showWith({page("R", true), page("A", true), page("B", true)});
    GetParam().operation(*this);
    turns();
    EXPECT_EQ(log, GetParam().expectedLog);
    EXPECT_EQ(ids(), GetParam().expectedIDs);
    EXPECT_EQ(controller->lastTransitionDirection(), GetParam().direction);
    EXPECT_FALSE(controller->isBusy());
}

using Direction = QZPageStackWindowController::TransitionDirection;

// Pushing R onto R, A, B asks B and then A, after which B disappears and R appears, leaving only R
// and moving backward. Pushing B, the current id, asks and logs nothing. replaceTop with R asks
// only B, never A. Closing the window pops one page, with closeButton as the reason.
INSTANTIATE_TEST_SUITE_P(
    PageStack, PageStackOperations,
    ::testing::Values(
        OperationCase{"push a new page", [](PageStackTest &t) { t.controller->push(t.page("C")); },
                      lines({"B disappear", "C appear"}), lines({"R", "A", "B", "C"}), Direction::forward},
        OperationCase{"push the current id only refocuses",
                      [](PageStackTest &t) { t.controller->push(t.page("B")); },
                      {},
                      lines({"R", "A", "B"}),
                      Direction::forward},
        OperationCase{"push a lower id asks every page above it, top first",
                      [](PageStackTest &t) { t.controller->push(t.page("R")); },
                      lines({"B asked programmatic", "A asked programmatic", "B disappear", "R appear"}), lines({"R"}),
                      Direction::backward},
        OperationCase{
            "replace the top with a new page", [](PageStackTest &t) { t.controller->replaceTop(t.page("C")); },
            lines({"B asked replaceTop", "B disappear", "C appear"}), lines({"R", "A", "C"}), Direction::forward},
        OperationCase{"replace the top with a lower id asks nobody in between",
                      [](PageStackTest &t) { t.controller->replaceTop(t.page("R")); },
                      lines({"B asked replaceTop", "B disappear", "R appear"}), lines({"R"}), Direction::backward},
        OperationCase{"pop", [](PageStackTest &t) { t.controller->pop(QZPageLeaveReason::backButton); },
                      lines({"B asked backButton", "B disappear", "A appear"}), lines({"R", "A"}), Direction::backward},
        OperationCase{"the close button pops one page", [](PageStackTest &t) { t.controller->window()->close(); },
                      lines({"B asked closeButton", "B disappear", "A appear"}), lines({"R", "A"}),
                      Direction::backward}),
    [](const ::testing::TestParamInfo<OperationCase> &info) {
        std::string name = info.param.name;
        // Test names may hold only letters, digits and underscores, so "push a new page" becomes
        // "push_a_new_page".
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

TEST_F(PageStackTest, OneRefusalKeepsEveryPage)
{
    showWith({page("R", true), page("A", false), page("B", true)});
    // A refuses after B has agreed, so the operation stops: R is never asked and no page leaves.
    controller->push(page("R"));
    turns();
    EXPECT_EQ(log, lines({"B asked programmatic", "A asked programmatic"}));
    EXPECT_EQ(ids(), lines({"R", "A", "B"}));
    // The top page's view is still parented to the window's content container.
    EXPECT_EQ(controller->topPage()->contentView()->parentWidget()->objectName(),
              QStringLiteral("CorePageStackContentContainer"));
}

TEST_F(PageStackTest, PoppingTheOnlyPageAsksTheWindowStackWhichAsksThePageForItsOwnReason)
{
    showWith({page("R", true)});
    // Popping the only page goes to the window stack, which dismisses the node; the page is then
    // asked with reason rootDismiss, not backButton.
    controller->pop(QZPageLeaveReason::backButton);
    turns();
    EXPECT_EQ(log, lines({"R asked rootDismiss", "R disappear"}));
    EXPECT_FALSE(stack.isPresented(QZWindowStackNodeID("pages")));
    EXPECT_EQ(ids(), lines({"R"})) << "the window comes back on the page it showed";

    // Presenting again shows the same R, which appears anew.
    controller->present();
    EXPECT_EQ(log.last(), QStringLiteral("R appear"));
}

TEST_F(PageStackTest, RequestsWhileAGuardIsPendingAreDroppedAndSetRootCancelsIt)
{
    showWith({page("R"), guarded("A")});
    // A's guard leaves its question open, so the controller stays busy.
    controller->pop();
    turns();
    ASSERT_TRUE(controller->isBusy());
    // None of these reach a guard or change the stack: the log keeps only A's question.
    controller->push(page("C"));
    controller->pop();
    controller->replaceTop(page("D"));
    controller->window()->close();
    turns();
    EXPECT_EQ(log, lines({"A asked programmatic"}));
    EXPECT_EQ(ids(), lines({"R", "A"}));

    // Unlike the requests above, setRoot is not dropped; it cancels the pending pop at once.
    controller->setRoot(page("E"));
    EXPECT_FALSE(controller->isBusy());
    EXPECT_EQ(ids(), lines({"E"}));
    guards.answer(true);
    turns();
    EXPECT_EQ(ids(), lines({"E"})) << "a cancelled task touches nothing";
}

TEST_F(PageStackTest, ACancelledTaskEndingAfterANewerOneLeavesTheNewerOnesMarker)
{
    showWith({page("R"), guarded("A")});
    controller->pop();
    turns();
    // Cancels the pop of A; pushing and popping the guarded T then opens a second question.
    controller->setRoot(page("S"));
    controller->push(guarded("T"));
    controller->pop();
    turns();
    ASSERT_EQ(guards.openQuestions(), 2u);
    guards.answer(true); // the cancelled pop of A ends now
    turns();
    // Ending the cancelled task must not clear the busy state set by the pop of T.
    EXPECT_TRUE(controller->isBusy()) << "the pop of T still waits";
    // Dropped because T's pop is still waiting, so U never enters.
    controller->push(page("U"));
    EXPECT_EQ(ids(), lines({"S", "T"}));
    // This answer is T's, so its pop completes and only S is left.
    guards.answer(true);
    turns();
    EXPECT_FALSE(controller->isBusy());
    EXPECT_EQ(ids(), lines({"S"}));
}

TEST_F(PageStackTest, DeletingTheWindowDuringAPendingGuardLeavesThePagesUsable)
{
    const std::shared_ptr<QZPage> kept = guarded("A");
    showWith({page("R"), kept});
    controller->pop();
    turns();
    // Deleting the controller removes its node from the stack while A's guard is still open.
    controller.reset();
    EXPECT_FALSE(stack.contains(QZWindowStackNodeID("pages")));
    // The late answer comes after the window is gone; afterwards the page's view has no parent.
    guards.answer(true);
    turns();
    EXPECT_EQ(kept->contentView()->parentWidget(), nullptr) << "the view left the window with the page";

    // A new controller, made without a window stack, can take the same page as its root.
    controller = std::make_unique<QZPageStackWindowController>(QStringLiteral("again"), QStringLiteral("Again"));
    controller->setRoot(kept);
    EXPECT_EQ(controller->topPage(), kept);
}

TEST_F(PageStackTest, TheWindowStackAsksEveryPageTopFirstAndRefusesWhenTheStackChanged)
{
    showWith({guarded("R"), guarded("A")});
    std::optional<bool> dismissed;
    // The dismissal asks A first. After A agrees, A leaves and B is pushed before R is asked, so
    // when R agrees the stack has changed and the dismissal reports false.
    stack.dismiss(QZWindowStackNodeID("pages"), QZWindowStackDismissReason::returnToParent,
                  [&dismissed](bool done) { dismissed = done; });
    turns();
    guards.answer(true);
    controller->push(page("B"));
    turns();
    guards.answer(true);
    turns();
    EXPECT_EQ(log, lines({"A asked rootDismiss", "A disappear", "B appear", "R asked rootDismiss"}));
    EXPECT_EQ(dismissed, false);
    EXPECT_TRUE(stack.isPresented(QZWindowStackNodeID("pages")));
}

TEST_F(PageStackTest, TheHeaderFollowsTheCurrentPage)
{
    auto first = QZSecondaryPage::make(QStringLiteral("first"), QStringLiteral("Settings"),
                                       QStringLiteral("General options"), new QZPageSurfaceView);
    showWith({first});
    auto *title = controller->window()->findChild<QZTextLabel *>(QStringLiteral("CorePageStackTitle"));
    auto *subtitle = controller->window()->findChild<QZTextLabel *>(QStringLiteral("CorePageStackSubtitle"));
    auto *back = controller->window()->findChild<QZIconButton *>(QStringLiteral("CorePageStackBackButton"));
    ASSERT_TRUE(title && subtitle && back);
    EXPECT_EQ(title->text(), QStringLiteral("Settings"));
    // The subtitle shows only while the current page has one.
    EXPECT_TRUE(subtitle->isVisible());
    EXPECT_TRUE(back->isVisible()) << "a window without sidebar shows it on its root page";
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Settings"));

    auto second = page("second");
    controller->push(second);
    EXPECT_EQ(title->text(), QStringLiteral("second title"));
    EXPECT_FALSE(subtitle->isVisible());

    // Updating a page that is not on top leaves the header alone.
    first->update(QStringLiteral("Renamed"), std::nullopt);
    EXPECT_EQ(title->text(), QStringLiteral("second title")) << "only the current page refreshes the header";
    second->update(QStringLiteral("Now"), QStringLiteral("and then"));
    EXPECT_EQ(title->text(), QStringLiteral("Now"));
    EXPECT_EQ(subtitle->text(), QStringLiteral("and then"));

    QZSecondaryPage::Options bare;
    // A hidden header style hides the whole header while that page is on top.
    bare.headerStyle = QZPageHeaderStyle::hidden;
    auto hidden = QZSecondaryPage::make(QStringLiteral("bare"), QStringLiteral("Bare"), std::nullopt,
                                        new QZPageSurfaceView, bare);
    controller->push(hidden);
    EXPECT_FALSE(controller->window()->findChild<QWidget *>(QStringLiteral("CorePageStackHeader"))->isVisible());
}

TEST_F(PageStackTest, PagesSlideInUnlessMotionIsReducedAndFocusGoesIntoThePage)
{
    showWith({page("R")});
    controller->push(page("A"));
    // With motion on, a push records a duration of 0.16, and focus moves into the new page's body.
    EXPECT_EQ(controller->lastTransitionDuration(), 0.16);
    const auto *surface = static_cast<SlidingSurface *>(controller->topPage()->contentView());
    EXPECT_TRUE(surface->body()->hasFocus());
    ASSERT_NE(surface->slide(), nullptr) << "the body fades in";
    EXPECT_EQ(surface->slide()->geometry(), surface->body()->geometry());

    EXPECT_FALSE(controller->isBusy()) << "a slide keeps nothing out";
    // A push while the slide runs is accepted at once and ends the slide on A.
    controller->push(page("B"));
    EXPECT_EQ(ids(), lines({"R", "A", "B"}));
    EXPECT_EQ(surface->slide(), nullptr) << "the next page ends the running slide";
    controller->pop();
    turns();

    // The flag is read on each transition, so this pop records a duration of 0.0.
    reduceMotion = true;
    controller->pop();
    turns();
    EXPECT_EQ(controller->lastTransitionDirection(), Direction::backward);
    EXPECT_EQ(controller->lastTransitionDuration(), 0.0);

    // Setting a root records no direction.
    controller->setRoot(page("S"));
    EXPECT_EQ(controller->lastTransitionDirection(), Direction::none);
}

// Going to another window and coming back is no reason to move the keys: the page keeps the control the user left
// them on, as any window does, and only a page without one of its own gets its first control.
TEST_F(PageStackTest, AWindowActiveAgainKeepsTheKeysWhereTheUserLeftThemInThePage)
{
    showWith({page("R")});
    auto *surface = new SlidingSurface;
    auto *second = new QLineEdit;
    surface->layout()->addWidget(second);
    controller->push(QZSecondaryPage::make(QStringLiteral("A"), QStringLiteral("A"), std::nullopt, surface,
                                           QZSecondaryPage::Options{}));
    turns();
    ASSERT_TRUE(surface->body()->hasFocus());
    // Moves focus off the body, which the page focused when it was entered.
    second->setFocus();
    mainWindow.show();

    // Activating the main window and then the page window again acts out leaving the window and
    // coming back.
    QApplication::setActiveWindow(&mainWindow);
    QApplication::setActiveWindow(controller->window());
    turns();
    EXPECT_EQ(controller->window()->focusWidget(), second);

    // A new page still moves focus to its own body.
    controller->push(page("B"));
    turns();
    EXPECT_TRUE(static_cast<SlidingSurface *>(controller->topPage()->contentView())->body()->hasFocus())
        << "a new page still takes the keys";
}

TEST_F(PageStackTest, APageWithDisabledCodeBoxesSlidesInWithoutPaintingFaults)
{
    showWith({page("R")});
    auto *code =
        new QZOneTimeCodeInputView(QStringLiteral("Code"), QStringLiteral("12"), 6, QZCodeCharacterPolicy::asciiDigits,
                                   std::nullopt, std::nullopt, QZInputState::normal(), false);
    controller->push(QZSecondaryPage::withBody(
        QStringLiteral("code"), [] { return QStringLiteral("Code"); }, [] { return std::nullopt; }, {code}));
    // The push starts the slide animation, whose clock the test then drives by hand.
    auto *slide = controller->window()->findChild<QVariantAnimation *>();
    ASSERT_NE(slide, nullptr);

    // Records only while the frames below are forced to paint.
    const WarningRecorder recorder;
    // Half way and the last frame, which is drawn fully opaque.
    for (const int time : {slide->duration() / 2, slide->duration()}) {
        slide->setCurrentTime(time);
        controller->window()->repaint();
    }
    // Joining gives an empty string when nothing was warned, and shows every warning if any were.
    EXPECT_EQ(recorder.warnings().join(u'\n').toStdString(), "");
}

TEST_F(PageStackTest, AHiddenWindowGivesNoAppearUntilItIsPresentedWithANewSession)
{
    // Without presentation, setting a root and pushing gives no appear, though the push still logs
    // R's disappear.
    controller->setRoot(page("R"));
    controller->push(page("A"));
    EXPECT_EQ(log, lines({"R disappear"}));
    // No presentation session exists until the window is presented.
    EXPECT_FALSE(controller->presentationSessionID());
    controller->present();
    EXPECT_EQ(log.last(), QStringLiteral("A appear"));
    const std::optional<QUuid> session = controller->presentationSessionID();
    ASSERT_TRUE(session);
    controller->present();
    EXPECT_EQ(controller->presentationSessionID(), session) << "presenting a visible window starts nothing";
}

TEST_F(PageStackTest, SecondaryPagesKeepAPageSurfaceAndWrapAnyOtherView)
{
    // A page surface is used as the content view itself.
    auto *surface = new QZPageSurfaceView;
    EXPECT_EQ(
        QZSecondaryPage::make(QStringLiteral("kept"), QStringLiteral("Kept"), std::nullopt, surface)->contentView(),
        surface);

    auto *field = new QLineEdit;
    // Any other view is wrapped in a secondary page view; the expected content layout takes 480,
    // 16 and the leading alignment from these form metrics.
    const auto wrapped = QZSecondaryPage::make(QStringLiteral("wrapped"), QStringLiteral("Wrapped"), std::nullopt,
                                               field, QZFormPageMetrics(480, 16, 24, 12, QZFormPageAlignment::leading));
    auto *view = dynamic_cast<QZSecondaryPageView *>(wrapped->contentView());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isAncestorOf(field));
    EXPECT_EQ(view->pageContentLayout(), QZPageContentLayout(480, 16, QZFormPageAlignment::leading));

    auto *first = new QLineEdit;
    auto *second = new QLineEdit;
    // A body of several views is wrapped in the same way, with every view inside the page view.
    const auto body = QZSecondaryPage::withBody(
        QStringLiteral("body"), [] { return QStringLiteral("Body"); }, [] { return std::nullopt; }, {first, second});
    ASSERT_TRUE(dynamic_cast<QZSecondaryPageView *>(body->contentView()));
    EXPECT_TRUE(body->contentView()->isAncestorOf(second));

    showWith({page("R")});
    controller->push(wrapped);
    EXPECT_EQ(controller->lastTransitionDuration(), 0.16);
    const auto *slide = view->findChild<QWidget *>(QStringLiteral("CorePageStackSlide"));
    ASSERT_NE(slide, nullptr);
    // The slide's geometry matches the transition content view's, so the content column moves
    // while the surrounding page view stays still.
    EXPECT_EQ(slide->geometry(), view->transitionContentView()->geometry()) << "the column slides, not the background";
}

class PageDeathTest : public ::testing::Test
{
protected:
    PageDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PageDeathTest, EmptyIdentifiersStopTheProgram)
{
    // Both a page and a controller with an empty identifier must stop the program with the given
    // message.
    EXPECT_DEATH(QZSecondaryPage::make(QString(), QStringLiteral("Title"), std::nullopt, new QZPageSurfaceView),
                 "page's identifier");
    EXPECT_DEATH(QZPageStackWindowController(QString(), QStringLiteral("Title")), "identifier must not be empty");
}

} // namespace
