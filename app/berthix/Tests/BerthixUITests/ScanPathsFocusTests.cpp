#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/FocusTour.h>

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
            [] { return loadTwoFolders(); }, changeNothing, changeNothing,
            [](const QString &path) { return path != alwaysScannedFolder; }, chooserFolder.path());
        stack = std::make_unique<QZPageStackWindowController>(QStringLiteral("berthix.scan-paths"), QString());
        stack->setRoot(controller->makeRootPage());
        stack->present();
        ASSERT_TRUE(runUntil([this] { return stack->window()->isVisible() && popup()->popup()->count() == 2; }));
        stack->window()->resize(720, 420);
        QApplication::setActiveWindow(stack->window());
        ASSERT_TRUE(runUntil([this] { return stack->window()->isActiveWindow(); }));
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

    QTemporaryDir chooserFolder;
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

} // namespace
