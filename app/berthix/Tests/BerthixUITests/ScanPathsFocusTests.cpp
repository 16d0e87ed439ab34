#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>

#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/FocusTour.h>
#include <TestSupport/Keyboard.h>

#include <BerthixUI/ScanPaths/ScanPathsSurfaceController.h>

#include "LocalizationFixture.h"

namespace {

using BerthixTesting::runUntil;
using CorvaneCoreUI::Appearance;

const QString alwaysScannedFolder = QStringLiteral("/Applications");
const QString userFolder = QStringLiteral("/Opt/Applications");

QCoro::Task<QStringList> loadTwoFolders()
{
    QStringList paths{alwaysScannedFolder, userFolder};
    co_return paths;
}

QCoro::Task<BerthixStatus> changeNothing(QString)
{
    co_return BerthixStatus::none();
}

// The page as the root of a page-stack window of its own, shown and made the active window as a person meets it.
class ScanPathsFocusTest : public BerthixUITesting::LocalizationTest
{
protected:
    void SetUp() override
    {
        LocalizationTest::SetUp();
        controller = std::make_unique<BerthixScanPathsSurfaceController>(
            [] { return loadTwoFolders(); },
            [added = added](QString path) {
                added->append(path);
                return changeNothing(path);
            },
            changeNothing, [](const QString &path) { return path != alwaysScannedFolder; }, chooserFolder.path());
        stack = std::make_unique<QZPageStackWindowController>(QStringLiteral("berthix.scan-paths"), QString());
        stack->setRoot(controller->makeRootPage());
        stack->present();
        ASSERT_TRUE(runUntil([this] { return stack->window()->isVisible() && popup()->popup()->count() == 2; }));
        stack->window()->resize(720, 420);
        ASSERT_TRUE(BerthixKeyboard::activateWindow(stack->window()));
        ASSERT_EQ(QApplication::focusWidget(), popup()->preferredFirstResponder()) << "the window opens on its list";
    }
    void TearDown() override
    {
        CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::light);
        stack.reset();
        controller.reset();
        LocalizationTest::TearDown();
    }

    QZPopupSelector *popup() const
    {
        return controller->contentView()->findChild<QZPopupSelector *>(QStringLiteral("Berthix.ScanPaths.Paths"));
    }

    // The folder chooser on screen.
    QFileDialog *chooser() const
    {
        for (QFileDialog *dialog :
             stack->window()->findChildren<QFileDialog *>(QStringLiteral("Berthix.ScanPaths.FolderChooser")))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

    QTemporaryDir chooserFolder;
    // The folders the page was asked to add.
    std::shared_ptr<QStringList> added = std::make_shared<QStringList>();
    std::unique_ptr<BerthixScanPathsSurfaceController> controller;
    std::unique_ptr<QZPageStackWindowController> stack;
};

// With a folder that is always scanned the remove button is off and no stop; with one the user added it is one.
TEST_F(ScanPathsFocusTest, EveryStopShowsTheFocusInBothAppearances)
{
    struct Case
    {
        const char *name;
        QString selected;
        std::vector<std::string> stops;
    };
    const std::string paths = "QComboBox \"QZPopupSelector.Popup\"";
    const std::string add = "QPushButton \"Berthix.ScanPaths.Add\"";
    // The header's back button closes the window from its only page.
    const std::string back = "QToolButton \"CorePageStackBackButton\"";
    const Case cases[] = {
        {"a fixed folder", alwaysScannedFolder, {paths, add, back}},
        {"an added folder", userFolder, {paths, "QPushButton \"Berthix.ScanPaths.Remove\"", add, back}},
    };
    QWidget *window = stack->window();
    for (const Case &c : cases) {
        controller->update({alwaysScannedFolder, userFolder}, c.selected);
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            SCOPED_TRACE(std::string(c.name) + (appearance == Appearance::dark ? ", dark" : ", light"));
            CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
            QCoreApplication::processEvents();
            // Each tour starts where the window puts the focus when it opens.
            popup()->preferredFirstResponder()->setFocus(Qt::TabFocusReason);
            const std::vector<BerthixTesting::FocusStop> stops = BerthixTesting::tabTour(window);
            EXPECT_EQ(BerthixTesting::describeStops(stops), c.stops);
            BerthixTesting::expectEveryStopShowsFocus(window, stops);
        }
    }
}

// A person who opened the folder chooser from its button goes on from that button once the chooser is gone, whether a
// folder was chosen or not: the window coming back to the front must not move the keys to its first control.
TEST_F(ScanPathsFocusTest, TheKeysComeBackToAddFolderOnceTheChooserCloses)
{
    ASSERT_TRUE(QDir(chooserFolder.path()).mkdir(QStringLiteral("Apps")));
    struct Case
    {
        const char *name;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"cancelled", [] { BerthixKeyboard::pressKey(Qt::Key_Escape); }},
        {"a folder chosen",
         [] {
             ASSERT_TRUE(BerthixKeyboard::typeText(QStringLiteral("Apps")));
             BerthixKeyboard::pressKey(Qt::Key_Return);
         }},
    };
    QWidget *add = controller->contentView()->findChild<QWidget *>(QStringLiteral("Berthix.ScanPaths.Add"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // From the folder list, a fixed folder chosen, the next stop is the button.
        popup()->preferredFirstResponder()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(BerthixKeyboard::pressKey(Qt::Key_Tab), add);
        BerthixKeyboard::pressKey(Qt::Key_Space);
        ASSERT_TRUE(runUntil([this] { return chooser() != nullptr; }));
        // The window system makes the chooser the key window while it shows.
        ASSERT_TRUE(BerthixKeyboard::activateWindow(chooser()));
        c.answer();
        ASSERT_TRUE(runUntil([this] { return chooser() == nullptr; }));
        // The window system then makes the window the key window again.
        ASSERT_TRUE(BerthixKeyboard::activateWindow(stack->window()));
        ASSERT_TRUE(runUntil([this] { return !controller->isBusy(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), add)
            << "the keys went to " << BerthixTesting::describeStop(QApplication::focusWidget());
    }
    EXPECT_EQ(*added, QStringList{QDir(chooserFolder.path()).absoluteFilePath(QStringLiteral("Apps"))});
}

} // namespace
