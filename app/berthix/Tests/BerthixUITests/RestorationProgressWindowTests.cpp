#include <QtGui/QCloseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>

#include <BerthixUI/Localization/DomainPresentation.h>
#include <BerthixUI/MainWindow/RestorationProgressWindowController.h>

#include "LocalizationFixture.h"

namespace {

using BerthixUITesting::LocalizationTest;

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
    bool isOverlayShown() const
    {
        return controller->progressOverlay()->isVisible()
               && controller->progressOverlay()->window() == controller->window();
    }

    std::unique_ptr<BerthixRestorationProgressWindowController> controller =
        std::make_unique<BerthixRestorationProgressWindowController>();
    QStringList calls;
};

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
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Restoring Your Dock"));
    ASSERT_NE(window->findChild<QZPageSurfaceView *>(QStringLiteral("BerthixRestorationProgressContent")), nullptr);

    controller->show({BerthixRestorationStage::icons, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    controller->finish();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RestorationWindowTest, ShowsEachStageWithItsProgress)
{
    using Progress = QZBlockingProgressOverlay::Progress;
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

TEST_F(RestorationWindowTest, AFailureOffersRetryAndReturnUntilFinished)
{
    controller->show({BerthixRestorationStage::dock, std::nullopt, std::nullopt, std::nullopt});
    controller->showFailure(
        BerthixStatus::external(QStringLiteral("first")), [this] { calls.append(QStringLiteral("retry 1")); },
        [this] { calls.append(QStringLiteral("return 1")); });
    controller->showFailure(
        BerthixStatus::external(QStringLiteral("The disk is full.")), [this] { calls.append(QStringLiteral("retry")); },
        [this] { calls.append(QStringLiteral("return")); });
    EXPECT_FALSE(isOverlayShown());
    ASSERT_FALSE(banner()->isHidden());
    EXPECT_FALSE(returnButton()->isHidden());
    EXPECT_EQ(banner()->content(),
              (QZInlineStatusBannerContent{.style = QZInlineStatusBannerStyle::error,
                                           .title = QStringLiteral("Your Dock Could Not Be Restored"),
                                           .message = QStringLiteral("The disk is full."),
                                           .actionTitle = QStringLiteral("Try Again")}));
    QTest::mouseClick(banner()->actionButton(), Qt::LeftButton);
    QTest::mouseClick(returnButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("retry"), QStringLiteral("return")}));

    // Retrying shows progress again; a language change then rebuilds no banner.
    controller->show({BerthixRestorationStage::icons, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_TRUE(banner()->isHidden());
    EXPECT_TRUE(returnButton()->isHidden());
    speak(QZAppLanguage::korean);
    controller->refreshLocalization();
    EXPECT_EQ(banner()->content().title, QStringLiteral("Your Dock Could Not Be Restored"));
    EXPECT_EQ(controller->progressOverlay()->content().title, QStringLiteral("⟦restoration.icons⟧"));

    controller->finish();
    returnButton()->click();
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(RestorationWindowTest, AReturnThatDropsTheControllerIsSafe)
{
    controller->showFailure(
        BerthixStatus::external(QStringLiteral("no")), BerthixUI::localized(BerthixL10n::Key::commonContinue), [] {},
        [this] { controller.reset(); });
    QZButton *button = returnButton();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(controller, nullptr);
    QApplication::processEvents();
}

TEST_F(RestorationWindowTest, RelocalizingAnIdleWindowShowsNothing)
{
    speak(QZAppLanguage::korean);
    controller->refreshLocalization();
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("⟦restoration.window_title⟧"));
    EXPECT_EQ(returnButton()->text(), QStringLiteral("⟦restoration.return_to_app⟧"));
    EXPECT_FALSE(controller->window()->isVisible());
}

} // namespace
