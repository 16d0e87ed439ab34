/*
 * Tests the icon settings page mounted as the root of its own page-stack window. open() builds the
 * surface controller with fake image and style providers, collects every intent it raises, makes
 * the root page inside a new window controller, presents it and waits until the window is visible.
 * The tests cover closing during a batch, closing with nothing running, the icon file picker and
 * asking for a picker with no window.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <CoreUI/Components/Button.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Presentation/ModalPresenter.h>

#include "IconSettingsPageFixture.h"

#include <gtest/gtest.h>

using namespace BerthixUITesting;
using Intent = BerthixIconSettingsIntent;

namespace {

// The page as the root of a page-stack window of its own, as the application layer shows it.
class IconSettingsWindowTest : public LocalizationTest
{
protected:
    void open(const BerthixIconSettingsState &state)
    {
        // A fresh controller per open() call, wired to the fixture's fake image provider and
        // renderer.
        controller =
            std::make_unique<BerthixIconSettingsSurfaceController>(state, images.provider(), renderer.renderer());
        controller->onIntent = [this](const BerthixIconSettingsIntent &intent) { intents.append(intent); };
        stack = std::make_unique<QZPageStackWindowController>(QStringLiteral("icon-settings"),
                                                              QStringLiteral("Icon Style"));
        // The root page is built against this stack, which is where the picker and the modal sheet
        // are later looked up.
        stack->setRoot(controller->makeRootPage(stack.get()));
        stack->present();
        ASSERT_TRUE(BerthixTesting::runUntil([this] { return stack->window()->isVisible(); }));
    }

    void TearDown() override
    {
        // Destroys the controller before the stack it was mounted in, then runs the base teardown.
        controller.reset();
        stack.reset();
        LocalizationTest::TearDown();
    }

    void clickClose() const
    {
        // dynamic_cast yields null when the named widget is missing or is not a button, and the
        // assertion below catches both.
        auto *close = dynamic_cast<QAbstractButton *>(
            controller->pageView()->findChild<QWidget *>(QStringLiteral("Berthix.IconSettings.Close")));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    }

    QDialog *sheet() const
    {
        // Null while no presenter is attached to the window or it has no sheet showing.
        QZModalPresenter *presenter = QZModalPresenter::attached(stack->window());
        return presenter ? presenter->sheetWindow() : nullptr;
    }

    QFileDialog *picker() const
    {
        // Found by object name among the window's children; null once the picker has gone.
        return stack->window()->findChild<QFileDialog *>(QStringLiteral("Berthix.IconSettings.IconPicker"));
    }

    FakeImageProvider images;
    FakeStyleRenderer renderer;
    std::unique_ptr<BerthixIconSettingsSurfaceController> controller;
    std::unique_ptr<QZPageStackWindowController> stack;
    QList<Intent> intents;
};

TEST_F(IconSettingsWindowTest, WhileABatchRunsClosingAsksToCancelAndTheWindowStays)
{
    BerthixIconSettingsState state = iconState();
    state.batchState = BerthixIconBatchState::processing(1, 4, QStringLiteral("Mail"));
    open(state);
    // The overlay holds every click on the content while the batch runs: the window's own close button asks.
    stack->pop(QZPageLeaveReason::closeButton);
    // Popping with the close-button reason raises a confirmation sheet instead of closing.
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return sheet() != nullptr; }));
    auto *confirm = sheet()->findChild<QAbstractButton *>(QStringLiteral("confirm"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Waits for the intent and for the stack to finish its transition before checking the window.
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return !intents.isEmpty() && !stack->isBusy(); }));
    // Confirming raises exactly one cancelBatch intent, and the window stays open.
    EXPECT_EQ(intents, (QList<Intent>{Intent::cancelBatch()}));
    EXPECT_TRUE(stack->window()->isVisible());
}

TEST_F(IconSettingsWindowTest, WithNothingRunningTheCloseButtonLetsTheWindowGo)
{
    open(iconState());
    clickClose();
    EXPECT_TRUE(BerthixTesting::runUntil([this] { return !stack->window()->isVisible(); }));
    // A plain close raises no intent.
    EXPECT_TRUE(intents.isEmpty());
}

TEST_F(IconSettingsWindowTest, TheIconPickerRaisesTheChosenFileOnlyWhenConfirmed)
{
    QTemporaryDir folder;
    const QString icon = folder.filePath(QStringLiteral("icon.png"));
    QFile file(icon);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A real PNG file on disk for the picker to return.
    file.write(pngOf(Qt::green));
    file.close();
    open(iconState());

    controller->presentIconPicker(QStringLiteral("com.example.mail"));
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return picker() && picker()->isVisible(); }));
    EXPECT_EQ(picker()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(picker()->nameFilters(), QStringList(QStringLiteral("*.png *.jpg *.jpeg *.icns")));
    // Rejecting removes the picker and raises no intent.
    picker()->reject();
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return !picker(); }));
    EXPECT_TRUE(intents.isEmpty());

    controller->presentIconPicker(QStringLiteral("com.example.mail"));
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return picker() && picker()->isVisible(); }));
    // The user types the file's path and confirms.
    auto *name = picker()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(icon);
    // QFileDialog::accept is protected, so the call goes through QDialog's public accept, which
    // still dispatches to the file dialog's own override and reads the typed name.
    static_cast<QDialog *>(picker())->accept();
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return !intents.isEmpty(); }));
    // One setManualIcon intent carries the bundle ID and the chosen path.
    EXPECT_EQ(intents, (QList<Intent>{Intent::setManualIcon(QStringLiteral("com.example.mail"), icon)}));
}

TEST_F(IconSettingsWindowTest, WithoutAWindowThePageAsksNothing)
{
    // A controller whose page is never mounted in a window.
    BerthixIconSettingsSurfaceController hidden(iconState(), images.provider(), renderer.renderer());
    hidden.onIntent = [this](const BerthixIconSettingsIntent &intent) { intents.append(intent); };
    hidden.presentIconPicker(QStringLiteral("com.example.mail"));
    // Twenty event-loop turns give any deferred dialog a chance to appear before the checks.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(hidden.pageView()->findChildren<QFileDialog *>().isEmpty());
    EXPECT_TRUE(intents.isEmpty());
}

} // namespace
