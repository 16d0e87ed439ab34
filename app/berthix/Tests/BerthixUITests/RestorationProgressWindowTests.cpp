/*
 * Tests the restoration progress window controller: a fixed window the user cannot close, a
 * blocking progress overlay for each stage, a failure banner with retry and return actions, and
 * relocalization. The first fixture gives the controller no other window, so the overlay is
 * expected inside the controller's own window. The second gives it a blocked window with a focused
 * field, so the overlay is expected to be a child of that window instead. Each test calls show,
 * showFailure, finish and refreshLocalization in turn, then checks visibility, overlay and banner
 * content, and focus after each step. Some tests also destroy the controller or the blocked window
 * while they are still in use.
 */
#include <QtGui/QCloseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>
#include <TestSupport/Keyboard.h>

#include <BerthixUI/Localization/DomainPresentation.h>
#include <BerthixUI/MainWindow/RestorationProgressWindowController.h>

#include "LocalizationFixture.h"

namespace {

using BerthixUITesting::LocalizationTest;

// The controller has no blocked window, so all its UI lives in its own window. calls records which
// retry or return callback ran, in order.
class RestorationWindowTest : public LocalizationTest
{
protected:
    QZButton *returnButton() const
    {
        return controller->window()->findChild<QZButton *>(QStringLiteral("BerthixRestorationReturnButton"));
    }
    QZInlineStatusBanner *banner() const
    {
        return controller->window()->findChild<QZInlineStatusBanner *>(
            QStringLiteral("BerthixRestorationFailureBanner"));
    }
    // Being visible is not enough: the overlay must also sit in the controller's own window,
    // unlike in the blocked-window fixture.
    bool isOverlayShown() const
    {
        return controller->progressOverlay()->isVisible()
               && controller->progressOverlay()->window() == controller->window();
    }

    std::unique_ptr<BerthixRestorationProgressWindowController> controller =
        std::make_unique<BerthixRestorationProgressWindowController>();
    QStringList calls;
};

// All four combinations of the two flags are checked; only true with true presents.
TEST(RestorationPolicyTest, PresentsOnlyWhileActiveAndVisible)
{
    EXPECT_TRUE(BerthixRestorationProgressPresentationPolicy::shouldPresent(true, true));
    EXPECT_FALSE(BerthixRestorationProgressPresentationPolicy::shouldPresent(true, false));
    EXPECT_FALSE(BerthixRestorationProgressPresentationPolicy::shouldPresent(false, true));
    EXPECT_FALSE(BerthixRestorationProgressPresentationPolicy::shouldPresent(false, false));
}

TEST_F(RestorationWindowTest, IsAFixedWindowTheUserCannotClose)
{
    QWidget *window = controller->window();
    EXPECT_EQ(window->size(), QSize(460, 260));
    // None of the title-bar close, minimize or maximize buttons are offered.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Restoring Your Dock"));
    ASSERT_NE(window->findChild<QZPageSurfaceView *>(QStringLiteral("BerthixRestorationProgressContent")), nullptr);

    controller->show({BerthixRestorationStage::icons, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_TRUE(window->isVisible());
    // close() returning false means the close was refused. Only finish hides the window.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    controller->finish();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RestorationWindowTest, ShowsEachStageWithItsProgress)
{
    using Progress = QZBlockingProgressOverlay::Progress;
    // The rows show that progress is determinate only when both counts are present and the total
    // is non-zero: 3 of 5 gives determinate(3, 5). A total of 0 or a missing done count gives
    // indeterminate. A missing detail falls back to the stage text, while a given detail is used
    // as it is, even an empty one.
    struct Case
    {
        const char *name;
        BerthixRestorationProgressPresentation presentation;
        QString title;
        std::optional<QString> detail;
        Progress progress;
    };
    const Case table[] = {
        {"counted",
         {BerthixRestorationStage::icons, 3.0, 5.0, std::nullopt},
         QStringLiteral("Icons"),
         QStringLiteral("Putting your app icons back…"),
         Progress::determinate(3, 5)},
        {"a total of zero",
         {BerthixRestorationStage::dock, 3.0, 0.0, std::nullopt},
         QStringLiteral("Dock"),
         QStringLiteral("Putting your Dock back…"),
         Progress::indeterminate()},
        {"no units done",
         {BerthixRestorationStage::verification, std::nullopt, 5.0, QStringLiteral("Almost")},
         QStringLiteral("Checking"),
         QStringLiteral("Almost"),
         Progress::indeterminate()},
        {"an empty detail",
         {BerthixRestorationStage::dock, std::nullopt, std::nullopt, QString()},
         QStringLiteral("Dock"),
         QString(),
         Progress::indeterminate()},
    };
    // The rows run one after another on the same controller, so each show must fully replace the
    // previous content. No row may offer cancellation or show the failure UI.
    for (const Case &stage : table) {
        SCOPED_TRACE(stage.name);
        controller->show(stage.presentation);
        ASSERT_TRUE(isOverlayShown());
        const QZBlockingProgressOverlay::Content &content = controller->progressOverlay()->content();
        EXPECT_EQ(content.title, stage.title);
        EXPECT_EQ(content.detail, stage.detail);
        EXPECT_EQ(content.progress, stage.progress);
        EXPECT_EQ(content.cancellationTitle, std::nullopt);
        EXPECT_FALSE(content.isCancellationEnabled);
        EXPECT_TRUE(banner()->isHidden());
        EXPECT_TRUE(returnButton()->isHidden());
    }
}

// The second showFailure replaces the first, so only the second message and callbacks are live.
// The first pair must never run.
TEST_F(RestorationWindowTest, AFailureOffersRetryAndReturnUntilFinished)
{
    controller->show({BerthixRestorationStage::dock, std::nullopt, std::nullopt, std::nullopt});
    controller->showFailure(
        BerthixStatus::external(QStringLiteral("first")), [this] { calls.append(QStringLiteral("retry 1")); },
        [this] { calls.append(QStringLiteral("return 1")); });
    controller->showFailure(
        BerthixStatus::external(QStringLiteral("The disk is full.")), [this] { calls.append(QStringLiteral("retry")); },
        [this] { calls.append(QStringLiteral("return")); });
    // A failure hides the progress overlay and shows the banner and return button instead.
    EXPECT_FALSE(isOverlayShown());
    ASSERT_FALSE(banner()->isHidden());
    EXPECT_FALSE(returnButton()->isHidden());
    EXPECT_EQ(banner()->content(),
              (QZInlineStatusBannerContent{.style = QZInlineStatusBannerStyle::error,
                                           .title = QStringLiteral("Your Dock Could Not Be Restored"),
                                           .message = QStringLiteral("The disk is full."),
                                           .actionTitle = QStringLiteral("Try Again")}));
    // Each click must run the latest callback exactly once, giving "retry" then "return".
    QTest::mouseClick(banner()->actionButton(), Qt::LeftButton);
    QTest::mouseClick(returnButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("retry"), QStringLiteral("return")}));

    // Retrying shows progress again; a language change then rebuilds no banner.
    controller->show({BerthixRestorationStage::icons, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_TRUE(banner()->isHidden());
    EXPECT_TRUE(returnButton()->isHidden());
    // The hidden banner is not rebuilt, so it keeps its English title. The overlay title, which is
    // on screen, takes the new language's text.
    speak(QZAppLanguage::korean);
    controller->refreshLocalization();
    EXPECT_EQ(banner()->content().title, QStringLiteral("Your Dock Could Not Be Restored"));
    EXPECT_EQ(controller->progressOverlay()->content().title, QStringLiteral("⟦restoration.icons⟧"));

    // After finish, the return button's callback is gone: calls stays at two.
    controller->finish();
    returnButton()->click();
    EXPECT_EQ(calls.size(), 2);
}

// The return callback destroys the controller while its own button's click is still being handled.
// The click must complete, and processEvents then flushes any deferred deletions.
TEST_F(RestorationWindowTest, AReturnThatDropsTheControllerIsSafe)
{
    // This overload also takes the title for the retry action before the two callbacks.
    controller->showFailure(
        BerthixStatus::external(QStringLiteral("no")), BerthixUI::localized(BerthixL10n::Key::commonContinue), [] {},
        [this] { controller.reset(); });
    // The button is fetched before the click, since the controller, and with it the fixture's
    // lookup, is gone afterwards.
    QZButton *button = returnButton();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(controller, nullptr);
    QApplication::processEvents();
}

// Relocalizing a window never shown updates its title and return-button text but must not show it.
TEST_F(RestorationWindowTest, RelocalizingAnIdleWindowShowsNothing)
{
    speak(QZAppLanguage::korean);
    controller->refreshLocalization();
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("⟦restoration.window_title⟧"));
    EXPECT_EQ(returnButton()->text(), QStringLiteral("⟦restoration.return_to_app⟧"));
    EXPECT_FALSE(controller->window()->isVisible());
}

// The window the user was working in, with a field that has the focus.
class RestorationOverAWindowTest : public LocalizationTest
{
protected:
    // Before each test, the blocked window is shown and activated, and "a" is typed into the
    // field, so the field has focus and known text.
    RestorationOverAWindowTest()
    {
        blocked->resize(700, 500);
        field->setGeometry(40, 40, 300, 30);
        blocked->show();
        EXPECT_TRUE(BerthixKeyboard::activateWindow(blocked.get()));
        EXPECT_TRUE(BerthixKeyboard::typeInto(field, QStringLiteral("a")));
    }

    std::unique_ptr<QWidget> blocked = std::make_unique<QWidget>();
    QLineEdit *field = new QLineEdit(blocked.get());
    // Given the blocked window, the controller places its progress overlay inside that window.
    std::unique_ptr<BerthixRestorationProgressWindowController> controller =
        std::make_unique<BerthixRestorationProgressWindowController>(blocked.get());
};

// The progress dims the window it blocks as a part of that window, not as a grey window of its own, and that window
// takes no key or click until the restoration ends.
TEST_F(RestorationOverAWindowTest, TheProgressCoversTheBlockedWindowAndHoldsItsKeys)
{
    // The overlay must be a child widget filling the blocked window's rect, with the controller's
    // own window left hidden.
    controller->show({BerthixRestorationStage::dock, 1.0, 4.0, std::nullopt});
    QZBlockingProgressOverlay *overlay = controller->progressOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FALSE(overlay->isWindow());
    EXPECT_EQ(overlay->parentWidget(), blocked.get());
    EXPECT_EQ(overlay->geometry(), blocked->rect());
    EXPECT_FALSE(controller->window()->isVisible()) << "no window of its own around the card";
    // A hit test at the field's centre must land on the overlay or one of its children, so clicks
    // cannot reach the field.
    QWidget *underPointer = blocked->childAt(field->geometry().center());
    EXPECT_TRUE(underPointer == overlay || overlay->isAncestorOf(underPointer))
        << BerthixKeyboard::describe(underPointer).toStdString();

    // Even Tab, Return and Escape must not reach the field: its text stays "a" and it loses focus.
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_C})
        BerthixKeyboard::pressKey(key);
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    EXPECT_NE(QApplication::focusWidget(), field);

    // finish hides the overlay and gives focus back to the field, so typing "d" yields "ad".
    controller->finish();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus goes back where it was";
    EXPECT_TRUE(BerthixKeyboard::typeText(QStringLiteral("d")));
    EXPECT_EQ(field->text(), QStringLiteral("ad"));
}

// A failure needs its own window for the banner and the return button; a retry brings the progress back over the
// blocked window.
TEST_F(RestorationOverAWindowTest, AFailureOpensTheOwnWindowAndARetryReturnsToTheBlockedOne)
{
    // A failure moves to the controller's own window and hides the overlay. A later show hides
    // that window and puts the overlay back over the blocked window.
    controller->show({BerthixRestorationStage::icons, std::nullopt, std::nullopt, std::nullopt});
    controller->showFailure(
        BerthixStatus::external(QStringLiteral("no")), [] {}, [] {});
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(controller->progressOverlay()->isVisible());

    controller->show({BerthixRestorationStage::verification, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(controller->progressOverlay()->parentWidget(), blocked.get());
    EXPECT_TRUE(controller->progressOverlay()->isVisible());
    controller->finish();
}

// The blocked window can go first (the main window is taken down before its controller's fields): the overlay goes
// with it, and the controller neither touches nor deletes it again.
TEST_F(RestorationOverAWindowTest, ABlockedWindowThatGoesAwayTakesTheOverlayAlong)
{
    // Destroying the blocked window deletes the overlay as its child, so the controller reports
    // nullptr. The next show builds a new overlay inside the controller's own window.
    controller->show({BerthixRestorationStage::dock, std::nullopt, std::nullopt, std::nullopt});
    blocked.reset();
    EXPECT_EQ(controller->progressOverlay(), nullptr);
    controller->show({BerthixRestorationStage::verification, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_TRUE(controller->window()->isVisible());
    ASSERT_NE(controller->progressOverlay(), nullptr);
    EXPECT_EQ(controller->progressOverlay()->window(), controller->window());
    controller->finish();
    // The controller is destroyed first, then processEvents runs any deferred deletions it queued.
    controller.reset();
    QApplication::processEvents();
}

} // namespace
